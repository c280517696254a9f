/*
 * Paints three separate pictures with cairo: the stage's backdrop, a flat dark one for high
 * contrast and a plus sign. Each function fills a Canvas of its own, from the lowest layer up, and
 * returns its image; they share no state.
 */
#include "content/art/SceneArt.h"

#include <cmath>

#include "content/art/Canvas.h"
#include "content/art/ContrastLook.h"

namespace duolink::content {

engine::Image makeStageBackdrop() {
    // The constants are used as pixels, without kArtScale, unlike the plus sign's size.
    Canvas canvas(kBackdropWidth, kBackdropHeight);
    cairo_t* cr = canvas.cr();
    const double w = kBackdropWidth, h = kBackdropHeight;

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.42, 0.74, 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.30, 0.62, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.20, 0.46, 0.40);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Diagonal lattice, barely there, so large empty areas do not look flat.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.045);
    cairo_set_line_width(cr, 10);
    for (double x = -h; x < w + h; x += 48) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + h, h);
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    // Stroked as a single path, so the crossings are no brighter than the lines.
    cairo_stroke(cr);

    // A soft pool of light where the board sits.
    cairo_pattern_t* pool = cairo_pattern_create_radial(w / 2, h * 0.43, 40, w / 2, h * 0.43, w * 0.55);
    cairo_pattern_add_color_stop_rgba(pool, 0, 1, 1, 0.9, 0.22);
    cairo_pattern_add_color_stop_rgba(pool, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, pool);
    cairo_paint(cr);
    cairo_pattern_destroy(pool);

    // Vignette towards the corners.
    cairo_pattern_t* edge = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.62);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0.05, 0.04, 0);
    // The vignette comes last and tints all layers below it. Inside the inner circle, 0.45 h in
    // radius, it is fully clear.
    cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0.05, 0.04, 0.35);
    cairo_set_source(cr, edge);
    cairo_paint(cr);
    cairo_pattern_destroy(edge);
    return canvas.image();
}

engine::Image makeContrastBackdrop(int width, int height) {
    Canvas canvas(width, height);
    cairo_set_source_rgb(canvas.cr(), 0.04, 0.05, 0.06);
    cairo_paint(canvas.cr());
    return canvas.image();
}

engine::Image makePlusSign(int designSize, bool highContrast) {
    const int s = designSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    // The arms reach 0.36 of s from the centre and the outline adds 0.07, so 0.43 stays inside the
    // half side of 0.5. For s = 40 that is 17.2 of 20 px.
    const double c = s / 2.0, arm = s * 0.36, bar = s * 0.13;
    // `grow` widens both bars on every side and rounds the corners by as much, so the outline is
    // equally thick all round.
    auto cross = [&](double grow) {
        cairo_new_path(cr);
        roundedRect(cr, c - arm - grow, c - bar - grow, 2 * (arm + grow), 2 * (bar + grow), bar / 2 + grow);
        roundedRect(cr, c - bar - grow, c - arm - grow, 2 * (bar + grow), 2 * (arm + grow), bar / 2 + grow);
    };
    // Brown outline as the font's, then a yellow-to-orange body.
    cross(s * 0.07);
    if (highContrast)
        source(cr, kContrastBody);
    else
        cairo_set_source_rgb(cr, 0.42, 0.22, 0.08);
    // The bars overlap in the middle. The winding rule keeps that square filled, where even-odd
    // would cut it out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cross(0);
    // High contrast ends here with one flat colour; the gradient below is for the normal look.
    if (highContrast) {
        source(cr, kContrastAccent);
        cairo_fill(cr);
        return canvas.image();
    }
    cairo_pattern_t* body = cairo_pattern_create_linear(0, c - arm, 0, c + arm);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.92, 0.35);
    cairo_pattern_add_color_stop_rgb(body, 1, 1.0, 0.55, 0.10);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    return canvas.image();
}

}  // namespace duolink::content
