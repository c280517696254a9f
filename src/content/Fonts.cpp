/*
 * Turns drawn glyph sets into the bitmap fonts that ImageText shows. holder() makes three fonts
 * together and keeps them until the language or the contrast setting differs from what they were
 * made for. applyFonts copies their lists into a text, and imageTextTemplate makes nodes with such
 * a text.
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
#include "i18n/Language.h"
#include "settings/Settings.h"
#include "engine/base/Utf8.h"

namespace duolink::content {
namespace {

// Glyph images are drawn at kArtScale pixels per design unit.
constexpr float kGlyphPixelsPerUnit = 100.0f * kArtScale;

engine::Template glyphTemplate(const std::string& fontName, const Glyph& g) {
    std::string name = fontName + "_";
    engine::appendUtf8(name, g.character);
    std::shared_ptr<engine::Texture> texture;
    // A glyph without a picture still gets a template, whose node draws nothing. Skipping it would
    // put the glyph list out of step with the widths.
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

// The two lists run in parallel: entry i of each belongs to the same glyph.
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
    std::string language;
    bool highContrast = false;
    std::string chars;  // the set's characters, as a text's fontMode
    BitmapFont font1;
    BitmapFont font2;
    BitmapFont font3;
};

// The sets hold the characters of the language shown: remade when it
// changes, while texts already made keep the glyphs they hold.
const FontHolder& holder() {
    // The bitmapFont functions return references into this object, and a remake destroys it. Use
    // them at once or copy from them, and do not keep them across a change of language or
    // contrast.
    static std::unique_ptr<FontHolder> fonts;
    const std::string& lang = i18n::language();
    const bool contrast = settings::current().highContrast;
    if (!fonts || fonts->language != lang || fonts->highContrast != contrast) {
        // Signs the base set lacks that values and translations use.
        std::vector<char32_t> extra{U'%', U'-', U'\'', U'(', U')', U'/', U'+', U'"', U';'};
        for (char32_t c : i18n::languageCharacters(lang)) extra.push_back(c);
        std::array<GlyphSet, 3> sets = makeGlyphSets(extra, contrast);
        auto f = std::make_unique<FontHolder>();
        f->language = lang;
        f->highContrast = contrast;
        // Taken from the first set in its own order, so the i-th character here matches entry i of
        // font1's glyphs and widths.
        for (const Glyph& g : sets[0].glyphs) engine::appendUtf8(f->chars, g.character);
        f->font1 = fromGlyphSet(sets[0]);
        f->font2 = fromGlyphSet(sets[1]);
        f->font3 = fromGlyphSet(sets[2]);
        fonts = std::move(f);
    }
    return *fonts;
}

}  // namespace

const BitmapFont& bitmapFont1() { return holder().font1; }

const BitmapFont& bitmapFont2() { return holder().font2; }

const BitmapFont& bitmapFont3() { return holder().font3; }

void applyFonts(Corvane::Core::Fonts::ImageText& text) {
    // Any remake happens in this first call; the later ones find the fonts current, so f1 stays
    // valid and all lists come from one holder.
    const BitmapFont& f1 = bitmapFont1();
    const BitmapFont& f2 = bitmapFont2();
    text.fontList = f1.glyphs;
    text.widthList = f1.widths;
    text.font2List = f2.glyphs;
    text.width2List = f2.widths;
    // Same shapes and advances as font1: only the glyphs differ.
    text.font3List = bitmapFont3().glyphs;
    text.fontWidth = f1.fontWidth;
    text.fontMode = holder().chars;
}

engine::Template imageTextTemplate() {
    return engine::Template("Font", [](engine::Node* parent) {
        engine::Node* n = engine::Node::create("Font", parent);
        // Runs for each instance, so a text gets the fonts of the language shown when it is made,
        // not when the template was.
        applyFonts(*n->addComponent<Corvane::Core::Fonts::ImageText>());
        return n;
    });
}

}  // namespace duolink::content
