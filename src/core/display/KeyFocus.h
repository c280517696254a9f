#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "engine/base/Math.h"

namespace engine {
class BoxCollider2D;
}

namespace Corvane::Core::Display {

// True when a control takes pointer input now: shown, enabled and not
// covered by anything drawn over it; `centreWorld` is its collider's centre.
bool takesPointerInput(const DisplayObject* control, engine::Vec2& centreWorld);

// A frame drawn around a collider's bounds (over everything, this frame).
void drawFocusFrame(const engine::BoxCollider2D& box, engine::Color color, float widthUnits = 0.05f);

// Keyboard focus over a set of named controls: moved in order (Tab) or
// by direction (arrows, the nearest control that way), pressed with the
// pointer at the control's centre, so a key press is a click to the game.
class KeyFocus {
public:
    enum class Move { Next, Previous, Left, Right, Up, Down };

    // The controls that take input now, in reading order (top to bottom,
    // then left to right). Focus stays on the same name while it is there;
    // otherwise it goes to `preferred` when given and present, else to the
    // first control.
    void setTargets(const DisplayObjectContainer::NamedControlList& controls, const std::string& preferred = {});
    // Moves the focus; false when there is nowhere to go.
    bool move(Move m);
    // Presses and releases the focused control; false when none.
    bool press() const;
    // Draws the frame around the focused control and gives a button its
    // over face; `shown` false takes both away.
    void show(bool shown, engine::Color color) const;
    void clear();

    const std::string& focused() const { return focused_; }
    DisplayObject* focusedControl() const;

private:
    struct Target {
        std::string name;
        DisplayObject* control;
        engine::Vec2 centre;
    };
    int index() const;
    std::vector<Target> targets_;
    std::string focused_;
    // The button last given the over face, so it can be taken back.
    mutable engine::Ref<DisplayObject> lit_;
};

// Presses and releases the pointer at a world point, dispatched with the
// next frame's input.
void pressAtWorld(engine::Vec2 world);

}  // namespace Corvane::Core::Display
