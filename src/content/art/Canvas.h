#pragma once

#include <cairo.h>

#include "engine/io/Image.h"

namespace duolink::content {

// Art is drawn at twice the design resolution; a sprite made from it is shown
// at (pixel size / kArtScale) design units.
inline constexpr int kArtScale = 2;

// A cairo image surface with its context, for drawing one picture.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    engine::Image image() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Cairo keeps premultiplied native-endian ARGB32; images are straight RGBA8.
engine::Image imageFromCairo(cairo_surface_t* surface);
// A new ARGB32 surface holding the image; the caller destroys it.
cairo_surface_t* cairoFromImage(const engine::Image& image);

// A colour in cairo's 0..1 channels.
struct Rgb {
    double r, g, b;
};
inline Rgb shade(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
inline Rgb mix(Rgb a, Rgb b, double k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}
inline void source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
inline void stop(cairo_pattern_t* p, double at, Rgb c, double a = 1) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

// Adds a rounded-rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace duolink::content
