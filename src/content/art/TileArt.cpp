#include "content/art/TileArt.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/art/ArtCache.h"
#include "content/art/Canvas.h"
#include "content/art/ContrastLook.h"
#include "content/art/FontLookup.h"
#include "content/art/TtfFont.h"
#include "engine/base/Log.h"

namespace duolink::content {
namespace {

// The position is the meaning: entry i belongs to type i + 1. The last three must stay at types
// 38, 39 and 40 to agree with kBombType, kHintType and kShuffleType. A missing entry would still
// compile and leave a zero at the end.
constexpr char32_t kFaces[kTileTypeCount] = {
    0x1F34E,  // red apple
    0x1F350,  // pear
    0x1F34A,  // tangerine
    0x1F34B,  // lemon
    0x1F34C,  // banana
    0x1F349,  // watermelon
    0x1F347,  // grapes
    0x1F353,  // strawberry
    0x1FAD0,  // blueberries
    0x1F348,  // melon
    0x1F352,  // cherries
    0x1F351,  // peach
    0x1F96D,  // mango
    0x1F34D,  // pineapple
    0x1F965,  // coconut
    0x1F95D,  // kiwi
    0x1F345,  // tomato
    0x1F346,  // aubergine
    0x1F951,  // avocado
    0x1F966,  // broccoli
    0x1F96C,  // leafy green
    0x1F952,  // cucumber
    0x1F336,  // hot pepper
    0x1FAD1,  // bell pepper
    0x1F33D,  // corn
    0x1F955,  // carrot
    0x1FAD2,  // olive
    0x1F9C4,  // garlic
    0x1F9C5,  // onion
    0x1F954,  // potato
    0x1F360,  // sweet potato
    0x1F95C,  // peanuts
    0x1F330,  // chestnut
    0x1FAD8,  // beans
    0x1FADB,  // pea pod
    0x1FADA,  // ginger
    0x1F34F,  // green apple
    0x1F4A3,  // bomb
    0x1F4A1,  // light bulb
    0x1F500,  // shuffle arrows
};

// The second set: animal faces on the same plates; the props keep theirs.
constexpr char32_t kAnimalFaces[kFruitFaceCount] = {
    0x1F436,  // dog
    0x1F431,  // cat
    0x1F42D,  // mouse
    0x1F439,  // hamster
    0x1F430,  // rabbit
    0x1F98A,  // fox
    0x1F43B,  // bear
    0x1F43C,  // panda
    0x1F428,  // koala
    0x1F42F,  // tiger
    0x1F981,  // lion
    0x1F42E,  // cow
    0x1F437,  // pig
    0x1F438,  // frog
    0x1F435,  // monkey
    0x1F414,  // chicken
    0x1F427,  // penguin
    0x1F426,  // bird
    0x1F424,  // chick
    0x1F986,  // duck
    0x1F989,  // owl
    0x1F43A,  // wolf
    0x1F417,  // boar
    0x1F434,  // horse
    0x1F984,  // unicorn
    0x1F41D,  // bee
    0x1F41B,  // bug
    0x1F98B,  // butterfly
    0x1F40C,  // snail
    0x1F41E,  // lady beetle
    0x1F422,  // turtle
    0x1F40D,  // snake
    0x1F419,  // octopus
    0x1F980,  // crab
    0x1F420,  // tropical fish
    0x1F42C,  // dolphin
    0x1F433,  // whale
};

char32_t faceOf(int set, int type) {
    if (set == 1 && type <= kFruitFaceCount) return kAnimalFaces[type - 1];
    return kFaces[type - 1];
}

// The size of the emoji font's colour bitmap strike.
constexpr int kEmojiStrike = 109;

constexpr Rgb kWhite{1, 1, 1};

// The body of a tile: a darker rim as its thickness below, a face with a
// soft vertical gradient, a light inner bevel and a gloss on the top.
void drawTileBody(cairo_t* cr, Rgb face, Rgb rim) {
    // Each layer covers most of the one before it, so only the edges of the lower layers remain
    // visible. The order of the fills must stay.
    const double s = kTileDesignSize * kArtScale;
    const double m = 2, depth = 6, r = 14;
    // Contact shadow.
    roundedRect(cr, m, m + 2, s - 2 * m, s - 2 * m - 1, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    // Thickness.
    roundedRect(cr, m, m, s - 2 * m, s - 2 * m - 1, r);
    cairo_pattern_t* side = cairo_pattern_create_linear(0, 0, 0, s);
    stop(side, 0, rim);
    stop(side, 1, shade(rim, 0.75));
    cairo_set_source(cr, side);
    cairo_fill(cr);
    cairo_pattern_destroy(side);
    // Face.
    const double fx = m + 1.5, fy = m + 1.5, fw = s - 2 * m - 3, fh = s - 2 * m - depth - 2.5;
    // With s at 106 the thickness ends at y 103 and the face at 3.5 + 93.5 = 97, which leaves 6
    // pixels, the value of depth, showing below.
    roundedRect(cr, fx, fy, fw, fh, r - 1.5);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    stop(body, 0, mix(face, kWhite, 0.55));
    stop(body, 0.45, face);
    stop(body, 1, mix(face, rim, 0.35));
    cairo_set_source(cr, body);
    // Keeps the path, because the bevel is stroked along this same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    // Bevel: bright on the upper edge, fading down the sides.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    stop(bevel, 0, kWhite, 0.95);
    stop(bevel, 0.5, kWhite, 0.25);
    stop(bevel, 1, shade(rim, 0.8), 0.35);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // Gloss.
    roundedRect(cr, fx + 6, fy + 4, fw - 12, fh * 0.36, r - 5);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, fy + 4, 0, fy + 4 + fh * 0.36);
    stop(gloss, 0, kWhite, 0.55);
    stop(gloss, 1, kWhite, 0.0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
}

// Splits a 0xRRGGBB number into channels of 0 to 1: 0xFFE680 becomes 1, 0.902 and 0.502.
Rgb hex(unsigned v) {
    return {static_cast<double>((v >> 16) & 0xff) / 255.0, static_cast<double>((v >> 8) & 0xff) / 255.0,
            static_cast<double>(v & 0xff) / 255.0};
}

// The smallest rectangle holding every visible pixel.
bool alphaBounds(const engine::Image& img, int& x0, int& y0, int& x1, int& y1) {
    // The bounds start inside out, so an image with nothing visible, or of zero size, leaves x1 at
    // -1 and returns false. Alpha of 8 or less counts as invisible, which keeps a faint fringe
    // from widening the box. On success x1 and y1 are inclusive.
    x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] > 8) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x1 >= x0 && y1 >= y0;
}

// Source pixels and their coverage for each destination pixel of an
// area-averaging resize along one axis.
struct Tap {
    // The source index that weights[0] applies to; weights[j] belongs to first + j.
    int first = 0;
    std::vector<float> weights;
};

// Each destination pixel covers from / to source pixels, and each source pixel is weighted by the
// share of that span it fills, so the weights add up to about 1. Going from 5 to 2 the span is
// 2.5: the first tap takes pixels 0 to 2 with 0.4, 0.4, 0.2 and the second takes pixels 2 to 4
// with 0.2, 0.4, 0.4.
std::vector<Tap> areaTaps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const double k = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        // The cap at from stops rounding in the last span from reaching a pixel past the end.
        const double a0 = d * k, a1 = std::min<double>(from, a0 + k);
        Tap& t = taps[static_cast<size_t>(d)];
        t.first = static_cast<int>(a0);
        for (int s = t.first; s < a1; ++s)
            t.weights.push_back(
                static_cast<float>((std::min<double>(s + 1, a1) - std::max<double>(s, a0)) / k));
    }
    return taps;
}

