#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Image.h"

// Contrast as the accessibility guidelines measure it: relative luminance
// of sRGB colours, and the ratio (L1 + 0.05) / (L2 + 0.05).
namespace testsupport {

inline double luminance(const std::uint8_t* rgb) {
    auto lin = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

inline double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A plate drawn in two tones (a body and its rim, symbols and text): the
// opaque pixels of a box split where luminance crosses 0.18, the middle of
// black and white in contrast. `ratio` is between the two halves' medians;
// `unclear` the share of pixels short of 7:1 against the other half's median
// (the blends at edges, or a third, middling colour).
struct TwoTone {
    double ratio = 0;
    double unclear = 1;
};

inline TwoTone twoTone(const engine::Image& img, int x0, int y0, int x1, int y1) {
    std::vector<double> dark, light;
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            if (p[3] < 250) continue;
            const double l = luminance(p);
            (l < 0.18 ? dark : light).push_back(l);
        }
    if (dark.empty() || light.empty()) return {};
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double d = median(dark), l = median(light);
    size_t unclear = 0;
    for (double v : dark) unclear += contrast(v, l) < 7.0;
    for (double v : light) unclear += contrast(v, d) < 7.0;
    return {contrast(d, l), static_cast<double>(unclear) / static_cast<double>(dark.size() + light.size())};
}
inline TwoTone twoTone(const engine::Image& img) { return twoTone(img, 0, 0, img.width - 1, img.height - 1); }

// The typical colour of a shape's outer edge, where it meets what is under
// it (beyond the picture counts as under it).
inline double edgeLuminance(const engine::Image& img) {
    auto clear = [&](int x, int y) {
        return x < 0 || y < 0 || x >= img.width || y >= img.height || img.pixel(x, y)[3] < 128;
    };
    std::vector<double> v;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (img.pixel(x, y)[3] != 255) continue;
            if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1))
                v.push_back(luminance(img.pixel(x, y)));
        }
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A drawn plate in its usual and its high contrast look.
struct Plate {
    std::string name;
    std::function<engine::Image(bool)> draw;
};

// The high contrast look of a plate on a backdrop of luminance `backdrop`:
// two tones 7:1 apart, hardly a pixel between them, and a rim at 7:1
// against the backdrop. (The blends along the edges of rims and symbols
// stay under a tenth of the pixels.)
inline constexpr double kUnclearShare = 0.12;
inline bool isContrastPlate(const engine::Image& img, double backdrop) {
    const TwoTone t = twoTone(img);
    return t.ratio >= 7.0 && t.unclear < kUnclearShare && contrast(edgeLuminance(img), backdrop) >= 7.0;
}
inline void expectContrastPlate(const engine::Image& img, double backdrop) {
    const TwoTone t = twoTone(img);
    EXPECT_GE(t.ratio, 7.0);
    EXPECT_LT(t.unclear, kUnclearShare) << "a third, middling colour";
    EXPECT_GE(contrast(edgeLuminance(img), backdrop), 7.0) << "the rim against the backdrop";
}

// A cell of a sheet of equal cells laid side by side.
inline engine::Image sheetCell(const engine::Image& sheet, int cells, int i) {
    const int w = sheet.width / cells;
    engine::Image out(w, sheet.height);
    for (int y = 0; y < sheet.height; ++y)
        std::copy_n(sheet.pixel(i * w, y), static_cast<size_t>(w) * 4, out.pixel(0, y));
    return out;
}

}  // namespace testsupport
