/*
 * Plays the board's rules on a flat array of integers. A link is found by intersecting the empty
 * runs through two cells and testing the stretch between them, and the pair search repeats this
 * for the tiles of one type. The shifts are built from four directional sweeps that change cells
 * through slide, so a move list matches what happened to the grid. counts_ and found_ are scratch
 * that the next search overwrites.
 */
#include "board/BoardGrid.h"

#include <algorithm>

namespace duolink {

// The two extra rows and columns are the ring: a 6 by 10 board stores 8 * 12 = 96 cells. lines_
// and cols_ are declared before cells_, so the clamped values are ready when it is sized.
BoardGrid::BoardGrid(int lines, int cols)
    : lines_(std::max(lines, 0)),
      cols_(std::max(cols, 0)),
      cells_(static_cast<size_t>((lines_ + 2) * (cols_ + 2)), 0) {}

// The bound is tested before at(), because at() reports 0 outside the grid and would let the run
// go on past the ring.
void BoardGrid::lineRun(Cell c, int& lo, int& hi) const {
    lo = hi = c.col;
    while (lo - 1 >= 0 && !at(c.row, lo - 1)) --lo;
    while (hi + 1 <= cols_ + 1 && !at(c.row, hi + 1)) ++hi;
}

void BoardGrid::colRun(Cell c, int& lo, int& hi) const {
    lo = hi = c.row;
    while (lo - 1 >= 0 && !at(lo - 1, c.col)) --lo;
    while (hi + 1 <= lines_ + 1 && !at(hi + 1, c.col)) ++hi;
}

// Both ends are left out of the test, since they may hold the very tiles being joined.
bool BoardGrid::canLink(Cell a, Cell b) const {
    if (a.row == b.row) {
        for (int c = std::min(a.col, b.col) + 1; c < std::max(a.col, b.col); ++c)
            if (at(a.row, c)) return false;
    } else if (a.col == b.col) {
        for (int r = std::min(a.row, b.row) + 1; r < std::max(a.row, b.row); ++r)
            if (at(r, a.col)) return false;
    }
    return true;
}

namespace {

// Visits a run in the game's order: the cell's own line first, then toward
// 0, then away from it. Stops when `f` returns true.
template <class F>
bool walkRun(int own, int lo, int hi, F&& f) {
    if (f(own)) return true;
    for (int a = own - 1; a >= lo; --a)
        if (f(a)) return true;
    for (int a = own + 1; a <= hi; ++a)
        if (f(a)) return true;
    return false;
}

}  // namespace

// Tries a shared column first, then a shared row. With tiles at (1,1), (1,2) and (1,3), the row
// runs of the outer two do not overlap; in the second pass row 1 is blocked by (1,2), and row 0 in
// the ring gives the path (1,1), (0,1), (0,3), (1,3). `path` is left untouched when nothing links.
bool BoardGrid::judgeLink(Cell a, Cell b, Path* path) const {
    int lo1, hi1, lo2, hi2;
    lineRun(a, lo1, hi1);
    lineRun(b, lo2, hi2);
    if (walkRun(a.col, lo1, hi1, [&](int col) {
            if (col < lo2 || col > hi2 || !canLink({a.row, col}, {b.row, col})) return false;
            if (path) *path = {{a, {a.row, col}, {b.row, col}, b}};
            return true;
        }))
        return true;
    colRun(a, lo1, hi1);
    colRun(b, lo2, hi2);
    return walkRun(a.row, lo1, hi1, [&](int row) {
        if (row < lo2 || row > hi2 || !canLink({row, a.col}, {row, b.col})) return false;
        if (path) *path = {{a, {row, a.col}, {row, b.col}, b}};
        return true;
    });
}

void BoardGrid::slide(Cell from, Cell to, std::vector<Move>* moves) {
    set(to.row, to.col, at(from.row, from.col));
    set(from.row, from.col, 0);
    if (moves) moves->push_back({from, to});
}

// Starts at the edge the tiles move toward, so a one-cell gap closes in one sweep. A wider gap
// shrinks by one: tiles in rows 3 and 4 end in rows 2 and 3, and need a second call to reach rows
// 1 and 2.
void BoardGrid::moveUp(Cell start, Cell end, std::vector<Move>* moves) {
    for (int a = start.row; a + 1 <= end.row; ++a)
        for (int c = start.col; c <= end.col; ++c)
            if (at(a + 1, c) && !at(a, c)) slide({a + 1, c}, {a, c}, moves);
}

void BoardGrid::moveDown(Cell start, Cell end, std::vector<Move>* moves) {
    for (int a = end.row; a - 1 >= start.row; --a)
        for (int c = start.col; c <= end.col; ++c)
            if (at(a - 1, c) && !at(a, c)) slide({a - 1, c}, {a, c}, moves);
}

void BoardGrid::moveLeft(Cell start, Cell end, std::vector<Move>* moves) {
    for (int a = start.col; a + 1 <= end.col; ++a)
        for (int r = start.row; r <= end.row; ++r)
            if (at(r, a + 1) && !at(r, a)) slide({r, a + 1}, {r, a}, moves);
}

void BoardGrid::moveRight(Cell start, Cell end, std::vector<Move>* moves) {
    for (int a = end.col; a - 1 >= start.col; --a)
        for (int r = start.row; r <= end.row; ++r)
            if (at(r, a - 1) && !at(r, a)) slide({r, a - 1}, {r, a}, moves);
}

// The halves use integer division, so 7 lines split into rows 1 to 3 and 4 to 7. A half of size 0
// gives an empty rectangle, and its sweep does nothing. The double modulo keeps a negative digit
// in 0..9: -3 becomes 7.
void BoardGrid::shift(int digit, std::vector<Move>* moves) {
    const int L = lines_, C = cols_, H = lines_ / 2, W = cols_ / 2;
    switch (((digit % 10) + 10) % 10) {
        case 2:
            moveUp({1, 1}, {H, C}, moves);
            moveDown({H + 1, 1}, {L, C}, moves);
            break;
        case 3:
            moveUp({1, 1}, {L, C}, moves);
            break;
        case 4:
            moveDown({1, 1}, {L, C}, moves);
            break;
        case 5:
            moveRight({1, 1}, {L, C}, moves);
            break;
        case 6:
            moveLeft({1, 1}, {L, C}, moves);
            break;
        case 7:
            moveLeft({1, 1}, {L, W}, moves);
            moveRight({1, W + 1}, {L, C}, moves);
            break;
        case 8:
            moveLeft({1, 1}, {H, C}, moves);
            moveRight({H + 1, 1}, {L, C}, moves);
            break;
        // Each quarter is packed sideways and then vertically toward the middle of the board.
        case 9:
            moveRight({1, 1}, {H, W}, moves);
            moveDown({1, 1}, {H, W}, moves);
            moveLeft({1, W + 1}, {H, C}, moves);
            moveDown({1, W + 1}, {H, C}, moves);
            moveRight({H + 1, 1}, {L, W}, moves);
            moveUp({H + 1, 1}, {L, W}, moves);
            moveLeft({H + 1, W + 1}, {L, C}, moves);
            moveUp({H + 1, W + 1}, {L, C}, moves);
            break;
        default:
            break;
    }
}

bool BoardGrid::cleared() const {
    for (int r = 1; r <= lines_; ++r)
        for (int c = 1; c <= cols_; ++c)
            if (at(r, c)) return false;
    return true;
}

void BoardGrid::countTypes() {
    // Sized for the game's types; a larger one grows it once.
    counts_.assign(std::max<size_t>(counts_.size(), 64), 0);
    for (int r = 1; r <= lines_; ++r)
        for (int c = 1; c <= cols_; ++c) {
            const int t = at(r, c);
            if (t <= 0) continue;
            if (static_cast<size_t>(t) >= counts_.size()) counts_.resize(static_cast<size_t>(t) + 1, 0);
            ++counts_[static_cast<size_t>(t)];
        }
}

bool BoardGrid::pairOfType(int type, Pair* out) {
    if (type == 0) return false;
    found_.clear();
    for (int r = 1; r <= lines_; ++r)
        for (int c = 1; c <= cols_; ++c)
            if (at(r, c) == type) found_.push_back({r, c});
    Path path;
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < found_.size(); ++i)
        for (size_t j = i + 1; j < found_.size(); ++j)
            if (judgeLink(found_[i], found_[j], &path)) {
                if (out) *out = {found_[i], found_[j], path};
                return true;
            }
    return false;
}

}  // namespace duolink
