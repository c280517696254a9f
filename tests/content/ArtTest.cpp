#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <set>
#include <string>

#include "content/art/Canvas.h"
#include "content/art/GlyphFont.h"
#include "content/art/MapArt.h"
#include "content/art/SceneArt.h"
#include "content/art/TileArt.h"
#include "content/art/UiArt.h"
#include "content/art/WindowArt.h"
#include "support/Contrast.h"

using namespace duolink::content;

namespace {

// Averages alpha, 0 to 255, over a box that must lie inside the image and not be empty. A result
// of exactly 0.0 therefore means that no pixel in the box has any alpha at all.
double meanAlpha(const engine::Image& img, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) sum += img.pixel(x, y)[3];
    return sum / (static_cast<double>(w) * h);
}

size_t visiblePixels(const engine::Image& img) {
    size_t n = 0;
    // Starts at the first alpha byte and goes on by whole pixels: 3, 7, 11. Alpha of 16 or less
    // counts as nothing, which leaves out faint smoothed edges.
    for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 16;
    return n;
}

// std::hash has no version for a byte vector, so the bytes go through a string. Width and height
// are not part of the hash, so it is meant for images of one size.
size_t pixelHash(const engine::Image& img) {
    return std::hash<std::string>{}(std::string(img.rgba.begin(), img.rgba.end()));
}

}  // namespace

TEST(CanvasTest, ConvertsPremultipliedPixelsToStraightAlpha) {
    Canvas canvas(4, 2);
    cairo_t* cr = canvas.cr();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Cairo stores colour multiplied by alpha, so this orange is held as about 128, 64, 0 with
    // alpha 128. Dividing by alpha brings back 255 and about 128.
    cairo_set_source_rgba(cr, 1.0, 0.5, 0.0, 0.5);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 1.0);
    cairo_rectangle(cr, 2, 0, 1, 2);
    cairo_fill(cr);
    const engine::Image img = canvas.image();
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 2);
    // Half-transparent orange keeps its full colour; alpha 128 (or 127).
    const std::uint8_t* p = img.pixel(1, 1);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[3], 128, 1);
    const std::uint8_t* q = img.pixel(2, 0);
    EXPECT_NEAR(q[0], 51, 1);
    EXPECT_NEAR(q[1], 102, 1);
    EXPECT_NEAR(q[2], 204, 1);
    EXPECT_EQ(q[3], 255);
    EXPECT_EQ(img.pixel(3, 0)[3], 0);

    // And back: the straight image premultiplies again to the same surface.
    cairo_surface_t* again = cairoFromImage(img);
    const engine::Image round = imageFromCairo(again);
    cairo_surface_destroy(again);
    EXPECT_EQ(round.rgba, img.rgba);
}

TEST(UiArtTest, BurstSheetHasTwelveFramesThatFade) {
    const engine::Image sheet = makeBurstSheet();
    const int cell = kBurstDesignSize * kArtScale;
    ASSERT_EQ(kBurstFrames, 12);
    ASSERT_EQ(sheet.width, cell * 12);
    ASSERT_EQ(sheet.height, cell);
    double alpha[12];
    for (int f = 0; f < 12; ++f) alpha[f] = meanAlpha(sheet, f * cell, 0, cell, cell);
    for (int f = 0; f < 12; ++f) EXPECT_GT(alpha[f], 0.0) << "frame " << f << " is empty";
    // The fade is checked at the end, not from frame to frame: the last must be weaker than the
    // third and the seventh.
    EXPECT_LT(alpha[11], alpha[2]);
    EXPECT_LT(alpha[11], alpha[6]);
    // The ring expands: early frames keep their edge clear, the middle ones reach it.
    EXPECT_EQ(meanAlpha(sheet, 0, 0, 20, cell), 0.0);
    EXPECT_GT(meanAlpha(sheet, 7 * cell, 0, 30, cell), 0.0);
}

