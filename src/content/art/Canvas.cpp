/*
 * Wraps cairo image surfaces for drawing and converts them to and from the engine's images.
 * Generators draw through a Canvas and finish with image(), which hands its surface to
 * imageFromCairo. cairoFromImage goes the other way for pictures that cairo must draw. The two
 * conversions undo and apply premultiplication, so colours in translucent pixels can shift
 * slightly on a round trip.
 */
#include "content/art/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace duolink::content {

// Sizes below 1 become 1. The context is created from surface_, so surface_ must stay declared
// before cr_ in the class.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

engine::Image Canvas::image() const { return imageFromCairo(surface_); }

engine::Image imageFromCairo(cairo_surface_t* surface) {
    // A null, failed or differently formatted surface gives an empty image.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    // Finishes any pending drawing so the bytes read below are up to date.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // c * 255 / a, rounded, as a multiply and shift.
    static const auto unpremultiply = [] {
        // Entry a holds 255 / a in 16.16 fixed point. For a = 128 it is 130560, and a stored 64
        // becomes (64 * 130560 + 32768) >> 16 = 128. Even 255 times the largest entry fits in 32
        // bits. Entry 0 stays 0 and is not used, as clear pixels are skipped.
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t a = 1; a < 256; ++a) t[a] = ((255u << 16) + a / 2) / a;
        return t;
    }();
    engine::Image out(w, h);
    for (int y = 0; y < h; ++y) {
        // Steps by the stride, as cairo may pad rows beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::uint8_t* o = out.pixel(0, y);
        for (int x = 0; x < w; ++x, o += 4) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a != 255) {
                const std::uint32_t k = unpremultiply[a];
                // The clamp matters when a channel exceeds its alpha, which would otherwise wrap
                // in the cast to a byte.
                r = std::min<std::uint32_t>(255, (r * k + 0x8000) >> 16);
                g = std::min<std::uint32_t>(255, (g * k + 0x8000) >> 16);
                b = std::min<std::uint32_t>(255, (b * k + 0x8000) >> 16);
            }
            o[0] = static_cast<std::uint8_t>(r);
            o[1] = static_cast<std::uint8_t>(g);
            o[2] = static_cast<std::uint8_t>(b);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

cairo_surface_t* cairoFromImage(const engine::Image& image) {
    const int w = std::max(1, image.width);
    const int h = std::max(1, image.height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // An empty image still yields a surface of at least 1 by 1, and a failed surface is returned
    // too, so the caller has one to destroy in each case.
    if (image.empty() || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const std::uint32_t a = p[3];
            if (a == 0) {
                row[x] = 0;
            } else if (a == 255) {
                row[x] = 0xff000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            } else {
                // Rounds to nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
                auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
            }
        }
    }
    // Tells cairo the pixels were changed behind its back, so it drops anything it had cached.
    cairo_surface_mark_dirty(s);
    return s;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a radius of 8 on a height of 10 becomes 5.
    r = std::min({r, w / 2, h / 2});
    const double deg = M_PI / 180.0;
    // Starts without a current point, so no line runs in from an earlier path. The straight sides
    // come from cairo_arc joining each corner to the last.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -90 * deg, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 90 * deg);
    cairo_arc(cr, x + r, y + h - r, r, 90 * deg, 180 * deg);
    cairo_arc(cr, x + r, y + r, r, 180 * deg, 270 * deg);
    cairo_close_path(cr);
}

}  // namespace duolink::content
