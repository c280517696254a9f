#pragma once

#include <optional>

#include "core/display/DisplayObjectContainer.h"
#include "core/utils/Rectangle.h"

namespace Corvane::Core::Display {

class Graphics;

// Easing selection shared by sprites, eased timers, windows and tweens.
class IEaseTween {
public:
    virtual ~IEaseTween() = default;
    virtual void GetEasingFunction() = 0;
    virtual float ApplyEasing(float start, float end, float value) = 0;
};

// A container with a lazily made drawing surface, an easing function and
// dragging.
class Sprite : public DisplayObjectContainer, public IEaseTween {
public:
    enum class EaseType {
        none = 0,
        linear = 1,
        easeInBack = 2,
        easeOutBack = 3,
        easeInQuad = 4,
        easeOutQuad = 5,
        easeInBounce = 6,
        easeOutBounce = 7
    };
    using EaseFunction = float (*)(float start, float end, float value);

    // Penner's curves, back constant 1.70158.
    static float linear(float s, float e, float v);
    static float easeInQuad(float s, float e, float v);
    static float easeOutQuad(float s, float e, float v);
    static float easeInBack(float s, float e, float v);
    static float easeOutBack(float s, float e, float v);
    static float easeInBounce(float s, float e, float v);
    static float easeOutBounce(float s, float e, float v);
    // none, linear and anything unknown give linear.
    static EaseFunction easingFor(EaseType t);

    EaseType easetype() const { return _easetype; }
    void easetype(EaseType t);
    void GetEasingFunction() override;
    float ApplyEasing(float start, float end, float value) override;

    // The drawing surface, made on first read (Graphics::CreateFor).
    Graphics* graphics();

    // Registers the move step as a plain MOUSE_MOVE handler; a sprite that
    // already has a move handler is not dragged. Bounds absent or all zero
    // keep the bounds it had.
    void startDrag(bool lockCenter = false, const std::optional<Utils::Geom::Rectangle>& bounds = {});
    void startDrag(bool lockCenter, float left, float top, float right, float bottom);
    void stopDrag();

    void Dispose() override;

    bool _dragLockCenter = false;
    std::optional<Utils::Geom::Rectangle> _dragBounds;
    float _dragFirst_x = 0;
    float _dragFirst_y = 0;
    EaseType _easetype = EaseType::none;
    EaseFunction _ease = nullptr;
    Graphics* _spritegraphics = nullptr;

private:
    void dragMove();
    Events::EventHandlerFunction dragHandler();
    engine::Ref<engine::Object> graphicsLife_;
};

}  // namespace Corvane::Core::Display
