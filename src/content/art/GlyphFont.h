#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Image.h"

namespace duolink::content {

// The bitmap fonts' character set; a glyph's index is its position here.
inline constexpr std::string_view kFontChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789,.!?: ";
inline constexpr int kGlyphCount = 68;
inline constexpr int kBlankGlyph = 67;
static_assert(kFontChars.size() == kGlyphCount);

enum class FontStyle {
    Font1,  // white with a dark outline
    Font2,  // warm yellow to orange with a brown outline
    Font3,  // plain dark brown, for text on the cream panels
};

// One glyph image at twice the design scale. Every glyph of a set has the
// same height, with the baseline at the same row, so a glyph sprite shown at
// (image size / 2) design units and centred on its slot lines up with the
// others. `advance` is the font's own advance in design units.
struct Glyph {
    char32_t character = U' ';
    engine::Image image;
    float advance = 0;
};

struct GlyphSet {
    std::string name;           // "font1", "font2" or "font3"
    // kFontChars in order, then the extra characters asked for.
    std::vector<Glyph> glyphs;
    // Design units: the base width of the layout's width rule (the advance of
    // a typical capital) and the font's line pitch.
    float fontWidth = 0;
    float rowHeight = 0;
};

// Rendered from a rounded bold sans found through fontconfig (Comfortaa Bold,
// else any bold sans, with a log line); a character that font lacks (Chinese)
// comes from the CJK font, on the same baseline.
// With `highContrast` the fills are flat and the outline black (font3:
// black, with no outline).
GlyphSet makeGlyphSet(FontStyle style, const std::vector<char32_t>& extra = {}, bool highContrast = false);
// Every set from one rendering pass: {font1, font2, font3}.
std::array<GlyphSet, 3> makeGlyphSets(const std::vector<char32_t>& extra = {}, bool highContrast = false);

// The font file the glyph sets are drawn from; empty when none is installed.
std::string glyphFontFile();
// A font for the characters the rounded font lacks (Han); empty when none
// is installed.
std::string cjkFontFile();
// The font a whole text is drawn in: the rounded one unless it lacks one
// of the text's characters.
std::string uiFontFileFor(const std::string& text);

}  // namespace duolink::content
