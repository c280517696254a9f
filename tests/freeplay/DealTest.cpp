#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "freeplay/DealBuilder.h"
#include "freeplay/Rng.h"
#include "freeplay/Rules.h"
#include "freeplay/Solver.h"

namespace {

using namespace duolink::freeplay;
using duolink::BoardGrid;
using Outcome = Solution::Outcome;

std::string cellsText(const BoardGrid& g) {
    std::string s;
    for (int r = 1; r <= g.lines(); ++r)
        for (int c = 1; c <= g.cols(); ++c) s += std::to_string(g.at(r, c)) + ",";
    return s;
}

// Every board reachable by removals, breadth first; the reference the
// solver is held to.
std::string keyOf(const BoardGrid& g) {
    std::string s;
    for (int r = 1; r <= g.lines(); ++r)
        for (int c = 1; c <= g.cols(); ++c) s.push_back(static_cast<char>(g.at(r, c)));
    return s;
}

bool reachesEmpty(const BoardGrid& start, int digit) {
    std::set<std::string> seen{keyOf(start)};
    std::vector<BoardGrid> frontier{start};
    while (!frontier.empty()) {
        std::vector<BoardGrid> next;
        for (const BoardGrid& g : frontier) {
            if (g.cleared()) return true;
            for (int r1 = 1; r1 <= g.lines(); ++r1)
                for (int c1 = 1; c1 <= g.cols(); ++c1)
                    for (int r2 = 1; r2 <= g.lines(); ++r2)
                        for (int c2 = 1; c2 <= g.cols(); ++c2) {
                            const int t = g.at(r1, c1);
                            if (!t || t != g.at(r2, c2) || std::pair(r1, c1) >= std::pair(r2, c2)) continue;
                            if (!g.judgeLink({r1, c1}, {r2, c2})) continue;
                            BoardGrid n = g;
                            n.set(r1, c1, 0);
                            n.set(r2, c2, 0);
                            n.shift(digit);
                            n.shift(digit);
                            if (seen.insert(keyOf(n)).second) next.push_back(n);
                        }
        }
        frontier = std::move(next);
    }
    return false;
}

TEST(FreePlayRng, IsSplitMixAndStaysInRange) {
    // The published first outputs for seed 0: deals must match everywhere.
    Rng rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4ull);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[rng.range(-2, 3)];
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, -2);
    EXPECT_EQ(seen.rbegin()->first, 3);
    for (const auto& [v, n] : seen) EXPECT_GT(n, 800) << v;
    EXPECT_NE(seedFromText("2027-01-01"), seedFromText("2027-01-02"));
}

// Every size under every rule: full, even counts of each type, and the
// order it carries clears it; the same seed deals the same board.
TEST(FreePlayDeal, EverySizeAndRuleIsFullAndProved) {
    for (const BoardSize& size : boardSizes())
        for (const SlideRule& rule : slideRules())
            for (std::uint64_t seed : {1ull, 77ull, 123456789ull}) {
                SCOPED_TRACE(std::string(size.name) + " / " + std::string(rule.name) + " / " +
                             std::to_string(seed));
                auto deal = buildDeal(size.lines, size.cols, rule.digit, seed);
                ASSERT_TRUE(deal);
                ASSERT_EQ(deal->grid.lines(), size.lines);
                ASSERT_EQ(deal->grid.cols(), size.cols);
                EXPECT_EQ(tilesLeft(deal->grid), size.lines * size.cols);
                std::map<int, int> counts;
                for (int r = 1; r <= size.lines; ++r)
                    for (int c = 1; c <= size.cols; ++c) ++counts[deal->grid.at(r, c)];
                EXPECT_EQ(static_cast<int>(counts.size()), typesFor(size.lines * size.cols));
                for (const auto& [type, n] : counts) {
                    EXPECT_GE(type, 1);
                    EXPECT_LE(type, kFruitTypes);
                    EXPECT_EQ(n % 2, 0) << type;
                }
                EXPECT_EQ(deal->order.size(), static_cast<size_t>(size.lines * size.cols / 2));
                EXPECT_TRUE(clearsBoard(deal->grid, deal->order, rule.digit));
                auto again = buildDeal(size.lines, size.cols, rule.digit, seed);
                ASSERT_TRUE(again);
                EXPECT_EQ(cellsText(again->grid), cellsText(deal->grid));
            }
    auto a = buildDeal(7, 14, 3, 1), b = buildDeal(7, 14, 3, 2);
    ASSERT_TRUE(a && b);
    EXPECT_NE(cellsText(a->grid), cellsText(b->grid));
    EXPECT_FALSE(buildDeal(3, 3, 0, 1));
}

// The proof is checked on the typed board: an order that is not legal
// there is refused.
TEST(FreePlayDeal, ClearsBoardRefusesBadOrders) {
    auto deal = buildDeal(6, 10, 3, 5);
    ASSERT_TRUE(deal);
    auto order = deal->order;
    std::swap(order.front(), order.back());
    EXPECT_FALSE(clearsBoard(deal->grid, order, 3));
    order = deal->order;
    order.pop_back();
    EXPECT_FALSE(clearsBoard(deal->grid, order, 3));
    // Replayed under another rule the same order does not hold up.
    int holds = 0;
    for (const SlideRule& rule : slideRules()) holds += clearsBoard(deal->grid, deal->order, rule.digit);
    EXPECT_LT(holds, static_cast<int>(slideRules().size()));
}

