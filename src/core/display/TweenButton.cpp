/*
 * Shifts the button on press and brings it back on release, relative to the rest position that
 * start() records. Both handlers go through move(), which uses the installed tween or sets the
 * coordinate directly.
 */
#include "core/display/TweenButton.h"

#include "engine/scene/Node.h"
#include "engine/motion/NodeTween.h"

namespace Corvane::Core::Display {

namespace {
constexpr float kPush = 10;
constexpr float kMoveTime = 0.2f;
}  // namespace

void TweenButton::start() {
    // Taken once: a button moved elsewhere later still returns to this spot.
    _tween_source_x = x();
    _tween_source_y = y();
    _button_needwait = false;
    SimpleButton::start();
}

void TweenButton::move(char axis, float value) {
    if (MoveTo) {
        MoveTo(*this, axis, value, kMoveTime);
        return;
    }
    if (axis == 'x')
        x(value);
    else
        y(value);
}

void TweenButton::onPointerDown() {
    _tweencansettype = false;
    if (_tweenButtonDowntype == TweenButtonType::RightMoveFromRightToLeft)
        move('x', _tween_source_x - kPush);
    else if (_tweenButtonDowntype == TweenButtonType::TopMoveFromTopToButton)
        move('y', _tween_source_y + kPush);
    SimpleButton::onPointerDown();
}

void TweenButton::onPointerUp() {
    _tweencansettype = true;
    if (_tweenButtonUptype == TweenButtonType::RightMoveFromLeftToRight)
        move('x', _tween_source_x);
    else if (_tweenButtonUptype == TweenButtonType::TopMoveFromButtonToTop)
        move('y', _tween_source_y);
    SimpleButton::onPointerUp();
}

void TweenButton::Dispose() {
    if (deleted()) return;
    // Stopped before the base teardown, so no tween keeps moving the node.
    if (node()) engine::NodeTween::Stop(node());
    SimpleButton::Dispose();
}

}  // namespace Corvane::Core::Display
