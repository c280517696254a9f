/*
 * Tests the plain board grid, which holds tile types as numbers and needs no tile objects. Small
 * boards written as text are turned into grids, and the results of linking, shifting, pair search
 * and shuffling are compared with expected cells. Shifts are held against a packing model from the
 * test support, and reported moves and swaps are replayed on a copy to prove that they describe
 * the change that took place. Random draws are scripted or seeded, so a test controls what the
 * grid is given.
 */
#include "board/BoardGrid.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/LinkCases.h"
#include "support/ShiftOracle.h"

namespace {

using duolink::BoardGrid;
using Cell = BoardGrid::Cell;
using Grid = std::vector<std::vector<int>>;

// Rows of types ("1 0 2"), 0 for empty; the ring around them stays empty.
BoardGrid gridOf(const std::vector<std::string>& rows) {
    Grid types;
    for (const auto& row : rows) {
        std::istringstream in(row);
        std::vector<int> line;
        for (int v; in >> v;) line.push_back(v);
        types.push_back(line);
    }
    // The width comes from the first row, so the list must not be empty, and a longer row would
    // spill into the ring.
    BoardGrid g(int(types.size()), int(types.front().size()));
    for (size_t r = 0; r < types.size(); ++r)
        for (size_t c = 0; c < types[r].size(); ++c) g.set(int(r) + 1, int(c) + 1, types[r][c]);
    return g;
}

Grid field(const BoardGrid& g) {
    // Holds the playing cells without the ring: grid cell (1,1) lands at out[0][0].
    Grid out(size_t(g.lines()), std::vector<int>(size_t(g.cols())));
    for (int r = 1; r <= g.lines(); ++r)
        for (int c = 1; c <= g.cols(); ++c) out[size_t(r - 1)][size_t(c - 1)] = g.at(r, c);
    return out;
}

std::map<int, int> typeCounts(const BoardGrid& g) {
    std::map<int, int> n;
    for (int r = 1; r <= g.lines(); ++r)
        for (int c = 1; c <= g.cols(); ++c)
            if (g.at(r, c)) ++n[g.at(r, c)];
    return n;
}

TEST(BoardGrid, LinkPathsAndTheirCornerPoints) {
    for (const auto& c : testsupport::linkCases()) {
        SCOPED_TRACE(c.name);
        const BoardGrid g = gridOf(c.rows);
        BoardGrid::Path path;
        // ASSERT rather than EXPECT, since the points compared below mean nothing after a wrong
        // answer.
        ASSERT_EQ(g.judgeLink(c.fir, c.sec, &path), c.linked);
        if (!c.linked) continue;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(path.points[i], c.points[i]) << i << ": " << path.points[i].row << "," << path.points[i].col;
        EXPECT_TRUE(g.judgeLink(c.fir, c.sec)) << "the path is optional";
    }
}

TEST(BoardGrid, RunsAndBetweenCells) {
    const BoardGrid g = gridOf({"1 0 2 0 0", "0 0 0 3 0", "4 0 5 0 0"});
    int lo, hi;
    g.lineRun({1, 3}, lo, hi);
    // From column 3 of row 1 the run goes left over the empty column 2 and stops at the 1, then
    // right over 4 and 5 to the ring at column 6. The tile on the starting cell itself does not
    // end it.
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2, 6));
    g.lineRun({2, 4}, lo, hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 6));
    g.colRun({2, 3}, lo, hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2, 2));
    g.colRun({3, 2}, lo, hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 4));
    // The 2 in column 3 stands between these cells. In the next check the 2 is an end cell, and
    // end cells do not block.
    EXPECT_FALSE(g.canLink({1, 1}, {1, 4}));
    EXPECT_TRUE(g.canLink({1, 1}, {1, 3}));
    EXPECT_TRUE(g.canLink({2, 0}, {2, 3}));
    // These cells share neither row nor column, and the answer is then true, so a caller must not
    // take it for a full link test.
    EXPECT_TRUE(g.canLink({1, 1}, {3, 3}));
    EXPECT_FALSE(g.canLink({0, 4}, {3, 4}));
    // Outside the grid reads empty and writes nothing.
    BoardGrid h = g;
    // The grid is 3 by 5 with a ring, so its indices end at row 4 and column 6, and (5,7) lies one
    // past both.
    h.set(-1, 2, 9);
    h.set(5, 7, 9);
    EXPECT_EQ(h.at(-1, 2), 0);
    EXPECT_EQ(h.at(5, 7), 0);
    EXPECT_EQ(field(h), field(g));
}

