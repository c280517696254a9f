#pragma once

#include <string>

namespace duolink {

// Round state shared by the screens and the board.
class Data {
public:
    static constexpr const char* ENDLESS_FIND_NUM = "endless_findNum";
    static constexpr const char* ENDLESS_BOMB_NUM = "endless_bombNum";
    static constexpr const char* ENDLESS_RIFFLE_NUM = "endless_riffleNum";
    static constexpr const char* NORMAL = "NORMAL";
    static constexpr const char* ENDLESS = "ENDLESS";

    // Empty until the menu picks a mode; RoundMode::current() says what it
    // means for the round.
    static std::string gameMode;
    static int currentLevel;
    static int time;
    static int findNum, riffleNum, bombNum;
    static int timeScore;
    static int linkScore;
    static int totalScore;
    static int levelScore;

    static bool isNormal() { return gameMode == NORMAL; }
    // Start values (tests).
    static void reset();
};

}  // namespace duolink