// Area-averaged resize of a region, in premultiplied space so that the
// colours of transparent pixels do not bleed into the edges.
engine::Image resizeRegion(const engine::Image& src, int x0, int y0, int w, int h, int dw, int dh) {
    // The region must lie within src, as nothing here clips it.
    std::vector<float> pre(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = src.pixel(x0 + x, y0 + y);
            float* q = &pre[(static_cast<size_t>(y) * w + x) * 4];
            const float a = static_cast<float>(p[3]) * (1.0f / 255.0f);
            // Colour is scaled by alpha while alpha itself stays at 0 to 255. A red of 200 at
            // alpha 51 is stored as 40; the division at the end multiplies by 255 / 51 = 5 and
            // brings back 200.
            q[0] = p[0] * a, q[1] = p[1] * a, q[2] = p[2] * a, q[3] = p[3];
        }
    const auto tx = areaTaps(w, dw), ty = areaTaps(h, dh);
    // The resize runs in two passes: across first, giving dw x h, then down to dw x dh. Floats are
    // kept in between so that rounding happens once, at the end.
    std::vector<float> mid(static_cast<size_t>(dw) * h * 4, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int dx = 0; dx < dw; ++dx) {
            const Tap& t = tx[static_cast<size_t>(dx)];
            float* m = &mid[(static_cast<size_t>(y) * dw + dx) * 4];
            const float* q = &pre[(static_cast<size_t>(y) * w + t.first) * 4];
            for (float wgt : t.weights) {
                for (int i = 0; i < 4; ++i) m[i] += wgt * q[i];
                q += 4;
            }
        }
    engine::Image out(dw, dh);
    for (int dy = 0; dy < dh; ++dy) {
        const Tap& t = ty[static_cast<size_t>(dy)];
        for (int dx = 0; dx < dw; ++dx) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t j = 0; j < t.weights.size(); ++j) {
                const float* m = &mid[((static_cast<size_t>(t.first) + j) * dw + dx) * 4];
                for (int i = 0; i < 4; ++i) acc[i] += t.weights[j] * m[i];
            }
            // Such a pixel would round to alpha 0 anyway, and skipping it keeps the division below
            // away from zero. It stays as the Image constructor made it.
            if (acc[3] < 0.5f) continue;
            std::uint8_t* o = out.pixel(dx, dy);
            const float un = 255.0f / acc[3];
            for (int i = 0; i < 3; ++i)
                o[i] = static_cast<std::uint8_t>(std::min(255.0f, acc[i] * un + 0.5f));
            o[3] = static_cast<std::uint8_t>(std::min(255.0f, acc[3] + 0.5f));
        }
    }
    return out;
}

