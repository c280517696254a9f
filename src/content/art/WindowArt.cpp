/*
 * Paints window panels, text lines, the tip bubble, the close button, pop-up rows and the banner
 * plate with cairo, and hands the results back as engine::Image. The shape painters scale design
 * sizes by kArtScale, open a Canvas, lay their shapes from back to front and return
 * canvas.image(). Text takes another path: makeTextImage picks the colours, then makePaintedText
 * renders the glyphs as masks and lets cairo paint through them. A highContrast argument swaps
 * gradients and shading for flat contrast colours. The functions share colour constants but no
 * mutable state.
 */
#include "content/art/WindowArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/Canvas.h"
#include "content/art/ContrastLook.h"
#include "content/art/GlyphFont.h"
#include "content/art/TtfFont.h"
#include "engine/base/Log.h"

namespace duolink::content {
namespace {


// The rim and cream pairs are gradient ends shared by the window panel, the pop-up rows and the
// banner; the tip bubble uses the cream pair too. A change here shifts them together.
constexpr Rgb kRimTop{1.0, 0.72, 0.30};
constexpr Rgb kRimBottom{0.85, 0.45, 0.12};
constexpr Rgb kCreamTop{1.0, 0.99, 0.93};
constexpr Rgb kCreamBottom{1.0, 0.93, 0.78};

// A text line as a cairo mask, from the UI font. Null when it cannot render.
cairo_surface_t* textMask(TTF_Font* font, const std::string& text) {
    // A null result covers empty text, a failed render and an empty image alike, so callers test
    // only for null. A non-null surface belongs to the caller, who must destroy it; the SDL
    // surface is freed here once its pixels are in the image.
    if (text.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    engine::Image img = engine::imageFromSurface(s);
    SDL_FreeSurface(s);
    return img.empty() ? nullptr : cairoFromImage(img);
}

}  // namespace

engine::Image makeVeil() {
    engine::Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Every pixel gets the same value, so stretching the square cannot show a pattern.
            // Alpha 150 of 255 is about 59 percent cover.
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 12, p[1] = 28, p[2] = 26, p[3] = 150;
        }
    return img;
}

namespace {

// The high contrast panel: the same outline and ribbon place, flat.
engine::Image contrastPanel(int w, int h, int titleBand, Ribbon ribbon) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // Cairo centres a stroke on its path, so the path is inset by half the line width to keep the
    // rim's outer edge at the margin. At scale 2 the line is 6 px and the path starts at 9, which
    // puts the outer edge at 6. The extra 8 px off the height match the room the normal panel
    // leaves for its shadow, so both looks fill the same rectangle.
    const double m = 6, r = 34, line = 3 * kArtScale;
    roundedRect(cr, m + line / 2, m + line / 2, w - 2 * m - line, h - 2 * m - 8 - line, r);
    source(cr, kContrastBody);
    cairo_fill_preserve(cr);
    source(cr, kContrastInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    if (titleBand > 0) {
        // The same ribbon width as in makeWindowPanel; keep the two in step, or the ribbon changes
        // size when high contrast is switched.
        const double bh = titleBand * kArtScale, bw = std::min<double>(w * 0.72, w - 40);
        const double bx = (w - bw) / 2, by = std::max(0.0, m - 2) + line / 2;
        roundedRect(cr, bx, by, bw, bh - line, (bh - line) * 0.4);
        source(cr, kContrastBody);
        cairo_fill_preserve(cr);
        source(cr, ribbon == Ribbon::Amber ? kContrastAccent : kContrastInk);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    }
    return canvas.image();
}

}  // namespace

// Sizes below 32 design units are raised to 32, which also keeps the ribbon's w - 40 above zero.
// Layers go down back to front, each covering most of the one before, so the order of the fills
// decides what stays visible. A titleBand of zero or less leaves the ribbon out.
engine::Image makeWindowPanel(int designWidth, int designHeight, int titleBand, Ribbon ribbon, bool highContrast) {
    const int w = std::max(32, designWidth) * kArtScale, h = std::max(32, designHeight) * kArtScale;
    if (highContrast) return contrastPanel(w, h, titleBand, ribbon);
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The body is 8 px shorter than the margins allow. The shadow is the same shape moved down 8
    // and the lip moved down 4, so the shadow ends exactly at the lower margin and 4 px of each
    // show below the rim.
    const double m = 6, r = 34, rim = 14;
    // Drop shadow, wood rim with a darker lip, cream face.
    roundedRect(cr, m, m + 8, w - 2 * m, h - 2 * m - 8, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundedRect(cr, m, m + 4, w - 2 * m, h - 2 * m - 8, r);
    cairo_set_source_rgb(cr, 0.62, 0.30, 0.08);
    cairo_fill(cr);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 8, r);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, h);
    stop(wood, 0, kRimTop);
    stop(wood, 1, kRimBottom);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    // A light bevel line along the rim's top.
    roundedRect(cr, m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 14, r - 3);
    cairo_set_source_rgba(cr, 1, 0.92, 0.7, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The face is inset by the rim on all sides, and its height gives up the same 8 px as the
    // body, so the wood is 14 px thick at the bottom too.
    const double fx = m + rim, fy = m + rim, fw = w - 2 * (m + rim), fh = h - 2 * (m + rim) - 8;
    // The radius shrinks by only 0.6 of the rim, to 25.6 instead of the concentric 20, which makes
    // the wood slightly thicker at the corners than along the sides.
    roundedRect(cr, fx, fy, fw, fh, r - rim * 0.6);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    stop(face, 0, kCreamTop);
    stop(face, 1, kCreamBottom);
    cairo_set_source(cr, face);
    // Preserving the path lets the stroke below trace the same outline; a plain cairo_fill would
    // clear it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_source_rgba(cr, 0.6, 0.32, 0.08, 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (titleBand > 0) {
        // A ribbon across the top edge, overhanging the frame a little.
        const double bh = titleBand * kArtScale, bw = std::min<double>(w * 0.72, w - 40);
        const double bx = (w - bw) / 2, by = std::max(0.0, m - 2);
        roundedRect(cr, bx, by + 5, bw, bh, bh * 0.4);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
        roundedRect(cr, bx, by, bw, bh, bh * 0.4);
        cairo_pattern_t* band = cairo_pattern_create_linear(0, by, 0, by + bh);
        const bool amber = ribbon == Ribbon::Amber;
        stop(band, 0, amber ? Rgb{1.0, 0.80, 0.38} : Rgb{0.56, 0.82, 0.40});
        stop(band, 0.5, amber ? Rgb{0.96, 0.60, 0.14} : Rgb{0.30, 0.66, 0.22});
        stop(band, 1, amber ? Rgb{0.82, 0.44, 0.06} : Rgb{0.20, 0.50, 0.14});
        cairo_set_source(cr, band);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(band);
        if (amber)
            cairo_set_source_rgb(cr, 0.55, 0.28, 0.04);
        else
            cairo_set_source_rgb(cr, 0.14, 0.36, 0.10);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // A translucent white strip over the upper part of the band gives the gloss. It must come
        // after the fill and the stroke or they would cover it.
        roundedRect(cr, bx + 10, by + 5, bw - 20, bh * 0.38, bh * 0.2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
    }
    return canvas.image();
}

engine::Image makeTextImage(const std::string& text, int designSize, TextLook look, bool highContrast) {
    // High contrast ignores the look except for Gold, so Brown and White come out the same.
    if (highContrast)
        return makePaintedText(text, designSize, look == TextLook::Gold ? kContrastYellowText : kContrastWhiteText);
    switch (look) {
        case TextLook::Brown:
            // The two trailing zeros switch off outline and shadow, so the black outline colour is
            // never painted. The other looks omit these fields and take the defaults of TextPaint.
            return makePaintedText(text, designSize, {{0.48f, 0.27f, 0.10f}, {0.36f, 0.20f, 0.07f}, {0, 0, 0}, 0, 0});
        case TextLook::Gold:
            return makePaintedText(text, designSize, {{1, 0.94f, 0.42f}, {1.0f, 0.55f, 0.10f}, {0.40f, 0.18f, 0.04f}});
        case TextLook::White:
        default:
            return makePaintedText(text, designSize, {{1, 1, 1}, {0.86f, 0.92f, 1.0f}, {0.16f, 0.14f, 0.30f}});
    }
}

// Builds the line from two renders of the same text, one plain and one outlined, used as masks:
// shadow first, then outline, then the gradient fill on top. Returns an empty image when a font
// does not load or the plain render fails, so callers must cope with an image without pixels.
engine::Image makePaintedText(const std::string& text, int designSize, const TextPaint& paint) {
    // For designSize 20 at scale 2, px is 40; the default outline of one twelfth gives 3 px and
    // the shadow drops 40 / 16 = 2 px. The canvas is then 6 px wider and 8 px taller than the
    // plain text.
    const int px = std::max(8, designSize) * kArtScale;
    const int outlinePx = paint.outlineWidth > 0 ? std::max(2, static_cast<int>(px * paint.outlineWidth)) : 0;
    const std::string path = uiFontFileFor(text);
    // The outline width is a setting of the font object, so the plain and the outlined render each
    // get their own.
    TtfFont fill(path, px);
    TtfFont edge(path, px);
    if (!fill || !edge) {
        engine::Log::warn("art: no UI font for \"", text, "\"");
        return {};
    }
    // Both fonts need the same hinting: if only one snapped its glyphs to the pixel grid, fill and
    // outline would drift apart along the line.
    TTF_SetFontHinting(fill.get(), TTF_HINTING_NONE);
    TTF_SetFontHinting(edge.get(), TTF_HINTING_NONE);
    TTF_SetFontOutline(edge.get(), outlinePx);
    cairo_surface_t* body = textMask(fill.get(), text);
    if (!body) return {};
    cairo_surface_t* rim = outlinePx ? textMask(edge.get(), text) : nullptr;
    const int shadow = paint.shadowAlpha > 0 ? std::max(2, px / 16) : 0;
    const int bw = cairo_image_surface_get_width(body), bh = cairo_image_surface_get_height(body);
    const int w = bw + 2 * outlinePx, h = bh + 2 * outlinePx + shadow;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // When there is no outline, or its render failed, the shadow is cast by the body instead. The
    // body sits outlinePx inside the canvas while the outlined render starts at its corner, hence
    // the two offsets.
    cairo_surface_t* shape = rim ? rim : body;
    const int shapeAt = rim ? 0 : outlinePx;
    if (shadow) {
        cairo_set_source_rgba(cr, paint.outline[0] * 0.6, paint.outline[1] * 0.6, paint.outline[2] * 0.6,
                              paint.shadowAlpha);
        cairo_mask_surface(cr, shape, shapeAt, shapeAt + shadow);
    }
    if (rim) {
        cairo_set_source_rgb(cr, paint.outline[0], paint.outline[1], paint.outline[2]);
        cairo_mask_surface(cr, rim, 0, 0);
    }
    // The fade runs over the middle of the line box, since its top and bottom are largely space
    // for ascenders and descenders. With bh 40 and outlinePx 3 it goes from y 13 to y 35; beyond
    // these ends cairo continues the end colours.
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, outlinePx + bh * 0.25, 0, outlinePx + bh * 0.8);
    cairo_pattern_add_color_stop_rgb(grad, 0, paint.top[0], paint.top[1], paint.top[2]);
    cairo_pattern_add_color_stop_rgb(grad, 1, paint.bottom[0], paint.bottom[1], paint.bottom[2]);
    cairo_set_source(cr, grad);
    cairo_mask_surface(cr, body, outlinePx, outlinePx);
    cairo_pattern_destroy(grad);
    // The masks may go only now, after the last cairo_mask_surface that reads them.
    cairo_surface_destroy(body);
    if (rim) cairo_surface_destroy(rim);
    return canvas.image();
}

}  // namespace duolink::content

