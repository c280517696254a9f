/*
 * Rasterises the bitmap fonts with SDL_ttf, colours them with cairo, and picks the font files that
 * text is drawn from. The work has two passes: renderMasks turns characters into a letter shape
 * and a grown outline shape, and colour paints those shapes into finished cells for one style.
 * Since the shapes hold no colour of their own, makeGlyphSets rasterises once and colours three
 * times. A set is built even when no font opens; its glyphs then carry their characters but no
 * pictures, and its metrics are zero.
 */
#include "content/art/GlyphFont.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/art/Canvas.h"
#include "content/art/FontLookup.h"
#include "content/art/TtfFont.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "i18n/LineBreak.h"

namespace duolink::content {
namespace {

// These three are art pixels: at kArtScale 2 an outline of 3 shows as 1.5 design units.
constexpr int kPixelSize = 44;
constexpr int kOutline = 3;
constexpr int kShadow = 3;

// Channels run from 0 to 1. The fill is graded from top to bottom; outline also tints the shadow,
// and in a plain scheme it is the colour of the light edge.
struct Scheme {
    double top[3], bottom[3], outline[3], shadowAlpha;
    // No outline: the shadow is a light edge under the letters instead.
    bool plain = false;
};

constexpr Scheme kFont1{{1, 1, 1}, {0.86, 0.92, 1.0}, {0.16, 0.14, 0.30}, 0.45};
constexpr Scheme kFont2{{1, 0.94, 0.42}, {1.0, 0.55, 0.10}, {0.40, 0.18, 0.04}, 0.40};
// High contrast: flat fills on a black outline, far above 7:1 whatever
// the text sits on, since the outline is what the fill meets.
constexpr Scheme kContrastFont1{{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0.6};
constexpr Scheme kContrastFont2{{1, 0.88, 0.15}, {1, 0.88, 0.15}, {0, 0, 0}, 0.6};
// Dark brown on cream, engraved by a light edge below; high contrast turns
// the panels black, so the letters are white on them.
constexpr Scheme kFont3{{0.42, 0.24, 0.09}, {0.30, 0.16, 0.05}, {1, 1, 1}, 0.55, true};
// Zero alpha makes the edge pass paint nothing, which leaves flat white letters.
constexpr Scheme kContrastFont3{{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0, true};

const Scheme& schemeOf(FontStyle style, bool highContrast) {
    switch (style) {
        case FontStyle::Font2:
            return highContrast ? kContrastFont2 : kFont2;
        case FontStyle::Font3:
            return highContrast ? kContrastFont3 : kFont3;
        case FontStyle::Font1:
            break;
    }
    return highContrast ? kContrastFont1 : kFont1;
}

const char* setName(FontStyle style) {
    switch (style) {
        case FontStyle::Font2:
            return "font2";
        case FontStyle::Font3:
            return "font3";
        case FontStyle::Font1:
            break;
    }
    return "font1";
}

// A glyph as a cairo mask (only its alpha counts). Null when nothing renders.
cairo_surface_t* glyphMask(TTF_Font* font, char32_t c) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    engine::Image img = engine::imageFromSurface(s);
    SDL_FreeSurface(s);
    if (img.empty()) return nullptr;
    // The new surface belongs to the caller; renderMasks stores it in a GlyphMasks entry, whose
    // owner destroys it.
    return cairoFromImage(img);
}

}  // namespace

std::string glyphFontFile() {
    bool exact = false;
    std::string path = findFontFile("Comfortaa", FC_WEIGHT_BOLD, &exact);
    // Fontconfig offers its nearest match even for a family that is missing, so a path alone
    // proves nothing; exact does.
    if (exact) return path;
    engine::Log::info("fonts: Comfortaa is not installed; the bitmap fonts use another bold sans");
    return findFontFile("sans-serif", FC_WEIGHT_BOLD);
}

std::string cjkFontFile() {
    // Searched once per run, at the first call. The result is kept even when empty, so a font
    // installed later goes unnoticed until a restart, and the log line appears only once.
    static const std::string path = [] {
        bool exact = false;
        for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"}) {
            std::string p = findFontFile(family, FC_WEIGHT_BOLD, &exact);
            if (exact) return p;
        }
        engine::Log::info("fonts: no CJK font is installed; Chinese text will not show");
        return std::string();
    }();
    return path;
}

// One font serves the whole text: a single character that breaksAnywhere accepts moves all of it
// to the CJK font, so the face doesn't change midway. Without a CJK font the rounded one is used
// after all.
std::string uiFontFileFor(const std::string& text) {
    bool plain = true;
    for (char32_t c : engine::decodeUtf8(text))
        if (i18n::breaksAnywhere(c)) plain = false;
    if (plain) return glyphFontFile();
    const std::string cjk = cjkFontFile();
    return cjk.empty() ? glyphFontFile() : cjk;
}

namespace {

// The white shapes of every glyph, once, for colouring in any scheme.
struct GlyphMasks {
    // The surfaces are owned by GlyphMasks, which can't be copied because two owners would destroy
    // them twice. Both stay null for a space, and either may be null when rendering failed.
    struct Entry {
        cairo_surface_t* body = nullptr;
        cairo_surface_t* edge = nullptr;
        int advance = 0;
        int dy = 0;  // down to the main font's baseline
    };
    std::vector<char32_t> chars;
    std::vector<Entry> entries;
    int cellHeight = 0;
    int ascent = 0;
    float rowHeight = 0;
    float fontWidth = 0;

