/*
 * Installs the function that moves tween buttons: it starts a one-axis uTween move, taking any
 * axis but 'x' as y.
 */
#include "tween/TweenButtonMoves.h"

#include "core/display/TweenButton.h"
#include "tween/uTween.h"

namespace duolink {

void InstallTweenButtonMoves() {
    Corvane::Core::Display::TweenButton::MoveTo = [](Corvane::Core::Display::DisplayObject& button, char axis,
                                                     float value, float time) {
        uTween::MoveTo(&button, uTween::Hash(axis == 'x' ? "x" : "y", value, "time", time));
    };
}

}  // namespace duolink
