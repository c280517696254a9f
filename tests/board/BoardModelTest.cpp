/*
 * Tests the board manager on real tiles: dealing, selection by tapping, turning tiles over, the
 * list of per-step tasks and the end of a round. start() deals a level, while layout() puts a
 * given picture on the board, and cells() reads the types back in the same form for comparison.
 * Game mode and level records are shared static data, so a test sets them before it starts the
 * board.
 */
#include <map>

#include "support/BoardFixture.h"

using duolink::Data;
using duolink::GameConfig;

namespace {

std::map<int, int> typeCounts(const BoardFixture::Grid& g) {
    std::map<int, int> n;
    for (auto& row : g)
        for (int t : row)
            if (t) ++n[t];
    return n;
}

}  // namespace

class BoardModel : public BoardFixture {};

TEST_F(BoardModel, BoardSizeAndPlacementFollowTheLevelBand) {
    struct Case {
        int level;
        const char* mode;
        int cols, rows;
        float x, y;
    };
    // Ten, twelve and fourteen columns put x at 109, 56 and 3. Two more columns widen the board by
    // 2 * 53 = 106, so it moves left by half of that and keeps its centre.
    const Case cases[] = {{10, Data::NORMAL, 10, 6, 109, 20},
                          {11, Data::NORMAL, 12, 7, 56, -7},
                          {21, Data::NORMAL, 14, 7, 3, -7},
                          {31, Data::NORMAL, 14, 7, 3, -7},
                          {31, Data::ENDLESS, 14, 7, 3, -7}};
    for (const Case& c : cases) {
        Data::gameMode = c.mode;
        GameManager& g = start(c.level);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GameManager::COL, c.cols);
        EXPECT_EQ(GameManager::LINE, c.rows);
        EXPECT_EQ(g._cardCon->x(), c.x);
        EXPECT_EQ(g._cardCon->y(), c.y);
        EXPECT_EQ(g._cardArr.length(), c.rows + 2);
        // Every playing cell dealt, the ring empty, each tile resting on its cell.
        int tiles = 0;
        for (int r = 0; r <= c.rows + 1; ++r)
            for (int col = 0; col <= c.cols + 1; ++col) {
                MyCard* t = g.cardAt(r, col);
                bool ring = r == 0 || col == 0 || r == c.rows + 1 || col == c.cols + 1;
                EXPECT_EQ(t == nullptr, ring) << r << "," << col;
                if (!t) continue;
                ++tiles;
                EXPECT_EQ(t->x(), col * 53.f);
                EXPECT_EQ(t->y(), r * 53.f);
                // The position holds the row in x and the column in y.
                EXPECT_TRUE(g.getPosition(t).equals({float(r), float(col)}));
            }
        EXPECT_EQ(tiles, c.rows * c.cols);
        // COL and LINE are static, so the board is dropped before the next case starts one of
        // another size.
        gm.reset();
    }
}

