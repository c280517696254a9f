#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/io/Image.h"

namespace duolink::content {

// Window art, drawn at twice the design resolution in the palette of the
// tiles and buttons: cream faces, warm wood frames, dark-brown text.

// The dim veil behind a modal window: a small dark translucent square that
// the window stretches over the whole screen.
engine::Image makeVeil();

// The title ribbon's accent: green for go/play/next, amber for warnings.
enum class Ribbon { Green, Amber };

// A framed window panel: wood rim, cream face and, when `titleBand` is
// above zero, a ribbon band of that design height across the top.
// With `highContrast`: a black panel with a white rim, the ribbon black with
// a white (amber: yellow) rim.
engine::Image makeWindowPanel(int designWidth, int designHeight, int titleBand, Ribbon ribbon = Ribbon::Green,
                              bool highContrast = false);

// How a line of UI text is coloured.
enum class TextLook {
    Brown,       // dark brown on cream
    White,       // white with a dark outline, for the backdrop and ribbons
    Gold,        // warm yellow with a brown outline
};

// One line of text in the UI font at `designSize` px, tightly cropped with
// room for its outline. Empty when no font is installed.
// With `highContrast` every look is a flat white (gold: yellow) fill on a
// black outline, for the dark plates.
engine::Image makeTextImage(const std::string& text, int designSize, TextLook look, bool highContrast = false);

// The colours of painted text: a vertical fill gradient, an outline (width
// as a fraction of the pixel size, 0 for none) and a drop shadow.
struct TextPaint {
    float top[3];
    float bottom[3];
    float outline[3];
    float outlineWidth = 1.0f / 12;
    float shadowAlpha = 0.45f;
};
engine::Image makePaintedText(const std::string& text, int designSize, const TextPaint& paint);

}  // namespace duolink::content

namespace duolink::content {

// The tip bubble: one cream bubble with a brown rim cut into nine slices,
// rows top to bottom, each left, centre, right. Slice sizes in design px
// are columns 25, 10, 25 and rows 17, 13, 21; the bottom row keeps room for
// the bubble's shadow.
std::array<engine::Image, 9> makeTipBubbleSlices(bool highContrast = false);

// A round close button in a 40 x 40 design-px box: amber disc, brown rim,
// white cross.
engine::Image makeCloseButton(bool highContrast = false);

}  // namespace duolink::content

namespace duolink::content {

// One row background of the composite pop-up, 220 design px wide: the top
// row carries the rim's rounded top, the bottom row its rounded foot, the
// others only its sides, so stacked rows read as one framed panel.
enum class RowPart { Top, Middle, Bottom };
engine::Image makePopupRow(int designHeight, RowPart part, bool highContrast = false);

}  // namespace duolink::content

namespace duolink::content {

// The cross-promotion banner's plate, 190 x 56 design px: a cream plate
// with a wood rim and a round well for the icon at the left; the ticker
// runs over the rest. With high contrast a black face in a white rim.
inline constexpr int kBannerWidth = 190;
inline constexpr int kBannerHeight = 56;
engine::Image makeBannerFrame(bool highContrast = false);

}  // namespace duolink::content
