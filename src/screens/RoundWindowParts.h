#pragma once

#include <string>

#include "engine/base/Value.h"

namespace Corvane::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
}  // namespace Corvane::Core::Display

namespace duolink {

// What the round windows share: their texts in the bitmap font, the button
// sound, the banner and the interstitial rule.
namespace RoundWindowParts {

// Puts one text of "font1", made from the stage's "Font" template, into
// `holder` of `window`, with the message parameter set (a wrapped line of
// the window's message) or the button set.
void putText(const Corvane::Core::Display::DisplayObject& window,
             Corvane::Core::Display::DisplayObjectContainer* holder, const std::string& text, bool message);
// The two parameter sets, for windows that add keys of their own.
engine::Table textSet(bool message);
// The same with a parameter table of the caller's.
void putText(const Corvane::Core::Display::DisplayObject& window,
             Corvane::Core::Display::DisplayObjectContainer* holder, const std::string& text,
             const engine::Table& para);
// The button sound of a window's button handler.
void buttonSound(const Corvane::Core::Display::DisplayObject& from);
// After a pause, win or lose window has come in: never on level 1, else
// four chances in ten of an interstitial ad.
void interstitialRule();
// The cross-promotion banner the windows show at (120, 180) and hide when
// they go.
void showFlowAds(const Corvane::Core::Display::DisplayObject& window);
void hideFlowAds(const Corvane::Core::Display::DisplayObject& window);

}  // namespace RoundWindowParts

}  // namespace duolink