TEST(UiArtTest, ButtonSheetLineTextureAndPanel) {
    const engine::Image sheet = makeButtonSheet(120, 48);
    // Sizes go in as design pixels and come out doubled: 120 x 48 becomes 240 x 96, with three
    // faces side by side.
    ASSERT_EQ(sheet.width, 3 * 240);
    ASSERT_EQ(sheet.height, 96);
    // The three faces differ and each is opaque in its middle.
    std::set<size_t> hashes;
    for (int f = 0; f < 3; ++f) {
        engine::Image cell(240, 96);
        // Rows are copied one at a time because a face is a 240-pixel slice out of rows 720 pixels
        // wide; 240 * 4 is its row in bytes.
        for (int y = 0; y < 96; ++y) std::copy_n(sheet.pixel(f * 240, y), 240 * 4, cell.pixel(0, y));
        hashes.insert(pixelHash(cell));
        EXPECT_EQ(cell.pixel(120, 48)[3], 255);
        EXPECT_EQ(cell.pixel(0, 0)[3], 0) << "rounded corner";
    }
    // A set drops equal hashes, so three entries mean that no two faces are alike.
    EXPECT_EQ(hashes.size(), 3u);
    EXPECT_NE(pixelHash(makeButtonFace(120, 48, ButtonColor::Green, ButtonState::Disabled)),
              pixelHash(makeButtonFace(120, 48, ButtonColor::Green, ButtonState::Up)));

    const engine::Image line = makeLineTexture();
    ASSERT_EQ(line.width, kLineTextureWidth);
    ASSERT_EQ(line.height, kLineTextureHeight);
    // Solid along the middle row and nearly clear at both edges, which softens the line; equal
    // first and last columns let it repeat without a seam.
    const int mid = kLineTextureHeight / 2;
    EXPECT_EQ(line.pixel(10, mid)[3], 255);
    EXPECT_EQ(line.pixel(10, mid)[0], 255);
    EXPECT_LT(line.pixel(10, 0)[3], 40);
    EXPECT_LT(line.pixel(10, kLineTextureHeight - 1)[3], 40);
    for (int y = 0; y < kLineTextureHeight; ++y)
        EXPECT_EQ(line.pixel(0, y)[3], line.pixel(kLineTextureWidth - 1, y)[3]) << "repeats along x";

    const engine::Image panel = makePanel(200, 100);
    EXPECT_EQ(panel.width, 400);
    EXPECT_EQ(panel.height, 200);
    EXPECT_EQ(panel.pixel(200, 100)[3], 255);
}

// The animal set is drawn like the fruit: real pictures, each its own, none
// a fruit's; the props keep their faces.
TEST(TileArtTest, AnimalSetChangesOnlyTheFruitFaces) {
    const auto fruit = makeTileFaces(0), animals = makeTileFaces(1);
    ASSERT_EQ(animals.size(), static_cast<size_t>(kTileTypeCount));
    std::set<size_t> fruitHashes, animalHashes;
    for (int t = 1; t <= kTileTypeCount; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        const engine::Image& a = animals[static_cast<size_t>(t - 1)];
        EXPECT_EQ(a.width, kFaceDesignSize * kArtScale);
        EXPECT_GT(visiblePixels(a), static_cast<size_t>(a.width * a.height / 5));
        const size_t ha = pixelHash(a), hf = pixelHash(fruit[static_cast<size_t>(t - 1)]);
        if (t > kFruitFaceCount) {
            EXPECT_EQ(ha, hf);
            EXPECT_EQ(tileFaceCodepoint(t, 1), tileFaceCodepoint(t, 0));
            continue;
        }
        EXPECT_NE(tileFaceCodepoint(t, 1), tileFaceCodepoint(t, 0));
        animalHashes.insert(ha);
        fruitHashes.insert(hf);
    }
    EXPECT_EQ(animalHashes.size(), static_cast<size_t>(kFruitFaceCount));
    for (size_t h : animalHashes) EXPECT_FALSE(fruitHashes.count(h));
}

