/*
 * Draws the trophy and flag icons as layered vector shapes. Coordinates and line widths are
 * fractions of the picture's side, so the drawings scale with the size constants. Parts are
 * painted back to front, and fillOutlined gives the solid ones a shaded fill with a brown rim. It
 * consumes the current path, so each part builds a new one before calling it.
 */
#include "content/art/EndlessArt.h"

#include <cmath>

#include "content/art/Canvas.h"

namespace duolink::content {
namespace {

constexpr Rgb kBrown{0.36, 0.22, 0.12};


// Fills the current path with a vertical gradient and strokes it brown.
void fillOutlined(cairo_t* cr, double top, double bottom, Rgb light, Rgb dark, double line) {
    // top and bottom are canvas coordinates, not fractions of the path; beyond them the end
    // colours would continue or, by cairo's default, fade to nothing, so they should span the
    // shape.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    stop(g, 0, light);
    stop(g, 1, dark);
    cairo_set_source(cr, g);
    // The fill goes first and keeps the path; the stroke then covers the edge, with half its width
    // inside the shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    source(cr, kBrown);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

}  // namespace

engine::Image makeTrophy() {
    const int s = kTrophySize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double line = s * 0.035;
    const Rgb gold{1.0, 0.86, 0.35}, deep{0.85, 0.55, 0.10};
    // Handles behind the cup.
    cairo_set_line_width(cr, s * 0.07);
    source(cr, kBrown);
    // Angles grow clockwise on screen, so this sweep passes through 180 degrees and bulges left;
    // its partner bulges right.
    cairo_arc(cr, s * 0.26, s * 0.34, s * 0.13, M_PI * 0.5, M_PI * 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, s * 0.74, s * 0.34, s * 0.13, -M_PI * 0.5, M_PI * 0.5);
    cairo_stroke(cr);
    // Half the width of the brown pass over the same arcs: at 128 pixels, 4.48 over 8.96 leaves a
    // brown rim of 2.24 on each side.
    cairo_set_line_width(cr, s * 0.035);
    source(cr, deep);
    cairo_arc(cr, s * 0.26, s * 0.34, s * 0.13, M_PI * 0.5, M_PI * 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, s * 0.74, s * 0.34, s * 0.13, -M_PI * 0.5, M_PI * 0.5);
    cairo_stroke(cr);
    // Bowl.
    cairo_new_path(cr);
    cairo_move_to(cr, s * 0.24, s * 0.14);
    cairo_line_to(cr, s * 0.76, s * 0.14);
    // The two curves mirror each other about x = 0.5, meeting at the bottom of the bowl; change
    // them together to keep the cup symmetric.
    cairo_curve_to(cr, s * 0.76, s * 0.48, s * 0.64, s * 0.60, s * 0.50, s * 0.62);
    cairo_curve_to(cr, s * 0.36, s * 0.60, s * 0.24, s * 0.48, s * 0.24, s * 0.14);
    cairo_close_path(cr);
    fillOutlined(cr, s * 0.14, s * 0.62, gold, deep, line);
    // Stem and base.
    cairo_rectangle(cr, s * 0.45, s * 0.62, s * 0.10, s * 0.14);
    fillOutlined(cr, s * 0.62, s * 0.76, gold, deep, line);
    roundedRect(cr, s * 0.28, s * 0.76, s * 0.44, s * 0.12, s * 0.03);
    fillOutlined(cr, s * 0.76, s * 0.88, Rgb{0.72, 0.45, 0.22}, Rgb{0.50, 0.30, 0.14}, line);
    // A star on the bowl and a shine.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Alternates tips at 0.11 with notches at 0.045, beginning with a tip pointing up.
        const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2) ? s * 0.045 : s * 0.11;
        cairo_line_to(cr, s * 0.5 + r * std::cos(a), s * 0.33 + r * std::sin(a));
    }
    cairo_close_path(cr);
    source(cr, Rgb{1, 1, 0.9});
    cairo_fill(cr);
    source(cr, Rgb{1, 1, 1}, 0.45);
    cairo_rectangle(cr, s * 0.30, s * 0.18, s * 0.05, s * 0.22);
    cairo_fill(cr);
    return canvas.image();
}

engine::Image makeFlag() {
    const int s = kFlagSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double line = s * 0.035;
    // Pole.
    roundedRect(cr, s * 0.18, s * 0.08, s * 0.07, s * 0.84, s * 0.03);
    fillOutlined(cr, s * 0.08, s * 0.92, Rgb{0.85, 0.62, 0.36}, Rgb{0.55, 0.34, 0.16}, line);
    // Cloth, waving.
    cairo_new_path(cr);
    cairo_move_to(cr, s * 0.25, s * 0.12);
    cairo_curve_to(cr, s * 0.45, s * 0.04, s * 0.60, s * 0.22, s * 0.86, s * 0.14);
    cairo_line_to(cr, s * 0.86, s * 0.52);
    // The top edge run backward and shifted down by 0.38, so the cloth keeps an even height of
    // about 46 of 120 pixels along the wave.
    cairo_curve_to(cr, s * 0.60, s * 0.60, s * 0.45, s * 0.42, s * 0.25, s * 0.50);
    cairo_close_path(cr);
    fillOutlined(cr, s * 0.08, s * 0.56, Rgb{0.50, 0.86, 0.36}, Rgb{0.22, 0.60, 0.16}, line);
    // A white chevron: onward.
    cairo_new_path(cr);
    cairo_move_to(cr, s * 0.46, s * 0.22);
    cairo_line_to(cr, s * 0.60, s * 0.32);
    cairo_line_to(cr, s * 0.46, s * 0.42);
    cairo_set_line_width(cr, s * 0.06);
    // Caps and joins are rounded only now, so the outlines above keep cairo's default corners.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    source(cr, Rgb{1, 1, 1});
    // The path is left open, so this strokes two arms rather than a triangle.
    cairo_stroke(cr);
    return canvas.image();
}

}  // namespace duolink::content
