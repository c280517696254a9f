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
};

// One glyph image at twice the design scale. Every glyph of a set has the
// same height, with the baseline at the same row, so a glyph sprite shown at
// (image size / 2) design units and centred on its slot lines up with the
// others. `advance` is the font's own advance in design units.
struct Glyph {
    char character = ' ';
    engine::Image image;
    float advance = 0;
};

struct GlyphSet {
    std::string name;           // "font1" or "font2"
    std::vector<Glyph> glyphs;  // kGlyphCount, in kFontChars order
    // Design units: the base width of the layout's width rule (the advance of
    // a typical capital) and the font's line pitch.
    float fontWidth = 0;
    float rowHeight = 0;
};

// Rendered from a rounded bold sans found through fontconfig (Comfortaa Bold,
// else any bold sans, with a log line).
GlyphSet makeGlyphSet(FontStyle style);
// Both sets from one rendering pass: {font1, font2}.
std::array<GlyphSet, 2> makeGlyphSets();

// The font file the glyph sets are drawn from; empty when none is installed.
std::string glyphFontFile();

}  // namespace duolink::content
