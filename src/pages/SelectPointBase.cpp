/*
 * Stores a dot's level and picks its look: with unlock_level 5, level 5 gets index 1 and level 6
 * gets 0.
 */
#include "pages/SelectPointBase.h"

#include "board/LevelConfig.h"
#include "pages/MultipleView.h"

namespace duolink {

void SelectPointBase::init(int level) {
    levelId = level;
    if (auto* bg = BackGrooud_Obj.get()) bg->Index(LevelConfig::unlock_level >= level ? 1 : 0);
}

}  // namespace duolink
