/*
 * Changes the classic round at three points: what it starts with, how it begins and what a clear
 * stores. initData sets the props from the board number in Data::currentLevel, initGame starts the
 * round at once, and ShowWin saves the props and the board before the cleared window appears. The
 * start page later reads that saved board back.
 */
#include "screens/EndlessMain.h"

#include "board/Data.h"
#include "board/GameManager.h"
#include "data/GameConfig.h"
#include "data/Util.h"
#include "effects/GameScoreScript.h"

namespace duolink {

const engine::CallTable& EndlessMain::calls() {
    using CT = engine::CallTable;
    static const CT t(&MainPage::calls(), {{"OnShow", CT::method<EndlessMain>(&EndlessMain::OnShow)}});
    return t;
}

void EndlessMain::OnShow(const engine::Table&) {
    if (init) return;
    // The board number is the one the start page put into Data::currentLevel;
    // no "LevelNum" reaches the classic step.
    MainPage::OnShow(engine::Table{});
    PageName = "EndlessMain";
}

void EndlessMain::initData() {
    for (auto* n : {MinNum.get(), SecNum.get()})
        if (n) n->ReInit(0);
    clearClock();
    if (Data::currentLevel == 1) {
        findNum(1);
        bombNum(1);
        riffleNum(1);
        saveProps();
    } else {
        // A count of 100 or more is cut to 99 and the cut value stored, so 250 becomes 99 while 99
        // stays.
        const auto read = [](const char* key) {
            int v = Util::ReadIntPrefs(key, 0);
            if (v >= 100) {
                v = kMaxProps;
                Util::SaveIntPrefs(key, v);
            }
            return v;
        };
        findNum(read(Data::ENDLESS_FIND_NUM));
        bombNum(read(Data::ENDLESS_BOMB_NUM));
        riffleNum(read(Data::ENDLESS_RIFFLE_NUM));
    }
    tmpMin = tmpSec = -1;
    Data::findNum = _findNum;
    Data::bombNum = _bombNum;
    Data::riffleNum = _riffleNum;
    level(Data::currentLevel);
}

// No best-score tip: the mode has no score.
void EndlessMain::initGame() { newRound(); }

int EndlessMain::mapIndex() const { return GameConfig::ENDLESSLEVEL_INDEX; }

int EndlessMain::leaveIndex() const { return GameConfig::MENU_INDEX; }

void EndlessMain::saveProps() const {
    Util::SaveIntPrefs(Data::ENDLESS_FIND_NUM, _findNum);
    Util::SaveIntPrefs(Data::ENDLESS_BOMB_NUM, _bombNum);
    Util::SaveIntPrefs(Data::ENDLESS_RIFFLE_NUM, _riffleNum);
}

void EndlessMain::ShowWin() {
    saveProps();
    // Stored as the board just cleared: after board 12 this is 12, and the start page offers 13.
    Util::SaveIntPrefs("DoneArcadeLevel", Data::currentLevel);
    showCleared();
}

}  // namespace duolink
