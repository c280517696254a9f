#pragma once

namespace Corvane::Core::Utils::Geom {

// A mutable design-space point (on the board: x = row, y = column).
class Point {
public:
    Point() = default;
    Point(float x, float y) : x(x), y(y) {}

    float length() const;
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    // Scales in place to the given length.
    void normalize(float thickness);
    // Divides in place by the length; returns the old length.
    float normalize();
    void offset(float dx, float dy) {
        x += dx;
        y += dy;
    }
    void set(float nx, float ny) {
        x = nx;
        y = ny;
    }
    void reset() { x = y = 0; }
    void neg() {
        x = -x;
        y = -y;
    }
    void mul(float s) {
        x *= s;
        y *= s;
    }
    Point add(const Point& v) const { return {x + v.x, y + v.y}; }
    Point subtract(const Point& v) const { return {x - v.x, y - v.y}; }
    Point clone() const { return *this; }
    friend Point operator+(const Point& a, const Point& b) { return a.add(b); }

    // -1, 0 or 1 by y, then by x.
    static int cmpPoints(const Point& l, const Point& r);
    static Point middle(const Point& a, const Point& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
    // `angle` in degrees.
    static Point polar(float len, float angle);
    static float distance(const Point& p1, const Point& p2) { return p1.subtract(p2).length(); }
    // f = 1 gives p1, f = 0 gives p2.
    static Point interpolate(const Point& p1, const Point& p2, float f);

    float x = 0;
    float y = 0;
};

}  // namespace Corvane::Core::Utils::Geom
