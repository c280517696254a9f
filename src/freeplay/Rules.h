#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "board/BoardGrid.h"

namespace duolink::freeplay {

using Cell = BoardGrid::Cell;
using Move = BoardGrid::Move;

// A sliding rule is the board's shift digit (BoardGrid::shift); free play
// names them instead of numbering them.
struct SlideRule {
    int digit;
    std::string_view name;
};
std::span<const SlideRule> slideRules();
// The rule at an index of slideRules(), or the first one.
const SlideRule& ruleAt(int index);

struct BoardSize {
    int lines, cols;
    std::string_view name;
};
std::span<const BoardSize> boardSizes();
const BoardSize& sizeAt(int index);

// Fruit faces a deal draws from (the higher types are the prop tiles).
inline constexpr int kFruitTypes = 37;
// Types a deal of this many cells uses: about two pairs of each.
int typesFor(int cells);

// Two distinct cells of one type that link with at most two turns.
bool canTake(const BoardGrid& grid, Cell a, Cell b);
// Empties both cells and slides the rest as a removal does in a round: the
// rule's shift twice, so two gaps in one line are both closed. Every slide
// is appended to `moves`.
void removePair(BoardGrid& grid, Cell a, Cell b, int digit, std::vector<Move>* moves = nullptr);
// Every pair that could be taken now, in reading order of the first cell.
std::vector<std::pair<Cell, Cell>> takeablePairs(const BoardGrid& grid);
int tilesLeft(const BoardGrid& grid);

}  // namespace duolink::freeplay
