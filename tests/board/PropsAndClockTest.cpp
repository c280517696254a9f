/*
 * Plays the hint, bomb and shuffle props and the round's clock on boards from BoardFixture. A
 * layout is written as rows of tile types with 0 for a gap; the test then drives GameManager and
 * reads back the tiles, the sounds counted and the page, which records scores, times and wins.
 * Effects counted in steps, such as the hint's highlight and the combo chain, are advanced by
 * calling run directly or by whole frames, so a test can stop just before and just after they end.
 */
#include <map>
#include <set>

#include "support/BoardFixture.h"

using duolink::Data;
using duolink::GameConfig;

namespace {

// Leaves gaps out, so two boards compare equal when they hold the same tiles, wherever those lie.
std::map<int, int> typeCounts(const BoardFixture::Grid& g) {
    std::map<int, int> n;
    for (auto& row : g)
        for (int t : row)
            if (t) ++n[t];
    return n;
}

}  // namespace

class Props : public BoardFixture {
protected:
    // Cells are numbered from 1, and a gap gives a null card.
    int selectedCount() const {
        int n = 0;
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c)
                if (MyCard* t = gm->cardAt(r, c); t && t->select()) ++n;
        return n;
    }
};

TEST_F(Props, HintPicksATypeAtRandomAndItsFirstLinkingPairInReadingOrder) {
    GameManager& g = layout(1, {"1 1 2 2", "1 0 0 2"});
    MyCard* one = g.cardAt(1, 1);
    MyCard* two = g.cardAt(1, 3);
    std::set<MyCard*> firsts;
    // With even odds between the two types, 24 hints would all show the same one about once in
    // eight million runs.
    for (int i = 0; i < 24; ++i) {
        g.find();
        ASSERT_EQ(g._delArr.size(), 2u);
        MyCard* a = g._delArr[0].get();
        MyCard* b = g._delArr[1].get();
        firsts.insert(a);
        EXPECT_TRUE((a == one && b == g.cardAt(1, 2)) || (a == two && b == g.cardAt(1, 4)));
        // A new hint replaces the one shown: only its pair pulses.
        EXPECT_EQ(selectedCount(), 2);
        EXPECT_TRUE(a->select() && b->select());
        // A repeated hint must not queue a second countdown beside the first.
        EXPECT_EQ(std::count(g._funArr.begin(), g._funArr.end(), "normalCard"), 1);
    }
    EXPECT_EQ(firsts, (std::set<MyCard*>{one, two}));
}

TEST_F(Props, HintHighlightEndsAfterNinetySteps) {
    GameManager& g = layout(1, {"1 1", "2 2"});
    g.find();
    for (int i = 0; i < 89; ++i) g.run();
    EXPECT_TRUE(g.hasFun("normalCard"));
    EXPECT_EQ(selectedCount(), 2);
    g.run();
    EXPECT_FALSE(g.hasFun("normalCard"));
    EXPECT_EQ(selectedCount(), 0);
    // The step count is back at 0, so the next hint gets its full ninety steps.
    EXPECT_EQ(g._findTimeNum, 0);
}

TEST_F(Props, HintAndBombOnABlockedBoard) {
    // Neither pair can be linked here. The hint still plays its sound but marks nothing.
    GameManager& g = layout(1, {"2 3", "3 2"});
    countSound(GameConfig::HintClip);
    g.find();
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_FALSE(g.hasFun("normalCard"));

    countSound(GameConfig::RifrushClip);
    *clipField(GameConfig::HintClip) = nullptr;
    const Grid before = cells();
    g.autoDelCard();
    // The bomb shuffles instead: the shuffle sound, every tile kept.
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(typeCounts(cells()), typeCounts(before));
    // No pair was removed, so nothing may be scored.
    EXPECT_EQ(page->scores.size(), 0u);
}

TEST_F(Props, BombRemovesAPairClearsTheSelectionAndGrantsProps) {
    // Type 39 is the hint tile, so removing this pair grants a find. It is also the last pair on
    // the board, so the same bomb wins the round.
    GameManager& g = layout(1, {"39 0 39"});
    countSound(GameConfig::BombClip);
    // Picks a tile the bomb is about to remove; the selection must not go on holding it
    // afterwards.
    g.oneClick(g.cardAt(1, 1));
    g.autoDelCard();
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(g.cardAt(1, 1), nullptr);
    EXPECT_EQ(g.cardAt(1, 3), nullptr);
    EXPECT_EQ(page->finds, 1);
    EXPECT_EQ(g._totalScore, 100);
    EXPECT_FALSE(g._firMc);
    EXPECT_FALSE(g._secMc);
    EXPECT_EQ(page->wins.size(), 1u);
}