// Fits the visible part of a glyph into a square face with a soft shadow.
engine::Image fitFace(const engine::Image& glyph) {
    const int size = kFaceDesignSize * kArtScale;
    int x0, y0, x1, y1;
    // An empty image tells makeTileFaces to draw the disc instead.
    if (!alphaBounds(glyph, x0, y0, x1, y1)) return {};
    const int gw = x1 - x0 + 1, gh = y1 - y0 + 1;
    const int pad = 3;  // room for the shadow
    // The longer side decides the scale, so the proportions hold. With size 88 there are 82 pixels
    // to fill: a 100 x 80 glyph gets k = 0.82 and becomes 82 x 66.
    const double k = static_cast<double>(size - 2 * pad) / std::max(gw, gh);
    // At least one pixel each way, as a very thin glyph could round to nothing.
    const int dw = std::max(1, static_cast<int>(std::lround(gw * k)));
    const int dh = std::max(1, static_cast<int>(std::lround(gh * k)));
    cairo_surface_t* src = cairoFromImage(resizeRegion(glyph, x0, y0, gw, gh, dw, dh));
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // These are integer divisions on purpose of the result: x and y land on whole pixels, so cairo
    // does not blur the resized glyph. The 82 x 66 example goes to 3, 10.
    const double x = (size - dw) / 2, y = (size - dh) / 2 - pad / 2;
    // Shadow: the glyph's shape, dark and offset downward.
    cairo_set_source_rgba(cr, 0.25, 0.15, 0.05, 0.28);
    // Uses only the alpha of src and paints it in the current colour. A glyph of the full 82
    // height has its shadow end at 2 + 2.5 + 82 = 86.5, still inside the 88.
    cairo_mask_surface(cr, src, x, y + 2.5);
    cairo_set_source_surface(cr, src, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(src);
    return canvas.image();
}

// Stands in for a glyph the font lacks: a coloured disc with the type number.
engine::Image fallbackFace(int type) {
    const int size = kFaceDesignSize * kArtScale;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    // Steps of 0.618 around the colour circle keep neighbouring types apart: types 1, 2 and 3 get
    // 0.618, 0.236 and 0.854. The three channels are cosines a third of a turn apart, each between
    // 0.05 and 0.95.
    const double hue = std::fmod(static_cast<double>(type) * 0.618034, 1.0);
    const Rgb c{0.5 + 0.45 * std::cos(6.2832 * hue), 0.5 + 0.45 * std::cos(6.2832 * (hue - 0.333)),
                0.5 + 0.45 * std::cos(6.2832 * (hue - 0.667))};
    // The 4 pixel outline reaches 2 beyond this radius, which leaves 2 pixels free at the edge.
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 4, 0, 2 * M_PI);
    source(cr, c);
    cairo_fill_preserve(cr);
    source(cr, shade(c, 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.45);
    const std::string label = std::to_string(type);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.c_str(), &ext);
    // Text is placed by its origin on the baseline, so the bearings are taken off to centre the
    // inked box itself.
    cairo_move_to(cr, (size - ext.width) / 2 - ext.x_bearing, (size - ext.height) / 2 - ext.y_bearing);
    source(cr, kWhite);
    cairo_show_text(cr, label.c_str());
    return canvas.image();
}

}  // namespace

