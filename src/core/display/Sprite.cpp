/*
 * Gives a container easing, a drawing surface and dragging. The easing type is resolved to a
 * function pointer that ApplyEasing calls. Dragging runs from startDrag, which stores the grab
 * offset and registers a move handler, through dragMove on each mouse move, to stopDrag. The
 * surface is made on demand and goes with the sprite in Dispose.
 */
#include "core/display/Sprite.h"

#include "core/display/Graphics.h"
#include "core/display/Stage.h"
#include "core/events/MouseEvent.h"
#include "core/utils/EaseCurves.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

// The curves shared with timers, windows and tweens.
using Utils::EaseCurves;

float Sprite::linear(float s, float e, float v) { return EaseCurves::linear(s, e, v); }
float Sprite::easeInQuad(float s, float e, float v) { return EaseCurves::easeInQuad(s, e, v); }
float Sprite::easeOutQuad(float s, float e, float v) { return EaseCurves::easeOutQuad(s, e, v); }
float Sprite::easeInBack(float s, float e, float v) { return EaseCurves::easeInBack(s, e, v); }
float Sprite::easeOutBack(float s, float e, float v) { return EaseCurves::easeOutBack(s, e, v); }
float Sprite::easeInBounce(float s, float e, float v) { return EaseCurves::easeInBounce(s, e, v); }
float Sprite::easeOutBounce(float s, float e, float v) { return EaseCurves::easeOutBounce(s, e, v); }

Sprite::EaseFunction Sprite::easingFor(EaseType t) {
    switch (t) {
        case EaseType::easeInBack:
            return &Sprite::easeInBack;
        case EaseType::easeOutBack:
            return &Sprite::easeOutBack;
        case EaseType::easeInQuad:
            return &Sprite::easeInQuad;
        case EaseType::easeOutQuad:
            return &Sprite::easeOutQuad;
        case EaseType::easeInBounce:
            return &Sprite::easeInBounce;
        case EaseType::easeOutBounce:
            return &Sprite::easeOutBounce;
        default:
            return &Sprite::linear;
    }
}

void Sprite::easetype(EaseType t) {
    // Resolving at once keeps the cached function in step with the type. Code that writes
    // _easetype directly must call GetEasingFunction itself, since ApplyEasing resolves only when
    // nothing is cached.
    _easetype = t;
    GetEasingFunction();
}

void Sprite::GetEasingFunction() { _ease = easingFor(_easetype); }

float Sprite::ApplyEasing(float start, float end, float value) {
    if (!_ease) GetEasingFunction();
    return _ease(start, end, value);
}

Graphics* Sprite::graphics() {
    // The raw pointer cannot show that the surface has gone; graphicsLife_ can, and an emptied one
    // leads to a new surface here.
    if (_spritegraphics && !graphicsLife_) _spritegraphics = nullptr;
    if (!_spritegraphics) {
        _spritegraphics = Graphics::CreateFor(*this);
        graphicsLife_ = _spritegraphics;
    }
    return _spritegraphics;
}

// Adding and removing both take the handler from here, so they name the same object and method.
Events::EventHandlerFunction Sprite::dragHandler() { return {this, &Sprite::dragMove}; }

void Sprite::startDrag(bool lockCenter, const std::optional<Utils::Geom::Rectangle>& bounds) {
    _dragLockCenter = lockCenter;
    if (bounds && !bounds->isZero()) _dragBounds = bounds;
    // Grabbing at 130 a sprite that stands at 100 stores 30, which dragMove subtracts so that the
    // sprite does not jump to the pointer.
    _dragFirst_x = worldMouseX() - worldX();
    _dragFirst_y = worldMouseY() - worldY();
    addEventListener(Events::MouseEvent::MOUSE_MOVE, dragHandler());
}

void Sprite::startDrag(bool lockCenter, float left, float top, float right, float bottom) {
    // Edges become a size: left 10 and right 110 give a width of 100.
    startDrag(lockCenter, Utils::Geom::Rectangle(left, top, right - left, bottom - top));
}

// The bounds stay stored, so a later startDrag without bounds is still limited by them.
void Sprite::stopDrag() { removeEventListener(Events::MouseEvent::MOUSE_MOVE, dragHandler()); }

// The target is the pivot's position, so each limit is moved inward by the part of the sprite on
// that side of the pivot. For bounds from 0 to 200, a width of 50 and a pivot of 0.5, x stays
// between 25 and 175.
void Sprite::dragMove() {
    Utils::Geom::Point t = pointerInParent();
    if (!_dragLockCenter) {
        t.x -= _dragFirst_x;
        t.y -= _dragFirst_y;
    }
    if (_dragBounds) {
        const Utils::Geom::Rectangle& b = *_dragBounds;
        float w = width(), h = height();
        // Only a trace: the move goes on, and with a zero size the limits apply to the pivot
        // alone.
        if (w == 0 || h == 0) Stage::Trace("error:this Method must first set source width and height", true);
        engine::Vec2 pv = pivot();
        // Bounds without height pin y to one line, which leaves a purely horizontal drag, as for a
        // slider; zero width does the same for x.
        if (b.height <= 0) {
            t.y = b.y;
        } else if (t.y < b.y + pv.y * h) {
            t.y = b.y + pv.y * h;
        } else if (t.y > b.bottom() - (1 - pv.y) * h) {
            t.y = b.bottom() - (1 - pv.y) * h;
        }
        if (b.width <= 0) {
            t.x = b.x;
        } else if (t.x < b.x + pv.x * w) {
            t.x = b.x + pv.x * w;
        } else if (t.x > b.right() - (1 - pv.x) * w) {
            t.x = b.right() - (1 - pv.x) * w;
        }
    }
    SetFlashPostion(t.x, t.y);
}

void Sprite::Dispose() {
    if (deleted()) return;
    // The surface is disposed only while graphicsLife_ still holds it, and before the container
    // and the node go.
    if (_spritegraphics && graphicsLife_) _spritegraphics->Dispose();
    _spritegraphics = nullptr;
    graphicsLife_.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace Corvane::Core::Display
