#pragma once

#include "core/display/DisplayObject.h"
#include "core/utils/Rectangle.h"

namespace Corvane::Core::Display {

// Turns the engine's pointer calls on the node's collider into mouse
// events: press, release over or away from the object, drag, double press.
class InteractiveObject : public DisplayObject {
public:
    // Set only while the flag is on and the collider is enabled.
    bool mouseEnabled() const { return interactive_mouseEnabled && colliderEnable(); }
    void mouseEnabled(bool on);
    // The collider's world bounds (centre x, centre y, width, height) in
    // scene units; writing adds a box collider when there is none and sets
    // its node-local offset (the centre) and size.
    Utils::Geom::Rectangle InteractiveRect() const;
    void InteractiveRect(const Utils::Geom::Rectangle& r);

    // MOUSE_MOVE takes one subscription, like ENTER_FRAME.
    using DisplayObject::addEventListener;
    using DisplayObject::removeEventListener;
    void addEventListener(const std::string& eventName, const Events::EventHandlerFunction& handler) override;
    void addEventListener(const std::string& eventName,
                          const Events::DataEventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName,
                             const Events::EventHandlerFunction& handler) override;
    void removeEventListener(const std::string& eventName,
                             const Events::DataEventHandlerFunction& handler) override;
    void clearEvents() override;

    void Dispose() override;

    void onPointerDown() override;
    void onPointerUp() override;
    void onPointerDrag() override;

    bool interactive_moving = false;
    double downLastTime = 0;
    bool interactive_mouseEnabled = true;

protected:
    // The pointer in the parent's design frame, and where that frame's
    // origin lies in global design coordinates.
    Utils::Geom::Point pointerInParent() const;
    Utils::Geom::Point parentOrigin() const;

private:
    bool releasedOutside();
};

}  // namespace Corvane::Core::Display
