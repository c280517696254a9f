#pragma once

#include <utility>
#include <vector>

namespace duolink {

// A one-dimensional cubic Hermite curve through its keys, with finite
// difference tangents (one-sided at the ends).
class Spline {
public:
    Spline(float p1, float p2, float p3);
    // t from 0 to 1; the last key at t = 1 and beyond.
    float getPoint(float t) const;
    // Key i's value (j = 0) or tangent (j = 1); 0 out of range.
    float Get2Keys(int i, int j) const;
    void Set2Keys(int i, int j, float value);

    std::vector<std::pair<float, float>> keys;
};

}  // namespace duolink
