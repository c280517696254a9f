#pragma once

#include "core/display/DisplayObjectContainer.h"

namespace Corvane::Core::Display {
class AnimUpDown;
}

namespace duolink {

// The lock over a map page whose levels are all still locked.
class LevelLock : public Corvane::Core::Display::DisplayObjectContainer {
public:
    // Starts the lock bobbing up and down.
    void Init();

    engine::Ref<Corvane::Core::Display::AnimUpDown> MoveLock;
};

}  // namespace duolink
