#pragma once

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace testsupport {

// A box in design pixels of the 800 x 480 stage, y down.
struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const Rect& o) const { return x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1; }
};

// The design-pixel box of a drawn sprite, its whole picture.
inline Rect drawnBox(const engine::SpriteRenderer& r) {
    const engine::Vec2 s = r.drawnSize(), k = r.node()->worldScale();
    const engine::Vec3 p = r.node()->worldPosition();
    const float w = s.x * std::abs(k.x), h = s.y * std::abs(k.y);
    const float cx = p.x + (0.5f - r.pivot.x) * w, cy = p.y + (0.5f - r.pivot.y) * h;
    return {(cx - w / 2) * 100 + 400, 240 - (cy + h / 2) * 100, (cx + w / 2) * 100 + 400, 240 - (cy - h / 2) * 100};
}

}  // namespace testsupport