namespace duolink::content {

// Paints one whole bubble and cuts it up, so rim, gradient and shadow meet exactly where
// neighbouring slices touch.
std::array<engine::Image, 9> makeTipBubbleSlices(bool highContrast) {
    // At scale 2 the corners end 3 + 22 = 25 px in from the sides, within the 50 px outer columns
    // and the 34 px top row. The lower corners start at y 69, below the bottom row's start at 60.
    // A larger radius or margin must keep the curves out of the middle slices.
    constexpr int cols[3] = {25, 10, 25}, rows[3] = {17, 13, 21};
    const int w = (cols[0] + cols[1] + cols[2]) * kArtScale, h = (rows[0] + rows[1] + rows[2]) * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double m = 3, r = 22, shadow = 8;
    roundedRect(cr, m, m + shadow, w - 2 * m, h - 2 * m - shadow, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - shadow, r);
    if (highContrast) {
        source(cr, kContrastBody);
    } else {
        cairo_pattern_t* face = cairo_pattern_create_linear(0, m, 0, h - m - shadow);
        stop(face, 0, kCreamTop);
        stop(face, 1, kCreamBottom);
        cairo_set_source(cr, face);
        // The context holds its own reference to the pattern, so it can be released before the
        // fill that uses it.
        cairo_pattern_destroy(face);
    }
    cairo_fill_preserve(cr);
    if (highContrast)
        source(cr, kContrastInk);
    else
        cairo_set_source_rgb(cr, 0.62, 0.34, 0.10);
    // Half of the stroke lies outside the path: 3 px in high contrast, which just uses up the
    // margin m. A wider line would be clipped at the canvas edge.
    cairo_set_line_width(cr, highContrast ? 6 : 4);
    cairo_stroke(cr);
    const engine::Image whole = canvas.image();
    std::array<engine::Image, 9> out;
    int y0 = 0;
    for (int ry = 0; ry < 3; ++ry) {
        int x0 = 0;
        for (int cx = 0; cx < 3; ++cx) {
            engine::Image& s = out[static_cast<size_t>(ry * 3 + cx)];
            s = engine::Image(cols[cx] * kArtScale, rows[ry] * kArtScale);
            // Slices are narrower than the whole, so pixels are copied row by row, four bytes
            // each. The centre slice, index 4, takes 20 x 26 px starting at x 50, y 34.
            for (int y = 0; y < s.height; ++y)
                std::copy_n(whole.pixel(x0, y0 + y), static_cast<size_t>(s.width) * 4, s.pixel(0, y));
            x0 += cols[cx] * kArtScale;
        }
        y0 += rows[ry] * kArtScale;
    }
    return out;
}

engine::Image makeCloseButton(bool highContrast) {
    const int size = 40 * kArtScale;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // The radius leaves 5 design px free around the disc. At scale 2 the shadow reaches y 73 and
    // the rim y 72 of the 80 px box, so neither is cut off.
    const double c = size / 2.0, r = 15.0 * kArtScale;
    cairo_arc(cr, c, c + 3, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    // This colour backs the cross in both looks, but rims the disc only in the normal one. In high
    // contrast the rim is kContrastInk, as a body-coloured rim would vanish against the disc.
    const Rgb edge = highContrast ? kContrastBody : Rgb{0.50, 0.25, 0.06};
    if (highContrast) {
        source(cr, kContrastBody);
    } else {
        cairo_pattern_t* disc = cairo_pattern_create_linear(0, c - r, 0, c + r);
        stop(disc, 0, Rgb{1.0, 0.78, 0.32});
        stop(disc, 1, Rgb{0.90, 0.50, 0.12});
        cairo_set_source(cr, disc);
        cairo_pattern_destroy(disc);
    }
    cairo_fill_preserve(cr);
    source(cr, highContrast ? kContrastInk : edge);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const double k = r * 0.42;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross is stroked twice, 11 px in the edge colour and then 7 px in white, which leaves a
    // 2 px border around the white bars.
    for (double lw : {11.0, 7.0}) {
        cairo_move_to(cr, c - k, c - k);
        cairo_line_to(cr, c + k, c + k);
        cairo_move_to(cr, c + k, c - k);
        cairo_line_to(cr, c - k, c + k);
        if (lw > 8)
            source(cr, edge);
        else
            cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    return canvas.image();
}

}  // namespace duolink::content

namespace duolink::content {

engine::Image makePopupRow(int designHeight, RowPart part, bool highContrast) {
    const int w = 220 * kArtScale, h = std::max(4, designHeight) * kArtScale;
    // Drawn as the matching band of a tall panel, so the rows join cleanly.
    const double rim = 12, r = 30;
    // An open end is pushed 70 px past the canvas, more than the 30 px radius, so its rounding is
    // clipped away and only straight sides remain. An 80 px middle row is drawn as a shape from
    // -70 to 150. Top and bottom rows need about 18 design px of height to show the face's corner
    // whole.
    const double top = part == RowPart::Top ? 0 : -2.0 * r - 10;
    const double bottom = part == RowPart::Bottom ? h : h + 2.0 * r + 10;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    if (highContrast) {
        // The white rim down both sides, a black face between.
        const double line = 3 * kArtScale;
        roundedRect(cr, line / 2, top + line / 2, w - line, bottom - top - line, r);
        source(cr, kContrastBody);
        cairo_fill_preserve(cr);
        source(cr, kContrastInk);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        return canvas.image();
    }
    roundedRect(cr, 0, top, w, bottom - top, r);
    // The wood shading runs across the row, not down it, because a vertical gradient would start
    // afresh in each row and show a seam at every join.
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, w, 0);
    stop(wood, 0, kRimBottom);
    stop(wood, 0.5, kRimTop);
    stop(wood, 1, kRimBottom);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    roundedRect(cr, rim, top + rim, w - 2 * rim, bottom - top - 2 * rim, r - rim * 0.6);
    // The face is one flat colour for the same reason: the midpoint of the two creams, about 1.0,
    // 0.96, 0.855.
    cairo_set_source_rgb(cr, kCreamTop.r * 0.5 + kCreamBottom.r * 0.5, kCreamTop.g * 0.5 + kCreamBottom.g * 0.5,
                         kCreamTop.b * 0.5 + kCreamBottom.b * 0.5);
    cairo_fill(cr);
    return canvas.image();
}

}  // namespace duolink::content

namespace duolink::content {

engine::Image makeBannerFrame(bool highContrast) {
    const int w = kBannerWidth * kArtScale, h = kBannerHeight * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double m = 3, r = h * 0.4;
    if (highContrast) {
        // No shadow and no well: a black face in a white rim.
        const double rim = 5;
        roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 4, r);
        source(cr, kContrastInk);
        cairo_fill(cr);
        // Inset and radius both shrink by the rim, so the corners stay concentric and the white
        // edge is 5 px thick all the way round.
        roundedRect(cr, m + rim, m + rim, w - 2 * (m + rim), h - 2 * (m + rim) - 4, r - rim);
        source(cr, kContrastBody);
        cairo_fill(cr);
        return canvas.image();
    }
    roundedRect(cr, m, m + 4, w - 2 * m, h - 2 * m - 4, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_fill(cr);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 4, r);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, h);
    stop(wood, 0, kRimTop);
    stop(wood, 1, kRimBottom);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    const double in = 7;
    roundedRect(cr, m + in, m + in, w - 2 * (m + in), h - 2 * (m + in) - 4, r - in);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, m + in, 0, h - m - in);
    stop(face, 0, kCreamTop);
    stop(face, 1, kCreamBottom);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // The icon's well, under the 44 px icon centred 62 px left of the middle.
    const double cx = w / 2.0 - 62 * kArtScale, cy = (h - 4) / 2.0;
    cairo_arc(cr, cx, cy, 25 * kArtScale, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.62, 0.34, 0.10, 0.25);
    cairo_fill(cr);
    return canvas.image();
}

}  // namespace duolink::content
