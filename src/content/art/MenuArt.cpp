/*
 * Paints the menu pages' pictures with cairo: backgrounds, title, round buttons, their cross and
 * the spinner. A picture is built back to front on its own Canvas, whose image is returned; the
 * button sheet instead joins finished button pictures. The helpers draw into the caller's context,
 * and the symbols use whatever colour is the current source, so the disc comes first, then the
 * ink, then the symbol. Surfaces and patterns are freed by hand, and textMask hands its surface
 * over to the caller.
 */
#include "content/art/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/Canvas.h"
#include "content/art/ContrastLook.h"
#include "content/art/GlyphFont.h"
#include "content/art/TileArt.h"
#include "content/art/TtfFont.h"
#include "engine/base/Log.h"

namespace duolink::content {
namespace {

constexpr Rgb kBrown{0.36, 0.20, 0.08};
constexpr Rgb kRimLight{0.93, 0.68, 0.36};
constexpr Rgb kRimDark{0.70, 0.43, 0.17};
constexpr Rgb kCreamTop{1.0, 0.98, 0.90};
constexpr Rgb kCreamBottom{0.98, 0.89, 0.70};
constexpr Rgb kCrossRed{0.88, 0.18, 0.16};


// Fills or paints with a pattern, then destroys it.
template <class F>
void paintWith(cairo_t* cr, cairo_pattern_t* p, F&& fill) {
    // The context takes its own reference here, so the destroy below drops only the creator's. The
    // caller must not use the pattern after this call.
    cairo_set_source(cr, p);
    fill();
    cairo_pattern_destroy(p);
}

// Text as an alpha mask from the UI font; null when no font renders.
cairo_surface_t* textMask(const std::string& path, int size, int outline, const std::string& text) {
    TtfFont font(path, size);
    if (!font) return nullptr;
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    // An outline widens the glyphs on every side, so an outlined mask is larger than the plain one
    // by the outline on the left and the top. makeTitleArt shifts the plain mask to make up for
    // it.
    if (outline > 0) TTF_SetFontOutline(font.get(), outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    engine::Image img = engine::imageFromSurface(s);
    SDL_FreeSurface(s);
    // The caller owns the surface and must destroy it. A null result covers a missing font, a
    // failed render and an empty image alike.
    return img.empty() ? nullptr : cairoFromImage(img);
}

// A cream plate with a light bevel and a wooden rim, as the tiles have.
void plate(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The shadow is the same shape 4 px lower, so the canvas needs that much room below the plate.
    roundedRect(cr, x, y + 4, w, h, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    stop(rim, 0, kRimLight);
    stop(rim, 1, kRimDark);
    paintWith(cr, rim, [&] { cairo_fill(cr); });
    // The rim grows with the width. An 84 px tile gets 5.04 px and an inner radius of 18 - 5.04 =
    // 12.96. The 720 px update panel gets 43.2 px, more than its radius of 40, and the floor of 2
    // keeps the inner radius positive.
    const double in = std::max(3.0, w * 0.06);
    // The further 2 px off the height leave the rim thicker at the bottom than at the top, which
    // adds to the bevel.
    roundedRect(cr, x + in, y + in, w - 2 * in, h - 2 * in - 2, std::max(2.0, r - in));
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y + in, 0, y + h - in);
    stop(body, 0, kCreamTop);
    stop(body, 1, kCreamBottom);
    paintWith(cr, body, [&] { cairo_fill(cr); });
}

// Draws the normal round button: shadow, wooden rim, cream face and, when lit, the hover ring. It
// leaves its own source set, so the symbol's ink must be chosen afterwards.
void disc(cairo_t* cr, double cx, double cy, double r, bool lit = false) {
    cairo_arc(cr, cx, cy + 4, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    stop(rim, 0, kRimLight);
    stop(rim, 1, kRimDark);
    paintWith(cr, rim, [&] { cairo_fill(cr); });
    const double in = r * 0.13;
    cairo_arc(cr, cx, cy - 1, r - in, 0, 2 * M_PI);
    // The inner circle sits up and to the left of the centre, so the face looks lit from there.
    // When lit, both stops are the same cream and the shading vanishes.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    stop(body, 0, kCreamTop);
    stop(body, 1, lit ? kCreamTop : kCreamBottom);
    paintWith(cr, body, [&] { cairo_fill(cr); });
    if (lit) {
        // The hover look: a warm ring inside the rim.
        cairo_arc(cr, cx, cy - 1, r - in - 2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 0.78, 0.25, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
}

// High contrast: a black disc in a white rim, a thicker yellow one when
// pointed at, so hover shows by shape as well.
void contrastDisc(cairo_t* cr, double cx, double cy, double r, bool lit) {
    // A stroke lies half on each side of its path, so the path is drawn in by half the line. The
    // outer edge stays at r and the thicker rim grows inwards: with r = 58 it goes from 5.8 to
    // 9.28 px.
    const double line = lit ? r * 0.16 : r * 0.1;
    cairo_arc(cr, cx, cy, r - line / 2, 0, 2 * M_PI);
    source(cr, kContrastBody);
    // Keeps the path, so the stroke below follows the very circle that was filled.
    cairo_fill_preserve(cr);
    source(cr, lit ? kContrastAccent : kContrastInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// As in the other symbols, c is the centre on both axes and s the side of the square canvas. All
// measures are shares of s, so the symbol scales with the button.
void musicSymbol(cairo_t* cr, double c, double s) {
    // Two beamed eighth notes.
    const double hx1 = c - s * 0.22, hx2 = c + s * 0.2, hy = c + s * 0.22;
    for (double hx : {hx1, hx2}) {
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, -0.45);
        cairo_scale(cr, 1.3, 1.0);
        cairo_arc(cr, 0, 0, s * 0.1, 0, 2 * M_PI);
        // Points are transformed when they join the path, so the head keeps its tilt and stretch
        // although the matrix is restored before the fill.
        cairo_restore(cr);
        cairo_fill(cr);
    }
    const double stem = s * 0.045;
    cairo_rectangle(cr, hx1 + s * 0.1, c - s * 0.28, stem, s * 0.5);
    cairo_rectangle(cr, hx2 + s * 0.1, c - s * 0.33, stem, s * 0.5);
    cairo_fill(cr);
    // The beam rises to the right by 0.05 of s, just as the stem tops do, and is 0.12 of s thick
    // at both ends, so it caps both stems.
    cairo_move_to(cr, hx1 + s * 0.1, c - s * 0.28);
    cairo_line_to(cr, hx2 + s * 0.1 + stem, c - s * 0.33);
    cairo_line_to(cr, hx2 + s * 0.1 + stem, c - s * 0.21);
    cairo_line_to(cr, hx1 + s * 0.1, c - s * 0.16);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void soundSymbol(cairo_t* cr, double c, double s) {
    // A speaker with two waves.
    const double x = c - s * 0.3;
    cairo_move_to(cr, x, c - s * 0.1);
    cairo_line_to(cr, x + s * 0.14, c - s * 0.1);
    cairo_line_to(cr, x + s * 0.32, c - s * 0.27);
    cairo_line_to(cr, x + s * 0.32, c + s * 0.27);
    cairo_line_to(cr, x + s * 0.14, c + s * 0.1);
    cairo_line_to(cr, x, c + s * 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The waves share a centre at c and open to the right, 0.8 radians each way. Each is stroked
    // on its own, since a second arc in the same path would be joined to the first by a line.
    for (double r : {s * 0.16, s * 0.3}) {
        cairo_arc(cr, x + s * 0.3, c, r, -0.8, 0.8);
        cairo_stroke(cr);
    }
}

// Draws the bubble in the current source, then the dots in `face`, the colour of the button
// beneath, so they look like holes. The source is `face` on return.
void feedbackSymbol(cairo_t* cr, double c, double s, Rgb face) {
    // A speech bubble with three dots.
    const double w = s * 0.62, h = s * 0.42, x = c - w / 2, y = c - h / 2 - s * 0.05;
    roundedRect(cr, x, y, w, h, h * 0.3);
    // The tail starts 1 px inside the bubble, so no seam shows where they meet.
    cairo_move_to(cr, x + w * 0.25, y + h - 1);
    cairo_line_to(cr, x + w * 0.18, y + h + s * 0.16);
    cairo_line_to(cr, x + w * 0.48, y + h - 1);
    cairo_close_path(cr);
    cairo_fill(cr);
    source(cr, face);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, c + i * s * 0.15, y + h / 2, s * 0.045, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void leaderboardSymbol(cairo_t* cr, double c, double s) {
    // A trophy on a plinth.
    const double top = c - s * 0.3, cupW = s * 0.44;
    cairo_move_to(cr, c - cupW / 2, top);
    cairo_line_to(cr, c + cupW / 2, top);
    cairo_curve_to(cr, c + cupW / 2, top + s * 0.3, c + s * 0.08, top + s * 0.36, c + s * 0.05, top + s * 0.4);
    cairo_line_to(cr, c - s * 0.05, top + s * 0.4);
    cairo_curve_to(cr, c - s * 0.08, top + s * 0.36, c - cupW / 2, top + s * 0.3, c - cupW / 2, top);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.05);
    // cairo_arc runs towards growing angles, so each handle needs its own start and end to bulge
    // away from the cup: the left one passes through pi, the right one through 0.
    for (int side : {-1, 1}) {
        cairo_arc(cr, c + side * cupW / 2, top + s * 0.11, s * 0.09, side < 0 ? M_PI / 2 : -M_PI / 2,
                  side < 0 ? 3 * M_PI / 2 : M_PI / 2);
        cairo_stroke(cr);
    }
    // The stem starts 0.02 of s above the cup's foot and ends where the plinth begins, so the
    // trophy has no gaps.
    cairo_rectangle(cr, c - s * 0.04, top + s * 0.38, s * 0.08, s * 0.12);
    roundedRect(cr, c - s * 0.18, top + s * 0.5, s * 0.36, s * 0.1, s * 0.02);
    cairo_fill(cr);
}

void gearSymbol(cairo_t* cr, double c, double s) {
    // Eight teeth round a wheel with a hole.
    const double outer = s * 0.36, inner = s * 0.27, hole = s * 0.11;
    // Drawn apart, so the hole shows the button's face, not what is under it.
    cairo_pattern_t* ink = cairo_get_source(cr);
    // cairo_get_source lends its pattern without a reference. This one keeps the ink alive while
    // the group replaces the source, and is dropped at the end.
    cairo_pattern_reference(ink);
    cairo_push_group(cr);
    cairo_set_source(cr, ink);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, a);
        // Each tooth reaches 0.04 of s into the wheel. With s = 128 it runs from radius 46.08 in
        // to 29.44, while the wheel's edge is at 34.56, so no gap opens between them.
        cairo_rectangle(cr, -s * 0.07, -outer, s * 0.14, outer - inner + s * 0.04);
        cairo_restore(cr);
    }
    // Without a new sub-path, the arc would be joined by a line to the last tooth.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c, c, inner, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, c, c, hole, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Popping the group made it the source, so the ink is put back for the caller.
    cairo_set_source(cr, ink);
    cairo_pattern_destroy(ink);
}

}  // namespace

engine::Image makeMenuBackground() {
    const double w = kPageWidth * kArtScale, h = kPageHeight * kArtScale;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    stop(sky, 0, Rgb{0.40, 0.73, 0.63});
    stop(sky, 0.6, Rgb{0.28, 0.60, 0.52});
    stop(sky, 1, Rgb{0.18, 0.44, 0.39});
    paintWith(cr, sky, [&] { cairo_paint(cr); });

    // The stage's diamond lattice.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
    cairo_set_line_width(cr, 20);
    // The lines run at 45 degrees and are h wide, so the first must start at -h for the lattice to
    // cover the left edge as well.
    for (double x = -h; x < w + h; x += 96) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + h, h);
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    // One stroke for the whole lattice: the crossings are painted once and stay as faint as the
    // lines.
    cairo_stroke(cr);

    // Soft rays and a pool of light behind the title.
    const double cx = w / 2, cy = h * 0.25;
    cairo_save(cr);
    // Sixteen wedges, each 0.18 radians wide and pi/8 (about 0.39) apart. They are w long, but the
    // gradient fades out at 0.55 w, so their far ends don't show.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a - 0.09) * w, cy + std::sin(a - 0.09) * w);
        cairo_line_to(cr, cx + std::cos(a + 0.09) * w, cy + std::sin(a + 0.09) * w);
        cairo_close_path(cr);
    }
    cairo_pattern_t* rays = cairo_pattern_create_radial(cx, cy, 40, cx, cy, w * 0.55);
    cairo_pattern_add_color_stop_rgba(rays, 0, 1, 1, 0.85, 0.10);
    cairo_pattern_add_color_stop_rgba(rays, 1, 1, 1, 0.85, 0);
    paintWith(cr, rays, [&] { cairo_fill(cr); });
    cairo_restore(cr);
    cairo_pattern_t* pool = cairo_pattern_create_radial(cx, cy, 60, cx, cy, w * 0.42);
    cairo_pattern_add_color_stop_rgba(pool, 0, 1, 1, 0.9, 0.26);
    cairo_pattern_add_color_stop_rgba(pool, 1, 1, 1, 0.9, 0);
    paintWith(cr, pool, [&] { cairo_paint(cr); });

    // The wooden shelf along the bottom.
    const double shelfTop = h - 150;
    // The shadow band starts 6 px above the shelf; the wood painted next covers its lower 4 px.
    cairo_rectangle(cr, 0, shelfTop - 6, w, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, shelfTop, w, h - shelfTop);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, shelfTop, 0, h);
    stop(wood, 0, Rgb{0.80, 0.55, 0.28});
    stop(wood, 0.12, Rgb{0.70, 0.45, 0.21});
    stop(wood, 1, Rgb{0.47, 0.28, 0.12});
    paintWith(cr, wood, [&] { cairo_fill(cr); });
    cairo_set_line_width(cr, 2);
    // With h = 960 the grain lines lie at 840, 870, 900 and 930. Adding y to the sine's angle
    // shifts each wave, so the lines don't run in step.
    for (double y = shelfTop + 30; y < h; y += 30) {
        cairo_move_to(cr, 0, y);
        for (double x = 0; x <= w; x += 80) cairo_line_to(cr, x, y + 3 * std::sin(x / 140 + y));
        cairo_set_source_rgba(cr, 0.35, 0.18, 0.06, 0.18);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, shelfTop, w, 6);
    cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.35);
    cairo_fill(cr);

    // Vignette.
    cairo_pattern_t* edge = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.62);
    // Painted last, so it darkens the shelf too. At 1600 x 960 it starts 432 px from the centre
    // and would peak at 992; the corners, at about 933, get about 0.27 of black.
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0.05, 0.04, 0);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0.05, 0.04, 0.3);
    paintWith(cr, edge, [&] { cairo_paint(cr); });
    return canvas.image();
}

