/*
 * Draws the application icon with cairo on a 256-unit grid that is scaled to the size asked for.
 * drawAppIcon holds the whole picture, and makeAppIcon and writeAppIconSvg differ just in the
 * surface they hand it, so a change there shows in both the bitmap and the SVG file.
 */
#include "content/art/IconArt.h"

#include <cairo-svg.h>

#include <cmath>

#include "content/art/Canvas.h"
#include "content/art/TileArt.h"
#include "engine/base/Log.h"

namespace duolink::content {
namespace {

// The apple, the face of tile type 1.
const engine::Image& appleFace() {
    // Fetched on the first call and kept for the rest of the run, even when it came back empty.
    static const engine::Image face = [] {
        std::vector<engine::Image> faces = cachedTileFaces();
        return faces.empty() ? engine::Image{} : faces.front();
    }();
    return face;
}

void drawTile(cairo_t* cr, double x, double y, double side) {
    const double art = kTileDesignSize * kArtScale;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // From here one unit is an art pixel of a full-size tile, so body and face shrink together to
    // `side`.
    cairo_scale(cr, side / art, side / art);
    drawFruitTileBody(cr);
    const engine::Image& face = appleFace();
    if (!face.empty()) {
        cairo_surface_t* f = cairoFromImage(face);
        // Centred, then raised by 3 art pixels.
        cairo_set_source_surface(cr, f, (art - face.width) / 2.0, (art - face.height) / 2.0 - 3);
        cairo_paint(cr);
        cairo_surface_destroy(f);
    }
    cairo_restore(cr);
}

}  // namespace

void drawAppIcon(cairo_t* cr, double size) {
    cairo_save(cr);
    cairo_scale(cr, size / 256.0, size / 256.0);
    // Backdrop: the stage's teal, as a rounded plate.
    roundedRect(cr, 8, 8, 240, 240, 48);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 8, 0, 248);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.42, 0.74, 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.30, 0.62, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.20, 0.46, 0.40);
    cairo_set_source(cr, sky);
    // The path is kept for the border; the stroke below clears it before the link is begun.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgba(cr, 0, 0.1, 0.08, 0.35);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The link: up from one tile, across, down into the other.
    const double tile = 92, y = 126;
    // The centres of the two tiles: 30 + 46 = 76 and 226 - 46 = 180.
    const double ax = 30 + tile / 2, bx = 226 - tile / 2;
    cairo_move_to(cr, ax, y);
    cairo_line_to(cr, ax, 56);
    cairo_line_to(cr, bx, 56);
    cairo_line_to(cr, bx, y);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.10, 0.25, 0.20, 0.45);
    // The 20-wide dark line under the 11-wide yellow one leaves an edge of 4.5 on each side.
    cairo_set_line_width(cr, 20);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1.0, 0.86, 0.30);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    // The tiles start at 116 and the link ends at 126, so drawing them last hides its ends.
    drawTile(cr, 30, y - 10, tile);
    drawTile(cr, 226 - tile, y - 10, tile);
    cairo_restore(cr);
}

engine::Image makeAppIcon(int size) {
    Canvas canvas(size, size);
    drawAppIcon(canvas.cr(), size);
    return canvas.image();
}

bool writeAppIconSvg(const std::string& path, int size) {
    cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), size, size);
    cairo_t* cr = cairo_create(svg);
    drawAppIcon(cr, size);
    cairo_destroy(cr);
    // Finishing writes out the remaining data, so a failed write may not show in the status before
    // this. The status must be read before the surface is destroyed.
    cairo_surface_finish(svg);
    const cairo_status_t status = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
    if (status != CAIRO_STATUS_SUCCESS) {
        engine::Log::error("icon: cannot write ", path, ": ", cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace duolink::content
