#pragma once

#include <string>

#include "screens/ClearedWin.h"

namespace duolink {

// The endless board-cleared window: on to the next board, or back to the
// main menu.
class EndLessLevelWin : public ClearedWin {
public:
    static constexpr const char* kMessage = "Click More To Download More Duolink Game!";

protected:
    std::string clearedMessage() const override { return kMessage; }
};

}  // namespace duolink
