#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// The art of the pages, each at twice its design size.

// A page background over the whole 800 x 480 design area: the teal of the
// stage with its lattice, a light behind the title and a wooden shelf along
// the bottom edge where the round buttons sit.
inline constexpr int kPageWidth = 800;
inline constexpr int kPageHeight = 480;
engine::Image makeMenuBackground();

// The game's title: the word drawn from the UI font in the warm colours of
// font2, above a row of small fruit tiles.
inline constexpr int kTitleWidth = 560;
inline constexpr int kTitleHeight = 190;
engine::Image makeTitleArt();

// A round cream button plate with a wooden rim and a dark brown symbol.
// The menu strip's symbols; the map and the windows draw their own set.
enum class StripSymbol { Music, Sound, Feedback, Leaderboard, Settings };
inline constexpr int kRoundButtonSize = 64;
engine::Image makeRoundButton(StripSymbol symbol, bool over = false, bool highContrast = false);
// The button's face sheet: up, down and over cells side by side.
engine::Image makeRoundButtonSheet(StripSymbol symbol, bool highContrast = false);
// The red cross laid over a switched-off music or sound button.
engine::Image makeRoundCross(bool highContrast = false);

// The loading spinner: a ring of dots fading around the circle. With high
// contrast the dots are white in black rims, fading by size alone.
inline constexpr int kSpinnerSize = 72;
engine::Image makeSpinner(bool highContrast = false);

// The update view: a dark veil over the design area with a cream panel in
// the middle; with high contrast a black panel in a white rim.
inline constexpr int kUpdatePanelWidth = 360;
inline constexpr int kUpdatePanelHeight = 230;
inline constexpr int kUpdatePanelCentreY = 198;
engine::Image makeUpdateBackground(bool highContrast = false);

}  // namespace duolink::content
