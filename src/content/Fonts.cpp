/*
 * Turns the two drawn glyph sets into bitmap fonts and hands them to text objects. Each glyph
 * becomes a template of its own, and its advance goes into a parallel width list. Both fonts are
 * built together on the first request and then stay in one static holder.
 */
#include "content/Fonts.h"

#include <memory>
#include <string>

#include "content/art/Canvas.h"
#include "content/art/GlyphFont.h"
#include "core/fonts/ImageText.h"
#include "engine/io/Image.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"

namespace duolink::content {
namespace {

// Glyph images are drawn at kArtScale pixels per design unit.
constexpr float kGlyphPixelsPerUnit = 100.0f * kArtScale;

// A glyph with an empty image, such as a blank, gets a node without a renderer. It must still have
// a template, or the later glyphs would shift against their widths.
engine::Template glyphTemplate(const std::string& fontName, const Glyph& g) {
    std::string name = fontName + "_" + std::string(1, g.character);
    std::shared_ptr<engine::Texture> texture;
    if (!g.image.empty()) texture = engine::Texture::fromImage(g.image, name);
    return engine::Template(name, [name, texture](engine::Node* parent) {
        engine::Node* n = engine::Node::create(name, parent);
        if (texture) {
            auto* r = n->addComponent<engine::SpriteRenderer>();
            r->pixelsPerUnit = kGlyphPixelsPerUnit;
            r->material().mainTexture = texture;
        }
        return n;
    });
}

// Glyphs and widths are pushed in step, so one index serves both lists; the set's order is kept.
BitmapFont fromGlyphSet(const GlyphSet& set) {
    BitmapFont font;
    font.fontWidth = set.fontWidth;
    for (const Glyph& g : set.glyphs) {
        font.glyphs.push_back(glyphTemplate(set.name, g));
        font.widths.push_back(g.advance);
    }
    return font;
}

struct FontHolder {
    BitmapFont font1;
    BitmapFont font2;
};

// Asking for either font builds both; initialization of a local static runs once, even with
// several threads.
const FontHolder& holder() {
    static const FontHolder fonts = [] {
        std::array<GlyphSet, 2> sets = makeGlyphSets();
        return FontHolder{fromGlyphSet(sets[0]), fromGlyphSet(sets[1])};
    }();
    return fonts;
}

}  // namespace

const BitmapFont& bitmapFont1() { return holder().font1; }

const BitmapFont& bitmapFont2() { return holder().font2; }

void applyFonts(Corvane::Core::Fonts::ImageText& text) {
    const BitmapFont& f1 = bitmapFont1();
    const BitmapFont& f2 = bitmapFont2();
    text.fontList = f1.glyphs;
    text.widthList = f1.widths;
    text.font2List = f2.glyphs;
    text.width2List = f2.widths;
    // There is a single base width for both fonts, and it comes from font1.
    text.fontWidth = f1.fontWidth;
}

engine::Template imageTextTemplate() {
    return engine::Template("Font", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("Font", parent);
        applyFonts(*n->addComponent<Corvane::Core::Fonts::ImageText>());
        return n;
    });
}

}  // namespace duolink::content
