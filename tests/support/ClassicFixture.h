#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Data.h"
#include "content/PageTemplates.h"
#include "content/StageScene.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "board/MyCard.h"
#include "core/display/GameStage.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/app/Frame.h"
#include "engine/host/NativeHost.h"
#include "engine/base/Time.h"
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
#include "pages/StageStartUp.h"
#include "screens/MainPage.h"
#include "screens/PrepareUI.h"
#include "support/HeadlessView.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "tween/TweenButtonMoves.h"

// The classic pages on the real stage, content and page manager, drawn in
// a 1200 x 720 headless view: the map, the game page and its windows, with
// taps at the screen positions of what is shown.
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

    // A process start on the same data folder, as the executable makes
    // it: the scene built by the game, the start-up sequence run, saved
    // progress read back and the menu shown.
    void start() {
        view = std::make_unique<testsupport::HeadlessView>(1200, 720);
        ASSERT_TRUE(view->ok());
        scene = std::make_unique<engine::Scene>();
        // What the game's buildScene does.
        duolink::InstallTweenButtonMoves();
        duolink::StageStartUp::Install();
        duolink::content::addCamera();
        stage = duolink::content::buildStage();
        duolink::content::attachPages(*stage);
        scene->runStarts();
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

    // A tap at a design point of the 800 x 480 stage (the camera at rest).
    void tapDesign(float x, float y) {
        tapAt(engine::Camera::main().worldToScreenPoint({x / 100 - 4, 2.4f - y / 100, 0}));
    }
    // The menu's classic button, then the slide to the map.
    void openMap() {
        tapDesign(150, 300);
        run(1.2);
    }
    // The classic game page on a level, as the map opens it.
    void openGame(int level) {
        duolink::Data::gameMode = duolink::Data::NORMAL;
        stage->GoToPage(duolink::GameConfig::MAIN_INDEX, engine::Table{{"LevelNum", level}});
        run(1.4);
    }
    // Presses the prepare window's play button and waits for the round.
    void play() {
        ASSERT_NE(game(), nullptr);
        ASSERT_NE(game()->prepare(), nullptr);
        tap(game()->prepare()->PlayBtn.get());
        run(0.7);
    }
    // The index of the page the page manager shows.
    int pageShown() const {
        auto* m = dynamic_cast<duolink::PageEffectsManager*>(stage->pageManager.get());
        return m ? m->GAME_STATE : -1;
    }
    std::vector<std::string> hostCommands() const {
        std::vector<std::string> out;
        for (auto& e : engine::NativeHost::current().journal()) out.push_back(e.first);
        return out;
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
