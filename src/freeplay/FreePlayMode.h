#pragma once

#include <functional>
#include <string>

#include "board/RoundMode.h"
#include "freeplay/Round.h"
#include "freeplay/Stats.h"

namespace duolink {
class GameManager;
}

namespace duolink::freeplay {

// The mode's name in Data::gameMode.
inline constexpr const char* kModeName = "FREEPLAY";

// Free play as the round sees it: the board the Round dealt, its size and
// rule, a clock that counts up, no props from a record, every pair taken
// recorded for undo, a stuck board re-dealt so it can still be cleared, and
// the clear put into the statistics. The scene's board and the Round's
// grid are kept equal; undo and redo go through here so both move.
class FreePlayMode final : public RoundMode {
public:
    explicit FreePlayMode(Round& round, Stats& stats) : round_(round), stats_(stats) {}

    const LevelUO* levelRecord(int) const override { return nullptr; }
    bool dealsFromRecord(int) const override { return false; }
    int timeLimit(int) const override { return 0; }
    Props shownProps() const override { return {}; }
    bool boardSize(int& lines, int& cols) const override;
    const BoardGrid* dealtBoard() const override { return round_.dealt() ? &round_.grid() : nullptr; }
    int shiftDigit(int) const override { return round_.digit(); }
    bool countsUp() const override { return true; }
    void taken(GameManager& board, BoardGrid::Cell a, BoardGrid::Cell b) const override;
    bool reDeal(GameManager& board) const override;
    void won(GameManager& board) const override;
    int tileSet() const override { return round_.options().tileSet; }

    bool undo(GameManager& board) const;
    bool redo(GameManager& board) const;
    // Called after a clear with whether the time is a new best.
    std::function<void(bool best)> onCleared;
    // Called whenever the board or the history changed (to save it).
    std::function<void()> onChanged;

private:
    Round& round_;
    Stats& stats_;
};

}  // namespace duolink::freeplay