// Any other number counts as Fruit, even one outside 1 to kTileTypeCount; the range is not checked
// here.
TileKind tileKindOf(int type) {
    switch (type) {
        case kBombType:
            return TileKind::Bomb;
        case kHintType:
            return TileKind::Hint;
        case kShuffleType:
            return TileKind::Shuffle;
        default:
            return TileKind::Fruit;
    }
}

char32_t tileFaceCodepoint(int type, int set) {
    if (type < 1 || type > kTileTypeCount) return 0;
    return faceOf(set, type);
}

engine::Image makeTileBackground(TileKind kind) {
    const int s = kTileDesignSize * kArtScale;
    Canvas canvas(s, s);
    // There is no default, so a new TileKind needs its own case or its tile comes out undrawn.
    switch (kind) {
        case TileKind::Fruit:
            drawTileBody(canvas.cr(), hex(0xFFF4DC), hex(0xD9A75C));
            break;
        case TileKind::Bomb:
            drawTileBody(canvas.cr(), hex(0xFFB4A6), hex(0xC8463A));
            break;
        case TileKind::Hint:
            drawTileBody(canvas.cr(), hex(0xFFE680), hex(0xD49A12));
            break;
        case TileKind::Shuffle:
            drawTileBody(canvas.cr(), hex(0xB9D6FF), hex(0x4A74C8));
            break;
    }
    return canvas.image();
}

engine::Image makeContrastTileBackground(TileKind kind) {
    const int s = kTileDesignSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    // Kinds keep a pale tint of their colour; each stays light enough for
    // the dark backdrop, the dark frame and the faces.
    Rgb face = kWhite;
    switch (kind) {
        case TileKind::Fruit: break;
        case TileKind::Bomb: face = hex(0xFFE0DA); break;
        case TileKind::Hint: face = hex(0xFFF3B8); break;
        case TileKind::Shuffle: face = hex(0xE0ECFF); break;
    }
    const double m = 3, depth = 5, r = 12;
    roundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
    source(cr, hex(0xD8D8D8));
    cairo_fill(cr);
    roundedRect(cr, m, m, s - 2 * m, s - 2 * m - depth, r);
    source(cr, face);
    cairo_fill(cr);
    // A thin dark line between the face and the thickness keeps the tile's
    // shape readable without relying on the tint.
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, m + r, s - m - depth);
    cairo_line_to(cr, s - m - r, s - m - depth);
    source(cr, hex(0x303030));
    cairo_stroke(cr);
    return canvas.image();
}

engine::Image makeSelectionMark() {
    const int s = kTileDesignSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    // The frame sits on the tile's light face, black; the brackets sit
    // over the backdrop's edge, white with a black core.
    const double m = 3, inset = 5, width = 7, r = 10;
    roundedRect(cr, m + inset, m + inset, s - 2 * (m + inset), s - 2 * (m + inset) - 5, r);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    const double arm = s * 0.22, c = 1.5;
    const double corners[4][4] = {{c, c, 1, 1}, {s - c, c, -1, 1}, {c, s - c, 1, -1}, {s - c, s - c, -1, -1}};
    for (const auto& k : corners) {
        cairo_move_to(cr, k[0], k[1] + k[3] * arm);
        cairo_line_to(cr, k[0], k[1]);
        cairo_line_to(cr, k[0] + k[2] * arm, k[1]);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas.image();
}

// Repeats the colours of the Fruit case in makeTileBackground; change both together, or the two
// bodies will differ.
void drawFruitTileBody(cairo_t* cr) { drawTileBody(cr, hex(0xFFF4DC), hex(0xD9A75C)); }

engine::Image makeTileBack(bool highContrast) {
    const int s = kTileDesignSize * kArtScale;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    if (highContrast) {
        // The face tiles' outline and thickness, the rim white round a black face.
        const double m = 3, depth = 5, r = 12, rim = 4;
        roundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
        source(cr, kContrastInk);
        cairo_fill(cr);
        roundedRect(cr, m + rim, m + rim, s - 2 * (m + rim), s - 2 * (m + rim) - depth, r - rim);
        source(cr, kContrastBody);
        cairo_fill(cr);
    } else {
        drawTileBody(cr, hex(0x49B6E8), hex(0x1E6FA8));
    }
    // A four-pointed star in the middle of the back.
    const double cx = s / 2.0, cy = s / 2.0 - 3, outer = 26, inner = 8;
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 4;
        const double r = (i % 2) ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, highContrast ? 1 : 0.85);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 36, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, highContrast ? 1 : 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas.image();
}

