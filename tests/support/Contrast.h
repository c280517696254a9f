#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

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

}  // namespace testsupport
