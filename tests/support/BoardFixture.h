/*
 * Builds a small playable board for tests: set-up fills level data and assembles a stage, a sound
 * node and a page in a fresh scene. A test then either deals a level or lays out its own grid,
 * advances the engine by frames and reads back tile types, play counts or log lines. The manager
 * must exist before the grid is read, so a deal comes first. Much of the state is process-wide, so
 * it is reset both before and after a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestRootPage.h"
#include "board/Data.h"
#include "board/GameManager.h"
#include "board/LevelConfig.h"
#include "board/MyCard.h"
#include "core/display/Graphics.h"
#include "core/display/GraphicsLine.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "engine/base/Time.h"
#include "sound/SoundManage.h"
#include "support/ProcessState.h"
#include "tween/uTween.h"
#include "engine/app/Frame.h"

// A stage with a sound player and a graphics template, a test root page
// on it, level records 1..40, a data folder of its own and the manual
// clock. `layout` replaces the dealt grid with a hand-built one.
class BoardFixture : public ::testing::Test {
public:
    using GameManager = duolink::GameManager;
    using MyCard = duolink::MyCard;
    using Grid = std::vector<std::vector<int>>;

protected:
    void SetUp() override {
        resetAll();
        engine::Paths::setDataDir(dir.path());
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed;
        // TearDown does that.
        engine::Log::setSink([this](engine::LogLevel, std::string_view t) { logLines.emplace_back(t); });
        scene = std::make_unique<engine::Scene>();
        duolink::GameData::getInstance().InitAry();
        duolink::LevelConfig::total_level = 40;
        duolink::LevelConfig::min_level = 40;
        duolink::GameData::getInstance().ReInitLevelStarAry();
        duolink::GameData::getInstance().ReInitLevelScoreAry();
        // Ids start at 1 while the lists start at 0, so level 1 is the record at index 0. Both
        // lists get equal records, which gives a level the same limits in either mode.
        for (int i = 1; i <= 40; ++i) {
            duolink::LevelUO r;
            r.id = i;
            r.gameTime = 120;
            r.winScore = 500;
            r.diffNum = 10;
            r.findCard = r.reffleCard = r.bombCard = 1;
            duolink::GameConfig::levelList.push_back(r);
            duolink::GameConfig::endLesslevelList.push_back(r);
        }
        duolink::Data::gameMode = duolink::Data::NORMAL;

        stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
        auto* soundNode = engine::Node::create("Sound");
        soundSource = soundNode->addComponent<engine::AudioSource>();
        sound = soundNode->addComponent<duolink::SoundManage>();
        stage->Sound = sound;
        auto tex = engine::Texture::fromImage(engine::Image(4, 4), "line");
        // The texture is captured by value because the template is instantiated after the locals
        // of SetUp are gone. The segment and graphics templates below capture their parts by value
        // for the same reason.
        engine::Template line("Line", [tex](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Line", parent);
            n->addComponent<engine::LineRenderer>()->material().mainTexture = tex;
            return n;
        });
        engine::Template seg("GraphicsLine", [line](engine::Node* parent) {
            engine::Node* n = engine::Node::create("GraphicsLine", parent);
            n->addComponent<Corvane::Core::Display::GraphicsLine>()->lineRenderer_link = line;
            return n;
        });
        stage->Graphics_link = engine::Template("Graphics", [line, seg](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Graphics", parent);
            auto* g = n->addComponent<Corvane::Core::Display::Graphics>();
            g->lineRenderer_link = line;
            g->GraphicsLine_link = seg;
            return n;
        });
        page = engine::Node::create("Page")->addComponent<TestRootPage>();
        stage->addChild(page);
    }
    void TearDown() override {
        // The manager goes first, while the page it was initialised with still exists. The log
        // sink stays until the scene is gone, so messages from its destruction are still captured.
        gm.reset();
        scene.reset();
        engine::Log::setSink({});
        resetAll();
        engine::Paths::reset();
    }
    static void resetAll() {
        testsupport::resetProcessState(11);
        // Set again after the process reset, so the mapping is 800 x 480 whenever a test builds
        // its nodes.
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    }

    // Deals a board for the level through init.
    GameManager& start(int level) {
        // Set before init, which receives only the page and no level number.
        duolink::Data::currentLevel = level;
        // A second call destroys the previous manager, so references returned by earlier calls
        // must no longer be used.
        gm = std::make_unique<GameManager>();
        gm->init(page);
        return *gm;
    }
    // A board for `level` whose playing field is `rows` (types, 0 empty),
    // the ring around it empty. The dealt tiles are thrown away first.
    GameManager& layout(int level, const std::vector<std::string>& rows) {
        GameManager& g = start(level);
        // This pass still uses the dealt board's LINE and COL, so it has to finish before they are
        // overwritten below.
        for (int r = 0; r <= GameManager::LINE + 1; ++r)
            for (int c = 0; c <= GameManager::COL + 1; ++c)
                if (MyCard* t = g.cardAt(r, c)) t->Dispose();
        Grid types;
        for (auto& row : rows) {
            std::istringstream in(row);
            std::vector<int> line;
            for (int v; in >> v;) line.push_back(v);
            types.push_back(line);
        }
        GameManager::LINE = static_cast<int>(types.size());
        // The width comes from the first row, so at least one row is needed and no later row may
        // be shorter than the first.
        GameManager::COL = static_cast<int>(types.front().size());
        g._cardArr = Corvane::Core::Utils::Array();
        g._numArr = Corvane::Core::Utils::Array();
        // The loops include the ring, so field cell (r, c) reads types[r-1][c-1]. With rows "1 2"
        // and "2 1" the array is 4 x 4, and cell (1, 2) gets type 2.
        for (int r = 0; r <= GameManager::LINE + 1; ++r) {
            g._cardArr.push(engine::Value(Corvane::Core::Utils::Array::List{}));
            for (int c = 0; c <= GameManager::COL + 1; ++c) {
                int t = (r >= 1 && r <= GameManager::LINE && c >= 1 && c <= GameManager::COL)
                            ? types[size_t(r - 1)][size_t(c - 1)]
                            : 0;
                g._cardArr.set(r, c, engine::Value{});
                if (t) g.setCard(r, c, makeTile(g, t, r, c));
                if (t) {
                    const engine::Value type(t);
                    // Keeps one entry per distinct type in reading order: a row "3 0 5 3" adds 3,
                    // then 5.
                    if (!g._numArr.Contains(type)) g._numArr.push(type);
                }
            }
        }
        return g;
    }
    // Creates a tile already resting on its cell, since target and current position are the same.
    // Columns give x and rows give y, counted with the ring, so cell (1, 1) lies at (WIDTH,
    // HEIGHT). The caller still has to enter the tile in the grid.
    MyCard* makeTile(GameManager& g, int type, int r, int c) {
        auto* t = dynamic_cast<MyCard*>(page->GetObjectByName("card"));
        g._cardCon->addChild(t);
        t->init(&g, type);
        t->targetX = float(c * GameManager::WIDTH);
        t->targetY = float(r * GameManager::HEIGHT);
        t->SetFlashPostion(t->targetX, t->targetY);
        return t;
    }
    // The playing field as types, 0 for empty.
    Grid cells() const {
        // Needs a board from start or layout. The ring is left out, so the result compares
        // directly with parse of the expected rows.
        Grid out;
        for (int r = 1; r <= GameManager::LINE; ++r) {
            std::vector<int> line;
            for (int c = 1; c <= GameManager::COL; ++c) {
                MyCard* t = gm->cardAt(r, c);
                line.push_back(t ? t->type() : 0);
            }
            out.push_back(line);
        }
        return out;
    }
    // Reads the same text form as layout: "1 0 2" becomes {1, 0, 2}.
    static Grid parse(const std::vector<std::string>& rows) {
        Grid out;
        for (auto& row : rows) {
            std::istringstream in(row);
            std::vector<int> line;
            for (int v; in >> v;) line.push_back(v);
            out.push_back(line);
        }
        return out;
    }
    void frame() {
        engine::runFrame(*scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Only this sound id gets a clip, so the source's play count counts it.
    void countSound(int id) {
        // 64 silent samples at 22050 Hz last about 3 ms.
        auto clip = engine::AudioClip::fromSamples(std::vector<float>(64, 0.f), 22050);
        *clipField(id) = clip;
    }
    // Returns the address of the player's own field so that the caller can replace the clip. An id
    // without a case gets the GameOverClip field, never null.
    std::shared_ptr<engine::AudioClip>* clipField(int id) {
        using duolink::GameConfig;
        switch (id) {
            case GameConfig::ClickClip:
                return &sound->ClickClip;
            case GameConfig::DismissClip:
                return &sound->DismissClip;
            case GameConfig::BombClip:
                return &sound->BombClip;
            case GameConfig::HintClip:
                return &sound->HintClip;
            case GameConfig::RifrushClip:
                return &sound->RifrushClip;
            case GameConfig::HurryClip:
                return &sound->HurryClip;
            case GameConfig::LevelClearClip:
                return &sound->LevelClearClip;
            default:
                return &sound->GameOverClip;
        }
    }
    // If several ids were given clips, their plays are counted together.
    int plays() const { return soundSource->playCount(); }

    TempDir dir;
    std::unique_ptr<engine::Scene> scene;
    // The raw pointers here do not own anything; they refer to components in the scene and are
    // invalid once it is reset.
    Corvane::Core::Display::Stage* stage = nullptr;
    TestRootPage* page = nullptr;
    duolink::SoundManage* sound = nullptr;
    engine::AudioSource* soundSource = nullptr;
    std::unique_ptr<GameManager> gm;
    std::vector<std::string> logLines;
};
