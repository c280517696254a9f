/*
 * Maps between world space and window pixels for an orthographic camera. The conversions go
 * through viewport(), the largest centred rectangle of the wanted aspect; window y runs down,
 * while screen and world y run up.
 */
#include "engine/render/Camera.h"

namespace engine {

Camera& Camera::main() {
    static Camera cam;
    return cam;
}

// Sizes below 1 become 1, so viewport() never divides by zero.
void Camera::setScreenSize(int w, int h) {
    screenW_ = w > 0 ? w : 1;
    screenH_ = h > 0 ? h : 1;
}

Camera::Viewport Camera::viewport() const {
    float w = static_cast<float>(screenW_), h = static_cast<float>(screenH_);
    float a = aspect > 0 ? aspect : 1.f;
    // Window too wide, so bars go left and right: 1000 by 500 at aspect 1 gives vw = 500 and x =
    // 250.
    if (w / h > a) {
        float vw = h * a;
        return {(w - vw) / 2, 0, vw, h};
    }
    float vh = w / a;
    return {0, (h - vh) / 2, w, vh};
}

Vec2 Camera::worldToWindow(Vec3 world) const {
    Viewport v = viewport();
    float halfH = orthographicSize, halfW = orthographicSize * aspect;
    return {v.x + (world.x - position.x + halfW) / (2 * halfW) * v.w,
            v.y + (position.y + halfH - world.y) / (2 * halfH) * v.h};
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
    Vec2 p = worldToWindow(world);
    return {p.x, static_cast<float>(screenH_) - p.y};
}

// Undoes worldToScreenPoint() for x and y; z comes back as 0.
Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    Viewport v = viewport();
    float halfH = orthographicSize, halfW = orthographicSize * aspect;
    float wx = screen.x, wy = static_cast<float>(screenH_) - screen.y;
    return {position.x - halfW + (wx - v.x) / v.w * 2 * halfW,
            position.y + halfH - (wy - v.y) / v.h * 2 * halfH, 0};
}

void Camera::reset() { *this = Camera{}; }

}  // namespace engine
