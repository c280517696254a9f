#pragma once

#include "content/art/Canvas.h"
#include "content/art/WindowArt.h"

namespace duolink::content {

// The high contrast look the plates share: a near-black body, a white rim
// and white symbols, each far above 7:1 against the others and against the
// dark backdrop; yellow marks the pointed-at state and warnings.
inline constexpr Rgb kContrastBody{0.03, 0.03, 0.03};
inline constexpr Rgb kContrastInk{1, 1, 1};
inline constexpr Rgb kContrastAccent{1, 0.88, 0.15};
// The text paints on dark plates: flat fills on a black outline.
inline constexpr TextPaint kContrastWhiteText{{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 1.0f / 12, 0};
inline constexpr TextPaint kContrastYellowText{{1, 0.88f, 0.15f}, {1, 0.88f, 0.15f}, {0, 0, 0}, 1.0f / 12, 0};

}  // namespace duolink::content
