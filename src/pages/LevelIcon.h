#pragma once

#include "core/display/DisplayObjectContainer.h"

namespace Corvane::Core::Display {
class AnimRotation;
}

namespace duolink {

// The player's marker on the level map, with a light turning behind it.
class LevelIcon : public Corvane::Core::Display::DisplayObjectContainer {
public:
    float beforeX() const { return _before_x; }
    void beforeX(float v) { _before_x = v; }
    // Starts the light turning.
    void RunLight();

    engine::Ref<Corvane::Core::Display::AnimRotation> light;
    float _before_x = 0;
};

}  // namespace duolink
