#pragma once

#include "core/display/Stage.h"

namespace Corvane::Core::Display {

// The stage class placed in the scene: runs the start-up sequence when the
// scene starts.
class GameStage : public Stage {
public:
    void start() override { Init(); }
};

}  // namespace Corvane::Core::Display