engine::Image makeTitleArt() {
    const int w = kTitleWidth * kArtScale, h = kTitleHeight * kArtScale;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const std::string path = glyphFontFile();
    constexpr int kSize = 190, kOutline = 12, kShadow = 9;
    cairo_surface_t* body = textMask(path, kSize, 0, "Duolink");
    cairo_surface_t* edge = textMask(path, kSize, kOutline, "Duolink");
    const double wordH = 260;
    if (body && edge) {
        const double ew = cairo_image_surface_get_width(edge), eh = cairo_image_surface_get_height(edge);
        // Only shrinks: a mask 1380 px wide gets 1104 / 1380 = 0.8, a narrower word than 1104
        // stays at full size. The 16 px leave a margin of 8 on each side.
        const double k = std::min(1.0, (w - 16) / ew);
        const double x = (w - ew * k) / 2, y = std::max(0.0, (wordH - eh * k) / 2);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, k, k);
        cairo_set_source_rgba(cr, 0.15, 0.08, 0.02, 0.45);
        // The edge mask serves twice, first as the shadow 9 px lower and then as the brown
        // outline; the letters go on top of both.
        cairo_mask_surface(cr, edge, 0, kShadow);
        source(cr, kBrown);
        cairo_mask_surface(cr, edge, 0, 0);
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, eh * 0.22, 0, eh * 0.8);
        stop(grad, 0, Rgb{1.0, 0.96, 0.50});
        stop(grad, 0.55, Rgb{1.0, 0.74, 0.22});
        stop(grad, 1, Rgb{0.97, 0.48, 0.10});
        cairo_set_source(cr, grad);
        // The plain mask moves by the outline's width to sit centred in the outlined one.
        cairo_mask_surface(cr, body, kOutline, kOutline);
        cairo_pattern_destroy(grad);
        // A gloss over the upper half of the letters.
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, eh * 0.2, 0, eh * 0.5);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
        cairo_set_source(cr, gloss);
        cairo_mask_surface(cr, body, kOutline, kOutline);
        cairo_pattern_destroy(gloss);
        cairo_restore(cr);
    } else {
        // Without a font the title still comes out, with the tiles alone.
        engine::Log::warn("menu: no UI font for the title");
    }
    // One mask may exist when the other failed, so each is checked by itself.
    if (body) cairo_surface_destroy(body);
    if (edge) cairo_surface_destroy(edge);

    // A row of fruit tiles under the word, the game in miniature.
    std::vector<engine::Image> faces = cachedTileFaces();
    // Tile numbers counting from 1, hence the - 1 at the lookup. The face list must hold at least
    // 11 entries.
    const int picks[] = {11, 1, 8, 4, 7};
    const double tile = 84, gap = 16, rowW = 5 * tile + 4 * gap;
    const double rowY = h - tile - 14;
    for (int i = 0; i < 5; ++i) {
        const double tx = (w - rowW) / 2 + i * (tile + gap);
        // The first, third and fifth tiles stand 6 px higher, for a livelier row.
        const double lift = (i % 2) ? 0 : -6;
        plate(cr, tx, rowY + lift, tile, tile, 18);
        const engine::Image& face = faces[static_cast<size_t>(picks[i] - 1)];
        // A missing face leaves its plate blank and the row complete.
        if (face.empty()) continue;
        cairo_surface_t* f = cairoFromImage(face);
        const double k = (tile - 16) / face.width;
        cairo_save(cr);
        cairo_translate(cr, tx + 8, rowY + lift + 6);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, f, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(f);
    }
    return canvas.image();
}

