#pragma once

#include <span>
#include <utility>
#include <vector>

namespace duolink {

// The board's rules on plain integers: a grid of tile types (0 = empty)
// with the empty ring around the playing field, the link search, the
// shifts, the pair search and the shuffle's re-deal. No scene, no tiles, no
// engine: `GameManager` keeps one beside its tiles and delegates, and tests
// and benchmarks use it on its own. Rows run 0..lines()+1 and columns
// 0..cols()+1; row 0, column 0 and the last row and column are the ring.
// Cells are stored flat; searches allocate nothing.
class BoardGrid {
public:
    struct Cell {
        int row = 0, col = 0;
        bool operator==(const Cell&) const = default;
    };
    // The four points of a link: the two tiles and the two corners between
    // them (a corner may repeat a tile when the path turns fewer times).
    struct Path {
        Cell points[4];
    };
    struct Move {
        Cell from, to;
        bool operator==(const Move&) const = default;
    };
    struct Pair {
        Cell a, b;
        Path path;
    };

    BoardGrid() = default;
    // An empty board of `lines` x `cols` playing cells inside the ring.
    BoardGrid(int lines, int cols);

    int lines() const { return lines_; }
    int cols() const { return cols_; }
    // The type in a cell; 0 for empty and outside the grid.
    int at(int row, int col) const {
        return inside(row, col) ? cells_[index(row, col)] : 0;
    }
    // Cells outside the grid are ignored.
    void set(int row, int col, int type) {
        if (inside(row, col)) cells_[index(row, col)] = type;
    }
    bool inside(int row, int col) const { return row >= 0 && col >= 0 && row <= lines_ + 1 && col <= cols_ + 1; }

    // The empty run through a cell along its row ([lo, hi] of columns) or
    // its column ([lo, hi] of rows); the cell itself is always inside.
    void lineRun(Cell c, int& lo, int& hi) const;
    void colRun(Cell c, int& lo, int& hi) const;
    // Every cell strictly between two cells of one row or one column is
    // empty; cells sharing neither line count as linkable.
    bool canLink(Cell a, Cell b) const;
    // True when the two cells join with at most two turns; `path` then holds
    // the first path found: a shared column of the two row runs, nearest
    // first toward column 0, then a shared row of the two column runs.
    bool judgeLink(Cell a, Cell b, Path* path = nullptr) const;

    // Slides tiles one cell toward the first row (moveUp), the last row,
    // the first or the last column inside the rectangle `start`..`end`,
    // in sweeps as the game does; every slide is appended to `moves`.
    void moveUp(Cell start, Cell end, std::vector<Move>* moves = nullptr);
    void moveDown(Cell start, Cell end, std::vector<Move>* moves = nullptr);
    void moveLeft(Cell start, Cell end, std::vector<Move>* moves = nullptr);
    void moveRight(Cell start, Cell end, std::vector<Move>* moves = nullptr);
    // The shift a level applies after a removal, chosen by its last digit
    // (level mod 10): 2 halves apart vertically, 3 up, 4 down, 5 right,
    // 6 left, 7 halves apart horizontally, 8 top left and bottom right,
    // 9 four quarters to their corners; any other digit does not shift.
    void shift(int digit, std::vector<Move>* moves = nullptr);
    // No tile left in the playing field.
    bool cleared() const;

    // Looks for a linkable pair: draws one of `types` at random with
    // `draw(lo, hi)` (inclusive), tries its tiles pairwise in reading order,
    // and drops the type when none link, until a pair is found or no type is
    // left. The draws are those of the game, so a seeded run repeats.
    template <class Draw>
    bool findOnePair(std::span<const int> types, Draw&& draw, Pair* out = nullptr);

    // Re-deals the tiles in place, keeping each type's count: each occupied
    // cell in reading order swaps with an occupied cell drawn by
    // `draw(0, n - 1)`. The swaps are appended to `swaps` in order.
    template <class Draw>
    void riffle(Draw&& draw, std::vector<std::pair<Cell, Cell>>* swaps = nullptr);

private:
    int index(int row, int col) const { return row * (cols_ + 2) + col; }
    bool pairOfType(int type, Pair* out);
    void countTypes();
    void slide(Cell from, Cell to, std::vector<Move>* moves);

    int lines_ = 0, cols_ = 0;
    std::vector<int> cells_;
    // Scratch of the pair search and the shuffle, kept between calls.
    std::vector<int> pending_;
    std::vector<int> counts_;
    std::vector<Cell> found_;
};

template <class Draw>
bool BoardGrid::findOnePair(std::span<const int> types, Draw&& draw, Pair* out) {
    pending_.assign(types.begin(), types.end());
    countTypes();
    while (!pending_.empty()) {
        const int i = draw(0, static_cast<int>(pending_.size()) - 1);
        if (i < 0 || i >= static_cast<int>(pending_.size())) return false;
        const int type = pending_[static_cast<size_t>(i)];
        // A type with fewer than two tiles is dropped without a look.
        if (type > 0 && type < static_cast<int>(counts_.size()) && counts_[static_cast<size_t>(type)] >= 2 &&
            pairOfType(type, out))
            return true;
        pending_.erase(pending_.begin() + i);
    }
    return false;
}

template <class Draw>
void BoardGrid::riffle(Draw&& draw, std::vector<std::pair<Cell, Cell>>* swaps) {
    found_.clear();
    for (int r = 1; r <= lines_; ++r)
        for (int c = 1; c <= cols_; ++c)
            if (at(r, c)) found_.push_back({r, c});
    const int n = static_cast<int>(found_.size());
    for (int i = 0; i < n; ++i) {
        const int j = draw(0, n - 1);
        if (j < 0 || j >= n) continue;
        const Cell a = found_[static_cast<size_t>(i)], b = found_[static_cast<size_t>(j)];
        const int ta = at(a.row, a.col);
        set(a.row, a.col, at(b.row, b.col));
        set(b.row, b.col, ta);
        if (swaps) swaps->push_back({a, b});
    }
}

}  // namespace duolink
