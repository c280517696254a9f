#pragma once

#include "core/display/Sprite.h"

namespace engine {
class Node;
}

namespace Corvane::Core::Display {

// Base of the objects that adapt themselves to the screen (the camera's
// adaptation, windows, swipe pages).
class AdapteInterface : public Sprite {
public:
    bool Adapted() const { return Adapted_; }
    void Adapted(bool on) { Adapted_ = on; }
    // Hook for subclasses.
    virtual void Adaptation() {}

    // World (or local) position moved to (x - bx, y + by, z), scene units.
    static void MoveBy(engine::Node* node, float bx, float by);
    static void MoveLocalBy(engine::Node* node, float bx, float by);

    bool Adapted_ = false;
};

}  // namespace Corvane::Core::Display
