/*
 * Draws the effect pictures: firework sheets, the row-blast bar, a star and a sparkle. Each
 * generator draws on its own Canvas at art scale and returns a copy of the pixels, so no state
 * carries over between calls. glowDot supplies the soft light for the fireworks and the sparkle.
 * The fireworks are computed frame by frame from a progress value, with nothing random, so a kind
 * draws the same sheet each time.
 */
#include "content/art/EffectArt.h"

#include <algorithm>
#include <cmath>

#include "content/art/Canvas.h"

namespace duolink::content {
namespace {

// A disc that goes from white at the centre to c at 35% of the radius, then fades out at the edge.
// Call it with no current point, or cairo_arc would add a line to the disc. It leaves its gradient
// as the context's source.
void glowDot(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
    if (a <= 0 || r <= 0) return;
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(g, 0, {1, 1, 1}, a);
    stop(g, 0.35, c, a * 0.9);
    stop(g, 1, c, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // Drops only this function's reference; the context holds its own while the gradient is its
    // source.
    cairo_pattern_destroy(g);
}

}  // namespace

engine::Image makeFireworkSheet(int kind) {
    // A cell is 260 pixels, so the sheet measures 3640 by 260.
    const int cell = kFireworkSize * kArtScale;
    Canvas canvas(cell * kFireworkFrames, cell);
    cairo_t* cr = canvas.cr();
    const Rgb palettes[3][2] = {{{1.0, 0.80, 0.20}, {1.0, 0.55, 0.15}},
                                {{1.0, 0.30, 0.35}, {1.0, 0.62, 0.85}},
                                {{0.35, 0.70, 1.0}, {0.45, 0.95, 0.55}}};
    // Clamped so that the index stays inside the palette table.
    const Rgb* pal = palettes[std::clamp(kind, 0, 2)];
    const int rays = kind == 1 ? 20 : 16;
    for (int f = 0; f < kFireworkFrames; ++f) {
        // Runs from 0 in the first frame to exactly 1 in the last, hence the division by the count
        // less one.
        const double p = static_cast<double>(f) / (kFireworkFrames - 1);
        const double cx = cell * (f + 0.5), cy = cell * 0.5;
        // Eases out: the burst shoots outward, then slows. Halfway through, at p = 0.5, it has
        // covered 87.5% of its final reach, about 105 of 120 pixels.
        const double reach = cell * 0.46 * (1 - (1 - p) * (1 - p) * (1 - p));
        // Full strength up to p = 0.45, then a straight fall to about zero at p = 1, so the last
        // frame is practically blank.
        const double fade = p < 0.45 ? 1.0 : std::max(0.0, 1.0 - (p - 0.45) / 0.55);
        // A bright flash at the start.
        if (p < 0.25) glowDot(cr, cx, cy, cell * (0.12 + 0.3 * p), pal[0], 1 - p * 4);
        for (int i = 0; i < rays; ++i) {
            const double a = i * 2 * M_PI / rays + (kind == 2 ? 0.1 : 0);
            // The willow droops as it spreads.
            const double droop = kind == 2 ? cell * 0.18 * p * p : 0;
            // The ring keeps its rays equal to stay round; the other kinds shorten every second
            // ray to 82%.
            const double len = kind == 1 ? 1.0 : (i % 2 ? 0.82 : 1.0);
            const double x = cx + reach * len * std::cos(a), y = cy + reach * len * std::sin(a) + droop;
            const Rgb c = pal[i % 2];
            // A trail back toward the middle.
            const double tx = cx + reach * len * 0.55 * std::cos(a), ty = cy + reach * len * 0.55 * std::sin(a);
            cairo_pattern_t* trail = cairo_pattern_create_linear(tx, ty, x, y);
            stop(trail, 0, c, 0);
            stop(trail, 1, c, 0.8 * fade);
            cairo_set_source(cr, trail);
            cairo_set_line_width(cr, kArtScale * (kind == 2 ? 1.6 : 2.4));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, tx, ty);
            cairo_line_to(cr, x, y);
            cairo_stroke(cr);
            cairo_pattern_destroy(trail);
            glowDot(cr, x, y, kArtScale * (6 - 2.5 * p), c, fade);
        }
        if (kind == 1) {
            // A second, inner ring.
            for (int i = 0; i < rays / 2; ++i) {
                // Ten dots 36 degrees apart, starting at 18, so each lies in the direction of an
                // odd-numbered outer ray.
                const double a = (i + 0.5) * 4 * M_PI / rays;
                glowDot(cr, cx + reach * 0.5 * std::cos(a), cy + reach * 0.5 * std::sin(a), kArtScale * 4,
                        pal[1], fade * 0.9);
            }
        }
    }
    return canvas.image();
}

engine::Image makeBlastBar() {
    const int w = kBlastBarWidth * kArtScale, h = kBlastBarHeight * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // Glow: a horizontal band faded toward both ends.
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
    stop(across, 0, {1.0, 0.55, 0.10}, 0);
    stop(across, 0.3, {1.0, 0.70, 0.20}, 0.55);
    stop(across, 0.5, {1.0, 0.95, 0.70}, 1);
    stop(across, 0.7, {1.0, 0.70, 0.20}, 0.55);
    stop(across, 1, {1.0, 0.55, 0.10}, 0);
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(along, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.15, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 0.85, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 1, 0, 0, 0, 0);
    cairo_set_source(cr, across);
    // Paints the vertical glow through the alpha of the horizontal gradient, multiplying the two
    // fades. The black in that gradient has no effect, since a mask reads only alpha.
    cairo_mask(cr, along);
    // The white core.
    cairo_pattern_t* core = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(core, 0.2, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(core, 0.8, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(core, 1, 1, 1, 1, 0);
    cairo_set_source(cr, core);
    // Covers the middle 16% of the height, about 11 of 68 pixels, over the brightest part of the
    // glow.
    cairo_rectangle(cr, 0, h * 0.42, w, h * 0.16);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    cairo_pattern_destroy(along);
    cairo_pattern_destroy(core);
    return canvas.image();
}

engine::Image makeStar() {
    const int s = kStarSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double c = s / 2.0, R = s * 0.47, r = R * 0.45;
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downward, and turns 36 degrees a step. Even steps are
        // tips and odd ones are notches. The first line_to acts as a move_to because the path is
        // empty.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r : R;
        cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    }
    cairo_close_path(cr);
    // The inner centre sits above the middle, which puts the highlight toward the top.
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c * 0.8, 0, c, c, R);
    stop(g, 0, {1, 1, 0.85});
    stop(g, 0.5, {1, 0.86, 0.30});
    stop(g, 1, {1, 0.62, 0.10});
    cairo_set_source(cr, g);
    // Keeps the path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 0.55, 0.30, 0.05, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makeSparkle() {
    const int s = kStarSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double c = s / 2.0;
    // Drawn first so the sharp star lies on top of its halo.
    glowDot(cr, c, c, s * 0.45, {1, 0.85, 0.4}, 0.6);
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Tips at 48% of the size alternate with notches at 8%, about 25 and 4 pixels, which gives
        // four thin rays.
        const double rr = i % 2 ? s * 0.08 : s * 0.48;
        cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.98, 0.85);
    cairo_fill(cr);
    return canvas.image();
}

}  // namespace duolink::content
