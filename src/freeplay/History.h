#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "freeplay/Rules.h"

namespace duolink::freeplay {

// One thing the player did to the board.
struct Step {
    enum class Kind { Take, Shuffle };
    Kind kind = Kind::Take;
    Cell a, b;  // the pair taken
    bool operator==(const Step&) const = default;
};

// Unlimited undo and redo. Every board from the deal on is kept whole, so
// undoing a removal puts back exactly what the slides moved and undoing a
// shuffle puts back the order before it.
class History {
public:
    History() = default;
    explicit History(const BoardGrid& deal) { start(deal); }

    void start(const BoardGrid& deal);
    // A step done on the board now current, giving `after`; drops what
    // could have been redone.
    void record(const Step& step, const BoardGrid& after);
    bool canUndo() const { return cursor_ > 0; }
    bool canRedo() const { return cursor_ < steps_.size(); }
    // The step taken back or done again; `grid` becomes the board after it.
    std::optional<Step> undo(BoardGrid& grid);
    std::optional<Step> redo(BoardGrid& grid);

    // Steps behind the current board, and steps that redo can bring back.
    int depth() const { return static_cast<int>(cursor_); }
    int redoDepth() const { return static_cast<int>(steps_.size() - cursor_); }
    const BoardGrid& deal() const { return boards_.front(); }
    const BoardGrid& current() const { return boards_[cursor_]; }
    // The board before the last step undone or the step at `index`.
    const BoardGrid& boardBefore(int index) const { return boards_[static_cast<size_t>(index)]; }

    // The deal, the steps (a shuffle with the board it gave) and the
    // cursor. from() replays the removals under the rule and refuses a
    // record whose steps are not legal moves on its own boards.
    nlohmann::json toJson() const;
    static std::optional<History> fromJson(const nlohmann::json& j, int digit);

private:
    std::vector<Step> steps_;
    std::vector<BoardGrid> boards_;  // boards_[i] is the board before steps_[i]
    size_t cursor_ = 0;
};

// A board's playing field as a flat list, row by row, and back;
// gridOf refuses a list of the wrong length or with a type outside 0..maxType.
nlohmann::json cellsOf(const BoardGrid& grid);
std::optional<BoardGrid> gridOf(int lines, int cols, const nlohmann::json& cells, int maxType);

}  // namespace duolink::freeplay
