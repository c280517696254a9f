#pragma once

#include <vector>

#include "data/LevelUO.h"
#include "data/Constant.h"

namespace duolink {

// Page indexes, platform and save-mode selection, sound ids, the gem balance
// and the level record lists.
class GameConfig {
public:
    // Page index n is entry n - 1 of the stage's page templates.
    static constexpr int MENU_INDEX = 1;
    static constexpr int LEVEL_INDEX = 2;
    static constexpr int MAIN_INDEX = 3;
    static constexpr int HIGH_INDEX = 4;
    static constexpr int HELP_INDEX = 6;
    static constexpr int ENDLESSLEVEL_INDEX = 7;
    static constexpr int ENDLESSMAIN_INDEX = 8;
    static constexpr int SETTINGS_INDEX = 10;
    static constexpr int LEADERBOARD_INDEX = 11;
    static constexpr int FREEPLAY_INDEX = 12;
    static constexpr int FREEPLAYMAIN_INDEX = 13;

    // Start-up sets ANDROID and SAVE_LEVELMODE.
    static int Platform;
    static int SaveServiceType;

    // Sound ids of the sound player.
    static constexpr int Fireworks1Clip = -2;
    static constexpr int Fireworks2Clip = -1;
    static constexpr int Fireworks3Clip = 0;
    static constexpr int ButtonClip = 1;
    static constexpr int NewhighSclip = 2;
    static constexpr int ClickClip = 3;
    static constexpr int DismissClip = 4;
    static constexpr int BombClip = 5;
    static constexpr int HintClip = 6;
    static constexpr int RifrushClip = 7;
    static constexpr int ErrorClip = 8;
    static constexpr int HurryClip = 9;
    static constexpr int LevelClearClip = 10;
    static constexpr int GameOverClip = 11;

    static int GEMNUM;
    static int SIGNINGEMNUM;
    // Progress changed by a leaderboard report: forces an upload at quit or focus loss.
    static bool GEMCHANGE;

    // Classic levels and endless boards 1..30; level n is entry n - 1.
    static std::vector<LevelUO> levelList;
    static std::vector<LevelUO> endLesslevelList;

    // Empties both level lists; called once at start-up before a level file is read.
    static void init();
    // Start values of every field (tests).
    static void reset();
};

}  // namespace duolink
