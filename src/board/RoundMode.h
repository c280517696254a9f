#pragma once

#include <string>
#include <string_view>

#include "board/BoardGrid.h"
#include "board/LevelUO.h"

namespace duolink {

class GameManager;

// What differs between the game's modes, asked by the round instead of
// testing the mode's name. The current one follows Data::gameMode:
// "NORMAL" is classic, a name a mode was added under is that mode, and
// anything else is endless, as the saved games and scripts expect.
class RoundMode {
public:
    struct Props {
        int find = 0, bomb = 0, riffle = 0;
    };

    virtual ~RoundMode() = default;

    // The level record of `level` in this mode's list, or null.
    virtual const LevelUO* levelRecord(int level) const = 0;
    // The record sets the board's props and fruit count; without it the
    // board deals four of each prop over 40 types.
    virtual bool dealsFromRecord(int level) const = 0;
    // Seconds the round's clock starts from.
    virtual int timeLimit(int level) const = 0;
    // The props the prepare window shows.
    virtual Props shownProps() const = 0;
    // Quick pairs give time back.
    virtual bool combos() const { return false; }
    // The bar's score follows every pair and the win.
    virtual bool showsScore() const { return false; }
    // The board's size, when the mode sets it rather than the level's band.
    virtual bool boardSize(int& /*lines*/, int& /*cols*/) const { return false; }
    // A board the mode dealt itself, placed as it is; null deals from the
    // level and scatters.
    virtual const BoardGrid* dealtBoard() const { return nullptr; }
    // The shift rule's digit after a removal.
    virtual int shiftDigit(int level) const { return level; }
    // The clock shows the seconds played, and the round never runs out.
    virtual bool countsUp() const { return false; }
    // Told of each pair taken, after the slides and before the win check.
    virtual void taken(GameManager& /*board*/, BoardGrid::Cell /*a*/, BoardGrid::Cell /*b*/) const {}
    // A board left with no pair: true when the mode re-dealt it (through
    // GameManager::showBoard); false shuffles as the board always has.
    virtual bool reDeal(GameManager& /*board*/) const { return false; }
    // The win after the board's common part (time and link score set, the
    // lines gone): the mode's score, what is saved and the window shown.
    virtual void won(GameManager& board) const = 0;
    // Which face set the tiles wear (its place in settings::tileSets()):
    // the one chosen in the settings unless the mode chooses per round.
    virtual int tileSet() const;

    static const RoundMode& current();
    static const RoundMode& classic();
    static const RoundMode& endless();
    // Makes `mode` answer for Data::gameMode == name (a mode outside the
    // board area adds itself); null takes the name back. The object must
    // live while it is added.
    static void add(std::string name, const RoundMode* mode);
};

}  // namespace duolink
