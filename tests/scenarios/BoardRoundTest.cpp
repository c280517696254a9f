#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/LevelConfig.h"
#include "board/MyCard.h"
#include "content/BoardTemplates.h"
#include "content/StageScene.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "core/display/MovieClip.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Sprite.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Automation.h"
#include "engine/render/Camera.h"
#include "engine/io/Image.h"
#include "engine/input/Input.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/base/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"
#include "engine/base/Time.h"
#include "engine/render/Window.h"
#include "support/HeadlessView.h"
#include "support/ProcessState.h"
#include "tween/uTween.h"
#include "windows/PopBounsView.h"
#include "engine/app/Frame.h"

namespace {

using duolink::Data;
using duolink::GameManager;
using duolink::MyCard;
namespace fs = std::filesystem;

// The game page as the board sees it, answering with the real content
// templates. A prop gain shows the "+1" message at a fixed prop-button
// spot, as the screens do.
class ScenarioRoot : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IBoardRoot {
public:
    DisplayObjectContainer* boardPage() override { return this; }
    Corvane::Core::Display::DisplayObject* GetObjectByName(const std::string& name) override {
        return duolink::content::boardObjectByName(name);
    }
    void ChangeGameTime(int left) override { times.push_back(left); }
    void ChangeScore(int score) override { scores.push_back(score); }
    void gameLose() override { ++loses; }
    void ShowWin(int timeBouns, int levelBouns) override { wins.emplace_back(timeBouns, levelBouns); }
    void ShowWin() override { ++endlessWins; }
    void addFindNum() override { propGain(); }
    void addBombNum() override { propGain(); }
    void addRiffleNum() override { propGain(); }

    void propGain() {
        ++props;
        auto* pop = dynamic_cast<duolink::PopBounsView*>(GetObjectByName("bounsview"));
        if (!pop) return;
        addChild(pop);
        pop->SetFlashPostion(740, 440);
        pop->init(3, 0, 0, nullptr);
    }

    std::vector<int> times, scores;
    std::vector<std::pair<int, int>> wins;
    int loses = 0, endlessWins = 0, props = 0;
};

class BoardRoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        engine::Paths::setDataDir(dir.path());
        view = std::make_unique<testsupport::HeadlessView>();
        ASSERT_TRUE(view->ok());
        scene = std::make_unique<engine::Scene>();

        auto& gd = duolink::GameData::getInstance();
        gd.InitAry();
        ASSERT_TRUE(duolink::LevelConfig::LoadLevelFile(duolink::LevelConfig::LevelFilePath()));
        duolink::LevelConfig::total_level = static_cast<int>(duolink::GameConfig::levelList.size());
        duolink::LevelConfig::min_level = duolink::LevelConfig::total_level;
        gd.InitGameData();
        gd.ReInitLevelStarAry();
        gd.ReInitLevelScoreAry();

        stage = duolink::content::buildStage();
        root = engine::Node::create("GamePage")->addComponent<ScenarioRoot>();
        stage->addChild(root);
        frame();

