/*
 * Does the vector arithmetic of a point in place or into a new one.
 */
#include "core/utils/Point.h"

#include <cmath>
#include <numbers>

namespace Corvane::Core::Utils::Geom {

float Point::length() const { return std::sqrt(x * x + y * y); }

void Point::normalize(float thickness) {
    float len = length();
    x = x / len * thickness;
    y = y / len * thickness;
}

float Point::normalize() {
    float len = length();
    x /= len;
    y /= len;
    return len;
}

int Point::cmpPoints(const Point& l, const Point& r) {
    // Point (5, 1) sorts before (0, 2) because x counts only when y is equal.
    float d = l.y != r.y ? l.y - r.y : l.x - r.x;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

Point Point::polar(float len, float angle) {
    double t = angle / 360.0 * 2 * std::numbers::pi;
    return {static_cast<float>(len * std::cos(t)), static_cast<float>(len * std::sin(t))};
}

Point Point::interpolate(const Point& p1, const Point& p2, float f) {
    // From x = 0 to x = 10, f = 0.25 gives 0 + 0.75 * 10 = 7.5.
    return {p1.x + (1 - f) * (p2.x - p1.x), p1.y + (1 - f) * (p2.y - p1.y)};
}

}  // namespace Corvane::Core::Utils::Geom
