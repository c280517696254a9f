#include "support/BoardFixture.h"

using Point = duolink::GameManager::Point;

class LinkSearch : public BoardFixture {};

TEST_F(LinkSearch, PathsAndTheirCornerPoints) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Point fir, sec;
        bool linked;
        std::vector<Point> points;
    };
    const std::vector<std::string> full{"1 2 3 1", "4 5 6 7", "1 8 9 2"};
    const std::vector<Case> cases{
        {"row neighbours", {"1 1 2", "3 4 5"}, {1, 1}, {1, 2}, true, {{1, 1}, {1, 1}, {1, 2}, {1, 2}}},
        {"column neighbours", {"1 2", "1 3"}, {1, 1}, {2, 1}, true, {{1, 1}, {1, 1}, {2, 1}, {2, 1}}},
        {"straight row over empties meets on one cell",
         {"7 1 0 0 1 7"},
         {1, 2},
         {1, 5},
         true,
         {{1, 2}, {1, 3}, {1, 3}, {1, 5}}},
        {"top row through row 0", full, {1, 1}, {1, 4}, true, {{1, 1}, {0, 1}, {0, 4}, {1, 4}}},
        {"left column through column 0", full, {1, 1}, {3, 1}, true, {{1, 1}, {1, 0}, {3, 0}, {3, 1}}},
        {"opposite corners of a full board", full, {1, 1}, {3, 4}, false, {}},
        {"three turns refused",
         {"3 4 5 6 7", "8 1 0 9 3", "4 5 0 0 6", "7 8 9 1 3", "5 6 7 8 9"},
         {2, 2},
         {4, 4},
         false,
         {}},
        {"nearer detour toward column 0 wins",
         {"0 1 0", "0 2 0", "0 1 0"},
         {1, 2},
         {3, 2},
         true,
         {{1, 2}, {1, 1}, {3, 1}, {3, 2}}},
        {"ring column before the far side",
         {"0 1 0", "5 2 0", "0 1 0"},
         {1, 2},
         {3, 2},
         true,
         {{1, 2}, {1, 0}, {3, 0}, {3, 2}}},
        {"one turn", {"1 0", "2 1"}, {1, 1}, {2, 2}, true, {{1, 1}, {1, 2}, {2, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager& g = layout(1, c.rows);
        MyCard* a = g.cardAt(int(c.fir.x), int(c.fir.y));
        MyCard* b = g.cardAt(int(c.sec.x), int(c.sec.y));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(g.judgeLink(a, b), c.linked);
        if (!c.linked) continue;
        ASSERT_EQ(g._linkPointArr.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(g._linkPointArr[i].equals(c.points[i]))
                << i << ": " << g._linkPointArr[i].x << "," << g._linkPointArr[i].y;
        gm.reset();
    }
}

TEST_F(LinkSearch, RunsListOwnLineThenNearSideThenFarSide) {
    GameManager& g = layout(1, {"1 0 2 0 0", "0 0 0 3 0", "4 0 5 0 0"});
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