TEST(TileArtTest, FortyDistinctFacesAndFiveBodies) {
    const auto faces = makeTileFaces();
    ASSERT_EQ(faces.size(), static_cast<size_t>(kTileTypeCount));
    std::set<size_t> hashes;
    for (int t = 1; t <= kTileTypeCount; ++t) {
        // Types count from 1 and the vector from 0, so type 40 is faces[39].
        const engine::Image& f = faces[static_cast<size_t>(t - 1)];
        SCOPED_TRACE("type " + std::to_string(t));
        EXPECT_EQ(f.width, kFaceDesignSize * kArtScale);
        EXPECT_EQ(f.height, kFaceDesignSize * kArtScale);
        // A real picture fills a good part of its square.
        EXPECT_GT(visiblePixels(f), static_cast<size_t>(f.width * f.height / 5));
        hashes.insert(pixelHash(f));
    }
    EXPECT_EQ(hashes.size(), static_cast<size_t>(kTileTypeCount));
    EXPECT_EQ(tileFaceCodepoint(kBombType), U'\U0001F4A3');
    EXPECT_EQ(tileFaceCodepoint(kHintType), U'\U0001F4A1');
    EXPECT_EQ(tileFaceCodepoint(kShuffleType), U'\U0001F500');
    // 0 and 41 lie just outside the range of types and must give no code point.
    EXPECT_EQ(tileFaceCodepoint(0), 0u);
    EXPECT_EQ(tileFaceCodepoint(41), 0u);
    EXPECT_EQ(tileKindOf(1), TileKind::Fruit);
    EXPECT_EQ(tileKindOf(37), TileKind::Fruit);
    EXPECT_EQ(tileKindOf(38), TileKind::Bomb);
    EXPECT_EQ(tileKindOf(39), TileKind::Hint);
    EXPECT_EQ(tileKindOf(40), TileKind::Shuffle);

    std::set<size_t> bodies;
    const int s = kTileDesignSize * kArtScale;
    for (auto k : {TileKind::Fruit, TileKind::Bomb, TileKind::Hint, TileKind::Shuffle}) {
        const engine::Image bg = makeTileBackground(k);
        ASSERT_EQ(bg.width, s);
        ASSERT_EQ(bg.height, s);
        EXPECT_EQ(bg.pixel(s / 2, s / 2)[3], 255);
        EXPECT_EQ(bg.pixel(0, 0)[3], 0) << "rounded corner";
        bodies.insert(pixelHash(bg));
    }
    bodies.insert(pixelHash(makeTileBack()));
    EXPECT_EQ(bodies.size(), 5u);

    // A composed tile shows the face over the body.
    const engine::Image body = makeTileBackground(TileKind::Fruit);
    EXPECT_NE(pixelHash(composeTile(body, faces[0])), pixelHash(body));
}

TEST(GlyphFontTest, EverySetHoldsTheSixtyEightGlyphs) {
    EXPECT_FALSE(glyphFontFile().empty());
    const auto sets = makeGlyphSets();
    EXPECT_EQ(sets[0].name, "font1");
    EXPECT_EQ(sets[1].name, "font2");
    EXPECT_EQ(sets[2].name, "font3");
    for (const GlyphSet& set : sets) {
        SCOPED_TRACE(set.name);
        ASSERT_EQ(set.glyphs.size(), static_cast<size_t>(kGlyphCount));
        EXPECT_GT(set.fontWidth, 8.0f);
        EXPECT_LT(set.fontWidth, 30.0f);
        EXPECT_GT(set.rowHeight, 10.0f);
        const int height = set.glyphs[0].image.height;
        for (int i = 0; i < kGlyphCount; ++i) {
            const Glyph& g = set.glyphs[static_cast<size_t>(i)];
            const auto c = static_cast<unsigned>(g.character);
            EXPECT_EQ(c, static_cast<unsigned>(kFontChars[static_cast<size_t>(i)]));
            EXPECT_EQ(g.image.height, height) << "one baseline for all glyphs";
            EXPECT_GT(g.advance, 0.0f) << c;
            if (i == kBlankGlyph)
                EXPECT_EQ(visiblePixels(g.image), 0u);
            else
                EXPECT_GT(visiblePixels(g.image), 20u) << c;
        }
        // The width rule's narrow and wide letters are narrow and wide in the font too.
        EXPECT_LT(set.glyphs[34].image.width, set.glyphs[38].image.width);  // i < m
        EXPECT_LT(set.glyphs[8].image.width, set.glyphs[12].image.width);   // I < M
    }
    // The schemes colour the same shapes differently, in the same cells.
    for (size_t k : {1u, 2u}) {
        EXPECT_EQ(sets[0].glyphs[0].image.width, sets[k].glyphs[0].image.width);
        EXPECT_NE(sets[0].glyphs[0].image.rgba, sets[k].glyphs[0].image.rgba);
    }
}

