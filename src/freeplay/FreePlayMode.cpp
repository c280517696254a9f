#include "freeplay/FreePlayMode.h"

#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "engine/base/Log.h"

namespace duolink::freeplay {

namespace {

bool sameBoard(const BoardGrid& a, const BoardGrid& b) {
    if (a.lines() != b.lines() || a.cols() != b.cols()) return false;
    for (int r = 1; r <= a.lines(); ++r)
        for (int c = 1; c <= a.cols(); ++c)
            if (a.at(r, c) != b.at(r, c)) return false;
    return true;
}

}  // namespace

bool FreePlayMode::boardSize(int& lines, int& cols) const {
    const BoardSize& s = sizeAt(round_.options().size);
    lines = s.lines;
    cols = s.cols;
    return true;
}

void FreePlayMode::taken(GameManager& board, BoardGrid::Cell a, BoardGrid::Cell b) const {
    // The board has removed and slid already; the round does the same on its
    // grid and records it. They can only part if a caller changed one alone.
    if (!round_.take(a, b) || !sameBoard(round_.grid(), board.board)) {
        engine::Log::error("free play: the board and the round parted; the board follows the round");
        board.showBoard(round_.grid());
    }
    // A round counts from its first move.
    if (round_.countOnce()) stats_.begun();
    if (onChanged) onChanged();
}

bool FreePlayMode::reDeal(GameManager& board) const {
    if (!round_.shuffle()) return false;
    board.showBoard(round_.grid());
    if (onChanged) onChanged();
    return true;
}

void FreePlayMode::won(GameManager& board) const {
    board.clearLines();
    board.playWinSound();
    const bool best = stats_.cleared(round_.recordKey(), round_.clock());
    if (onCleared) onCleared(best);
    if (onChanged) onChanged();
    if (board._root) board._root->ShowWin();
}

bool FreePlayMode::undo(GameManager& board) const {
    if (!round_.undo()) return false;
    board.showBoard(round_.grid());
    if (onChanged) onChanged();
    return true;
}

bool FreePlayMode::redo(GameManager& board) const {
    if (!round_.redo()) return false;
    board.showBoard(round_.grid());
    if (onChanged) onChanged();
    return true;
}

}  // namespace duolink::freeplay
