/*
 * Keeps every board of a round in a list beside the steps between them, so undo and redo move a
 * cursor and copy a board out instead of reversing a move. Once start() has run, boards_ holds one
 * entry more than steps_, and cursor_ indexes the current board. toJson() writes the deal and the
 * steps; fromJson() plays them again through record() and checks each one on the way.
 */
#include "freeplay/History.h"

#include <algorithm>
#include <map>

namespace duolink::freeplay {

namespace {

// Each type keeps its count and every filled cell stays filled.
bool sameTiles(const BoardGrid& a, const BoardGrid& b) {
    if (a.lines() != b.lines() || a.cols() != b.cols()) return false;
    // Tiles of a add and tiles of b subtract, so each total must end at zero. Swapping a 3 with a
    // 5 passes; turning a 3 into a 5 leaves +1 and -1 and fails.
    std::map<int, int> count;
    for (int r = 1; r <= a.lines(); ++r)
        for (int c = 1; c <= a.cols(); ++c) {
            if ((a.at(r, c) > 0) != (b.at(r, c) > 0)) return false;
            ++count[a.at(r, c)];
            --count[b.at(r, c)];
        }
    return std::all_of(count.begin(), count.end(), [](const auto& kv) { return kv.second == 0; });
}

}  // namespace

void History::start(const BoardGrid& deal) {
    steps_.clear();
    boards_.assign(1, deal);
    cursor_ = 0;
}

void History::record(const Step& step, const BoardGrid& after) {
    // Without a deal, the board after the first step also serves as the first entry, which keeps
    // boards_ one longer than steps_.
    if (boards_.empty()) boards_.push_back(after);
    // With five steps and the cursor at 3, steps 3 and 4 and boards 4 and 5 are dropped before the
    // new ones go in.
    steps_.resize(cursor_);
    boards_.resize(cursor_ + 1);
    steps_.push_back(step);
    boards_.push_back(after);
    ++cursor_;
}

std::optional<Step> History::undo(BoardGrid& grid) {
    if (!canUndo()) return std::nullopt;
    // Moved first, the cursor indexes both the step undone and the board before it.
    --cursor_;
    grid = boards_[cursor_];
    return steps_[cursor_];
}

std::optional<Step> History::redo(BoardGrid& grid) {
    if (!canRedo()) return std::nullopt;
    ++cursor_;
    grid = boards_[cursor_];
    // The cursor already names the board after the step, so the step sits one lower.
    return steps_[cursor_ - 1];
}

nlohmann::json cellsOf(const BoardGrid& grid) {
    nlohmann::json out = nlohmann::json::array();
    for (int r = 1; r <= grid.lines(); ++r)
        for (int c = 1; c <= grid.cols(); ++c) out.push_back(grid.at(r, c));
    return out;
}

std::optional<BoardGrid> gridOf(int lines, int cols, const nlohmann::json& cells, int maxType) {
    // Checked before lines * cols is formed, which keeps the product at 4096 or less.
    if (lines < 1 || cols < 1 || lines > 64 || cols > 64) return std::nullopt;
    if (!cells.is_array() || cells.size() != static_cast<size_t>(lines * cols)) return std::nullopt;
    BoardGrid g(lines, cols);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].is_number_integer()) return std::nullopt;
        const int t = cells[i].get<int>();
        if (t < 0 || t > maxType) return std::nullopt;
        // Cells count from 1: on 10 columns, index 23 lands on row 3, column 4.
        g.set(1 + static_cast<int>(i) / cols, 1 + static_cast<int>(i) % cols, t);
    }
    return g;
}

nlohmann::json History::toJson() const {
    nlohmann::json steps = nlohmann::json::array();
    for (size_t i = 0; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        // Replaying a take gives its board again, so its two cells are enough; a shuffle's result
        // has to be stored whole.
        if (s.kind == Step::Kind::Take)
            steps.push_back({{"take", {s.a.row, s.a.col, s.b.row, s.b.col}}});
        else
            steps.push_back({{"shuffle", cellsOf(boards_[i + 1])}});
    }
    const BoardGrid& d = deal();
    return {
        {"lines", d.lines()}, {"cols", d.cols()}, {"deal", cellsOf(d)}, {"steps", steps}, {"at", cursor_}};
}

std::optional<History> History::fromJson(const nlohmann::json& j, int digit) {
    if (!j.is_object()) return std::nullopt;
    // The -1 for a missing or non-integer value is refused later, by gridOf for the sizes and by
    // the range test for the cursor.
    auto num = [&](const char* k) {
        return j.contains(k) && j[k].is_number_integer() ? j[k].get<int>() : -1;
    };
    const int lines = num("lines"), cols = num("cols"), at = num("at");
    auto deal = gridOf(lines, cols, j.value("deal", nlohmann::json()), kFruitTypes);
    if (!deal || !j.contains("steps") || !j["steps"].is_array()) return std::nullopt;
    History h(*deal);
    BoardGrid g = *deal;
    for (const auto& s : j["steps"]) {
        if (!s.is_object()) return std::nullopt;
        if (s.contains("take")) {
            const auto& t = s["take"];
            if (!t.is_array() || t.size() != 4) return std::nullopt;
            for (const auto& v : t)
                if (!v.is_number_integer()) return std::nullopt;
            const Cell a{t[0].get<int>(), t[1].get<int>()}, b{t[2].get<int>(), t[3].get<int>()};
            if (!canTake(g, a, b)) return std::nullopt;
            removePair(g, a, b, digit);
            h.record({Step::Kind::Take, a, b}, g);
        } else if (s.contains("shuffle")) {
            auto next = gridOf(lines, cols, s["shuffle"], kFruitTypes);
            if (!next || !sameTiles(g, *next)) return std::nullopt;
            g = *next;
            h.record({Step::Kind::Shuffle, {}, {}}, g);
        } else {
            return std::nullopt;
        }
    }
    if (at < 0 || at > h.depth()) return std::nullopt;
    // Set last, because record() drops whatever lies beyond the cursor; the steps after it stay
    // open to redo.
    h.cursor_ = static_cast<size_t>(at);
    return h;
}

}  // namespace duolink::freeplay