// The shuffle's re-deal keeps every cell filled or empty as it was and
// every type's count, and is clearable; a stuck board gets a way out.
TEST(FreePlayDeal, ReDealKeepsTilesAndIsProved) {
    BoardGrid stuck(2, 2);
    stuck.set(1, 1, 1), stuck.set(1, 2, 2), stuck.set(2, 1, 2), stuck.set(2, 2, 1);
    EXPECT_TRUE(takeablePairs(stuck).empty());
    Rng rng(9);
    for (const SlideRule& rule : slideRules()) {
        auto deal = buildDeal(8, 18, rule.digit, 4);
        ASSERT_TRUE(deal);
        BoardGrid g = deal->grid;
        for (size_t i = 0; i < 30; ++i)
            removePair(g, deal->order[i].first, deal->order[i].second, rule.digit);
        for (const BoardGrid& board : {stuck, g}) {
            auto re = reDeal(board, rule.digit, rng);
            ASSERT_TRUE(re) << rule.name;
            std::map<int, int> before, after;
            for (int r = 1; r <= board.lines(); ++r)
                for (int c = 1; c <= board.cols(); ++c) {
                    EXPECT_EQ(board.at(r, c) > 0, re->grid.at(r, c) > 0);
                    ++before[board.at(r, c)];
                    ++after[re->grid.at(r, c)];
                }
            EXPECT_EQ(before, after);
            EXPECT_TRUE(clearsBoard(re->grid, re->order, rule.digit));
        }
    }
    BoardGrid odd(1, 3);
    odd.set(1, 1, 1), odd.set(1, 2, 1), odd.set(1, 3, 1);
    EXPECT_FALSE(reDeal(odd, 0, rng));
}

// Calls `f` with every board of lines x cols on which the pairs are laid
// out: each cell pairs with another and each pair gets the next type, so
// every arrangement of distinct pairs appears once.
template <class F>
void everyPairing(int lines, int cols, F&& f) {
    const int cells = lines * cols;
    std::vector<int> type(static_cast<size_t>(cells), 0);
    auto place = [&](auto& self, int next) -> void {
        int first = 0;
        while (first < cells && type[static_cast<size_t>(first)]) ++first;
        if (first == cells) {
            BoardGrid g(lines, cols);
            for (int i = 0; i < cells; ++i) g.set(1 + i / cols, 1 + i % cols, type[static_cast<size_t>(i)]);
            f(g);
            return;
        }
        type[static_cast<size_t>(first)] = next;
        for (int other = first + 1; other < cells; ++other)
            if (!type[static_cast<size_t>(other)]) {
                type[static_cast<size_t>(other)] = next;
                self(self, next + 1);
                type[static_cast<size_t>(other)] = 0;
            }
        type[static_cast<size_t>(first)] = 0;
    };
    place(place, 1);
}

// Every 2 x 4 board of up to three types (each an even count) and every
// 3 x 4 board of six different pairs, under each rule: the solver says
// cleared exactly when some order clears it, and its order does.
class FreePlaySolverRule : public ::testing::TestWithParam<int> {};

TEST_P(FreePlaySolverRule, AgreesWithExhaustiveSearchOnSmallBoards) {
    const SlideRule& rule = ruleAt(GetParam());
    int cleared = 0, stuck = 0;
    auto check = [&](const BoardGrid& g) {
        const Solution s = solve(g, rule.digit);
        const bool truth = reachesEmpty(g, rule.digit);
        ASSERT_NE(s.outcome, Outcome::Unknown);
        ASSERT_EQ(s.outcome == Outcome::Cleared, truth) << rule.name << " " << cellsText(g);
        if (truth) {
            ASSERT_TRUE(clearsBoard(g, s.order, rule.digit)) << rule.name << " " << cellsText(g);
            ++cleared;
        } else {
            ++stuck;
        }
    };
    for (int code = 0; code < 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3; ++code) {
        BoardGrid g(2, 4);
        int count[4] = {0, 0, 0, 0};
        for (int i = 0, v = code; i < 8; ++i, v /= 3) {
            g.set(1 + i / 4, 1 + i % 4, 1 + v % 3);
            ++count[1 + v % 3];
        }
        if (count[1] % 2 == 0 && count[2] % 2 == 0 && count[3] % 2 == 0) check(g);
    }
    everyPairing(3, 4, check);
    // Both answers occur, so the comparison means something.
    EXPECT_GT(cleared, 0) << rule.name;
    EXPECT_GT(stuck, 0) << rule.name;
}
INSTANTIATE_TEST_SUITE_P(EveryRule, FreePlaySolverRule,
                         ::testing::Range(0, static_cast<int>(slideRules().size())));

TEST(FreePlaySolver, OddCountsAreStuckAndTheBudgetIsKept) {
    BoardGrid odd(2, 2);
    odd.set(1, 1, 1), odd.set(1, 2, 1), odd.set(2, 1, 1), odd.set(2, 2, 2);
    EXPECT_EQ(solve(odd, 3).outcome, Outcome::Stuck);
    auto deal = buildDeal(8, 18, 9, 3);
    ASSERT_TRUE(deal);
    const Solution s = solve(deal->grid, 9, 5);
    EXPECT_EQ(s.outcome, Outcome::Unknown);
    EXPECT_LE(s.nodes, 6);
}

}  // namespace
