#pragma once

#include <string>

#include "screens/ClearedWin.h"

namespace duolink {

// The classic win window: on to the next level, or back to the map.
class LevelWin : public ClearedWin {
protected:
    std::string clearedMessage() const override;
};

}  // namespace duolink
