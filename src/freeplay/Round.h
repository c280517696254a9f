#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeplay/History.h"
#include "freeplay/Rng.h"
#include "freeplay/Rules.h"

namespace duolink::freeplay {

// What the start page lets the player choose, as indices into
// boardSizes(), the tile sets and slideRules().
struct Options {
    int size = 1;
    int tileSet = 0;
    int rule = 0;
    bool operator==(const Options&) const = default;
};
inline constexpr int kTileSets = 2;

// One free-play round on the plain board: the deal, what the player did
// (with undo and redo), a clock that counts up, and the hints' penalty.
// The scene shows it; it knows nothing of tiles.
class Round {
public:
    static constexpr double kHintPenalty = 10.0;

    // A new proved deal for the options; false (and the round unchanged)
    // if none could be built.
    bool deal(const Options& options, std::uint64_t seed);
    // The same deal from its start: clock, penalty and history cleared.
    void restart();

    bool canTake(Cell a, Cell b) const;
    // Takes a pair and slides the rest; the slides go to `moves`.
    bool take(Cell a, Cell b, std::vector<Move>* moves = nullptr);
    // A pair to take, one that still leaves the board clearable when the
    // search finds one in time; costs kHintPenalty seconds.
    std::optional<std::pair<Cell, Cell>> hint();
    // Only when tiles are left and none can be taken: the same tiles in a
    // new order that can be cleared.
    bool shuffle();
    std::optional<Step> undo();
    std::optional<Step> redo();

    // The clock runs while the round is on and not paused by the caller.
    void tick(double seconds);
    double elapsed() const { return elapsed_; }
    double penalty() const { return penalty_; }
    double clock() const { return elapsed_ + penalty_; }

    const Options& options() const { return options_; }
    int digit() const { return ruleAt(options_.rule).digit; }
    const BoardGrid& grid() const { return grid_; }
    const History& history() const { return history_; }
    int pairsAvailable() const { return static_cast<int>(takeablePairs(grid_).size()); }
    bool dealt() const { return grid_.lines() > 0; }
    bool cleared() const { return dealt() && grid_.cleared(); }
    // The player has done something since the deal or the restart.
    bool begun() const { return begun_; }
    int hints() const { return hints_; }
    // True once per deal or restart, the first time it is asked after the
    // round has begun: the statistics count the round then.
    bool countOnce() {
        if (!begun_ || counted_) return false;
        counted_ = true;
        return true;
    }
    // Best times and statistics are kept under this: size and rule.
    std::string recordKey() const;

    nlohmann::json toJson() const;
    // Refuses a record that does not describe a legal round.
    static std::optional<Round> fromJson(const nlohmann::json& j);

private:
    Options options_;
    BoardGrid grid_;
    History history_;
    Rng rng_;
    std::uint64_t seed_ = 0;
    double elapsed_ = 0, penalty_ = 0;
    int hints_ = 0;
    bool begun_ = false;
    bool counted_ = false;
};

}  // namespace duolink::freeplay
