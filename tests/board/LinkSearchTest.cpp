/*
 * Runs the shared link cases on the board manager, whose search works on tile objects where the
 * grid works on numbers. A case is laid out as tiles, the pair is judged, and the path is read
 * from the manager's own list of points. The helpers that list empty runs are also checked for the
 * order of their results.
 */
#include "support/BoardFixture.h"
#include "support/LinkCases.h"

using Point = duolink::GameManager::Point;

class LinkSearch : public BoardFixture {};

// The board manager finds on its tiles what the plain grid finds on types,
// and keeps the path's points in _linkPointArr.
TEST_F(LinkSearch, PathsAndTheirCornerPoints) {
    for (const auto& c : testsupport::linkCases()) {
        SCOPED_TRACE(c.name);
        GameManager& g = layout(1, c.rows);
        MyCard* a = g.cardAt(c.fir.row, c.fir.col);
        MyCard* b = g.cardAt(c.sec.row, c.sec.col);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(g.judgeLink(a, b), c.linked);
        if (!c.linked) {
            // A failed search must leave no points behind for later use.
            EXPECT_TRUE(g._linkPointArr.empty());
            gm.reset();
            continue;
        }
        ASSERT_EQ(g._linkPointArr.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(g._linkPointArr[i].equals({float(c.points[i].row), float(c.points[i].col)}))
                << i << ": " << g._linkPointArr[i].x << "," << g._linkPointArr[i].y;
        gm.reset();
    }
}

TEST_F(LinkSearch, RunsListOwnLineThenNearSideThenFarSide) {
    GameManager& g = layout(1, {"1 0 2 0 0", "0 0 0 3 0", "4 0 5 0 0"});
    // The starting index comes first, then the smaller ones going outwards, then the larger. From
    // column 3 that is 2, where the tile in column 1 stops it, then 4, 5 and the ring at 6.
    EXPECT_EQ(g.getLineNull({1, 3}), (std::vector<int>{3, 2, 4, 5, 6}));
    EXPECT_EQ(g.getLineNull({2, 4}), (std::vector<int>{4, 3, 2, 1, 0, 5, 6}));
    EXPECT_EQ(g.getColNull({2, 3}), (std::vector<int>{2}));
    EXPECT_EQ(g.getColNull({3, 2}), (std::vector<int>{3, 2, 1, 0, 4}));
    // Between-cells only; no shared line counts as linkable.
    EXPECT_FALSE(g.canLink({1, 1}, {1, 4}));
    EXPECT_TRUE(g.canLink({1, 1}, {1, 3}));
    EXPECT_TRUE(g.canLink({2, 0}, {2, 3}));
    EXPECT_TRUE(g.canLink({1, 1}, {3, 3}));
    EXPECT_FALSE(g.canLink({0, 4}, {3, 4}));
}
