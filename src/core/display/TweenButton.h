#pragma once

#include "core/display/SimpleButton.h"

namespace Corvane::Core::Display {

// A button that slides a few design pixels while pressed and slides back
// on release. It never locks.
class TweenButton : public SimpleButton {
public:
    enum class TweenButtonType {
        none = 0,
        TopMoveFromButtonToTop = 1,
        TopMoveFromTopToButton = 2,
        RightMoveFromRightToLeft = 3,
        RightMoveFromLeftToRight = 4
    };

    // The move tweens live in a layer above this one, which installs its
    // move-to here: move `button` along one axis ('x' or 'y') to `value`
    // over `time` seconds with the default easing. Without it the button
    // jumps to the end at once.
    using MoveFunction = void (*)(DisplayObject& button, char axis, float value, float time);
    static inline MoveFunction MoveTo = nullptr;

    // Writes are ignored while the button is held.
    void TweenButtonDowntype(TweenButtonType t) {
        if (_tweencansettype) _tweenButtonDowntype = t;
    }
    void TweenButtonUptype(TweenButtonType t) {
        if (_tweencansettype) _tweenButtonUptype = t;
    }

    void start() override;
    void onPointerDown() override;
    void onPointerUp() override;
    void Dispose() override;

    float _tween_source_x = 0;
    float _tween_source_y = 0;
    TweenButtonType _tweenButtonDowntype = TweenButtonType::TopMoveFromTopToButton;
    TweenButtonType _tweenButtonUptype = TweenButtonType::TopMoveFromButtonToTop;
    bool _tweencansettype = true;

private:
    void move(char axis, float value);
};

}  // namespace Corvane::Core::Display
