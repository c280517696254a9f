#pragma once

#include "engine/io/Image.h"

namespace duolink::content {

// The stage backdrop over the whole 800 x 480 design area, at one pixel per
// design unit (a soft picture needs no more): a meadow-green gradient with a
// faint lattice and a light pool behind the board.
inline constexpr int kBackdropWidth = 800;
inline constexpr int kBackdropHeight = 480;
engine::Image makeStageBackdrop();
// The backdrop for high contrast (of the stage, the pages): one flat,
// nearly black tone, so light tiles, rims and texts stand out from it at
// 7:1 and more. Pixel size.
engine::Image makeContrastBackdrop(int width = kBackdropWidth, int height = kBackdropHeight);

// A plus sign in the warm colours of font2, `designSize` square at twice the
// scale; the bitmap fonts have no "+" glyph. With high contrast it is the
// score's flat yellow on a black outline.
engine::Image makePlusSign(int designSize, bool highContrast = false);

}  // namespace duolink::content
