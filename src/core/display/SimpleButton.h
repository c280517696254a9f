#pragma once

#include "core/display/InteractiveObject.h"

namespace Corvane::Core::Display {

// A push button: its face clip shows the pressed state, the button dims
// while held and, after each release, ignores the pointer for a few frame
// events so that one tap cannot fire twice. A release off the button is a
// cancel: it gets MOUSE_UPOUTSIDE, never MOUSE_UP.
class SimpleButton : public InteractiveObject {
public:
    enum class ButtonType { none = 0, simple = 1 };

    static constexpr int _button_upframe = 1;
    static constexpr int _button_downframe = 2;
    static constexpr int _button_overframe = 3;

    ButtonType buttontype() const { return _buttontype; }
    void buttontype(ButtonType t) { _buttontype = t; }
    // Whether a release lock is counting.
    bool locked() const { return locking_; }

    void start() override;
    void onPointerDown() override;
    void onPointerUp() override;
    void onPointerDrag() override;
    // The over face while a mouse hovers it or the keyboard focus is on it.
    void lateUpdate() override;
    void ButtonWaitFrameHandle();
    void Dispose() override;

    ButtonType _buttontype = ButtonType::none;
    engine::Ref<DisplayObject> _button_display;
    int _button_movie_col = 1;
    float _button_downalpha = 0.95f;
    bool _button_needwait = true;
    float _button_waittime = 0.3f;
    int _button_waittotalframes = 0;
    int _button_waitcurrentframe = 0;
    // Set by the keyboard focus: the button shows its over face.
    bool keyFocused = false;

private:
    Events::EventHandlerFunction waitHandler() { return {this, &SimpleButton::ButtonWaitFrameHandle}; }
    void showFace(int frame, int moreThan);
    bool releasedOff() const;
    bool locking_ = false;
    bool overShown_ = false;
};

}  // namespace Corvane::Core::Display
