#include <algorithm>

#include "content/ClassicTemplates.h"
#include "core/display/SimpleButton.h"
#include "core/fonts/ImageText.h"
#include "effects/GameScoreScript.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "screens/GameLostWin.h"
#include "screens/LevelWin.h"
#include "screens/PausedWin.h"
#include "support/ClassicFixture.h"

namespace {

using duolink::Data;
using duolink::GameConfig;
using duolink::GameData;
using duolink::LevelConfig;
using duolink::MainPage;

class MainPageTest : public ClassicFixture {
protected:
    // The map reads the level file; the game page needs it read.
    void SetUp() override {
        ClassicFixture::SetUp();
        openMap();
        ASSERT_GT(LevelConfig::total_level, 0);
    }
    void pause() {
        tap(game()->PausedBtn.get());
        run(0.6);
        ASSERT_TRUE(game()->PausedWin_Object);
    }
    // Ends the round the board's way and waits for its window.
    void win() {
        board()->gameWin();
        run(0.6);
    }
    void lose() {
        board()->gameOver();
        run(0.6);
    }
    static long count(const std::vector<std::string>& v, const std::string& what) {
        return std::count(v.begin(), v.end(), what);
    }
};

// Where each window's menu button leads: the pause window to the main
// menu, the win and lose windows to the map.
TEST_F(MainPageTest, MenuButtonsOfPauseWinAndLoseWindows) {
    struct Case {
        const char* window;
        int page;
    };
    for (const Case c : {Case{"pause", GameConfig::MENU_INDEX}, Case{"win", GameConfig::LEVEL_INDEX},
                         Case{"lose", GameConfig::LEVEL_INDEX}}) {
        openGame(1);
        play();
        const std::string w = c.window;
        Corvane::Core::Display::SimpleButton* menu = nullptr;
        if (w == "pause") {
            pause();
            menu = game()->PausedWin_Object->MenuBtn.get();
        } else if (w == "win") {
            win();
            ASSERT_TRUE(game()->LevelWin_Object) << w;
            menu = game()->LevelWin_Object->MenuBtn.get();
        } else {
            lose();
            ASSERT_TRUE(game()->GameLostWin_Object) << w;
            menu = game()->GameLostWin_Object->MenuBtn.get();
        }
        tap(menu);
        run(1.4);
        EXPECT_EQ(pageShown(), c.page) << w;
        EXPECT_EQ(game(), nullptr) << w;
        EXPECT_EQ(duolink::GameManager::current(), nullptr) << w;
    }
}

// "next" on the last level of the file goes back to the map; the win
// window said so.
TEST_F(MainPageTest, NextOnTheLastLevelReturnsToTheMap) {
    openGame(LevelConfig::total_level);
    play();
    win();
    ASSERT_TRUE(game()->LevelWin_Object);
    EXPECT_EQ(game()->LevelWin_Object->message(), "Congratulations, you had Completed all the Level!!");
    // Wrapped between words, not inside one.
    std::string laidOut;
    for (auto& [key, child] : game()->LevelWin_Object->AllCompletedTxt->container_childsList)
        if (auto* t = dynamic_cast<Corvane::Core::Fonts::ImageText*>(child.get())) laidOut = t->text;
    EXPECT_EQ(laidOut, "Congratulations, you had@Completed all the Level!!");
    shot("game-win-last-level");
    tap(game()->LevelWin_Object->NextBtn.get());
    run(1.4);
    EXPECT_EQ(pageShown(), GameConfig::LEVEL_INDEX);
    ASSERT_NE(map(), nullptr);
    // All levels done: the counter stands beyond the last one.
    EXPECT_EQ(LevelConfig::current_level, LevelConfig::total_level + 1);

    // Any other level's win offers the next level with the promotion line.
    openGame(3);
    play();
    win();
    EXPECT_EQ(game()->LevelWin_Object->message(), "Click More To Download More Duolink Game!");
    tap(game()->LevelWin_Object->NextBtn.get());
    run(1.4);
    EXPECT_EQ(game()->level(), 4);
    EXPECT_NE(game()->prepare(), nullptr);
}

// "again" after a loss shows the best-score tip once more; "restart" from
// the pause window does not.
TEST_F(MainPageTest, AgainShowsTheBestScoreTipAndRestartDoesNot) {
    GameData::getInstance().SaveLeveStarAndScore(1, 1, 500);
    openGame(1);
    EXPECT_EQ(game()->tips(), std::vector<std::string>{"BEST LEVEL SCORE:500"});
    EXPECT_TRUE(duolink::WindowsBase::ContainWindow(duolink::WindowsBase::TipWindow_Id));
    shot("game-best-score-tip");
    play();
    pause();
    tap(game()->PausedWin_Object->ReStartBtn.get());
    run(1.0);
    ASSERT_NE(game()->prepare(), nullptr);
    EXPECT_EQ(game()->tips().size(), 1u);
    play();
    lose();
    tap(game()->GameLostWin_Object->AgainBtn.get());
    run(1.0);
    ASSERT_NE(game()->prepare(), nullptr);
    EXPECT_EQ(count(game()->tips(), "BEST LEVEL SCORE:500"), 2);
}

// A level never won: the first pair raises the best score without the
// record tip, and no later round of the visit shows it either. A level
// with a best score shows the tip once when it is passed.
TEST_F(MainPageTest, RecordTipOnlyWhenAnEarlierBestIsPassed) {
    openGame(2);
    play();
    ASSERT_EQ(clearPairs(1), 1);
    EXPECT_TRUE(game()->newRecord);
    EXPECT_EQ(game()->highScores(), 100);
    EXPECT_TRUE(game()->tips().empty());

    GameData::getInstance().SaveLeveStarAndScore(1, 1, 150);
    openGame(1);
    play();
    EXPECT_FALSE(game()->newRecord);
    ASSERT_EQ(clearPairs(3), 3);
    EXPECT_EQ(count(game()->tips(), "HighScore,New Record!"), 1);
    EXPECT_EQ(game()->highScores(), 300);
}

// With no hint left the hint button is half transparent and ignores taps;
// a hint tile pair gives the button back.
TEST_F(MainPageTest, HintButtonAtZeroIsHalfTransparentAndDeaf) {
    openGame(1);
    play();
    auto* btn = game()->FindBtn.get();
    EXPECT_FLOAT_EQ(btn->alpha(), 1);
    tap(btn);
    EXPECT_EQ(game()->findNum(), 0);
    EXPECT_TRUE(board()->hasFun("normalCard"));
    EXPECT_FLOAT_EQ(btn->alpha(), 0.5f);
    EXPECT_FALSE(btn->mouseEnabled());
    run(5);
    ASSERT_FALSE(board()->hasFun("normalCard"));
    tap(btn);
    EXPECT_EQ(game()->findNum(), 0);
    EXPECT_FALSE(board()->hasFun("normalCard"));
    game()->addFindNum();
    EXPECT_EQ(game()->findNum(), 1);
    EXPECT_FLOAT_EQ(btn->alpha(), 1);
    EXPECT_TRUE(btn->mouseEnabled());
}

TEST_F(MainPageTest, ClockShowsMinutesAndSecondsAndTurnsRedForTheLastSeconds) {
    openGame(1);
    EXPECT_EQ(game()->shownMinutes(), 0);
    EXPECT_EQ(game()->shownSeconds(), 0);
    game()->ChangeGameTime(125);
    EXPECT_EQ(game()->MinNum->currentScore, 2);
    EXPECT_EQ(game()->SecNum->currentScore, 5);
    EXPECT_FALSE(game()->clockHurried());
    game()->ChangeGameTime(12);
    EXPECT_FALSE(game()->clockHurried());
    game()->ChangeGameTime(11);
    EXPECT_TRUE(game()->clockHurried());
    EXPECT_EQ(game()->SecNum->currentScore, 11);
    shot("game-clock-hurry");
    // A new round starts with the clock in its own colour.
    stage->GoToPage(GameConfig::LEVEL_INDEX);
    run(1.2);
    openGame(1);
    EXPECT_FALSE(game()->clockHurried());
}

// However a new round starts on the page, its clock shows 0:00 until the
// first tick, not the time the last round ended with.
TEST_F(MainPageTest, ANewRoundStartsWithTheClockAtZero) {
    openGame(1);
    for (std::string way : {"restart", "next", "again"}) {
        SCOPED_TRACE(way);
        play();
        game()->ChangeGameTime(125);
        ASSERT_EQ(game()->MinNum->currentScore, 2);
        ASSERT_EQ(game()->SecNum->currentScore, 5);
        if (way == "restart")
            game()->ClosePausedHandle(way);
        else if (way == "next")
            game()->CloseLevelWinHandle(way);
        else
            game()->CloseLostWinHandle(way);
        run(0.5);
        ASSERT_NE(game()->prepare(), nullptr);
        EXPECT_EQ(game()->MinNum->currentScore, 0);
        EXPECT_EQ(game()->SecNum->currentScore, 0);
    }
}

TEST_F(MainPageTest, ScoreCountsUpInThirtiethsFrom150AndFivesBelow) {
    struct Case {
        int gain, step;
    };
    for (const Case c : {Case{5, 5}, Case{100, 5}, Case{149, 5}, Case{150, 5}, Case{300, 10}, Case{6000, 200}})
        EXPECT_EQ(MainPage::scoreStep(c.gain), c.step) << c.gain;
    openGame(1);
    game()->score(300);
    game()->score(420);
    run(1.0);
    EXPECT_EQ(game()->ScoreNum->currentScore, 420);
    // A lower score is shown at once.
    game()->score(100);
    EXPECT_EQ(game()->ScoreNum->currentScore, 100);
}

// Every board size sits with both ring rows on screen above the bar, its
// tiles balanced in the room above it; the bar itself is whole on the stage.
TEST_F(MainPageTest, BoardsAreBalancedAboveABarWholeOnTheStage) {
    using duolink::GameManager;
    for (int level : {1, 11, 21}) {
        openGame(level);
        auto* con = board()->_cardCon.get();
        ASSERT_NE(con, nullptr);
        const float s = con->scaleY(), cell = 53.0f * s;
        EXPECT_FLOAT_EQ(con->scaleX(), s) << level;
        EXPECT_LE(s, 1.0f) << level;
        const float ringTop = con->y(), ringBottom = con->y() + (GameManager::LINE + 1) * cell;
        EXPECT_GE(ringTop, duolink::MainPage::kRingTop - 0.01f) << level;
        EXPECT_LE(ringBottom, duolink::content::kHudTop - duolink::MainPage::kRingTop + 0.01f) << level;
        // The tiles' edges: as much room above them as between them and the bar.
        const float tilesTop = ringTop + cell / 2, tilesBottom = ringBottom - cell / 2;
        EXPECT_NEAR(tilesTop, duolink::content::kHudTop - tilesBottom, 0.5f) << level;
        EXPECT_GE(con->x(), 0) << level;
        EXPECT_LE(con->x() + (GameManager::COL + 1) * cell, 800) << level;
        // Drawn at full size where the rings fit: the 6-row boards.
        if (GameManager::LINE == 6) {
            EXPECT_FLOAT_EQ(s, 1.0f) << level;
        }
    }
    auto* bar = game()->getChildByName("hud");
    ASSERT_NE(bar, nullptr);
    const auto* r = bar->node()->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    const float w = r->material().mainTexture->width() / 2.0f, h = r->material().mainTexture->height() / 2.0f;
    EXPECT_GE(bar->x() - w / 2, 0);
    EXPECT_LE(bar->x() + w / 2, 800);
    EXPECT_GE(bar->y() - h / 2, duolink::content::kHudTop);
    EXPECT_LE(bar->y() + h / 2, 480);
    // The buttons sit on the bar, inside its top and bottom edges.
    for (auto* b : {game()->PausedBtn.get(), game()->FindBtn.get(), game()->BombBtn.get(), game()->FrushBtn.get()}) {
        ASSERT_NE(b, nullptr);
        const auto* box = b->node()->getComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_GT(b->y() - box->size.y * 50, duolink::content::kHudTop) << b->node()->name();
        EXPECT_LT(b->y() + box->size.y * 50, 480) << b->node()->name();
    }
}

}  // namespace

namespace {

// A 14 x 7 round in play for the pictures: the displays follow the round.
TEST_F(MainPageTest, ScreenshotsOfASevenRowRound) {
    openGame(24);
    shot("game-prepare-14x7");
    play();
    shot("game-deal-14x7");
    run(3);
    ASSERT_GE(clearPairs(14), 14);
    EXPECT_EQ(game()->score(), 1400);
    EXPECT_LT(game()->shownMinutes() * 60 + game()->shownSeconds(), duolink::GameConfig::levelList[23].gameTime);
    // Mid-removal: the last link line and burst still showing.
    settle();
    const auto all = tiles();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->type() == all[j]->type() && board()->judgeLink(all[i], all[j])) {
                tap(all[i]);
                tap(all[j]);
                i = j = all.size();
            }
    run(0.05);
    shot("game-mid-14x7");
}

}  // namespace
