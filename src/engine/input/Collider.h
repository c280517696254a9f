#pragma once

#include "engine/scene/Component.h"
#include "engine/base/Math.h"

namespace engine {

// An axis-aligned box in node-local scene units, receiving pointer calls
// for its node. Disabled colliders are skipped by queries.
class BoxCollider2D : public Component {
public:
    Vec2 offset{0, 0};
    Vec2 size{1, 1};
    // Something that can be pressed: the desktop shows a hand over it.
    bool handCursor = false;
    // Takes every point while active, whatever its size and scale: a modal
    // window's veil holds the whole view while the window grows in and
    // shrinks out, not just the part it covers at that scale.
    bool cover = false;

    // World-space bounds: centre and size (node scale applied, rotation
    // ignored).
    Vec2 worldCenter() const;
    Vec2 worldSize() const;
    bool containsWorldPoint(Vec2 p) const;
};

class Physics2D {
public:
    // The enabled collider at a world point on an active node (a cover is
    // at every point): the top-most by drawing order (the node's renderer,
    // else its nearest ancestor's) when several overlap; ties go to the
    // newest. Null when none.
    static BoxCollider2D* overlapPoint(Vec2 world);
    // The collider under a screen point (pixels, origin bottom-left).
    static BoxCollider2D* overlapScreenPoint(Vec2 screen);
};

}  // namespace engine
