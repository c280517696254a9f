/*
 * Holds the slide rules and board sizes of free play and the pair logic that works on a BoardGrid.
 * A caller finds pairs with takeablePairs or tests one with canTake, then hands it to removePair,
 * which changes the grid in place. Cells count from 1, and a value of 0 or less counts as no tile.
 */
#include "freeplay/Rules.h"

#include <algorithm>
#include <array>

#include "i18n/Language.h"

namespace duolink::freeplay {

namespace {

// Digit 1 also does not shift; 0 stands for "none".
constexpr std::array<SlideRule, 9> kRules{{
    {0, i18n::mark("None")},
    {3, i18n::mark("Up")},
    {4, i18n::mark("Down")},
    {6, i18n::mark("Left")},
    {5, i18n::mark("Right")},
    {2, i18n::mark("Split up and down")},
    {7, i18n::mark("Split left and right")},
    {8, i18n::mark("Top left, bottom right")},
    {9, i18n::mark("Toward the centre")},
}};

// Saved options hold a position in this table, and one in the rule table above, so reordering
// either changes what a stored choice means.
constexpr std::array<BoardSize, 3> kSizes{{
    {6, 10, i18n::mark("Small")},
    {7, 14, i18n::mark("Medium")},
    {8, 18, i18n::mark("Large")},
}};

}  // namespace

std::span<const SlideRule> slideRules() { return kRules; }
const SlideRule& ruleAt(int index) {
    return index >= 0 && index < static_cast<int>(kRules.size()) ? kRules[static_cast<size_t>(index)]
                                                                 : kRules[0];
}

std::span<const BoardSize> boardSizes() { return kSizes; }
const BoardSize& sizeAt(int index) {
    return index >= 0 && index < static_cast<int>(kSizes.size()) ? kSizes[static_cast<size_t>(index)]
                                                                 : kSizes[1];
}

// Half the cells are pairs, and half of those, rounded up, are the types: 60 cells make 30 pairs
// and (30 + 1) / 2 = 15 types. The clamp gives 1 for 0 cells, and 37 for 150, where the formula
// yields 38.
int typesFor(int cells) { return std::clamp((cells / 2 + 1) / 2, 1, kFruitTypes); }

bool canTake(const BoardGrid& grid, Cell a, Cell b) {
    if (a == b) return false;
    if (a.row < 1 || a.col < 1 || a.row > grid.lines() || a.col > grid.cols()) return false;
    if (b.row < 1 || b.col < 1 || b.row > grid.lines() || b.col > grid.cols()) return false;
    const int t = grid.at(a.row, a.col);
    return t > 0 && t == grid.at(b.row, b.col) && grid.judgeLink(a, b);
}

// The pair is not checked here, so callers settle that first. Both cells are emptied before any
// slide, since a slide could move the second tile away from its coordinates.
void removePair(BoardGrid& grid, Cell a, Cell b, int digit, std::vector<Move>* moves) {
    grid.set(a.row, a.col, 0);
    grid.set(b.row, b.col, 0);
    grid.shift(digit, moves);
    grid.shift(digit, moves);
}

std::vector<std::pair<Cell, Cell>> takeablePairs(const BoardGrid& grid) {
    // Only tiles of one type can pair, so the link search runs per type.
    std::vector<std::vector<Cell>> byType;
    for (int r = 1; r <= grid.lines(); ++r)
        for (int c = 1; c <= grid.cols(); ++c)
            if (const int t = grid.at(r, c); t > 0) {
                if (static_cast<size_t>(t) >= byType.size()) byType.resize(static_cast<size_t>(t) + 1);
                byType[static_cast<size_t>(t)].push_back({r, c});
            }
    std::vector<std::pair<Cell, Cell>> out;
    for (const auto& tiles : byType)
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                if (grid.judgeLink(tiles[i], tiles[j])) out.push_back({tiles[i], tiles[j]});
    // Pairs arrive grouped by type, and the sort restores reading order across types. Being
    // stable, it keeps pairs with the same first cell in order of their second.
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
        return std::pair(x.first.row, x.first.col) < std::pair(y.first.row, y.first.col);
    });
    return out;
}

int tilesLeft(const BoardGrid& grid) {
    int n = 0;
    for (int r = 1; r <= grid.lines(); ++r)
        for (int c = 1; c <= grid.cols(); ++c) n += grid.at(r, c) > 0;
    return n;
}

}  // namespace duolink::freeplay
