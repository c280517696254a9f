#pragma once

#include "engine/base/Math.h"

namespace engine {

// The one orthographic camera. Its view keeps `aspect` inside the window
// (letterbox), so pixels stay square.
class Camera {
public:
    static Camera& main();

    float orthographicSize = 2.4f;  // half the view height, scene units
    float aspect = 800.f / 480.f;
    Vec3 position{0, 0, -10};
    // Fills the viewport before anything is drawn; the bars around it stay
    // black.
    Color backgroundColor = Color::rgba8(49, 77, 121);

    // Window size in pixels; set by the window.
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h);

    // Screen pixels (origin bottom-left, y up, as engines report the
    // pointer) to a world point at z 0, and back.
    Vec3 screenToWorldPoint(Vec2 screen) const;
    Vec2 worldToScreenPoint(Vec3 world) const;

    // The letterboxed viewport in window pixels (origin top-left).
    struct Viewport {
        float x, y, w, h;
    };
    Viewport viewport() const;
    // World point to window pixels (origin top-left, y down), as drawn.
    Vec2 worldToWindow(Vec3 world) const;

    void reset();

private:
    int screenW_ = 800, screenH_ = 480;
};

}  // namespace engine
