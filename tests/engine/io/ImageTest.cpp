#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <random>

#include "engine/io/Image.h"

using namespace engine;

namespace {

// The area average written out in doubles, one target pixel at a time:
// each source pixel weighs by the part of it the target pixel covers, colour
// weighs by alpha.
Image reference(const Image& src, int sx, int sy, int sw, int sh, int dw, int dh) {
    Image out(dw, dh);
    // Source pixels per target pixel, below 1 when enlarging. From 64 to 128 it is 0.5, so target
    // pixel 1 covers 0.5 to 1 and reads only source pixel 0.
    double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            double acc[4] = {0, 0, 0, 0};
            double y0 = y * fy, y1 = (y + 1) * fy, x0 = x * fx, x1 = (x + 1) * fx;
            // The upper bound is capped at the cell size, so rounding in y1 cannot carry the loop
            // into the row past the cell. The indices count from the cell's corner, and sx and sy
            // are added only when reading.
            for (int j = static_cast<int>(std::floor(y0)); j < std::min<double>(sh, std::ceil(y1)); ++j)
                for (int i = static_cast<int>(std::floor(x0)); i < std::min<double>(sw, std::ceil(x1)); ++i) {
                    // The share of the target pixel that this source pixel fills. Dividing by fx
                    // and fy makes the shares of one target pixel add up to 1.
                    double cover = (std::min<double>(x1, i + 1) - std::max<double>(x0, i)) / fx *
                                   (std::min<double>(y1, j + 1) - std::max<double>(y0, j)) / fy;
                    const std::uint8_t* p = src.pixel(sx + i, sy + j);
                    double wa = cover * p[3];
                    for (int c = 0; c < 3; ++c) acc[c] += wa * p[c];
                    acc[3] += wa;
                }
            // With no alpha there is no colour to average, and the division below would be by
            // zero.
            if (acc[3] <= 0) continue;
            std::uint8_t* o = out.pixel(x, y);
            // Dividing by the summed alpha keeps clear pixels from darkening the colour. Half a
            // pixel of red 200 at alpha 255 beside half a clear one gives 0.5 * 255 * 200 / 127.5
            // = 200, with alpha rounded to 128.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(std::lround(std::clamp(acc[c] / acc[3], 0.0, 255.0)));
            o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(acc[3], 0.0, 255.0)));
        }
    return out;
}

// Up, down, odd ratios, a cell out of a sheet, and pictures large enough to
// be resampled in bands side by side.
TEST(ScaleArea, MatchesTheAreaAverageWithinRounding) {
    struct Case {
        int w, h, sx, sy, sw, sh, dw, dh;
    };
    const Case cases[] = {
        {40, 30, 0, 0, 40, 30, 30, 22},         {64, 64, 0, 0, 64, 64, 128, 128},
        {90, 70, 11, 7, 50, 40, 37, 61},        {33, 33, 0, 0, 33, 33, 33, 33},
        {1600, 960, 0, 0, 1600, 960, 1200, 720}, {700, 500, 20, 30, 600, 400, 1350, 900},
    };
    // The fixed seed makes a failing case repeat exactly.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        Image src(c.w, c.h);
        // Flat patches with sharp, partly transparent borders, like the art.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::uint8_t* p = src.pixel(x, y);
                // Splits the picture into tiles of 7 by 5 pixels and fills every third one with
                // noise, so sharp colour and alpha steps fall at uneven places in the target grid.
                bool edge = (x / 7 + y / 5) % 3 == 0;
                for (int k = 0; k < 3; ++k) p[k] = edge ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(40 * k + x % 9);
                p[3] = edge ? static_cast<std::uint8_t>(rng() % 3 == 0 ? 0 : rng()) : 255;
            }
        Image got = scaleArea(src, c.sx, c.sy, c.sw, c.sh, c.dw, c.dh);
        Image want = reference(src, c.sx, c.sy, c.sw, c.sh, c.dw, c.dh);
        // Checked before the bytes, because the loop below indexes both pictures with one counter.
        ASSERT_EQ(got.width, c.dw);
        ASSERT_EQ(got.height, c.dh);
        int worst = 0, row = -1;
        for (size_t i = 0; i < got.rgba.size(); ++i) {
            int d = std::abs(int(got.rgba[i]) - int(want.rgba[i]));
            // Colour under an almost clear pixel is fragile in any precision.
            if (i % 4 != 3 && want.rgba[i - i % 4 + 3] < 8) continue;
            if (d > worst) {
                worst = d;
                // Four bytes make a pixel and dw pixels a row: with dw 30, byte 250 is in pixel
                // 62, hence row 2. The row helps to tell an error at a band's edge from one spread
                // over the picture.
                row = static_cast<int>(i / 4 / static_cast<size_t>(c.dw));
            }
        }
        EXPECT_LE(worst, 1) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << ", worst in row " << row;
    }
}

