/*
 * Searches for a removal order that clears a board. solve first rules out odd tile counts, then
 * runs a recursive Search that tries the pairs from takeablePairs in turn, each on its own copy of
 * the grid. The first order that clears the board is returned.
 */
#include "freeplay/Solver.h"

#include <string>
#include <unordered_set>

namespace duolink::freeplay {

namespace {

// Two bytes per cell, low byte first, so type 300 becomes 0x2C 0x01. The board's size is left out
// because one search works on copies of a single grid.
std::string keyOf(const BoardGrid& g) {
    std::string key;
    key.reserve(static_cast<size_t>(2 * g.lines() * g.cols()));
    for (int r = 1; r <= g.lines(); ++r)
        for (int c = 1; c <= g.cols(); ++c) {
            const int t = g.at(r, c);
            key.push_back(static_cast<char>(t & 0xff));
            key.push_back(static_cast<char>((t >> 8) & 0xff));
        }
    return key;
}

struct Search {
    int digit = 0;
    long budget = 0;
    long nodes = 0;
    std::unordered_set<std::string> dead;
    std::vector<std::pair<Cell, Cell>> path;

    // True when cleared; false with nodes > budget means it gave up.
    bool run(const BoardGrid& g) {
        if (g.cleared()) return true;
        // Counted before the lookup in dead, so meeting a known dead end again also uses budget; a
        // cleared board costs nothing.
        if (++nodes > budget) return false;
        std::string key = keyOf(g);
        if (dead.count(key)) return false;
        for (const auto& [a, b] : takeablePairs(g)) {
            BoardGrid next = g;
            removePair(next, a, b, digit);
            path.push_back({a, b});
            if (run(next)) return true;
            path.pop_back();
            // Leaves before the insert below: a board cut short by the budget has untried pairs
            // and must not be remembered as dead.
            if (nodes > budget) return false;
        }
        dead.insert(std::move(key));
        return false;
    }
};

}  // namespace

Solution solve(const BoardGrid& grid, int digit, long budget) {
    Solution out;
    // A type with an odd count always keeps one tile.
    std::vector<int> counts;
    for (int r = 1; r <= grid.lines(); ++r)
        for (int c = 1; c <= grid.cols(); ++c)
            if (const int t = grid.at(r, c); t > 0) {
                if (static_cast<size_t>(t) >= counts.size()) counts.resize(static_cast<size_t>(t) + 1, 0);
                ++counts[static_cast<size_t>(t)];
            }
    for (int n : counts)
        if (n % 2) {
            out.outcome = Solution::Outcome::Stuck;
            return out;
        }
    Search s;
    s.digit = digit;
    s.budget = budget;
    if (s.run(grid)) {
        out.outcome = Solution::Outcome::Cleared;
        out.order = std::move(s.path);
    } else {
        out.outcome = s.nodes > budget ? Solution::Outcome::Unknown : Solution::Outcome::Stuck;
    }
    out.nodes = s.nodes;
    return out;
}

}  // namespace duolink::freeplay
