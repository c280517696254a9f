/*
 * Draws the pictures of the map page with cairo: the landscape, the level and score plates, the
 * padlock, the path dots, the marker with its light, and the round buttons. Each make function
 * stands alone: it opens a Canvas at kArtScale times the design size, paints from back to front
 * and returns the pixels, with no state kept between calls. Functions that take highContrast swap
 * their colours for the shared contrast ones, and some simplify the shape too. Many small insets
 * and line widths are plain art pixels that don't grow with the picture.
 */
#include "content/art/MapArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/Canvas.h"
#include "content/art/ContrastLook.h"

namespace duolink::content {
namespace {


constexpr Rgb kBrown{0.42, 0.22, 0.08};
constexpr Rgb kCream{1.0, 0.97, 0.88};

// A rounded tree: trunk and a crown of three overlapping discs.
void tree(cairo_t* cr, double x, double y, double s, Rgb leaf) {
    // y is neither the foot nor the top: the trunk ends 0.3 s below it and the crown reaches 0.96
    // s above. At s = 120 that is 36 pixels down and about 115 up.
    cairo_rectangle(cr, x - s * 0.08, y - s * 0.2, s * 0.16, s * 0.5);
    source(cr, Rgb{0.45, 0.30, 0.18});
    cairo_fill(cr);
    // Each row holds an x offset, a y offset and a radius, in units of s. The middle disc comes
    // last so that it lies over the other two.
    const double discs[][3] = {{-0.22, -0.35, 0.3}, {0.22, -0.38, 0.28}, {0, -0.62, 0.34}};
    for (const auto& d : discs) {
        cairo_arc(cr, x + d[0] * s, y + d[1] * s, d[2] * s, 0, 2 * M_PI);
        // The bright spot sits up and to the left, as if lit from there. Its offset of 0.3 and 0.4
        // radii is half a radius from the centre, inside the disc, so the gradient covers the
        // whole disc.
        cairo_pattern_t* g = cairo_pattern_create_radial(x + d[0] * s - d[2] * s * 0.3, y + d[1] * s - d[2] * s * 0.4,
                                                         0, x + d[0] * s, y + d[1] * s, d[2] * s);
        stop(g, 0, Rgb{leaf.r + 0.15, leaf.g + 0.15, leaf.b + 0.1});
        stop(g, 1, leaf);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// A soft hill band whose top follows a sine wave.
void hills(cairo_t* cr, double w, double h, double base, double amp, double period, double phase, Rgb top,
           Rgb bottom) {
    cairo_move_to(cr, 0, h);
    // Subtracting makes a positive sine a crest, as y grows downwards. period is the divisor of x,
    // not the length of a wave: 180 pixels give a wave of 2 pi * 180, about 1131, or some 1.4
    // waves across the 1600 pixel picture.
    for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, base - amp * std::sin(x / period + phase));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // Starts at the highest crest the wave can reach, so the top colour lies along the ridge.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, h);
    stop(g, 0, top);
    stop(g, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void cloud(cairo_t* cr, double x, double y, double s) {
    const double discs[][3] = {{0, 0, 0.5}, {0.45, 0.1, 0.38}, {-0.45, 0.12, 0.36}, {0.15, -0.25, 0.4}};
    for (const auto& d : discs) {
        // Keeps cairo from joining one disc to the next with a line. All four go into a single
        // path and one fill, since separate fills at 0.55 would show the overlaps at about 0.80
        // opacity.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + d[0] * s, y + d[1] * s, d[2] * s, 0, 2 * M_PI);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

}  // namespace

engine::Image makeMapBackground() {
    // Positions below are written in design pixels and multiplied by s; the canvas comes to 1600
    // by 960.
    const int s = kArtScale;
    const double w = 800.0 * s, h = 480.0 * s;
    Canvas canvas{static_cast<int>(w), static_cast<int>(h)};
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    stop(sky, 0, Rgb{0.55, 0.82, 0.78});
    stop(sky, 0.5, Rgb{0.42, 0.72, 0.64});
    stop(sky, 1, Rgb{0.30, 0.58, 0.50});
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cloud(cr, 110 * s, 40 * s, 40 * s);
    cloud(cr, 420 * s, 28 * s, 30 * s);
    cloud(cr, 700 * s, 52 * s, 44 * s);
    // Far to near: each band is filled right down to the bottom edge, so a later one must cover
    // the lower part of those before it. In the reverse order the farthest band would hide the
    // rest.
    hills(cr, w, h, 120 * s, 18 * s, 90.0 * s, 0.5, Rgb{0.50, 0.76, 0.56}, Rgb{0.36, 0.64, 0.48});
    hills(cr, w, h, 215 * s, 14 * s, 70.0 * s, 2.0, Rgb{0.46, 0.72, 0.50}, Rgb{0.33, 0.60, 0.44});
    hills(cr, w, h, 318 * s, 12 * s, 60.0 * s, 4.0, Rgb{0.42, 0.68, 0.46}, Rgb{0.30, 0.56, 0.40});
    hills(cr, w, h, 420 * s, 10 * s, 50.0 * s, 1.0, Rgb{0.38, 0.62, 0.42}, Rgb{0.26, 0.50, 0.36});
    // Trees along the edges, clear of the button columns.
    const Rgb leaf{0.20, 0.52, 0.30}, leaf2{0.26, 0.58, 0.28};
    tree(cr, 40 * s, 150 * s, 60 * s, leaf);
    tree(cr, 70 * s, 300 * s, 50 * s, leaf2);
    tree(cr, 30 * s, 430 * s, 70 * s, leaf);
    tree(cr, 745 * s, 160 * s, 56 * s, leaf2);
    tree(cr, 770 * s, 290 * s, 64 * s, leaf);
    tree(cr, 740 * s, 440 * s, 58 * s, leaf2);
    // Vignette, as on the stage backdrop.
    cairo_pattern_t* edge = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.62);
    // Clear within 432 pixels of the centre and darkest at 992. A corner is about 933 away, which
    // is 0.89 of the way between, so it is darkened by roughly 0.27.
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0.05, 0.04, 0);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0.05, 0.04, 0.3);
    cairo_set_source(cr, edge);
    cairo_paint(cr);
    cairo_pattern_destroy(edge);
    return canvas.image();
}

// Without highContrast, three layers make the plate: a shadow, a rim and a face, with warm colours
// when unlocked and greys when locked. The contrast look ignores unlocked.
engine::Image makeLevelPlate(bool unlocked, bool highContrast) {
    const int px = kLevelButtonSize * kArtScale;
    Canvas canvas(px, px);
    cairo_t* cr = canvas.cr();
    const double m = 4, r = 26, lip = 8;
    if (highContrast) {
        // Locked or not shows by the padlock on it.
        const double line = 3 * kArtScale;
        // Set in by half the line, because a stroke spreads to both sides of its path. The outer
        // edge then falls where the rim of the normal look has its edge.
        roundedRect(cr, m + line / 2, m + line / 2, px - 2 * m - line, px - 2 * m - lip + 2 - line, r);
        source(cr, kContrastBody);
        cairo_fill_preserve(cr);
        source(cr, kContrastInk);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        return canvas.image();
    }
    // The shadow ends at px - 4 and the rim above it at px - 10, so 6 pixels show below as the
    // plate's thickness.
    roundedRect(cr, m, m + lip, px - 2 * m, px - 2 * m - lip, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    const Rgb rimTop = unlocked ? Rgb{1.0, 0.72, 0.30} : Rgb{0.70, 0.72, 0.72};
    const Rgb rimBottom = unlocked ? Rgb{0.80, 0.42, 0.12} : Rgb{0.45, 0.48, 0.48};
    roundedRect(cr, m, m, px - 2 * m, px - 2 * m - lip + 2, r);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, px);
    stop(rim, 0, rimTop);
    stop(rim, 1, rimBottom);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    const double in = 9;
    // Leaves 9 pixels of rim on all four sides. The corner radius shrinks from 26 to 20.6 with the
    // inset, or the rim would look too thin at the corners.
    roundedRect(cr, m + in, m + in, px - 2 * (m + in), px - 2 * (m + in) - lip + 2, r - in * 0.6);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, m + in, 0, px - m - in);
    stop(fill, 0, unlocked ? Rgb{1.0, 0.99, 0.93} : Rgb{0.86, 0.88, 0.88});
    stop(fill, 1, unlocked ? Rgb{1.0, 0.90, 0.72} : Rgb{0.68, 0.71, 0.71});
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    return canvas.image();
}

engine::Image makeScorePlate(bool highContrast) {
    const int w = kScorePlateWidth * kArtScale, h = kScorePlateHeight * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // A radius of half the height makes the ends full half circles. The inset of 2 leaves room for
    // the stroke, whose outer half is at most 1.75.
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
    if (highContrast)
        source(cr, kContrastBody);
    else
        source(cr, kBrown, 0.78);
    // Keeps the path, so the border below follows the same shape.
    cairo_fill_preserve(cr);
    if (highContrast)
        source(cr, kContrastInk);
    else
        source(cr, Rgb{1.0, 0.8, 0.45}, 0.9);
    cairo_set_line_width(cr, highContrast ? 3.5 : 2.5);
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makePadlock(int designHeight, bool highContrast) {
    // The width follows from the height and is cut to whole pixels: a design height of 20 gives 40
    // by 33.
    const int h = designHeight * kArtScale, w = int(h * 0.84);
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double bodyTop = h * 0.42;
    const Rgb ink = highContrast ? kContrastBody : kBrown;
    // Shackle.
    cairo_set_line_width(cr, w * 0.13);
    source(cr, highContrast ? kContrastInk : Rgb{0.55, 0.57, 0.60});
    // With y pointing down, the angles from pi to 2 pi trace the upper half. The shackle is drawn
    // before the body, which then covers the ends of its legs.
    cairo_arc(cr, w / 2.0, bodyTop, w * 0.27, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    // Body.
    roundedRect(cr, w * 0.08, bodyTop, w * 0.84, h * 0.55, w * 0.12);
    if (highContrast) {
        source(cr, kContrastInk);
    } else {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, bodyTop, 0, h);
        stop(g, 0, Rgb{1.0, 0.82, 0.30});
        stop(g, 1, Rgb{0.85, 0.55, 0.10});
        cairo_set_source(cr, g);
        // The context holds its own reference to the pattern, so it can be released here although
        // the fill comes after the branch.
        cairo_pattern_destroy(g);
    }
    cairo_fill_preserve(cr);
    source(cr, ink);
    // The lower limit keeps the outline visible on small locks: a width of 33 would give only 1.3
    // pixels. It stops mattering above a width of 50.
    cairo_set_line_width(cr, std::max(2.0, w * 0.04));
    cairo_stroke(cr);
    // Keyhole.
    cairo_arc(cr, w / 2.0, bodyTop + h * 0.22, w * 0.08, 0, 2 * M_PI);
    // The slot overlaps the round hole and is filled together with it, making one keyhole shape.
    cairo_rectangle(cr, w / 2.0 - w * 0.035, bodyTop + h * 0.22, w * 0.07, h * 0.15);
    source(cr, ink);
    cairo_fill(cr);
    return canvas.image();
}

engine::Image makePathDot(bool highContrast) {
    const int px = kPathDotSize * kArtScale;
    Canvas canvas(px, px);
    cairo_t* cr = canvas.cr();
    // The shadow is one pixel lower than the dot, in both looks. In high contrast the dot's fill
    // and rim are both white, so it reads as one plain disc.
    cairo_arc(cr, px / 2.0, px / 2.0 + 1, px / 2.0 - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    cairo_arc(cr, px / 2.0, px / 2.0, px / 2.0 - 3, 0, 2 * M_PI);
    source(cr, highContrast ? kContrastInk : kCream);
    cairo_fill_preserve(cr);
    source(cr, highContrast ? kContrastInk : Rgb{0.80, 0.45, 0.15});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makeMarkerPin() {
    const int w = kMarkerWidth * kArtScale, h = kMarkerHeight * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // cy puts the top of the circle 4 pixels down, and the outline, 4 wide, takes 2 of those.
    const double cx = w / 2.0, r = w * 0.42, cy = r + 4;
    // Teardrop: a circle drawn down into a point.
    cairo_move_to(cr, cx, h - 3);
    // Runs from the tip up the left side. The second control point is straight below the end
    // point, so the curve arrives vertically and meets the circle without a corner; the curve
    // after the arc mirrors it.
    cairo_curve_to(cr, cx - r * 0.4, cy + r * 1.1, cx - r, cy + r * 0.6, cx - r, cy);
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + r, cy + r * 0.6, cx + r * 0.4, cy + r * 1.1, cx, h - 3);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    stop(g, 0, Rgb{0.45, 0.85, 0.30});
    stop(g, 1, Rgb{0.18, 0.55, 0.12});
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    source(cr, Rgb{0.10, 0.32, 0.08});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A cream face with two eyes and a smile.
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    source(cr, kCream);
    cairo_fill(cr);
    source(cr, kBrown);
    for (double dx : {-0.22, 0.22}) {
        cairo_arc(cr, cx + dx * r, cy - r * 0.1, r * 0.09, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 3.5);
    // These angles lie in the lower half of the circle, since y points down, which makes the arc a
    // smile.
    cairo_arc(cr, cx, cy + r * 0.02, r * 0.28, 0.15 * M_PI, 0.85 * M_PI);
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makeMarkerLight() {
    const int px = kMarkerLightSize * kArtScale;
    Canvas canvas(px, px);
    cairo_t* cr = canvas.cr();
    const double c = px / 2.0;
    constexpr int kRays = 12;
    for (int i = 0; i < kRays; ++i) {
        // Rays are 30 degrees apart and da is 8.25 degrees, so each is 16.5 wide with a gap of
        // 13.5.
        const double a = i * 2 * M_PI / kRays, da = M_PI / kRays * 0.55;
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + c * std::cos(a - da), c + c * std::sin(a - da));
        cairo_line_to(cr, c + c * std::cos(a + da), c + c * std::sin(a + da));
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    // Strong where the rays come out from under the plate.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.94, 0.5, 0.75);
    // Fades to nothing at radius c, where the rays end, so their straight outer edges don't show.
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.4, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return canvas.image();
}

engine::Image makeRoundButton(int designSize, RoundSymbol symbol, bool pressed, bool over, bool highContrast) {
    const int px = designSize * kArtScale;
    Canvas canvas(px, px);
    cairo_t* cr = canvas.cr();
    const bool go = symbol == RoundSymbol::ArrowLeft || symbol == RoundSymbol::ArrowRight;
    // Arrows are green and the other symbols orange. The high contrast branch doesn't use base; it
    // shows over by a thicker accent rim and pressed only by the shift.
    Rgb base = go ? Rgb{0.30, 0.74, 0.20} : Rgb{1.0, 0.62, 0.16};
    // pressed and over can both apply, darkening first: a green of 0.30 becomes 0.264 and then
    // 0.384.
    if (pressed) base = {base.r * 0.88, base.g * 0.88, base.b * 0.88};
    if (over) base = {std::min(1.0, base.r + 0.12), std::min(1.0, base.g + 0.12), std::min(1.0, base.b + 0.12)};
    // A pressed face sinks by 0.7 of the lip. For a design size of 50, px is 100, the lip 6 and
    // the shift 4.2.
    const double c = px / 2.0, r = c - 4, lip = px * 0.06, dy = pressed ? lip * 0.7 : 0;
    if (highContrast) {
        // Taking half the line off the radius below keeps the outer edge at r, so the button
        // doesn't grow when the rim thickens.
        const double line = over ? r * 0.16 : r * 0.1;
        cairo_arc(cr, c, c + dy, r - line / 2, 0, 2 * M_PI);
        source(cr, kContrastBody);
        cairo_fill_preserve(cr);
        source(cr, over ? kContrastAccent : kContrastInk);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else {
        // The darker disc stays put while the face moves by dy, so pressing hides most of the lip.
        cairo_arc(cr, c, c + lip, r, 0, 2 * M_PI);
        source(cr, Rgb{base.r * 0.6, base.g * 0.6, base.b * 0.6});
        cairo_fill(cr);
        cairo_arc(cr, c, c + dy, r - 1, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, px);
        stop(g, 0, Rgb{std::min(1.0, base.r + 0.25), std::min(1.0, base.g + 0.22), std::min(1.0, base.b + 0.2)});
        stop(g, 1, base);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        source(cr, Rgb{base.r * 0.55, base.g * 0.55, base.b * 0.55});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The white symbol with a brown outline, as the font's letters.
    const double s = r * 0.5, y = c + dy;
    cairo_new_path(cr);
    switch (symbol) {
        case RoundSymbol::ArrowLeft:
        case RoundSymbol::ArrowRight: {
            // Mirrors the x offsets, so one outline serves both arrows; the tip lies at c + k * s.
            const double k = symbol == RoundSymbol::ArrowLeft ? -1 : 1;
            cairo_move_to(cr, c + k * s, y);
            cairo_line_to(cr, c - k * s * 0.3, y - s * 0.95);
            cairo_line_to(cr, c - k * s * 0.3, y - s * 0.4);
            cairo_line_to(cr, c - k * s, y - s * 0.4);
            cairo_line_to(cr, c - k * s, y + s * 0.4);
            cairo_line_to(cr, c - k * s * 0.3, y + s * 0.4);
            cairo_line_to(cr, c - k * s * 0.3, y + s * 0.95);
            cairo_close_path(cr);
            break;
        }
        case RoundSymbol::Back:
            // A small house: back to where the modes are chosen.
            cairo_move_to(cr, c, y - s);
            cairo_line_to(cr, c + s, y - s * 0.05);
            cairo_line_to(cr, c + s * 0.7, y - s * 0.05);
            cairo_line_to(cr, c + s * 0.7, y + s * 0.85);
            cairo_line_to(cr, c - s * 0.7, y + s * 0.85);
            cairo_line_to(cr, c - s * 0.7, y - s * 0.05);
            cairo_line_to(cr, c - s, y - s * 0.05);
            cairo_close_path(cr);
            break;
        case RoundSymbol::Pause:
            // The bars span -0.6 s to -0.18 s and 0.18 s to 0.6 s, leaving a gap of 0.36 s centred
            // on the button.
            roundedRect(cr, c - s * 0.6, y - s * 0.75, s * 0.42, s * 1.5, s * 0.12);
            roundedRect(cr, c + s * 0.18, y - s * 0.75, s * 0.42, s * 1.5, s * 0.12);
            break;
        case RoundSymbol::Close: {
            // A cross: a plus turned by 45 degrees.
            const double a = s * 0.85, b = s * 0.22, k = std::sqrt(0.5);
            // The outline of an upright plus, in order around it: a is the length of an arm from
            // the centre and b half its thickness.
            const double pts[12][2] = {{-b, -a}, {b, -a}, {b, -b}, {a, -b}, {a, b},   {b, b},
                                       {b, a},   {-b, a}, {-b, b}, {-a, b}, {-a, -b}, {-b, -b}};
            for (int i = 0; i < 12; ++i) {
                const double px0 = pts[i][0], py0 = pts[i][1];
                // A rotation by 45 degrees, where sine and cosine are both k. The first point
                // (-0.22 s, -0.85 s) lands at about (0.45 s, -0.76 s) from the centre.
                const double rx = c + k * (px0 - py0), ry = y + k * (px0 + py0);
                if (i == 0)
                    cairo_move_to(cr, rx, ry);
                else
                    cairo_line_to(cr, rx, ry);
            }
            cairo_close_path(cr);
            break;
        }
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    source(cr, highContrast ? kContrastBody : kBrown);
    cairo_set_line_width(cr, std::max(3.0, px * 0.05));
    // Stroked before the fill, which covers the inner half of the line: at px = 100 it is 5 wide
    // and 2.5 show around the symbol. Filling first would let the outline eat into the white.
    cairo_stroke_preserve(cr);
    source(cr, highContrast ? kContrastInk : Rgb{1, 1, 1});
    cairo_fill(cr);
    return canvas.image();
}

}  // namespace duolink::content