engine::Image makeRoundButton(StripSymbol symbol, bool over, bool highContrast) {
    const int s = kRoundButtonSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    // With s = 128 the disc's centre is at 62 and its radius is 58. It starts at 4, and its
    // shadow, 4 px lower, ends at 124, inside the canvas.
    const double c = s / 2.0;
    if (highContrast)
        contrastDisc(cr, c, c - 2, c - 6, over);
    else
        disc(cr, c, c - 2, c - 6, over);
    source(cr, highContrast ? kContrastInk : kBrown);
    switch (symbol) {
        case StripSymbol::Music:
            musicSymbol(cr, c, s);
            break;
        case StripSymbol::Sound:
            soundSymbol(cr, c, s);
            break;
        case StripSymbol::Feedback:
            feedbackSymbol(cr, c, s, highContrast ? kContrastBody : kCreamTop);
            break;
        case StripSymbol::Leaderboard:
            leaderboardSymbol(cr, c, s);
            break;
        case StripSymbol::Settings:
            gearSymbol(cr, c, s);
            break;
    }
    return canvas.image();
}

engine::Image makeRoundButtonSheet(StripSymbol symbol, bool highContrast) {
    // Up, down and over cells; the press itself shows as the button's slide.
    const engine::Image up = makeRoundButton(symbol, false, highContrast),
                        over = makeRoundButton(symbol, true, highContrast);
    // Both cells come from the same size constant, so one width and height fit all three. The
    // sheet is 384 x 128 for a 128 px button.
    const int w = up.width, h = up.height;
    engine::Image sheet(w * 3, h);
    for (int i = 0; i < 3; ++i) {
        const engine::Image& cell = i == 2 ? over : up;
        // Copied row by row, 4 bytes a pixel, because a sheet row spans three cells and a cell's
        // rows are not adjacent in it.
        for (int y = 0; y < h; ++y)
            std::copy_n(cell.pixel(0, y), static_cast<size_t>(w) * 4, sheet.pixel(i * w, y));
    }
    return sheet;
}