// The first cell ends at 5 + 6 = 11 in a picture 10 wide, the second starts above it, and the
// third asks for a target of no width. The last takes the whole picture, which shows that touching
// the edges is allowed.
TEST(ScaleArea, RefusesCellsOutsideThePicture) {
    Image src(10, 10);
    EXPECT_TRUE(scaleArea(src, 5, 0, 6, 10, 4, 4).empty());
    EXPECT_TRUE(scaleArea(src, 0, -1, 10, 10, 4, 4).empty());
    EXPECT_TRUE(scaleArea(src, 0, 0, 10, 10, 0, 4).empty());
    EXPECT_FALSE(scaleArea(src, 0, 0, 10, 10, 4, 4).empty());
}

}  // namespace

namespace {

Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 5), p[2] = 90, p[3] = 255;
        }
    return img;
}

// Released pixels come back the same from the remake; only idle textures
// with a remake let go, and new pixels drop the remake with the old ones.
TEST(TextureRelease, IdleRemakeableTexturesLetGoAndComeBackTheSame) {
    int made = 0;
    auto remakeable = Texture::fromImage(gradient(30, 20), "remakeable");
    // The function captures the local counter by reference, so a remake must not run after this
    // test has ended.
    remakeable->setRemake([&] {
        ++made;
        return gradient(30, 20);
    });
    auto plain = Texture::fromImage(gradient(30, 20), "plain");
    // A copy and not a reference, since the texture's own pixels are about to be released.
    const Image before = remakeable->image();

    EXPECT_EQ(Texture::releaseIdle(std::chrono::hours(1)), 0u) << "read just now";
    // At least 30 * 20 * 4 = 2400 bytes, the size of one picture. The call is not tied to a single
    // texture, so the exact total is not checked.
    EXPECT_GE(Texture::releaseIdle(std::chrono::milliseconds(0)), 30u * 20 * 4);
    EXPECT_FALSE(remakeable->resident());
    EXPECT_TRUE(plain->resident()) << "no way to have its pixels again";
    // The size stays known without the pixels, and asking for it must not trigger a remake; the
    // counter is still 0.
    EXPECT_EQ(remakeable->width(), 30);
    EXPECT_EQ(remakeable->height(), 20);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(remakeable->image().rgba, before.rgba);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(remakeable->resident());

    remakeable->replace(gradient(10, 10));
    Texture::releaseIdle(std::chrono::milliseconds(0));
    EXPECT_TRUE(remakeable->resident()) << "the remake made the old pixels, not these";
    EXPECT_EQ(remakeable->width(), 10);
}

TEST(TextureRelease, ARemakeOfAnotherSizeGivesAClearPictureOfTheFirstSize) {
    auto t = Texture::fromImage(gradient(8, 6), "shrinks");
    // The texture was made at 8 by 6, but this remake returns 4 by 4. Code that relies on the
    // first size must still get a picture that large, so the mismatch yields clear pixels.
    t->setRemake([] { return gradient(4, 4); });
    Texture::releaseIdle(std::chrono::milliseconds(0));
    const Image& img = t->image();
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 6);
    // Starts at the first alpha byte and steps one pixel at a time.
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 0);
}

}  // namespace

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A 2x2 24-bit BMP: a format SDL_image recognises by its content.
std::vector<std::uint8_t> tinyBmp() {
    std::vector<std::uint8_t> b(70, 0x7f);
    const std::uint8_t header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                     0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), b.begin());
    return b;
}

// Bytes from outside decode only as a PNG, and only within the pixel limit
// read from its header: other formats are never handed to a decoder.
TEST(DecodePng, OnlyAPngWithinTheLimitIsDecoded) {
    Image small(2, 2), big(1100, 1000);
    std::vector<std::uint8_t> smallPng, bigPng;
    ASSERT_TRUE(encodePng(small, smallPng));
    ASSERT_TRUE(encodePng(big, bigPng));
    constexpr long long kLimit = 1 << 20;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"a small PNG", smallPng, true},
        {"a PNG past the limit", bigPng, false},
        {"an SVG", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1500\" height=\"1500\">"
                           "<rect width=\"1500\" height=\"1500\" fill=\"red\"/></svg>"),
         false},
        {"a GIF header of 65535 a side", bytesOf(std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00", 13)), false},
        {"a BMP", tinyBmp(), false},
        {"a PNM", bytesOf("P6\n2 2\n255\n" + std::string(12, '\x40')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = decodePng(c.bytes, kLimit);
        EXPECT_EQ(!img.empty(), c.decodes);
    }
}

}  // namespace
