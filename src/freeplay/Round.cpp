/*
 * Runs one free-play round on a plain grid: each change goes to grid_ first and then into history_
 * as the board it gave, so the two agree on the current board. deal() or fromJson() has to fill
 * the round before moves mean anything. Takes, hints and shuffles set begun_, which lets
 * countOnce() report the round to the statistics.
 */
#include "freeplay/Round.h"

#include <cmath>

#include "freeplay/DealBuilder.h"
#include "freeplay/RecordTable.h"
#include "freeplay/Solver.h"

namespace duolink::freeplay {

bool Round::deal(const Options& options, std::uint64_t seed) {
    Options o = options;
    // Subtracting the table's start turns the entry sizeAt() picked back into its index, so
    // options_ names the board and rule really used, whatever index came in.
    o.size = &sizeAt(o.size) - boardSizes().data();
    o.rule = &ruleAt(o.rule) - slideRules().data();
    if (o.tileSet < 0 || o.tileSet >= kTileSets) o.tileSet = 0;
    const BoardSize& size = sizeAt(o.size);
    auto built = buildDeal(size.lines, size.cols, ruleAt(o.rule).digit, seed);
    // No member has been touched yet, so a failed build leaves the old round playable.
    if (!built) return false;
    options_ = o;
    seed_ = seed;
    grid_ = built->grid;
    // Shuffles draw from a generator of their own, seeded differently from the one buildDeal()
    // uses, so they do not repeat the deal's draws and still follow from the seed.
    rng_ = Rng(seed ^ 0x5EEDull);
    // The history must hold the new deal before restart(), which reads the grid back from it.
    history_.start(grid_);
    restart();
    return true;
}

void Round::restart() {
    if (!dealt()) return;
    grid_ = history_.deal();
    // rng_ is not rewound, so a shuffle after a restart continues the sequence of draws.
    history_.start(grid_);
    elapsed_ = penalty_ = 0;
    hints_ = 0;
    begun_ = counted_ = false;
}

bool Round::canTake(Cell a, Cell b) const { return freeplay::canTake(grid_, a, b); }

bool Round::take(Cell a, Cell b, std::vector<Move>* moves) {
    if (!canTake(a, b)) return false;
    removePair(grid_, a, b, digit(), moves);
    // Recorded after the removal, because the history stores the board that the step leads to.
    history_.record({Step::Kind::Take, a, b}, grid_);
    begun_ = true;
    return true;
}

std::optional<std::pair<Cell, Cell>> Round::hint() {
    if (!dealt() || cleared()) return std::nullopt;
    std::optional<std::pair<Cell, Cell>> pair;
    // A small budget keeps the hint quick; a full board rarely needs more.
    const Solution s = solve(grid_, digit(), 4000);
    // The first pair of a full solution keeps the board clearable. Without a solution any takeable
    // pair will do, and taking it may lead to a stuck board.
    if (s.outcome == Solution::Outcome::Cleared && !s.order.empty())
        pair = s.order.front();
    else if (auto all = takeablePairs(grid_); !all.empty())
        pair = all.front();
    // Only a hint that shows a pair is charged. penalty_ stays at hints_ times kHintPenalty, which
    // fromJson() relies on: three hints make 30 seconds.
    if (pair) {
        penalty_ += kHintPenalty;
        ++hints_;
        begun_ = true;
    }
    return pair;
}

bool Round::shuffle() {
    if (!dealt() || cleared() || pairsAvailable() > 0) return false;
    auto redealt = reDeal(grid_, digit(), rng_);
    if (!redealt) return false;
    grid_ = redealt->grid;
    // A shuffle has no pair, so its cells stay at their defaults and the board carries the result.
    history_.record({Step::Kind::Shuffle, {}, {}}, grid_);
    begun_ = true;
    return true;
}

std::optional<Step> Round::undo() {
    // A cleared round is final, so its last pair cannot be taken back and the board cleared again.
    // Otherwise undo changes the grid alone; clock, penalty and begun_ stay.
    if (cleared()) return std::nullopt;
    return history_.undo(grid_);
}

std::optional<Step> Round::redo() { return history_.redo(grid_); }

void Round::tick(double seconds) {
    if (dealt() && !cleared() && seconds > 0 && std::isfinite(seconds)) elapsed_ += seconds;
}

std::string Round::recordKey() const { return recordKeyFor(options_.size, options_.rule); }

nlohmann::json Round::toJson() const {
    // The penalty is left out, as the hint count gives it back. The two 64-bit values are written
    // as text, the form big() expects.
    return {{"size", options_.size},
            {"set", options_.tileSet},
            {"rule", options_.rule},
            {"seed", std::to_string(seed_)},
            {"rng", std::to_string(rng_.state())},
            {"ms", std::llround(elapsed_ * 1000)},
            {"hints", hints_},
            {"begun", begun_},
            {"counted", counted_},
            {"history", history_.toJson()}};
}

std::optional<Round> Round::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto num = [&](const char* k, long long lo, long long hi) -> std::optional<long long> {
        if (!j.contains(k) || !j[k].is_number_integer()) return std::nullopt;
        const long long v = j[k].get<long long>();
        // Checked as long long, so the later casts to int cannot cut a value.
        if (v < lo || v > hi) return std::nullopt;
        return v;
    };
    auto big = [&](const char* k) -> std::optional<std::uint64_t> {
        if (!j.contains(k) || !j[k].is_string()) return std::nullopt;
        try {
            size_t used = 0;
            const std::string text = j[k].get<std::string>();
            const unsigned long long v = std::stoull(text, &used);
            // stoull stops at the first character it cannot use: "12x" gives 12 with used at 2 of
            // 3, and is refused. Text without digits or too large a number throws.
            if (used != text.size()) return std::nullopt;
            return v;
        } catch (...) {
            return std::nullopt;
        }
    };
    const auto size = num("size", 0, static_cast<long long>(boardSizes().size()) - 1);
    const auto set = num("set", 0, kTileSets - 1);
    const auto rule = num("rule", 0, static_cast<long long>(slideRules().size()) - 1);
    const auto ms = num("ms", 0, 1000LL * 3600 * 24 * 365);
    const auto hints = num("hints", 0, 1 << 20);
    const auto seed = big("seed"), state = big("rng");
    if (!size || !set || !rule || !ms || !hints || !seed || !state || !j.contains("history"))
        return std::nullopt;
    Round r;
    // Set before the history is read, since digit() takes the rule from here and the replay slides
    // tiles by it.
    r.options_ = {static_cast<int>(*size), static_cast<int>(*set), static_cast<int>(*rule)};
    auto h = History::fromJson(j["history"], r.digit());
    if (!h) return std::nullopt;
    const BoardSize& bs = sizeAt(r.options_.size);
    // The history brings its own board size, which must match the size option or the record key
    // would name another board.
    if (h->deal().lines() != bs.lines || h->deal().cols() != bs.cols) return std::nullopt;
    r.history_ = std::move(*h);
    // The board at the saved cursor, which lies before the last step if some were undone.
    r.grid_ = r.history_.current();
    r.seed_ = *seed;
    r.rng_ = Rng(*state);
    r.elapsed_ = static_cast<double>(*ms) / 1000.0;
    r.hints_ = static_cast<int>(*hints);
    r.penalty_ = r.hints_ * kHintPenalty;
    const bool begun = j.contains("begun") && j["begun"].is_boolean() && j["begun"].get<bool>();
    // Steps behind the cursor or hints prove the round has begun even if the flag is missing.
    r.begun_ = begun || r.history_.depth() > 0 || r.hints_ > 0;
    // Counted holds only together with begun, as in countOnce().
    r.counted_ = r.begun_ && j.contains("counted") && j["counted"].is_boolean() && j["counted"].get<bool>();
    return r;
}

}  // namespace duolink::freeplay
