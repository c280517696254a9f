#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "freeplay/Rng.h"
#include "freeplay/Rules.h"

namespace duolink::freeplay {

// A board with the removal order that clears it, checked move by move on
// the board's own rules before it is handed out.
struct ProvedDeal {
    BoardGrid grid;
    std::vector<std::pair<Cell, Cell>> order;
};

// Replays `order` on a copy of `grid` under the rule's digit: every pair
// must be takeable when its turn comes and the board must end empty.
bool clearsBoard(const BoardGrid& grid, const std::vector<std::pair<Cell, Cell>>& order, int digit);

// Puts the pair types onto the tiles of `occupied` (which cells hold a
// tile; their types are ignored) so that the board can be cleared under
// the rule: the tiles are taken in a simulated round by position alone,
// since linking and sliding look only at which cells are filled, and each
// pair taken gets the next type of `pairTypes`. Needs one type per pair.
// Returns nothing if the counts do not match or the proof fails.
std::optional<ProvedDeal> labelProved(const BoardGrid& occupied, std::vector<int> pairTypes, int digit,
                                      Rng& rng);

// A full board of lines x cols with about two pairs of each of
// typesFor(cells) fruit types, clearable under the rule. The same seed gives
// the same deal everywhere.
std::optional<ProvedDeal> buildDeal(int lines, int cols, int digit, std::uint64_t seed);

// The remaining tiles of `grid` put onto the same cells in a new clearable
// order, each type keeping its count (every count is even in a round).
std::optional<ProvedDeal> reDeal(const BoardGrid& grid, int digit, Rng& rng);

}  // namespace duolink::freeplay