TEST(GlyphFontTest, ExtraCharactersFollowTheBaseSetOnItsBaseline) {
    // A Latin letter from the rounded font, a Cyrillic one, and a Han one
    // from the CJK font: all drawn, all on the base set's cell height.
    const std::vector<char32_t> extra{U'\u00e4', U'\u0416', U'\u4e2d'};
    const auto sets = makeGlyphSets(extra);
    for (const GlyphSet& set : sets) {
        SCOPED_TRACE(set.name);
        ASSERT_EQ(set.glyphs.size(), static_cast<size_t>(kGlyphCount) + extra.size());
        const int height = set.glyphs[0].image.height;
        for (size_t i = 0; i < extra.size(); ++i) {
            const Glyph& g = set.glyphs[static_cast<size_t>(kGlyphCount) + i];
            EXPECT_EQ(static_cast<unsigned>(g.character), static_cast<unsigned>(extra[i]));
            EXPECT_EQ(g.image.height, height);
            EXPECT_GT(g.advance, 0.0f);
            EXPECT_GT(visiblePixels(g.image), 20u) << static_cast<unsigned>(extra[i]);
        }
    }
}

// High contrast: the contrast ratios of the drawn colours, from their
// relative luminance (sRGB), against what each sits on.
namespace {

using testsupport::luminance;
const auto ratio = testsupport::contrast;

// The brightest and the darkest opaque pixel.
std::pair<double, double> luminanceRange(const engine::Image& img) {
    double lo = 1, hi = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] == 255) {
                lo = std::min(lo, luminance(img.pixel(x, y)));
                hi = std::max(hi, luminance(img.pixel(x, y)));
            }
    return {lo, hi};
}

// The darkest opaque pixel of a shape's edge: those next to a pixel the
// backdrop shows through.
double darkestEdge(const engine::Image& img) {
    double lo = 1;
    for (int y = 1; y + 1 < img.height; ++y)
        for (int x = 1; x + 1 < img.width; ++x) {
            if (img.pixel(x, y)[3] != 255) continue;
            const bool edge = img.pixel(x - 1, y)[3] < 128 || img.pixel(x + 1, y)[3] < 128 ||
                              img.pixel(x, y - 1)[3] < 128 || img.pixel(x, y + 1)[3] < 128;
            if (edge) lo = std::min(lo, luminance(img.pixel(x, y)));
        }
    return lo;
}

// Fill against outline of a glyph: its opaque pixels split at the middle
// luminance; the dimmest tenth of the fill (a gradient's dark end) against
// the outline's typical colour (the blends where they meet are many in a
// thin outline, so not its bright end).
double glyphContrast(const engine::Image& img) {
    std::vector<double> lum;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i + 3] == 255) lum.push_back(luminance(&img.rgba[i]));
    if (lum.empty()) return 0;
    std::sort(lum.begin(), lum.end());
    const double mid = (lum.front() + lum.back()) / 2;
    const auto split = std::lower_bound(lum.begin(), lum.end(), mid);
    std::vector<double> outline(lum.begin(), split), fill(split, lum.end());
    if (outline.empty() || fill.empty()) return 0;
    return ratio(fill[fill.size() / 10], outline[outline.size() / 2]);
}

}  // namespace

TEST(ContrastArtTest, TilesStandOutFromTheBackdropAtSevenToOne) {
    const double backdrop = luminanceRange(makeContrastBackdrop()).second;
    for (TileKind kind : {TileKind::Fruit, TileKind::Bomb, TileKind::Hint, TileKind::Shuffle}) {
        const engine::Image tile = makeContrastTileBackground(kind);
        EXPECT_GE(ratio(darkestEdge(tile), backdrop), 7.0) << static_cast<int>(kind);
        // The faces sit on the light body: no darker than the edge line's neighbours.
        EXPECT_GE(ratio(luminance(tile.pixel(tile.width / 2, tile.height / 2)), backdrop), 7.0);
    }
    // The usual art does not reach it: the high contrast art is what does.
    EXPECT_LT(ratio(darkestEdge(makeTileBackground(TileKind::Fruit)), luminanceRange(makeStageBackdrop()).first),
              7.0);
}

