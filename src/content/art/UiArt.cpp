/*
 * Paints interface pictures in code and returns them as images: a spark burst, buttons, a panel, a
 * tab mark and a line texture. The cairo pieces make a Canvas of their own, sized in design units
 * times kArtScale, and paint from back to front, so the order of the fills is the look. The burst
 * and button sheets set their frames side by side, left to right, and a reader of a sheet must
 * step by the same frame width. The line texture skips cairo and writes its pixels straight into
 * the image. Nothing is kept between calls, so the pictures can be made in any order.
 */
#include "content/art/UiArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/Canvas.h"

namespace duolink::content {
namespace {

constexpr Rgb kWhite{1, 1, 1};

// A four-pointed sparkle with a soft round glow.
void sparkle(cairo_t* cr, double x, double y, double size, double angle, Rgb c, double alpha) {
    // A zero size would leave the radial gradient and the star without any extent, so nothing is
    // drawn.
    if (alpha <= 0 || size <= 0) return;
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, size * 1.1);
    stop(glow, 0, c, 0.55 * alpha);
    stop(glow, 1, c, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, size * 1.1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight points, 45 degrees apart, alternate between the full size and 0.22 of it, which
        // gives four long tips with deep notches. The first line_to after new_path acts as a
        // move_to, so no stray line comes in from an earlier shape.
        const double a = angle + i * M_PI / 4;
        const double r = (i % 2) ? size * 0.22 : size;
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, mix(c, kWhite, 0.6).r, mix(c, kWhite, 0.6).g, mix(c, kWhite, 0.6).b, alpha);
    cairo_fill(cr);
}

// Green shares the default branch, so a value outside the enum also gets a colour.
Rgb buttonColor(ButtonColor c) {
    switch (c) {
        case ButtonColor::Orange:
            return {1.0, 0.58, 0.12};
        case ButtonColor::Blue:
            return {0.22, 0.58, 0.95};
        case ButtonColor::Red:
            return {0.92, 0.26, 0.22};
        case ButtonColor::Green:
        default:
            return {0.30, 0.74, 0.20};
    }
}

// Fast at first, then slowing: half of the time gives 0.75 of the way, with 0 and 1 kept exact.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

// One row of kBurstFrames square cells, all on one canvas with no clipping between them. A shape
// that grows past its cell would show up in the neighbouring frame.
engine::Image makeBurstSheet() {
    const int cell = kBurstDesignSize * kArtScale;
    Canvas canvas(cell * kBurstFrames, cell);
    cairo_t* cr = canvas.cr();
    const Rgb gold{1.0, 0.82, 0.25}, pale{0.75, 0.95, 1.0}, pink{1.0, 0.6, 0.8};
    const Rgb colors[] = {gold, kWhite, pale, gold, pink};
    constexpr int kSparks = 10;
    for (int f = 0; f < kBurstFrames; ++f) {
        // Runs from 0 on the first frame to exactly 1 on the last, so the division needs at least
        // two frames.
        const double p = static_cast<double>(f) / (kBurstFrames - 1);
        const double cx = cell * (f + 0.5), cy = cell * 0.5;
        // The margin of 22 keeps the sparks inside the cell. On the last frame the radius is half
        // a cell less 12 and a spark's glow reaches 7 * 1.1 = 7.7 further, which ends 4.3 pixels
        // short of the border.
        const double radius = 10 + (cell * 0.5 - 22) * easeOut(p);
        // Still faintly there on the last frame, which the clip does show.
        const double fade = p < 0.3 ? 1.0 : std::max(0.0, 1.0 - (p - 0.3) / 0.8);
        // The flash in the middle, gone after the first few frames.
        const double flash = std::max(0.0, 1.0 - p * 2.2);
        // The flash reaches zero at p = 1 / 2.2, about 0.45, when its radius has grown from 18 to
        // about 36.
        if (flash > 0) {
            const double fr = 18 + 40 * p;
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, fr);
            stop(g, 0, kWhite, flash);
            stop(g, 0.4, gold, 0.6 * flash);
            stop(g, 1, gold, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, cx, cy, fr, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        // A thin ring riding just inside the sparkles.
        cairo_arc(cr, cx, cy, radius * 0.92, 0, 2 * M_PI);
        // Squaring the fade makes the ring vanish ahead of the sparks: at p = 1 the fade is 0.125,
        // which leaves the ring an alpha of under 0.01.
        cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.55 * fade * fade);
        cairo_set_line_width(cr, 2 + 5 * (1 - p));
        cairo_stroke(cr);
        for (int i = 0; i < kSparks; ++i) {
            // The sparks stand 36 degrees apart, and the whole wheel turns by 0.6 radians over the
            // clip.
            const double a = i * 2 * M_PI / kSparks + p * 0.6;
            const double size = 16 - 9 * p;
            sparkle(cr, cx + radius * std::cos(a), cy + radius * std::sin(a), size, p * 1.5, colors[i % 5],
                    fade);
            // Smaller sparks trailing inside the ring.
            const double b = a + M_PI / kSparks;
            // These sit halfway between two outer sparks, spin the other way and take their colour
            // two places further on, so they differ from the sparks beside them.
            const double r2 = radius * 0.62;
            sparkle(cr, cx + r2 * std::cos(b), cy + r2 * std::sin(b), size * 0.5, -p, colors[(i + 2) % 5],
                    fade * 0.85);
        }
    }
    return canvas.image();
}

// The picture has the same size in every state; only the body moves and the colours change, so
// frames can be swapped without a shift. The lower limit of 8 design units keeps the body's height
// above zero.
engine::Image makeButtonFace(int designWidth, int designHeight, ButtonColor color, ButtonState state) {
    const int w = std::max(8, designWidth) * kArtScale, h = std::max(8, designHeight) * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    Rgb base = buttonColor(color);
    if (state == ButtonState::Disabled) {
        // The weights add up to 1, so the grey is about as bright as the colour it replaces; a
        // 0.85 mix leaves a hint of the hue.
        const double grey = 0.3 * base.r + 0.55 * base.g + 0.15 * base.b;
        base = mix(base, Rgb{grey, grey, grey}, 0.85);
    }
    if (state == ButtonState::Down) base = shade(base, 0.88);
    if (state == ButtonState::Over) base = mix(base, kWhite, 0.12);
    const bool pressed = state == ButtonState::Down || state == ButtonState::Over;
    const double m = 3, lip = 7, r = std::min(h * 0.32, 26.0);
    // Down and Over both sink the body by 5 of the lip's 7 pixels. With h = 80 the body is 67 high
    // and ends at 70 when up and 75 when sunk, while the lip ends at 76 in both cases.
    const double press = pressed ? lip - 2 : 0;
    const double bodyH = h - 2 * m - lip;
    // Shadow and the darker lip that makes the button stand up.
    roundedRect(cr, m, m + lip + 1, w - 2 * m, bodyH, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    roundedRect(cr, m, m + lip, w - 2 * m, bodyH - 1, r);
    const Rgb dark = shade(base, 0.62);
    cairo_set_source_rgb(cr, dark.r, dark.g, dark.b);
    cairo_fill(cr);
    // Body.
    const double by = m + press;
    roundedRect(cr, m, by, w - 2 * m, bodyH, r);
    // The gradient is set in canvas coordinates, so it starts at the body's own top and moves down
    // with it.
    cairo_pattern_t* body = cairo_pattern_create_linear(0, by, 0, by + bodyH);
    stop(body, 0, mix(base, kWhite, 0.35));
    stop(body, 0.5, base);
    stop(body, 1, shade(base, 0.85));
    cairo_set_source(cr, body);
    // Keeps the path, so that the outline below follows the same edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, dark.r, dark.g, dark.b, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Gloss on the upper half.
    roundedRect(cr, m + 8, by + 4, w - 2 * m - 16, bodyH * 0.42, r * 0.7);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, by + 4, 0, by + 4 + bodyH * 0.42);
    const double shine = state == ButtonState::Disabled ? 0.25 : 0.6;
    stop(gloss, 0, kWhite, shine);
    stop(gloss, 1, kWhite, 0.05);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    return canvas.image();
}

// Shares the margins, lip and press depth of makeButtonFace, so both looks fill the same area.
// There is no branch for Disabled: it is drawn like Up.
engine::Image makeContrastButtonFace(int designWidth, int designHeight, ButtonState state) {
    const int w = std::max(8, designWidth) * kArtScale, h = std::max(8, designHeight) * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const bool pressed = state == ButtonState::Down || state == ButtonState::Over;
    const double m = 3, lip = 7, r = std::min(h * 0.32, 26.0);
    const double press = pressed ? lip - 2 : 0;
    const double bodyH = h - 2 * m - lip;
    // A light lip, a black body and a white rim: the rim meets the dark
    // backdrop and the body meets the white text, each far above 7:1.
    roundedRect(cr, m, m + lip, w - 2 * m, bodyH - 1, r);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_fill(cr);
    const double by = m + press;
    // A stroke lies half on each side of its path. The inset of 1.5 makes the 3 pixel rim end
    // right on the margin, while the 5 pixel rim of Over reaches one pixel into it.
    roundedRect(cr, m + 1.5, by + 1.5, w - 2 * m - 3, bodyH - 3, r);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.03);
    cairo_fill_preserve(cr);
    // The pointed-at button shows by a thicker, yellow rim, not only by colour.
    if (state == ButtonState::Over)
        cairo_set_source_rgb(cr, 1, 0.88, 0.15);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, state == ButtonState::Over ? 5 : 3);
    cairo_stroke(cr);
    return canvas.image();
}