// Every digit on both board sizes, two cells emptied at random, two shifts
// as a removal makes them: the result is the packing model's, and each
// reported move goes from a tile to a cell that was free.
TEST(BoardGrid, EveryShiftDigitPacksItsRegions) {
    std::mt19937 pick(5);
    for (auto [L, C] : {std::pair{6, 10}, std::pair{7, 14}, std::pair{5, 5}}) {
        for (int digit = 0; digit <= 9; ++digit) {
            for (int trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(testing::Message() << L << "x" << C << " digit " << digit << " trial " << trial);
                BoardGrid g(L, C);
                // The tiles all get different numbers, such as 111 at (1,1) of the 10-column
                // board, so two tiles that changed places cannot pass unnoticed.
                for (int r = 1; r <= L; ++r)
                    for (int c = 1; c <= C; ++c) g.set(r, c, 100 + r * C + c);
                std::uniform_int_distribution<int> row(1, L), col(1, C);
                // A removal empties two cells; two sweeps pack up to two gaps a line.
                for (int k = 0; k < 2; ++k) g.set(row(pick), col(pick), 0);
                Grid expected = field(g);
                for (const auto& z : testsupport::shiftRegions(digit, L, C)) testsupport::pack(expected, z);
                std::vector<BoardGrid::Move> moves;
                BoardGrid replay = g;
                // The last digit alone must decide the direction: 3 + 10 * 2 = 23 shifts like 3.
                // Both calls append to the same list of moves.
                g.shift(digit + 10 * trial, &moves);
                g.shift(digit, &moves);
                ASSERT_EQ(field(g), expected);
                // The moves are replayed in the order reported, because a later one may fill the
                // cell that an earlier one left.
                for (const auto& m : moves) {
                    ASSERT_NE(replay.at(m.from.row, m.from.col), 0);
                    ASSERT_EQ(replay.at(m.to.row, m.to.col), 0);
                    replay.set(m.to.row, m.to.col, replay.at(m.from.row, m.from.col));
                    replay.set(m.from.row, m.from.col, 0);
                }
                EXPECT_EQ(field(replay), expected) << "the moves replay the shift";
            }
        }
    }
}

TEST(BoardGrid, PairSearchDrawsTypesAndTakesTheFirstLinkingPairInReadingOrder) {
    // Type 3 has three tiles; its first pair in reading order, (1,1)-(1,3),
    // links over row 0. Type 4 has no partner, type 5 no tile at all.
    BoardGrid g = gridOf({"3 4 3", "9 9 9", "3 9 9"});
    std::vector<std::pair<int, int>> asked;
    int next = 0;
    std::vector<int> answers;
    // Scripted draw: it notes the range asked for and hands out the next prepared answer, so
    // answers must hold at least as many values as the search makes draws.
    auto draw = [&](int lo, int hi) {
        asked.push_back({lo, hi});
        return answers[size_t(next++)];
    };
    const std::vector<int> types{5, 4, 3};
    BoardGrid::Pair pair;
    answers = {0, 0, 0};  // 5, then 4, then 3
    ASSERT_TRUE(g.findOnePair(types, draw, &pair));
    // Index 0 of {5, 4, 3} draws 5, which fails and is dropped. That leaves {4, 3} with the range
    // 0 to 1, then {3} with the range 0 to 0.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}, {0, 0}}));
    EXPECT_EQ(pair.a, (Cell{1, 1}));
    EXPECT_EQ(pair.b, (Cell{1, 3}));
    // Points 1 and 2 are the corners, points 0 and 3 the two tiles.
    EXPECT_EQ(pair.path.points[1], (Cell{0, 1}));
    EXPECT_EQ(pair.path.points[2], (Cell{0, 3}));

    // Nothing links: every type is drawn once from what is left, then the
    // search gives up.
    const BoardGrid blocked = gridOf({"1 2", "2 1"});
    BoardGrid copy = blocked;
    asked.clear();
    next = 0;
    // Index 1 draws type 2 first, then index 0 draws the remaining type 1.
    answers = {1, 0};
    EXPECT_FALSE(copy.findOnePair(std::vector<int>{1, 2}, draw, &pair));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    EXPECT_FALSE(copy.findOnePair(std::vector<int>{}, draw, &pair));
    EXPECT_FALSE(copy.findOnePair(std::vector<int>{0}, [](int, int) { return 0; }, &pair))
        << "empty cells are never a type";
    EXPECT_EQ(field(copy), field(blocked)) << "the search changes nothing";
}

TEST(BoardGrid, RiffleKeepsEveryTypesCountAndTheOccupiedCells) {
    // A fixed seed, because an unlucky shuffle could give back the same layout and fail the check
    // that it changed.
    std::mt19937 rng(9);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    BoardGrid g = gridOf({"1 2 3 4 0", "4 3 2 1 0", "5 0 5 6 6", "7 7 8 8 0"});
    const auto counts = typeCounts(g);
    const Grid before = field(g);
    std::vector<std::pair<Cell, Cell>> swaps;
    g.riffle(draw, &swaps);
    EXPECT_EQ(typeCounts(g), counts);
    const Grid after = field(g);
    for (size_t r = 0; r < before.size(); ++r)
        for (size_t c = 0; c < before[r].size(); ++c) EXPECT_EQ(before[r][c] == 0, after[r][c] == 0);
    EXPECT_NE(after, before);
    // One swap per occupied cell, in reading order, replaying to the result.
    ASSERT_EQ(swaps.size(), 16u);
    EXPECT_EQ(swaps.front().first, (Cell{1, 1}));
    EXPECT_EQ(swaps.back().first, (Cell{4, 4}));
    BoardGrid replay = gridOf({"1 2 3 4 0", "4 3 2 1 0", "5 0 5 6 6", "7 7 8 8 0"});
    // Order matters here too, since later swaps act on tiles that earlier ones have moved.
    for (auto [a, b] : swaps) {
        const int t = replay.at(a.row, a.col);
        replay.set(a.row, a.col, replay.at(b.row, b.col));
        replay.set(b.row, b.col, t);
    }
    EXPECT_EQ(field(replay), after);
}

TEST(BoardGrid, ClearedOnlyWhenThePlayingFieldIsEmpty) {
    BoardGrid g(2, 3);
    EXPECT_TRUE(g.cleared());
    g.set(0, 1, 5);  // the ring does not count
    EXPECT_TRUE(g.cleared());
    g.set(2, 3, 5);
    EXPECT_FALSE(g.cleared());
}

}  // namespace
