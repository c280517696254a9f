#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// The level map's art, every piece at twice its design size.

// The landscape behind the map pages, the whole 800 x 480 design area:
// a teal sky over rolling meadows with trees at the edges.
engine::Image makeMapBackground();
// A level button's plate, kLevelButtonSize square: cream and warm when
// unlocked, grey when locked.
inline constexpr int kLevelButtonSize = 72;
// High contrast for these four: black plates in white rims, a white padlock
// and white dots.
engine::Image makeLevelPlate(bool unlocked, bool highContrast = false);
// The dark plate under a level's best score: five digits fit inside it.
inline constexpr int kScorePlateWidth = 80, kScorePlateHeight = 26;
engine::Image makeScorePlate(bool highContrast = false);
// A padlock, `designHeight` high and 0.84 times as wide.
engine::Image makePadlock(int designHeight, bool highContrast = false);
// A road dot between two level buttons.
inline constexpr int kPathDotSize = 14;
engine::Image makePathDot(bool highContrast = false);
// The player's marker: a pin with a face, and the light turning behind it.
// The light turns behind the button, so it is wider than the plate.
inline constexpr int kMarkerWidth = 40, kMarkerHeight = 52, kMarkerLightSize = 132;
engine::Image makeMarkerPin();
engine::Image makeMarkerLight();
// A round button with a white symbol, `designSize` square.
enum class RoundSymbol { ArrowLeft, ArrowRight, Back, Pause, Close };
// With `highContrast`: a black disc in a white rim (yellow when pointed at),
// the symbol white.
engine::Image makeRoundButton(int designSize, RoundSymbol symbol, bool pressed, bool over = false,
                              bool highContrast = false);

}  // namespace duolink::content