// The button colour has no effect under high contrast.
engine::Image makeButtonSheet(int designWidth, int designHeight, ButtonColor color, bool highContrast) {
    // This order is the order of the frames in the sheet, so whoever picks a frame by index
    // depends on it. Disabled is not part of the sheet.
    const ButtonState states[kButtonFrames] = {ButtonState::Up, ButtonState::Down, ButtonState::Over};
    engine::Image frames[kButtonFrames];
    for (int i = 0; i < kButtonFrames; ++i)
        frames[i] = highContrast ? makeContrastButtonFace(designWidth, designHeight, states[i])
                                 : makeButtonFace(designWidth, designHeight, color, states[i]);
    // Taken from a finished frame, since small design sizes are raised there; the frames share one
    // size because it does not depend on the state.
    const int w = frames[0].width, h = frames[0].height;
    engine::Image sheet(w * kButtonFrames, h);
    for (int i = 0; i < kButtonFrames; ++i)
        for (int y = 0; y < h; ++y)
            std::copy_n(frames[i].pixel(0, y), static_cast<size_t>(w) * 4, sheet.pixel(i * w, y));
    return sheet;
}

// The 4 taken off the heights leaves room for the shadow below. With h = 200 the shadow ends at
// 196, the rim at 192 and the fill at 182, so the rim is 10 pixels wide at the bottom as on the
// other sides.
engine::Image makePanel(int designWidth, int designHeight) {
    const int w = std::max(16, designWidth) * kArtScale, h = std::max(16, designHeight) * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double m = 4, r = 28;
    roundedRect(cr, m, m + 4, w - 2 * m, h - 2 * m - 4, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m - 4, r);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, h);
    stop(rim, 0, Rgb{1.0, 0.72, 0.30});
    stop(rim, 1, Rgb{0.85, 0.45, 0.12});
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    const double in = 10;
    roundedRect(cr, m + in, m + in, w - 2 * (m + in), h - 2 * (m + in) - 4, r - in * 0.6);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, m + in, 0, h - m - in);
    stop(fill, 0, Rgb{1.0, 0.99, 0.93});
    stop(fill, 1, Rgb{1.0, 0.93, 0.78});
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.6, 0.32, 0.08, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas.image();
}

