/*
 * Picks the win window's line: with total_level 50, clearing level 50 gives 50 < 51 and the
 * all-completed text.
 */
#include "screens/LevelWin.h"

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "i18n/Language.h"

namespace duolink {

std::string LevelWin::clearedMessage() const {
    return LevelConfig::total_level < Data::currentLevel + 1
               ? i18n::mark("Congratulations, you had Completed all the Level!!")
               : i18n::mark("Click More To Download More Duolink Game!");
}

}  // namespace duolink
