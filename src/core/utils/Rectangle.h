/*
 * Stores a corner and a size and derives the far edges on each call, so a change to x or width
 * moves right() with it. The containment tests compare against those derived edges.
 */
#pragma once

#include "core/utils/Point.h"

namespace Corvane::Core::Utils::Geom {

// A mutable design-space rectangle; (x, y) is the top-left corner.
class Rectangle {
public:
    Rectangle() = default;
    Rectangle(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {right(), bottom()}; }
    Point size() const { return {width, height}; }
    Rectangle clone() const { return *this; }

    // Edges included.
    bool contains(float px, float py) const { return x <= px && px <= right() && y <= py && py <= bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    // Testing two opposite corners is enough for sizes that are not negative; a rectangle equal to
    // this one counts as inside.
    bool containsRect(const Rectangle& r) const {
        return contains(r.x, r.y) && contains(r.right(), r.bottom());
    }
    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    // One flat side is enough here, while isZero needs all four fields: (5, 0, 0, 0) is empty but
    // not zero.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool isZero() const { return x <= 0 && y <= 0 && width <= 0 && height <= 0; }

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace Corvane::Core::Utils::Geom