// Without high contrast nothing is painted, yet the image has the same size, so a caller can place
// it alike in both looks.
engine::Image makeOpenTabMark(int designWidth, bool highContrast) {
    const int w = std::max(8, designWidth) * kArtScale, h = 6 * kArtScale;
    Canvas canvas(w, h);
    if (highContrast) {
        roundedRect(canvas.cr(), 0, 0, w, h, h / 2.0);
        cairo_set_source_rgb(canvas.cr(), 1, 0.88, 0.15);
        cairo_fill(canvas.cr());
    }
    return canvas.image();
}

// Alpha depends on the row alone, so the texture can be stretched along the line without a visible
// change.
engine::Image makeLineTexture() {
    engine::Image img(kLineTextureWidth, kLineTextureHeight);
    const double mid = (kLineTextureHeight - 1) / 2.0;
    for (int y = 0; y < kLineTextureHeight; ++y) {
        const double d = std::fabs(y - mid);
        // Opaque core, then a gaussian falloff that reaches zero at the edge.
        const double core = 2.0;
        // Beyond 2 pixels from the middle the alpha drops: at a distance of 4 it is exp(-4 / 6),
        // about 0.51.
        double a = d <= core ? 1.0 : std::exp(-((d - core) * (d - core)) / 6.0);
        // Touches the outermost rows only, where the factor is 0.5 / 1.5, a third; one row further
        // in it is already 1.
        a *= std::clamp((mid + 0.5 - d) / 1.5, 0.0, 1.0);
        const auto alpha = static_cast<std::uint8_t>(std::lround(a * 255));
        for (int x = 0; x < kLineTextureWidth; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            // Colour stays full white even where alpha is low, because images hold colours not
            // multiplied by alpha; darker values here would give the line a dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        }
    }
    return img;
}

}  // namespace duolink::content
