#pragma once

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/io/Image.h"

namespace testsupport {

// How far a picture strays from a reference of the same size. A pixel
// differs when a channel is off by more than `tolerance`; it is off an edge
// when both pictures are flat around it (every channel within `flat` over
// its 3x3 neighbourhood), where resampling and coverage rounding (an edge
// moved by a pixel) cannot explain a change.
struct PictureDiff {
    bool sameSize = false;
    long pixels = 0;
    long differing = 0;
    long offEdge = 0;
    double meanError = 0;  // mean absolute channel difference

    friend std::ostream& operator<<(std::ostream& os, const PictureDiff& d) {
        return os << d.differing << " of " << d.pixels << " pixels differ, " << d.offEdge
                  << " away from edges, mean error " << d.meanError;
    }
};

inline PictureDiff comparePictures(const engine::Image& ref, const engine::Image& got, int tolerance = 24,
                                   int flat = 12) {
    PictureDiff d;
    if (ref.width != got.width || ref.height != got.height || ref.empty()) return d;
    d.sameSize = true;
    d.pixels = static_cast<long>(ref.width) * ref.height;
    double total = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const std::uint8_t* a = ref.pixel(x, y);
            const std::uint8_t* b = got.pixel(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int e = std::abs(a[c] - b[c]);
                total += e;
                worst = std::max(worst, e);
            }
            if (worst <= tolerance) continue;
            ++d.differing;
            bool edge = false;
            for (const engine::Image* img : {&ref, &got})
                for (int c = 0; c < 3 && !edge; ++c) {
                    int lo = 255, hi = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int nx = std::clamp(x + dx, 0, ref.width - 1);
                            int ny = std::clamp(y + dy, 0, ref.height - 1);
                            int v = img->pixel(nx, ny)[c];
                            lo = std::min(lo, v);
                            hi = std::max(hi, v);
                        }
                    edge = hi - lo > flat;
                }
            if (!edge) ++d.offEdge;
        }
    d.meanError = total / (static_cast<double>(d.pixels) * 3);
    return d;
}

}  // namespace testsupport
