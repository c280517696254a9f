/*
 * Defines the process-wide settings, the gem balance and the level lists.
 */
#include "data/GameConfig.h"

namespace duolink {

int GameConfig::Platform = Constant::IPHONE;
int GameConfig::SaveServiceType = Constant::SAVE_LEVELMODE;
int GameConfig::GEMNUM = 0;
int GameConfig::SIGNINGEMNUM = 2;
bool GameConfig::GEMCHANGE = false;
std::vector<LevelUO> GameConfig::levelList;
std::vector<LevelUO> GameConfig::endLesslevelList;

void GameConfig::init() {
    levelList.clear();
    endLesslevelList.clear();
}

// Repeats the initial values of the definitions above, so a changed start value has to be changed
// in both places.
void GameConfig::reset() {
    Platform = Constant::IPHONE;
    SaveServiceType = Constant::SAVE_LEVELMODE;
    GEMNUM = 0;
    SIGNINGEMNUM = 2;
    GEMCHANGE = false;
    init();
}

}  // namespace duolink
