/*
 * Turns pointer callbacks into a button's face, dimming and release lock. A press shows the down
 * face and dims, and a release restores both, starts a lock counted in ENTER_FRAME events, then
 * either passes the release to the base class or treats it as a cancel. Between presses,
 * lateUpdate switches the over face on and off. start() has to run first, since it sets the lock
 * length and the type that the face changes depend on.
 */
#include "core/display/SimpleButton.h"

#include "core/display/MovieClip.h"
#include "core/events/Event.h"
#include "core/events/MouseEvent.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display {

using Events::Event;

void SimpleButton::start() {
    // The wait in seconds becomes whole frames, rounded down: 0.3 s at 60 frames a second gives
    // 18.
    _button_waittotalframes = static_cast<int>(_button_waittime * static_cast<float>(framerate()));
    if (auto face = dynamic_cast<MovieClip*>(_button_display.get())) {
        _buttontype = ButtonType::simple;
        face->init(1, _button_movie_col, false, false);
    }
    if (auto* c = collider2D()) c->handCursor = true;
}

void SimpleButton::lateUpdate() {
    if (deleted() || _buttontype != ButtonType::simple) return;
    engine::BoxCollider2D* c = collider2D();
    if (!c || engine::Input::pressed() == c) return;  // the down face shows while held
    bool over = keyFocused && mouseEnabled();
    if (!over && engine::Input::hovering() && mouseEnabled())
        over = engine::Physics2D::overlapScreenPoint(engine::Input::mousePosition()) == c;
    // The face is touched only on a change. Press and release reset overShown_, so a pointer still
    // over the button after a release gets the over face again.
    if (over == overShown_) return;
    overShown_ = over;
    showFace(over ? _button_overframe : _button_upframe, over ? 2 : 0);
}

// `moreThan` guards sheets with too few cells: the over face, frame 3, needs more than 2, so a
// two-cell button keeps its current face.
void SimpleButton::showFace(int frame, int moreThan) {
    if (_buttontype != ButtonType::simple) return;
    auto face = dynamic_cast<MovieClip*>(_button_display.get());
    if (face && face->totalFrames() > moreThan) face->gotoAndStop(frame);
}

void SimpleButton::onPointerDown() {
    overShown_ = false;
    showFace(_button_downframe, 1);
    if (_button_downalpha != 1) alpha(_button_downalpha);
    InteractiveObject::onPointerDown();
}

void SimpleButton::onPointerUp() {
    overShown_ = false;
    showFace(_button_upframe, 0);
    if (alpha() != 1) alpha(1);
    // The lock starts before the off-button check, so a cancelled press locks the button too.
    if (_button_needwait) {
        mouseEnabled(false);
        _button_waitcurrentframe = 0;
        locking_ = true;
        addEventListener(Event::ENTER_FRAME, waitHandler());
    }
    // A release off the button cancels the press, whether or not anyone
    // listens for the up-outside event.
    if (releasedOff()) {
        if (hasListenerEvent(Events::MouseEvent::MOUSE_UPOUTSIDE)) dispatchEvent(Events::MouseEvent::MOUSE_UPOUTSIDE);
        return;
    }
    InteractiveObject::onPointerUp();
}

bool SimpleButton::releasedOff() const {
    // The button's own hit box: many buttons never set a source size.
    const engine::BoxCollider2D* c = collider2D();
    // Without a collider the release counts as on the button.
    if (!c) return false;
    engine::Vec3 w = engine::Camera::main().screenToWorldPoint(engine::Input::mousePosition());
    return !c->containsWorldPoint({w.x, w.y});
}

void SimpleButton::onPointerDrag() {
    showFace(_button_overframe, 2);
    InteractiveObject::onPointerDrag();
}

void SimpleButton::ButtonWaitFrameHandle() {
    ++_button_waitcurrentframe;
    if (_button_waitcurrentframe < _button_waittotalframes) return;
    // waitHandler() builds a new handler each time; removal still matches because equality
    // compares owner and method.
    removeEventListener(Event::ENTER_FRAME, waitHandler());
    locking_ = false;
    mouseEnabled(true);
}

void SimpleButton::Dispose() {
    if (deleted()) return;
    if (auto face = _button_display.get()) face->Dispose();
    _button_display.reset();
    removeEventListener(Event::ENTER_FRAME, waitHandler());
    InteractiveObject::Dispose();
}

}  // namespace Corvane::Core::Display