TEST_F(BoardModel, EndlessBoard31DealsEveryTypeOnceThenTheSurvivingPropBlock) {
    Data::gameMode = Data::ENDLESS;
    GameManager& g = start(31);
    EXPECT_EQ(g.ANIMALNUM, 40);
    auto n = typeCounts(cells());
    // 37 types as pairs take 74 cells. Types 39, 40 and 38 add 4, 10 and 10, which fills the 98
    // cells of the 14 by 7 board.
    for (int t = 1; t <= 37; ++t) EXPECT_EQ(n[t], 2) << t;
    EXPECT_EQ(n[39], 2 + 2);  // one hint pair survives
    EXPECT_EQ(n[40], 2 + 8);  // four shuffle pairs
    EXPECT_EQ(n[38], 2 + 8);  // four bomb pairs
    ASSERT_EQ(g._numArr.length(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(g._numArr[i].number(), i + 1);
}

TEST_F(BoardModel, FruitTypesCrowdingThePropBlockKeepEveryTypeEven) {
    // Level 5 uses the record at index 4, which has to be changed before start() deals from it.
    auto& rec = GameConfig::levelList[4];
    rec.diffNum = 31;  // 28 fruit types fill 56 of 60 cells
    rec.findCard = rec.reffleCard = rec.bombCard = 2;
    GameManager& g = start(5);
    auto n = typeCounts(cells());
    for (int t = 1; t <= 28; ++t) EXPECT_EQ(n[t], 2) << t;
    EXPECT_EQ(n.count(39), 0u);
    EXPECT_EQ(n.count(40), 0u);
    // The six prop pairs asked for need 12 cells, but 60 - 56 = 4 are left, and type 38 ends up
    // with all of them.
    EXPECT_EQ(n[38], 4);
    for (auto [t, k] : n) EXPECT_EQ(k % 2, 0) << t;
    EXPECT_EQ(g._numArr.length(), 29);
}

TEST_F(BoardModel, RandomFillDealsEachDrawnTypeTwiceFromTheListedTypes) {
    GameManager& g = start(3);  // 7 fruit types + 3 prop pairs, 40 cells by the dealer
    // One pair of each of the 10 listed types takes 20 of the 60 cells. The rest is dealt two
    // tiles per draw, so the counts stay even.
    auto n = typeCounts(cells());
    int total = 0;
    for (auto [t, k] : n) {
        EXPECT_EQ(k % 2, 0) << t;
        EXPECT_TRUE(g._numArr.Contains(engine::Value(t))) << t;
        total += k;
    }
    EXPECT_EQ(total, 60);
    EXPECT_EQ(g._numArr.length(), 10);
}

TEST_F(BoardModel, SelectionRules) {
    const std::vector<std::string> rows{"2 3 4 2", "3 1 6 4", "5 7 1 6", "5 7 8 8"};
    GameManager& g = layout(1, rows);
    countSound(GameConfig::ClickClip);
    MyCard* a = g.cardAt(2, 2);
    MyCard* blockedTwin = g.cardAt(3, 3);
    MyCard* other = g.cardAt(1, 2);

    g.oneClick(a);
    EXPECT_EQ(g._firMc.get(), a);
    EXPECT_TRUE(a->select());
    // The same tile again: still the selection.
    g.oneClick(a);
    EXPECT_EQ(g._firMc.get(), a);
    EXPECT_TRUE(a->select());
    EXPECT_FALSE(g._secMc);
    // A different type moves the selection.
    g.oneClick(other);
    EXPECT_EQ(g._firMc.get(), other);
    EXPECT_FALSE(a->select());
    EXPECT_TRUE(other->select());
    // Equal diagonal neighbours walled in by 6 and 7: no path.
    g.oneClick(a);
    g.oneClick(blockedTwin);
    EXPECT_EQ(g._firMc.get(), blockedTwin);
    EXPECT_TRUE(blockedTwin->select());
    EXPECT_FALSE(a->select());
    EXPECT_EQ(cells(), parse(rows));
    // Two linkable equal tiles go.
    g.oneClick(g.cardAt(1, 1));
    // The 3 and the 4 lie between the two 2s, but the ring above them is empty, so the link runs
    // over row 0.
    g.oneClick(g.cardAt(1, 4));
    EXPECT_FALSE(g._firMc);
    EXPECT_FALSE(g._secMc);
    EXPECT_EQ(cells()[0], (std::vector<int>{0, 3, 4, 0}));
    EXPECT_EQ(plays(), 7);  // every tap clicks
}

TEST_F(BoardModel, ATapEndsAShownHintBeforeItIsHandled) {
    GameManager& g = layout(1, {"5 5 0", "6 7 7"});
    // With 5 as the sole listed type the hint can pick no other pair, although the two 7s would
    // link as well.
    g._numArr = Corvane::Core::Utils::Array({engine::Value(5)});
    g.find();
    ASSERT_TRUE(g.hasFun("normalCard"));
    MyCard* h1 = g._delArr[0].get();
    MyCard* h2 = g._delArr[1].get();
    EXPECT_TRUE(h1->select() && h2->select());
    // The tapped 6 is not part of the hint, so both highlights must go and the tap must still
    // select its own tile.
    g.oneClick(g.cardAt(2, 1));
    EXPECT_FALSE(g.hasFun("normalCard"));
    EXPECT_EQ(g._findTimeNum, 0);
    EXPECT_FALSE(h1->select());
    EXPECT_FALSE(h2->select());
    EXPECT_TRUE(g.cardAt(2, 1)->select());
}

TEST_F(BoardModel, HideAndShowKeepTheSelectionPulsing) {
    GameManager& g = layout(1, {"1 2", "2 1"});
    MyCard* a = g.cardAt(1, 1);
    g.oneClick(a);
    // Turning the tiles swaps face and back and must leave the selection alone.
    g.turnBack();
    EXPECT_FALSE(a->CardObject->visible());
    EXPECT_TRUE(a->cardHide_Object->visible());
    g.turnFront();
    EXPECT_TRUE(a->CardObject->visible());
    EXPECT_FALSE(a->cardHide_Object->visible());
    EXPECT_TRUE(a->select());
}

TEST_F(BoardModel, TaskListSkipsTheEntryBehindOneThatRemovesItself) {
    GameManager& g = layout(1, {"1 2", "2 1"});
    g._funArr = {"fiveSec", "normalCard"};
    // One step short of the 30 at which fiveSec takes itself off the list. The removal moves
    // normalCard to index 0 while the loop goes on to index 1, so normalCard waits for the next
    // run().
    g._fiveSec = 29;
    g._findTimeNum = 0;
    g.run();
    EXPECT_EQ(g._funArr, std::vector<std::string>{"normalCard"});
    EXPECT_EQ(g._findTimeNum, 0);  // skipped this frame
    g.run();
    EXPECT_EQ(g._findTimeNum, 1);
    // A paused board runs no task, so the hint counter stands still.
    g.pause = true;
    g.run();
    EXPECT_EQ(g._findTimeNum, 1);
}

TEST_F(BoardModel, DisposeTearsTheRoundDown) {
    GameManager& g = start(1);
    MyCard* t = g.cardAt(1, 1);
    // These references do not keep their targets alive. They read as null once the objects are
    // gone, which the checks after Dispose() rely on.
    engine::Ref<MyCard> tile(t);
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> con(g._cardCon.get());
    EXPECT_EQ(GameManager::current(), &g);
    g.Dispose();
    frame();
    EXPECT_FALSE(tile);
    EXPECT_FALSE(con);
    EXPECT_EQ(GameManager::current(), nullptr);
    EXPECT_EQ(page->numChildren(), 0);
    frames(30);  // no frame or timer step reaches the disposed board
    EXPECT_TRUE(page->times.empty());
}