TEST(ContrastArtTest, GlyphFillsMeetTheirOutlineAtSevenToOne) {
    const auto sets = makeGlyphSets({U'\u00e4', U'\u0416'}, true);
    for (const GlyphSet& set : sets) {
        SCOPED_TRACE(set.name);
        if (set.name == "font3") continue;  // no outline: its own test, on the panel
        for (const Glyph& g : set.glyphs) {
            if (g.character == U' ') continue;
            EXPECT_GE(glyphContrast(g.image), 7.0) << static_cast<unsigned>(g.character);
        }
    }
    // font2's orange foot on its brown outline is below it without.
    const GlyphSet usual = makeGlyphSet(FontStyle::Font2);
    EXPECT_LT(glyphContrast(usual.glyphs[0].image), 7.0);
}

// The plain face on the panels it is for: the panel's face nearest the
// letters' typical fill (darkest cream; with high contrast the panel is
// black and the letters light), readable as body text, and at 7:1 with high
// contrast.
TEST(ContrastArtTest, Font3IsDarkOnTheCreamPanel) {
    struct Case {
        bool highContrast;
        double atLeast;
    };
    for (const Case c : {Case{false, 4.5}, Case{true, 7.0}}) {
        SCOPED_TRACE(c.highContrast);
        const engine::Image panel = makeWindowPanel(200, 200, 0, Ribbon::Green, c.highContrast);
        double cream = c.highContrast ? 0 : 1;
        for (int y = panel.height / 4; y < panel.height * 3 / 4; ++y) {
            const double l = luminance(panel.pixel(panel.width / 2, y));
            cream = c.highContrast ? std::max(cream, l) : std::min(cream, l);
        }
        const GlyphSet set = makeGlyphSet(FontStyle::Font3, {U'\u00e4', U'\u4e2d'}, c.highContrast);
        for (const Glyph& g : set.glyphs) {
            if (g.character == U' ') continue;
            std::vector<double> lum;
            for (size_t i = 0; i < g.image.rgba.size(); i += 4)
                if (g.image.rgba[i + 3] == 255) lum.push_back(luminance(&g.image.rgba[i]));
            ASSERT_FALSE(lum.empty()) << static_cast<unsigned>(g.character);
            std::sort(lum.begin(), lum.end());
            EXPECT_GE(ratio(lum[lum.size() / 2], cream), c.atLeast) << static_cast<unsigned>(g.character);
        }
    }
}