    GlyphMasks() = default;
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;
    ~GlyphMasks() {
        for (Entry& e : entries) {
            if (e.body) cairo_surface_destroy(e.body);
            if (e.edge) cairo_surface_destroy(e.edge);
        }
    }
};

// Returns false with masks still empty when no font opens. colour handles empty masks, so its
// callers don't test the result.
bool renderMasks(GlyphMasks& masks, const std::vector<char32_t>& extra) {
    const std::string path = glyphFontFile();
    TtfFont fill(path, kPixelSize);
    TtfFont outline(path, kPixelSize);
    if (!fill || !outline) {
        engine::Log::warn("fonts: no font for the bitmap fonts; text will not show");
        return false;
    }
    // Hinting buys nothing at this size and costs most of the time.
    TTF_SetFontHinting(fill.get(), TTF_HINTING_NONE);
    TTF_SetFontHinting(outline.get(), TTF_HINTING_NONE);
    TTF_SetFontOutline(outline.get(), kOutline);
    // The outline adds kOutline above and below, and the shadow hangs kShadow lower: a font height
    // of 50 gives a cell of 50 + 6 + 3 = 59. Only the main font counts, so CJK glyphs get the same
    // cells.
    masks.cellHeight = TTF_FontHeight(fill.get()) + 2 * kOutline + kShadow;
    masks.ascent = TTF_FontAscent(fill.get());
    masks.rowHeight = static_cast<float>(TTF_FontLineSkip(fill.get())) / kArtScale;
    masks.chars.assign(kFontChars.begin(), kFontChars.end());
    // Skips extras that are already in the base set. The test for 0x80 is needed because the cast
    // keeps only the low byte: U+4E41 would become 0x41, pass for 'A' and be dropped.
    for (char32_t c : extra)
        if (kFontChars.find(static_cast<char>(c)) == std::string_view::npos || c >= 0x80) masks.chars.push_back(c);
    masks.entries.resize(masks.chars.size());
    // Opened only when a character needs it.
    std::unique_ptr<TtfFont> cjkFill, cjkOutline;
    // Opens both CJK faces at the first call and tells whether they are usable. After a failed
    // open the invalid objects stay in place, so later calls skip this block and return false
    // without trying again.
    auto cjk = [&]() -> bool {
        if (!cjkFill) {
            const std::string p = cjkFontFile();
            if (p.empty()) return false;
            cjkFill = std::make_unique<TtfFont>(p, kPixelSize);
            cjkOutline = std::make_unique<TtfFont>(p, kPixelSize);
            if (!*cjkFill || !*cjkOutline) return false;
            TTF_SetFontHinting(cjkFill->get(), TTF_HINTING_NONE);
            TTF_SetFontHinting(cjkOutline->get(), TTF_HINTING_NONE);
            // Fill and outline need the same style, or the edge would not follow the letter.
            TTF_SetFontStyle(cjkFill->get(), TTF_STYLE_BOLD);
            TTF_SetFontStyle(cjkOutline->get(), TTF_STYLE_BOLD);
            TTF_SetFontOutline(cjkOutline->get(), kOutline);
        }
        return *cjkFill && *cjkOutline;
    };
    double capitals = 0;
    int capitalCount = 0;
    for (size_t i = 0; i < masks.chars.size(); ++i) {
        const char32_t c = masks.chars[i];
        GlyphMasks::Entry& e = masks.entries[i];
        TTF_Font* body = fill.get();
        TTF_Font* edge = outline.get();
        // The main font is asked first, so an extra character it does have keeps the rounded look.
        // ASCII never leaves the main font.
        if (c >= 0x80 && !TTF_GlyphIsProvided32(body, static_cast<Uint32>(c)) && cjk()) {
            body = cjkFill->get();
            edge = cjkOutline->get();
            // With ascents of 40 here and 44 in the CJK font, dy is -4: the glyph is drawn 4
            // pixels higher and both baselines meet.
            e.dy = masks.ascent - TTF_FontAscent(body);
        }
        if (TTF_GlyphMetrics32(body, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &e.advance) != 0)
            engine::Log::warn("fonts: no metrics for U+", static_cast<unsigned>(c));
        // I, J, M and W are left out as unusually narrow or wide, so the mean of the other 22
        // stands for a typical capital.
        if (c >= 'A' && c <= 'Z' && std::string_view("IJMW").find(static_cast<char>(c)) == std::string_view::npos) {
            capitals += e.advance;
            ++capitalCount;
        }
        // A space needs its advance but has no shape to render.
        if (c == ' ') continue;
        e.body = glyphMask(body, c);
        e.edge = glyphMask(edge, c);
        if (!e.body || !e.edge) engine::Log::warn("fonts: cannot render U+", static_cast<unsigned>(c), ": ", TTF_GetError());
    }
    // The mean advance in whole design units: 29 art pixels make 14.5, which rounds to 15.
    masks.fontWidth = capitalCount ? std::round(static_cast<float>(capitals / capitalCount) / kArtScale) : 0;
    return true;
}

GlyphSet colour(const GlyphMasks& masks, FontStyle style, bool highContrast) {
    GlyphSet set;
    set.name = setName(style);
    // Without masks the set still gets its kGlyphCount characters, read from kFontChars below, so
    // indices into it stay valid; the extras are missing then.
    set.glyphs.resize(masks.chars.empty() ? static_cast<size_t>(kGlyphCount) : masks.chars.size());
    set.fontWidth = masks.fontWidth;
    set.rowHeight = masks.rowHeight;
    const Scheme& sc = schemeOf(style, highContrast);
    for (size_t i = 0; i < set.glyphs.size(); ++i) {
        Glyph& g = set.glyphs[i];
        g.character = i < kFontChars.size() ? static_cast<char32_t>(kFontChars[i]) : masks.chars[i];
        if (masks.entries.empty()) continue;
        const GlyphMasks::Entry& e = masks.entries[i];
        g.advance = static_cast<float>(e.advance) / kArtScale;
        // The outline shape is the widest layer, so it sets the width. Without one, the advance
        // and both outline margins do: a space advancing 12 pixels gets a transparent picture 18
        // wide.
        const int w = e.edge ? cairo_image_surface_get_width(e.edge) : e.advance + 2 * kOutline;
        Canvas canvas(std::max(1, w), masks.cellHeight);
        cairo_t* cr = canvas.cr();
        if (e.edge && e.body && sc.plain) {
            // Where the outlined faces have their fill, so that a text lines
            // up the same in any face.
            cairo_set_source_rgba(cr, sc.outline[0], sc.outline[1], sc.outline[2], sc.shadowAlpha);
            cairo_mask_surface(cr, e.body, kOutline, kOutline + 2 + e.dy);
        } else if (e.edge && e.body) {
            // Layers go from back to front: the shadow in a darker outline colour, the outline
            // over it, and the fill last, set in by kOutline because the outline shape starts that
            // much further out.
            cairo_set_source_rgba(cr, sc.outline[0] * 0.6, sc.outline[1] * 0.6, sc.outline[2] * 0.6,
                                  sc.shadowAlpha);
            cairo_mask_surface(cr, e.edge, 0, kShadow + e.dy);
            cairo_set_source_rgb(cr, sc.outline[0], sc.outline[1], sc.outline[2]);
            cairo_mask_surface(cr, e.edge, 0, e.dy);
        }
        if (e.edge && e.body) {
            // Fill graded from the upper part of the capitals to the baseline.
            const double top = kOutline + masks.ascent * 0.25, bottom = kOutline + masks.ascent;
            // The rows are the cell's, not the glyph's: an ascent of 40 grades from row 13 to row
            // 43, for CJK glyphs too. Beyond the ends cairo keeps the end colours, so descenders
            // have the bottom one.
            cairo_pattern_t* grad = cairo_pattern_create_linear(0, top, 0, bottom);
            cairo_pattern_add_color_stop_rgb(grad, 0, sc.top[0], sc.top[1], sc.top[2]);
            cairo_pattern_add_color_stop_rgb(grad, 1, sc.bottom[0], sc.bottom[1], sc.bottom[2]);
            cairo_set_source(cr, grad);
            cairo_mask_surface(cr, e.body, kOutline, kOutline + e.dy);
            cairo_pattern_destroy(grad);
        }
        g.image = canvas.image();
    }
    return set;
}

}  // namespace

GlyphSet makeGlyphSet(FontStyle style, const std::vector<char32_t>& extra, bool highContrast) {
    GlyphMasks masks;
    renderMasks(masks, extra);
    return colour(masks, style, highContrast);
}

std::array<GlyphSet, 3> makeGlyphSets(const std::vector<char32_t>& extra, bool highContrast) {
    GlyphMasks masks;
    renderMasks(masks, extra);
    return {colour(masks, FontStyle::Font1, highContrast), colour(masks, FontStyle::Font2, highContrast),
            colour(masks, FontStyle::Font3, highContrast)};
}

}  // namespace duolink::content