engine::Image makeRoundCross(bool highContrast) {
    const int s = kRoundButtonSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double c = s / 2.0, arm = s * 0.24;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Only lays the path. A stroke uses its path up, so the cross is laid again for the second,
    // narrower pass.
    auto cross = [&] {
        cairo_move_to(cr, c - arm, c - arm);
        cairo_line_to(cr, c + arm, c + arm);
        cairo_move_to(cr, c + arm, c - arm);
        cairo_line_to(cr, c - arm, c + arm);
    };
    // High contrast: yellow in a black halo, apart from the white symbol.
    cross();
    if (highContrast)
        source(cr, kContrastBody);
    else
        cairo_set_source_rgb(cr, 1, 0.97, 0.9);
    cairo_set_line_width(cr, s * 0.13);
    cairo_stroke(cr);
    cross();
    source(cr, highContrast ? kContrastAccent : kCrossRed);
    // The halo is what the wider stroke leaves showing: at s = 128, (16.64 - 9.6) / 2 = 3.52 px on
    // each side.
    cairo_set_line_width(cr, s * 0.075);
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makeSpinner(bool highContrast) {
    const int s = kSpinnerSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    const double c = s / 2.0, r = s * 0.36;
    constexpr int kDots = 12;
    // The angle falls as i grows: dot 0 is the head at the top and dot 3 lies at the left, so the
    // tail trails a clockwise turn.
    for (int i = 0; i < kDots; ++i) {
        // Clockwise from the top, the head largest and most opaque; warm
        // orange with a brown rim reads on the cream panel and on the teal.
        const double a = -M_PI / 2 - i * 2 * M_PI / kDots;
        // k falls from 1 at the head to 1/12 at the last dot. At s = 144 the radius goes from
        // 13.68 to 7.74 px.
        const double k = 1.0 - static_cast<double>(i) / kDots;
        const double x = c + r * std::cos(a), y = c + r * std::sin(a), dot = s * (0.05 + 0.045 * k);
        if (highContrast) {
            cairo_arc(cr, x, y, dot + 3, 0, 2 * M_PI);
            source(cr, kContrastBody);
            cairo_fill(cr);
            cairo_arc(cr, x, y, dot, 0, 2 * M_PI);
            source(cr, kContrastInk);
            cairo_fill(cr);
            continue;
        }
        // The last dot keeps an opacity of about 0.27, so the ring stays closed to the eye.
        const double alpha = 0.2 + 0.8 * k;
        cairo_arc(cr, x, y, dot + 3, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, kBrown.r, kBrown.g, kBrown.b, alpha);
        cairo_fill(cr);
        cairo_arc(cr, x, y, dot, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 0.52 + 0.25 * k, 0.10 + 0.15 * k, alpha);
        cairo_fill(cr);
    }
    return canvas.image();
}

engine::Image makeUpdateBackground(bool highContrast) {
    const double w = kPageWidth * kArtScale, h = kPageHeight * kArtScale;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    if (highContrast)
        source(cr, kContrastBody, 0.85);
    else
        cairo_set_source_rgba(cr, 0.03, 0.10, 0.09, 0.72);
    cairo_paint(cr);
    // The panel is 720 x 460 px on the 1600 x 960 canvas. Its top is at 198 * 2 - 230 = 166, its
    // centre 84 px above the page's.
    const double pw = kUpdatePanelWidth * kArtScale, ph = kUpdatePanelHeight * kArtScale;
    // Raised over the middle: the spinner sits 100 px above the centre.
    const double x = (w - pw) / 2, y = kUpdatePanelCentreY * kArtScale - ph / 2;
    if (highContrast) {
        const double rim = 6;
        roundedRect(cr, x, y, pw, ph, 40);
        source(cr, kContrastInk);
        cairo_fill(cr);
        // The radius shrinks by the rim as well, which keeps the white border equally thick round
        // the corners.
        roundedRect(cr, x + rim, y + rim, pw - 2 * rim, ph - 2 * rim, 40 - rim);
        source(cr, kContrastBody);
        cairo_fill(cr);
    } else {
        plate(cr, x, y, pw, ph, 40);
    }
    return canvas.image();
}

}  // namespace duolink::content
