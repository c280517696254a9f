#pragma once

#include <string>

#include "engine/base/Value.h"

namespace Corvane::Core::Display {

// The page manager as the stage sees it. Pages are the game's; the stage
// only forwards navigation to whatever manager start-up gave it.
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    virtual void GoToPage(int Page_id, const engine::Table& Para) = 0;
    virtual void BackToPage(int Page_id, const engine::Table& Para) = 0;
    virtual void ChangeScene(bool move, const std::string& direction, const engine::Table& Para) = 0;
    // The level-select press: the button sound, then the classic game page
    // with "LevelNum".
    virtual void LevelSelect(int LevelNum) = 0;
};

}  // namespace Corvane::Core::Display
