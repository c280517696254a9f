/*
 * Answers the round's questions for the classic and the endless mode and picks the mode in force.
 * RoundMode::current reads Data::gameMode on each call, so a changed name takes effect at the next
 * question; further modes are found in a map filled by RoundMode::add. The won methods close a
 * round: they clear the lines, play the sound, save the result and then show the win window.
 */
#include "board/RoundMode.h"

#include <algorithm>
#include <map>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "settings/Settings.h"

namespace duolink {

namespace {

// Levels count from 1, so level 1 is list[0]; 0, negatives and levels past the end give null. The
// pointer lasts only until the list is changed.
const LevelUO* recordIn(const std::vector<LevelUO>& list, int level) {
    const int i = level - 1;
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(i)];
}

class ClassicMode final : public RoundMode {
public:
    const LevelUO* levelRecord(int level) const override { return recordIn(GameConfig::levelList, level); }
    bool dealsFromRecord(int) const override { return true; }
    int timeLimit(int level) const override {
        const LevelUO* rec = levelRecord(level);
        return rec ? rec->gameTime : 0;
    }
    Props shownProps() const override { return {1, 1, 1}; }
    bool showsScore() const override { return true; }
    void won(GameManager& board) const override {
        const LevelUO* rec = levelRecord(Data::currentLevel);
        if (!rec) engine::Log::error("GameManager: no level record for level ", Data::currentLevel);
        // A missing record is logged and counts as a level score of 0, so the win is still saved
        // and shown.
        Data::levelScore = rec ? rec->winScore : 0;
        Data::totalScore = Data::timeScore + Data::linkScore + Data::levelScore;
        if (board._root) board._root->ChangeScore(Data::totalScore);
        board.clearLines();
        board.playWinSound();
        GameData::getInstance().SaveLeveStarAndScore(Data::currentLevel, 1, Data::totalScore);
        if (board._root) board._root->ShowWin(Data::timeScore, Data::levelScore);
    }
};

class EndlessMode final : public RoundMode {
public:
    const LevelUO* levelRecord(int level) const override {
        return recordIn(GameConfig::endLesslevelList, level);
    }
    bool dealsFromRecord(int level) const override { return level <= 30; }
    // Past the list the time shrinks with the board number, down to 20 s.
    int timeLimit(int level) const override {
        // Board 31 gets 140 - 62 = 78 s and board 59 gets 22 s; from board 60 on the floor of 20 s
        // holds.
        if (level > 30) return std::max(140 - 2 * level, 20);
        const LevelUO* rec = levelRecord(level);
        return rec ? rec->gameTime : 0;
    }
    Props shownProps() const override { return {Data::findNum, Data::bombNum, Data::riffleNum}; }
    bool combos() const override { return true; }
    void won(GameManager& board) const override {
        board.clearLines();
        board.playWinSound();
        auto& gd = GameData::getInstance();
        gd.saveHighSore(gd.scoreMode_Index, Data::currentLevel, true);
        if (board._root) board._root->ShowWin();
    }
};

const ClassicMode kClassic;
const EndlessMode kEndless;

// A function-local static is built on first use, so add can be called during the static
// initialisation of another source file.
std::map<std::string, const RoundMode*, std::less<>>& added() {
    static std::map<std::string, const RoundMode*, std::less<>> modes;
    return modes;
}

}  // namespace

const RoundMode& RoundMode::classic() { return kClassic; }
const RoundMode& RoundMode::endless() { return kEndless; }

int RoundMode::tileSet() const {
    const auto& sets = settings::tileSets();
    const std::string& id = settings::current().tileSet;
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i].id == id) return static_cast<int>(i);
    // An id that matches no set falls back to the first one.
    return 0;
}

const RoundMode& RoundMode::current() {
    if (Data::gameMode == Data::NORMAL) return kClassic;
    auto& modes = added();
    if (auto it = modes.find(Data::gameMode); it != modes.end() && it->second) return *it->second;
    return kEndless;
}

void RoundMode::add(std::string name, const RoundMode* mode) {
    // current tests for NORMAL before it looks in the map, so an entry under that name could never
    // be reached.
    if (name == Data::NORMAL) return;
    if (!mode)
        added().erase(name);
    else
        added()[std::move(name)] = mode;
}

}  // namespace duolink
