#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Frame.h"
#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "board/MyCard.h"
#include "content/ClassicTemplates.h"
#include "content/StageScene.h"
#include "core/display/GameStage.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/input/Input.h"
#include "engine/io/Image.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "pages/LevelPage.h"
#include "pages/SelectPointBase.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "screens/MainPage.h"
#include "support/HeadlessView.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

// The classic pages on the real stage, content and page manager, drawn in
// a 1200 x 720 headless view: the map, the game page and its windows, with
// taps at the screen positions of what is shown. The menu is a plain page
// here; the executable's scenarios go through the real one.
class ClassicFixture : public ::testing::Test {
protected:
    using DisplayObject = Corvane::Core::Display::DisplayObject;

    void SetUp() override {
        testsupport::resetProcessState(2024);
        engine::Paths::setDataDir(dir.path());
        start();
        const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
        shots = env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "duolink-classic";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        stop();
        testsupport::resetProcessState(2024);
        engine::Paths::reset();
    }

    // A process start on the same data folder: fresh static state, saved
    // progress read back, the menu shown.
    void start() {
        view = std::make_unique<testsupport::HeadlessView>(1200, 720);
        ASSERT_TRUE(view->ok());
        scene = std::make_unique<engine::Scene>();
        auto& gd = duolink::GameData::getInstance();
        gd.InitAry();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        gd.InitGameData();
        engine::Node::create("Main Camera")->addComponent<Corvane::Core::Display::ScreenAdaptation>();
        stage = duolink::content::buildStage();
        stage->Pages.clear();
        stage->Pages.push_back(engine::Template("Menu", [](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Menu", parent);
            n->addComponent<duolink::PageInterface>();
            return n;
        }));
        duolink::content::addClassicPages(stage->Pages);
        frame();
        stage->pageManager = std::make_unique<duolink::PageEffectsManager>(*stage);
        frame();
    }
    void stop() {
        scene.reset();
        view.reset();
    }
    void restart() {
        stop();
        testsupport::resetProcessState(2024);
        engine::Paths::setDataDir(dir.path());
        start();
    }

    void frame() {
        engine::runFrame(*scene);
    }
    void run(double seconds) {
        for (int i = 0, n = int(seconds / engine::Time::kManualStep + 0.5); i < n; ++i) frame();
    }
    engine::Vec2 screenOf(const DisplayObject* o) const {
        return engine::Camera::main().worldToScreenPoint(o->node()->worldPosition());
    }
    void tapAt(engine::Vec2 at) {
        engine::Input::pointerDown(at);
        frame();
        engine::Input::pointerUp(at);
        frame();
    }
    void tap(const DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        tapAt(screenOf(o));
    }
    engine::Image shot(const std::string& name) {
        engine::Image img = view->frame(*scene);
        engine::savePng(img, (shots / (name + ".png")).string());
        return img;
    }

    duolink::LevelPage* map() const { return duolink::LevelPage::current(); }
    duolink::MainPage* game() const { return duolink::MainPage::current(); }
    duolink::GameManager* board() const { return game() ? game()->game() : nullptr; }

    void openMap() {
        stage->GoToPage(duolink::GameConfig::LEVEL_INDEX);
        run(1.0);
    }
    // Taps the level's button and waits for the game page and its prepare
    // window to be in.
    void playLevel(int level) {
        ASSERT_NE(map(), nullptr);
        tap(map()->buttonOf(level));
        run(1.6);
    }

    std::vector<duolink::MyCard*> tiles() const {
        std::vector<duolink::MyCard*> out;
        duolink::GameManager* g = board();
        for (int r = 1; g && r <= duolink::GameManager::LINE; ++r)
            for (int c = 1; c <= duolink::GameManager::COL; ++c)
                if (duolink::MyCard* t = g->cardAt(r, c)) out.push_back(t);
        return out;
    }
    void settle() {
        for (int i = 0; i < 60; ++i) {
            bool moving = false;
            for (auto* t : tiles()) moving = moving || t->isTween;
            if (!moving) return;
            frame();
        }
    }
    // Taps linkable pairs until `pairs` are gone or the board is empty.
    int clearPairs(int pairs = 1 << 20) {
        int done = 0;
        while (done < pairs && !tiles().empty()) {
            settle();
            std::vector<duolink::MyCard*> all = tiles();
            duolink::MyCard *a = nullptr, *b = nullptr;
            for (size_t i = 0; i < all.size() && !a; ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    if (all[i]->type() == all[j]->type() && board()->judgeLink(all[i], all[j])) {
                        a = all[i];
                        b = all[j];
                        break;
                    }
            if (!a) break;
            const size_t before = all.size();
            tap(a);
            tap(b);
            if (tiles().size() != before - 2) break;
            ++done;
        }
        return done;
    }

    TempDir dir;
    std::unique_ptr<testsupport::HeadlessView> view;
    std::unique_ptr<engine::Scene> scene;
    Corvane::Core::Display::GameStage* stage = nullptr;
    std::filesystem::path shots;
};
