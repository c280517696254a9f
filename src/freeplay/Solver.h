#pragma once

#include <utility>
#include <vector>

#include "freeplay/Rules.h"

namespace duolink::freeplay {

struct Solution {
    enum class Outcome { Cleared, Stuck, Unknown };
    Outcome outcome = Outcome::Unknown;
    // The removal order when cleared.
    std::vector<std::pair<Cell, Cell>> order;
    long nodes = 0;
};

// Depth-first search over removals under the rule's digit, remembering the
// boards already known to be dead ends. Gives up as Unknown after `budget`
// boards; Stuck means no order clears the board.
Solution solve(const BoardGrid& grid, int digit, long budget = 200000);

}  // namespace duolink::freeplay
