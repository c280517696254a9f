#include "screens/LevelWin.h"

#include "board/Data.h"
#include "board/LevelConfig.h"

namespace duolink {

std::string LevelWin::clearedMessage() const {
    return LevelConfig::total_level < Data::currentLevel + 1
               ? "Congratulations, you had Completed all the Level!!"
               : "Click More To Download More Duolink Game!";
}

}  // namespace duolink