        const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
        shots = env ? fs::path(env) : fs::temp_directory_path() / "duolink-board-round";
        fs::create_directories(shots);
    }
    void TearDown() override {
        gm.reset();
        scene.reset();
        view.reset();
        resetAll();
        engine::Paths::reset();
    }
    static void resetAll() {
        testsupport::resetProcessState(2024);
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    }

    void frame() {
        engine::runFrame(*scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    engine::Image shot(const std::string& name) {
        engine::Image img = view->frame(*scene);
        engine::savePng(img, (shots / (name + ".png")).string());
        return img;
    }

    // Deals the round and starts it as the screen does when play is pressed.
    GameManager& start(const char* mode, int level) {
        Data::gameMode = mode;
        Data::currentLevel = level;
        const auto& list =
            Data::isNormal() ? duolink::GameConfig::levelList : duolink::GameConfig::endLesslevelList;
        Data::time = level <= static_cast<int>(list.size()) ? list[size_t(level - 1)].gameTime : 90;
        gm = std::make_unique<GameManager>();
        gm->init(root);
        gm->initData();
        gm->pause = false;
        gm->turnFront();
        frame();
        return *gm;
    }
    std::vector<MyCard*> tiles() const {
        std::vector<MyCard*> out;
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c)
                if (MyCard* t = gm->cardAt(r, c)) out.push_back(t);
        return out;
    }
    // A same-type pair the link search joins; the board always has one
    // while tiles remain.
    std::pair<MyCard*, MyCard*> linkablePair() {
        std::vector<MyCard*> all = tiles();
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[i]->type() == all[j]->type() && gm->judgeLink(all[i], all[j]))
                    return {all[i], all[j]};
        return {nullptr, nullptr};
    }
    // Lets the slide tweens finish so every tile rests on its cell.
    void settle() {
        for (int i = 0; i < 60; ++i) {
            bool moving = false;
            for (MyCard* t : tiles()) moving = moving || t->isTween;
            if (!moving) return;
            frame();
        }
    }
    // A press and release at the tile's place on the screen.
    void tap(MyCard* tile) {
        engine::Vec2 at = engine::Camera::main().worldToScreenPoint(tile->node()->worldPosition());
        engine::Input::pointerDown(at);
        frame();
        engine::Input::pointerUp(at);
        frame();
    }
    // Taps one linkable pair; false when none was found or the taps did
    // not remove it.
    bool clearOnePair() {
        settle();
        auto [a, b] = linkablePair();
        if (!a) return false;
        const auto pa = gm->getPosition(a), pb = gm->getPosition(b);
        tap(a);
        if (gm->_firMc.get() != a) return false;
        tap(b);
        return gm->cardAt(int(pa.x), int(pa.y)) != a && gm->cardAt(int(pb.x), int(pb.y)) != b;
    }
    // Plays until the board is empty; the number of pairs taken.
    int clearBoard() {
        int pairs = 0;
        while (!tiles().empty()) {
            if (!clearOnePair()) {
                ADD_FAILURE() << "level " << Data::currentLevel << ": no pair removed after " << pairs;
                break;
            }
            ++pairs;
        }
        return pairs;
    }
    static std::vector<int> savedTable(const engine::Prefs& prefs, const std::string& key) {
        std::vector<int> out;
        std::string text = prefs.getString(key);
        size_t from = 0;
        while (from <= text.size() && !text.empty()) {
            size_t bar = text.find('|', from);
            out.push_back(std::atoi(text.substr(from, bar - from).c_str()));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        return out;
    }
    // Mean brightness difference of the board area against the backdrop.
    static int lit(const engine::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const std::uint8_t* p = img.pixel(x, y);
                n += (p[0] + p[1] + p[2]) > 600 ? 1 : 0;
            }
        return n;
    }

    TempDir dir;
    std::unique_ptr<testsupport::HeadlessView> view;
    std::unique_ptr<engine::Scene> scene;
    Corvane::Core::Display::GameStage* stage = nullptr;
    ScenarioRoot* root = nullptr;
    std::unique_ptr<GameManager> gm;
    fs::path shots;
};

// Classic levels of every board band and every shift digit, each cleared
// by tapping linkable pairs: the win is scored and saved with its star,
// and the next level unlocks.
TEST_F(BoardRoundTest, ClassicRoundsOfEveryBandAndShiftAreClearedWonAndSaved) {
    struct Case {
        int level, cols, rows;
    };
    const Case cases[] = {{10, 10, 6}, {1, 10, 6},  {12, 12, 7}, {23, 14, 7}, {4, 10, 6},  {15, 12, 7},
                          {26, 14, 7}, {17, 12, 7}, {28, 14, 7}, {19, 12, 7}, {21, 14, 7}, {9, 10, 6}};
    auto& gd = duolink::GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        root->wins.clear();
        root->scores.clear();
        const int unlockBefore = duolink::LevelConfig::unlock_level;
        start(Data::NORMAL, c.level);
        EXPECT_EQ(GameManager::COL, c.cols);
        EXPECT_EQ(GameManager::LINE, c.rows);
        const int pairs = clearBoard();
        EXPECT_EQ(pairs, c.cols * c.rows / 2);
        ASSERT_EQ(root->wins.size(), 1u);
        const auto& rec = duolink::GameConfig::levelList[size_t(c.level - 1)];
        EXPECT_EQ(root->wins[0].second, rec.winScore);
        EXPECT_EQ(Data::linkScore, pairs * 100);
        EXPECT_EQ(Data::totalScore, Data::linkScore + Data::timeScore + Data::levelScore);
        EXPECT_GT(Data::timeScore, 0);
        EXPECT_EQ(gd.getStarOfLevel(c.level), 1);
        EXPECT_EQ(gd.getScoreOflevel(c.level), Data::totalScore);
        EXPECT_EQ(duolink::LevelConfig::unlock_level, std::max(unlockBefore, c.level + 1));
        frames(30);
        gm.reset();
        frame();
    }

    // What the store holds on disk, read through a second connection.
    engine::Prefs disk;
    ASSERT_TRUE(disk.open(dir.path()));
    std::vector<int> stars = savedTable(disk, "levelStarString");
    std::vector<int> scores = savedTable(disk, "levelScoreString");
    ASSERT_GE(stars.size(), 28u);
    ASSERT_GE(scores.size(), 28u);
    for (const Case& c : cases) {
        EXPECT_EQ(stars[size_t(c.level - 1)], 1) << c.level;
        EXPECT_EQ(scores[size_t(c.level - 1)], gd.getScoreOflevel(c.level)) << c.level;
    }
    EXPECT_EQ(stars[1], 0);
    EXPECT_EQ(scores[1], 0);
    EXPECT_EQ(duolink::LevelConfig::unlock_level, 29);
}

