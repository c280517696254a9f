#include <algorithm>

#include "effects/GameScoreScript.h"
#include "screens/GameLostWin.h"
#include "screens/LevelWin.h"
#include "screens/PausedWin.h"
#include "support/ClassicFixture.h"

namespace {

using duolink::Data;
using duolink::GameConfig;
using duolink::LevelConfig;

class RoundWindowsTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        openMap();
    }
    long interstitials() const {
        auto c = hostCommands();
        return std::count(c.begin(), c.end(), std::string("Interstitial"));
    }
    // Opens and resumes the pause window `times` times.
    void pauses(int times) {
        for (int i = 0; i < times; ++i) {
            tap(game()->PausedBtn.get());
            run(0.6);
            ASSERT_TRUE(game()->PausedWin_Object);
            tap(game()->PausedWin_Object->ResumeBtn.get());
            run(0.6);
            ASSERT_FALSE(game()->PausedWin_Object);
        }
    }
};

// Never on level 1, whatever the window; otherwise about four in ten.
TEST_F(RoundWindowsTest, NoInterstitialOnLevelOneAndSomeLater) {
    openGame(1);
    play();
    pauses(25);
    board()->gameOver();
    run(0.6);
    ASSERT_TRUE(game()->GameLostWin_Object);
    tap(game()->GameLostWin_Object->AgainBtn.get());
    run(1.0);
    play();
    board()->gameWin();
    run(0.6);
    ASSERT_TRUE(game()->LevelWin_Object);
    EXPECT_EQ(interstitials(), 0);

    openGame(2);
    play();
    pauses(25);
    EXPECT_GT(interstitials(), 2);
    EXPECT_LT(interstitials(), 20);
}

// The prepare window puts the level's time limit into Data::time and shows
// it with the level and one of each prop; play reacts to the release only.
TEST_F(RoundWindowsTest, PrepareShowsTheLevelAndItsTimeAndPlaysOnRelease) {
    openGame(12);
    duolink::PrepareUI* w = game()->prepare();
    ASSERT_NE(w, nullptr);
    const int limit = duolink::GameConfig::levelList[11].gameTime;
    EXPECT_EQ(Data::time, limit);
    EXPECT_EQ(w->shownTime(), limit);
    EXPECT_EQ(w->MinNum->currentScore, limit / 60);
    EXPECT_EQ(w->SecNum->currentScore, limit % 60);
    EXPECT_EQ(w->LevelNum->currentScore, 12);
    for (auto* n : {w->FindNum.get(), w->BombNum.get(), w->FrushNum.get()}) EXPECT_EQ(n->currentScore, 1);
    engine::Vec2 at = screenOf(w->PlayBtn.get());
    engine::Input::pointerDown(at);
    run(1.0);
    EXPECT_NE(game()->prepare(), nullptr);
    EXPECT_TRUE(board()->pause);
    engine::Input::pointerUp(at);
    run(0.7);
    EXPECT_EQ(game()->prepare(), nullptr);
    EXPECT_FALSE(board()->pause);
    EXPECT_EQ(board()->_allTime, limit);
}

// The pause window shows the banner ad and resume hides it again; the
// board is paused with its faces hidden meanwhile.
TEST_F(RoundWindowsTest, PauseShowsTheBannerAdAndResumeHidesIt) {
    openGame(1);
    play();
    engine::NativeHost::current().clearJournal();
    tap(game()->PausedBtn.get());
    run(0.6);
    EXPECT_TRUE(board()->pause);
    auto c = hostCommands();
    EXPECT_NE(std::find(c.begin(), c.end(), "ShowAds"), c.end());
    shot("game-pause");
    tap(game()->PausedWin_Object->ResumeBtn.get());
    run(0.6);
    c = hostCommands();
    EXPECT_EQ(c.back(), "HideAds");
    EXPECT_FALSE(board()->pause);
}

}  // namespace
