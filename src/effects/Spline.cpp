/*
 * Spreads the keys evenly over t and blends the two around it by their values and tangents.
 */
#include "effects/Spline.h"

#include <cmath>

namespace duolink {

Spline::Spline(float p1, float p2, float p3) {
    // Keys 0, -2 and 100 get the tangents -2, 50 and 102.
    keys = {{p1, p2 - p1}, {p2, (p3 - p1) / 2}, {p3, p3 - p2}};
}

float Spline::getPoint(float t) const {
    if (keys.empty()) return 0;
    const int n = static_cast<int>(keys.size()) - 1;
    if (n == 0) return keys[0].first;
    const int i = static_cast<int>(std::floor(t * static_cast<float>(n)));
    // At t = 1 i equals n, and there is no key i + 1 to blend with.
    if (i >= n) return keys.back().first;
    if (i < 0) return keys.front().first;
    // The position within the segment, 0 to 1. With three keys t = 0.75 gives i = 1 and u = 0.5;
    // the keys 0, -2, 100 then yield 42.5.
    const float u = (t - static_cast<float>(i) / static_cast<float>(n)) * static_cast<float>(n);
    const float u2 = u * u, u3 = u2 * u;
    const auto& a = keys[static_cast<size_t>(i)];
    const auto& b = keys[static_cast<size_t>(i + 1)];
    return (2 * u3 - 3 * u2 + 1) * a.first + (u3 - 2 * u2 + u) * a.second + (-2 * u3 + 3 * u2) * b.first +
           (u3 - u2) * b.second;
}

float Spline::Get2Keys(int i, int j) const {
    if (i < 0 || i >= static_cast<int>(keys.size())) return 0;
    return j == 0 ? keys[static_cast<size_t>(i)].first : keys[static_cast<size_t>(i)].second;
}

void Spline::Set2Keys(int i, int j, float value) {
    if (i < 0 || i >= static_cast<int>(keys.size())) return;
    (j == 0 ? keys[static_cast<size_t>(i)].first : keys[static_cast<size_t>(i)].second) = value;
}

}  // namespace duolink