TEST(ContrastArtTest, PlatesAreTwoTonesAtSevenToOneWithARimThatMeetsTheBackdrop) {
    std::vector<testsupport::Plate> plates;
    // The menu strip's buttons are measured beside the menu's art.
    for (auto sym : {RoundSymbol::ArrowLeft, RoundSymbol::Back, RoundSymbol::Pause, RoundSymbol::Close})
        for (bool over : {false, true})
            plates.push_back({"round " + std::to_string(int(sym)) + (over ? " over" : ""),
                              [=](bool on) { return makeRoundButton(56, sym, false, over, on); }});
    for (bool unlocked : {false, true})
        plates.push_back({std::string("level plate ") + (unlocked ? "open" : "locked"),
                          [=](bool on) { return makeLevelPlate(unlocked, on); }});
    plates.push_back({"score plate", [](bool on) { return makeScorePlate(on); }});
    for (Ribbon ribbon : {Ribbon::Green, Ribbon::Amber})
        plates.push_back({"titled window " + std::to_string(int(ribbon)),
                          [=](bool on) { return makeWindowPanel(420, 260, 44, ribbon, on); }});
    plates.push_back({"bar", [](bool on) { return makeWindowPanel(800, 50, 0, Ribbon::Green, on); }});
    // A pop-up's rows, stacked as it shows them.
    plates.push_back({"pop-up rows", [](bool on) {
                          const engine::Image rows[] = {makePopupRow(50, RowPart::Top, on),
                                                        makePopupRow(40, RowPart::Middle, on),
                                                        makePopupRow(50, RowPart::Bottom, on)};
                          engine::Image out(rows[0].width, rows[0].height + rows[1].height + rows[2].height);
                          int y0 = 0;
                          for (const engine::Image& r : rows) {
                              std::copy(r.rgba.begin(), r.rgba.end(), out.pixel(0, y0));
                              y0 += r.height;
                          }
                          return out;
                      }});
    // The tip's nine slices, put back together.
    plates.push_back({"tip bubble", [](bool on) {
                          const auto slices = makeTipBubbleSlices(on);
                          const int w = slices[0].width + slices[1].width + slices[2].width;
                          const int h = slices[0].height + slices[3].height + slices[6].height;
                          engine::Image out(w, h);
                          for (int row = 0, y0 = 0; row < 3; y0 += slices[size_t(row * 3)].height, ++row)
                              for (int col = 0, x0 = 0; col < 3; x0 += slices[size_t(row * 3 + col)].width, ++col) {
                                  const engine::Image& s = slices[size_t(row * 3 + col)];
                                  for (int y = 0; y < s.height; ++y)
                                      std::copy_n(s.pixel(0, y), size_t(s.width) * 4, out.pixel(x0, y0 + y));
                              }
                          return out;
                      }});
    plates.push_back({"tip close", [](bool on) { return makeCloseButton(on); }});
    // Face-down tiles, under the veil of a pause or a window.
    plates.push_back({"tile back", [](bool on) { return makeTileBack(on); }});
    plates.push_back({"banner", [](bool on) { return makeBannerFrame(on); }});

    // Under a window the veil darkens the backdrop further: the bare backdrop
    // is the bright case.
    const double backdrop = luminanceRange(makeContrastBackdrop()).second;
    for (const testsupport::Plate& p : plates) {
        SCOPED_TRACE(p.name);
        testsupport::expectContrastPlate(p.draw(true), backdrop);
        // The checks can fail: the usual art does not pass them.
        EXPECT_FALSE(testsupport::isContrastPlate(p.draw(false), backdrop));
    }
}

TEST(ContrastArtTest, BakedTextsAreFlatFillsOnABlackOutline) {
    // Brown on cream has no outline of its own: on a dark panel it gets one.
    for (TextLook look : {TextLook::Brown, TextLook::White, TextLook::Gold}) {
        SCOPED_TRACE(static_cast<int>(look));
        EXPECT_GE(glyphContrast(makeTextImage("Level 12 Жж", 24, look, true)), 7.0);
    }
    // The drawn "+" beside a bonus count, which the fonts lack.
    EXPECT_GE(glyphContrast(makePlusSign(22, true)), 7.0);
    EXPECT_LT(glyphContrast(makePlusSign(22)), 7.0);
}

TEST(ContrastArtTest, ThePickedTileShowsByAFrameAndCorners) {
    const engine::Image tile = makeContrastTileBackground(TileKind::Fruit);
    const engine::Image mark = makeSelectionMark();
    ASSERT_EQ(mark.width, tile.width);
    ASSERT_EQ(mark.height, tile.height);
    const double face = luminance(tile.pixel(tile.width / 2, tile.height / 2));
    // Across the middle row: a dark frame on each side of the face, the
    // face itself left clear for the fruit.
    const int y = tile.height / 2;
    auto darkRun = [&](int from, int step) {
        int run = 0;
        for (int x = from; x >= 0 && x < mark.width && run < 100; x += step) {
            const std::uint8_t* p = mark.pixel(x, y);
            if (p[3] == 255 && ratio(luminance(p), face) >= 7.0)
                ++run;
            else if (run)
                break;
        }
        return run;
    };
    EXPECT_GE(darkRun(0, 1), 5) << "frame on the left";
    EXPECT_GE(darkRun(mark.width - 1, -1), 5) << "frame on the right";
    EXPECT_EQ(mark.pixel(mark.width / 2, y)[3], 0);
    // Brackets in the four corners, where the tile's rounded body leaves the backdrop.
    const double backdrop = luminanceRange(makeContrastBackdrop()).second;
    for (auto [x, yy] : {std::pair{2, 2}, {mark.width - 3, 2}, {2, mark.height - 3}, {mark.width - 3, mark.height - 3}})
        EXPECT_GE(ratio(luminance(mark.pixel(x, yy)), backdrop), 7.0) << x << "," << yy;
}