TEST_F(Props, ShuffleKeepsTypesShapeAndSelection) {
    GameManager& g = start(4);
    // Opens a gap, so the shape check below also has an empty cell to follow.
    g.cardAt(1, 1)->Dispose();
    g.setCard(1, 1, nullptr);
    MyCard* chosen = g.cardAt(2, 2);
    g.oneClick(chosen);
    const Grid before = cells();
    g.riffle();
    const Grid after = cells();
    EXPECT_EQ(typeCounts(after), typeCounts(before));
    for (size_t r = 0; r < before.size(); ++r)
        for (size_t c = 0; c < before[r].size(); ++c) EXPECT_EQ(before[r][c] == 0, after[r][c] == 0);
    EXPECT_TRUE(chosen->select());
    EXPECT_EQ(g._firMc.get(), chosen);
    // The shuffle may have moved the chosen tile, so its cell is looked up again. x holds the row
    // and y the column, in the order cardAt takes them.
    const auto p = g.getPosition(chosen);
    EXPECT_EQ(g.cardAt(int(p.x), int(p.y)), chosen);
    EXPECT_EQ(chosen->x(), chosen->targetX);
    EXPECT_NE(before, after);
}

class Clock : public BoardFixture {};

TEST_F(Clock, CountsDownWarnsAndLosesOnTheTickAfterZero) {
    // A limit of 13 shows 12 down to 0, thirteen values, and the loss comes one tick later.
    Data::time = 13;
    GameManager& g = start(1);
    g.initData();
    g.pause = false;
    countSound(GameConfig::HurryClip);
    double elevenAt = -1, firstHurryAt = -1;
    // The bound of 20 ends the loop even if the loss does not come.
    while (page->loses == 0 && engine::Time::time() < 20) {
        size_t shown = page->times.size();
        int heard = plays();
        frame();
        if (page->times.size() > shown && page->times.back() == 11) elevenAt = engine::Time::time();
        if (plays() > heard && firstHurryAt < 0) firstHurryAt = engine::Time::time();
    }
    EXPECT_EQ(page->loses, 1);
    EXPECT_EQ(page->times, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The first warning follows the showing of 11 by 0.2 seconds, give or take a frame.
    EXPECT_NEAR(firstHurryAt - elevenAt, 0.2, 1.0 / 60 + 1e-6);
    // Gives any late tick or sound the chance to appear; the 12 warnings belong to the values 11
    // down to 0.
    frames(120);
    EXPECT_EQ(plays(), 12);  // the losing tick is silent
    EXPECT_TRUE(g.pause);
    EXPECT_EQ(page->times.size(), 13u);
}

// The playing loop sleeps while nothing asks for a frame: a still round
// asks only for its clock's next second, a paused one for no more, and a
// frame-counted task (the hint's highlight) for every frame until it ends.
TEST_F(Clock, ARoundAsksForFramesOnlyWhileSomethingMovesOnItsOwn) {
    using engine::Time;
    Data::time = 100;
    GameManager& g = layout(1, {"1 1", "2 2"});
    g.initData();
    g.pause = false;
    frames(30);
    const double tick = Time::wakeDue();
    EXPECT_GT(tick, 0.4);
    EXPECT_LE(tick, 1.0);
    frame();
    // wakeDue is the time still left, so it shrinks by one step with each frame.
    EXPECT_NEAR(Time::wakeDue(), tick - Time::kManualStep, 1e-6);

    // The round's frame event comes every third frame (24 a second).
    g.pause = true;
    frames(3);
    EXPECT_GT(Time::wakeDue(), Time::kManualStep);
    g.pause = false;

    g.find();
    ASSERT_TRUE(g.hasFun("normalCard"));
    frame();
    EXPECT_LT(Time::wakeDue(), Time::kManualStep);
    // Ninety steps at three frames each.
    frames(90 * 3);
    EXPECT_FALSE(g.hasFun("normalCard"));
    EXPECT_GT(Time::wakeDue(), Time::kManualStep);
}

TEST_F(Clock, ALimitOfZeroLosesOnTheFirstTickAndPausedTicksDoNotCount) {
    Data::time = 0;
    GameManager& g = start(1);
    g.initData();
    g.pause = true;
    // While paused the call must neither count nor lose, although the limit is already used up.
    g.timeCount();
    EXPECT_EQ(g._time, 0);
    g.pause = false;
    g.timeCount();
    EXPECT_TRUE(page->times.empty());
    EXPECT_EQ(page->loses, 1);
    EXPECT_TRUE(g.pause);
}

TEST_F(Clock, EndlessComboGivesTimeBackWithinThirtySteps) {
    Data::gameMode = Data::ENDLESS;
    GameManager& g = layout(1, {"1 1", "2 2"});
    // _time holds the seconds used, so giving time back lowers it: the second combo takes 50 to
    // 47, and from 2 it stops at 0 instead of going below.
    g._time = 50;
    g.combo();
    EXPECT_EQ(g._time, 50);  // the first of a chain gives nothing
    EXPECT_TRUE(g.hasFun("fiveSec"));
    // Twenty steps stay within the chain's thirty; the forty further on outlast it and end the
    // chain.
    for (int i = 0; i < 20; ++i) g.run();
    g.combo();
    EXPECT_EQ(g._time, 47);
    EXPECT_EQ(g._comboNum, 2);
    for (int i = 0; i < 40; ++i) g.run();
    EXPECT_EQ(g._comboNum, 0);
    EXPECT_FALSE(g.hasFun("fiveSec"));
    g.combo();
    EXPECT_EQ(g._time, 47);  // a new chain
    g._time = 2;
    g.combo();
    EXPECT_EQ(g._time, 0);
    // A tapped pair runs the combo before scoring; the endless screen sees no score.
    g.oneClick(g.cardAt(1, 1));
    g.oneClick(g.cardAt(1, 2));
    // Two combos were called directly since the chain ended, and the tapped pair is the third.
    EXPECT_EQ(g._comboNum, 3);
    EXPECT_TRUE(page->scores.empty());
}

TEST_F(Clock, ClassicWinScoresSavesAndShows) {
    GameManager& g = layout(1, {"1 1"});
    // 120 - 83 leaves 37 seconds, worth 20 points each, so 740. With 4200 for the links and 500
    // for the level the total is 5440.
    g._allTime = 120;
    g._time = 83;
    g._totalScore = 4100;  // 41 pairs so far, the 42nd is tapped
    g.oneClick(g.cardAt(1, 1));
    g.oneClick(g.cardAt(1, 2));
    EXPECT_EQ(Data::linkScore, 4200);
    EXPECT_EQ(Data::timeScore, 740);
    EXPECT_EQ(Data::levelScore, 500);
    EXPECT_EQ(Data::totalScore, 5440);
    EXPECT_EQ(page->scores.back(), 5440);
    EXPECT_EQ(page->wins, (std::vector<std::pair<int, int>>{{740, 500}}));
    EXPECT_TRUE(g._paintArr.empty());
    EXPECT_EQ(duolink::GameData::getInstance().getScoreOflevel(1), 5440);
    EXPECT_EQ(duolink::GameData::getInstance().getStarOfLevel(1), 1);
    // Cleared on the tick that showed 0: no time bonus.
    gm.reset();
    GameManager& h = layout(2, {"1 1"});
    h._allTime = 60;
    h._time = 60;
    h.gameWin();
    EXPECT_EQ(Data::timeScore, 0);
}

TEST_F(Clock, EndlessWinRecordsTheBoardNumber) {
    Data::gameMode = Data::ENDLESS;
    GameManager& g = layout(7, {"1 1"});
    g.oneClick(g.cardAt(1, 1));
    g.oneClick(g.cardAt(1, 2));
    auto& gd = duolink::GameData::getInstance();
    EXPECT_EQ(page->endlessWins, 1);
    EXPECT_TRUE(page->wins.empty());
    // The endless record is the number of the board won, not a score.
    EXPECT_EQ(gd.getHighScore(gd.scoreMode_Index), 7);
}