std::vector<engine::Image> makeTileFaces(int set) {
    std::vector<engine::Image> faces(kTileTypeCount);
    bool exact = false;
    const std::string path = findFontFile("Noto Color Emoji", FC_WEIGHT_REGULAR, &exact);
    if (!exact) engine::Log::warn("tiles: no Noto Color Emoji font; tile faces are drawn as numbered discs");
    TtfFont font(exact ? path : std::string(), kEmojiStrike);
    for (int type = 1; type <= kTileTypeCount; ++type) {
        engine::Image face;
        const char32_t glyph = faceOf(set, type);
        if (font && TTF_GlyphIsProvided32(font.get(), glyph)) {
            SDL_Surface* s = TTF_RenderGlyph32_Blended(font.get(), glyph, SDL_Color{255, 255, 255, 255});
            face = fitFace(engine::imageFromSurface(s));
            if (s) SDL_FreeSurface(s);
        }
        if (face.empty()) {
            if (font) engine::Log::warn("tiles: the emoji font has no glyph for tile type ", type);
            face = fallbackFace(type);
        }
        faces[static_cast<size_t>(type - 1)] = std::move(face);
    }
    return faces;
}

// Must ask for the same family and weight as makeTileFaces, or the cached faces would be tied to
// another file than the one they are drawn from.
std::string tileFaceFontStamp() { return fileStamp(findFontFile("Noto Color Emoji", FC_WEIGHT_REGULAR)); }

std::vector<engine::Image> cachedTileFaces(int set) {
    if (set < 0 || set >= kTileSetCount) set = 0;
    const std::string font = tileFaceFontStamp();
    // The fruit set keeps the cache names it always had.
    const std::string prefix = set == 0 ? "tile-face-" : "tile-face-" + std::string(kTileSetIds[set]) + "-";
    std::vector<engine::Image> made, faces;
    for (int i = 0; i < kTileTypeCount; ++i)
        faces.push_back(cachedArt(prefix + std::to_string(i + 1), font, [&made, i, set] {
            if (made.empty()) made = makeTileFaces(set);
            return made[static_cast<size_t>(i)];
        }));
    return faces;
}

std::vector<std::shared_ptr<engine::Texture>> cachedTileFaceTextures(int set) {
    if (set < 0 || set >= kTileSetCount) set = 0;
    const std::string font = tileFaceFontStamp();
    const std::string prefix = set == 0 ? "tile-face-" : "tile-face-" + std::string(kTileSetIds[set]) + "-";
    // A face missing from the cache draws the whole set once; the drawn set
    // is kept only while the textures are made.
    auto made = std::make_shared<std::vector<engine::Image>>();
    std::vector<std::shared_ptr<engine::Texture>> faces;
    for (int i = 0; i < kTileTypeCount; ++i)
        faces.push_back(cachedTexture(
            prefix + std::to_string(i + 1), font,
            [made, i, set] {
                if (made->empty()) *made = makeTileFaces(set);
                return (*made)[static_cast<size_t>(i)];
            },
            "tile_face"));
    made->clear();
    made->shrink_to_fit();
    return faces;
}

engine::Image composeTile(const engine::Image& background, const engine::Image& face) {
    Canvas canvas(background.width, background.height);
    cairo_t* cr = canvas.cr();
    cairo_surface_t* bg = cairoFromImage(background);
    cairo_set_source_surface(cr, bg, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(bg);
    // An empty face gives the bare background.
    if (!face.empty()) {
        // On a 106 pixel body an 88 pixel face lands at 9 across and 9 - 3 = 6 down.
        cairo_surface_t* f = cairoFromImage(face);
        // The face sits a little above the middle, over the raised part of the body.
        cairo_set_source_surface(cr, f, (background.width - face.width) / 2.0,
                                 (background.height - face.height) / 2.0 - 3);
        cairo_paint(cr);
        cairo_surface_destroy(f);
    }
    return canvas.image();
}

}  // namespace duolink::content