// Endless boards from the level file and above 30 (fixed props, forty
// types) are cleared too; the reached board is saved as the high score.
TEST_F(BoardRoundTest, EndlessBoardsAreClearedAndTheReachedBoardSaved) {
    for (int board : {7, 33}) {
        SCOPED_TRACE("board " + std::to_string(board));
        root->endlessWins = 0;
        start(Data::ENDLESS, board);
        EXPECT_EQ(GameManager::COL, board > 30 ? 14 : 10);
        const int pairs = clearBoard();
        EXPECT_EQ(pairs, GameManager::COL * GameManager::LINE / 2);
        EXPECT_EQ(root->endlessWins, 1);
        EXPECT_TRUE(root->wins.empty());
        gm.reset();
        frame();
    }
    engine::Prefs disk;
    ASSERT_TRUE(disk.open(dir.path()));
    EXPECT_GE(disk.getInt("HIGHSCORES_" + std::to_string(duolink::GameData::getInstance().scoreMode_Index)),
              33);
}

// A round left alone after a few pairs runs out of time: the clock counts
// down to 0, the loss is reported once, and nothing is saved for it.
TEST_F(BoardRoundTest, RoundThatRunsOutOfTimeIsLostAndNotSaved) {
    GameManager& g = start(Data::NORMAL, 60);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(clearOnePair());
    const int limit = Data::time;
    frames((limit + 4) * 60);
    EXPECT_EQ(root->loses, 1);
    EXPECT_TRUE(root->wins.empty());
    EXPECT_TRUE(g.pause);
    ASSERT_FALSE(root->times.empty());
    EXPECT_EQ(root->times.back(), 0);
    EXPECT_EQ(root->times.front(), limit - 1);
    EXPECT_EQ(int(tiles().size()), GameManager::COL * GameManager::LINE - 10);
    EXPECT_EQ(duolink::GameData::getInstance().getStarOfLevel(60), 0);
    EXPECT_EQ(duolink::LevelConfig::unlock_level, 1);
    engine::Prefs disk;
    ASSERT_TRUE(disk.open(dir.path()));
    EXPECT_FALSE(disk.has("levelStarString"));
}

// The board as a player sees it: dealt, mid-round with a fading line, a
// burst and a pulsing selection, and cleared. The pictures are written for
// a look; the checks make sure the board is drawn where it belongs.
TEST_F(BoardRoundTest, BoardScreenshotsAtTheDealMidRoundAndTheEnd) {
    start(Data::NORMAL, 21);
    engine::Image deal = shot("board-deal");
    // 14 x 7 tiles between x 29..771 and y 19..391 in design units.
    EXPECT_GT(lit(deal, 40, 30, 760, 380), 2000);
    EXPECT_LT(lit(deal, 0, 420, 800, 480), 50);

    for (int i = 0; i < 6; ++i) ASSERT_TRUE(clearOnePair());
    // Earlier lines fade and earlier bursts end.
    frames(40);
    EXPECT_TRUE(gm->_paintArr.empty());
    auto [a, b] = linkablePair();
    ASSERT_NE(a, nullptr);
    tap(a);
    tap(b);
    frames(2);
    auto [c, d] = linkablePair();
    ASSERT_NE(c, nullptr);
    tap(c);
    frames(1);
    EXPECT_TRUE(c->select());
    EXPECT_FALSE(gm->_paintArr.empty());
    int bursts = 0;
    for (auto* mc : scene->findObjectsOfType<Corvane::Core::Display::MovieClip>())
        bursts += mc->isPlaying() ? 1 : 0;
    EXPECT_EQ(bursts, 2);
    shot("board-mid");

    clearBoard();
    ASSERT_EQ(root->wins.size(), 1u);
    frames(20);
    engine::Image end = shot("board-end");
    EXPECT_LT(lit(end, 40, 30, 760, 380), 50);
    // The bursts remove themselves and the win took the lines away.
    frames(60);
    EXPECT_TRUE(scene->findObjectsOfType<Corvane::Core::Display::MovieClip>().empty());
    EXPECT_TRUE(gm->_paintArr.empty());
}

}  // namespace
