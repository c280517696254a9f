#pragma once

#include <vector>

#include "engine/scene/Template.h"

namespace Corvane::Core::Fonts {
class ImageText;
}

namespace duolink::content {

// One bitmap font as the text objects use it: a glyph template and a width
// per character of the character set.
struct BitmapFont {
    std::vector<engine::Template> glyphs;
    std::vector<float> widths;
    float fontWidth = 0;
};

// "font1", "font2" and "font3", rendered and turned into textures on first
// use and shared by every text from then on.
const BitmapFont& bitmapFont1();
const BitmapFont& bitmapFont2();
const BitmapFont& bitmapFont3();

// Gives a text object the glyphs and widths of the fonts and font1's base
// width, as the stage's text template does.
void applyFonts(Corvane::Core::Fonts::ImageText& text);

// The stage's "Font" template: a node with an ImageText set up by
// applyFonts.
engine::Template imageTextTemplate();

}  // namespace duolink::content
