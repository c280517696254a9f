/*
 * Pointer calls enter through the onPointer methods and leave through dispatchEvent. A release is
 * first weighed by releasedOutside, which compares the pointer with the object's bounds, both in
 * the parent's design frame. The subscription methods and the drag handler share
 * interactive_moving: adding a MOUSE_MOVE listener raises it, removing one or clearing all lowers
 * it, and drags send nothing while it is down.
 */
#include "core/display/InteractiveObject.h"

#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/events/MouseEvent.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/input/Collider.h"
#include "engine/scene/Node.h"
#include "engine/base/Time.h"

namespace Corvane::Core::Display {

using Events::MouseEvent;

void InteractiveObject::mouseEnabled(bool on) {
    colliderEnable(on);
    interactive_mouseEnabled = on;
}

Utils::Geom::Rectangle InteractiveObject::InteractiveRect() const {
    auto c = collider2D();
    if (!c) return {};
    engine::Vec2 centre = c->worldCenter(), size = c->worldSize();
    return {centre.x, centre.y, size.x, size.y};
}

void InteractiveObject::InteractiveRect(const Utils::Geom::Rectangle& r) {
    if (!node()) return;
    auto c = collider2D();
    if (!c) c = node()->addComponent<engine::BoxCollider2D>();
    c->offset = {r.x, r.y};
    c->size = {r.width, r.height};
}

void InteractiveObject::addEventListener(const std::string& eventName,
                                         const Events::EventHandlerFunction& handler) {
    if (eventName == MouseEvent::MOUSE_MOVE) {
        // Both overloads share the flag, so while one move handler is subscribed a second one of
        // either kind is ignored.
        if (interactive_moving) return;
        interactive_moving = true;
    }
    DisplayObject::addEventListener(eventName, handler);
}

void InteractiveObject::addEventListener(const std::string& eventName,
                                         const Events::DataEventHandlerFunction& handler) {
    if (eventName == MouseEvent::MOUSE_MOVE) {
        if (interactive_moving) return;
        interactive_moving = true;
    }
    DisplayObject::addEventListener(eventName, handler);
}

void InteractiveObject::removeEventListener(const std::string& eventName,
                                            const Events::EventHandlerFunction& handler) {
    if (eventName == MouseEvent::MOUSE_MOVE) interactive_moving = false;
    DisplayObject::removeEventListener(eventName, handler);
}

void InteractiveObject::removeEventListener(const std::string& eventName,
                                            const Events::DataEventHandlerFunction& handler) {
    if (eventName == MouseEvent::MOUSE_MOVE) interactive_moving = false;
    DisplayObject::removeEventListener(eventName, handler);
}

void InteractiveObject::clearEvents() {
    interactive_moving = false;
    DisplayObject::clearEvents();
}

void InteractiveObject::Dispose() {
    DisplayObject::Dispose();
    if (node()) node()->destroy();
}

void InteractiveObject::onPointerDown() {
    dispatchEvent(MouseEvent::MOUSE_DOWN);
    double now = engine::Time::time();
    // Zero means no press is waiting for a partner. Presses at 5.00 and 5.06 are less than 0.1
    // apart and give a DOUBLE_CLICK; the reset to 0 then makes a third press at 5.10 start a new
    // pair instead of a second double click.
    if (downLastTime == 0) {
        downLastTime = now;
    } else if (now - downLastTime < 0.1) {
        downLastTime = 0;
        dispatchEvent(MouseEvent::DOUBLE_CLICK);
    } else {
        downLastTime = now;
    }
}

bool InteractiveObject::releasedOutside() {
    float w = width(), h = height();
    // Without a size there are no bounds to test, so the release counts as inside and goes out as
    // MOUSE_UP.
    if (w == 0 || h == 0) {
        Stage::Trace("error:you must set sprite width and height", true);
        return false;
    }
    Utils::Geom::Point at = pointerInParent();
    float px = at.x, py = at.y;
    // x and y are the object's centre. At x 100 and width 40, pointer positions from 80 to 120 are
    // inside, edges included.
    return px < x() - w / 2 || px > x() + w / 2 || py < y() - h / 2 || py > y() + h / 2;
}

Utils::Geom::Point InteractiveObject::pointerInParent() const {
    Utils::Geom::Point o = parentOrigin();
    return {worldMouseX() - o.x, worldMouseY() - o.y};
}

Utils::Geom::Point InteractiveObject::parentOrigin() const {
    DisplayObjectContainer* p = parent();
    if (!p) return {};
    // The stage's frame starts at the design area's top-left corner, not
    // at the stage node.
    if (Utils::Geom::CoordinateSystem::isStage(p))
        return {p->worldX() - Utils::Geom::CoordinateSystem::MapWidth() / 2,
                p->worldY() - Utils::Geom::CoordinateSystem::MapHeight() / 2};
    return {p->worldX(), p->worldY()};
}

void InteractiveObject::onPointerUp() {
    // Position is checked only when someone listens for MOUSE_UPOUTSIDE; otherwise a release is
    // sent as MOUSE_UP wherever it happens. One release gives one of the two events, not both.
    if (hasListenerEvent(MouseEvent::MOUSE_UPOUTSIDE) && releasedOutside()) {
        dispatchEvent(MouseEvent::MOUSE_UPOUTSIDE);
        return;
    }
    dispatchEvent(MouseEvent::MOUSE_UP);
}

void InteractiveObject::onPointerDrag() {
    if (interactive_moving) dispatchEvent(MouseEvent::MOUSE_MOVE);
}

}  // namespace Corvane::Core::Display
