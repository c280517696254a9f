#pragma once

#include <vector>

// What each shift digit must do, written as a packing model independent of
// the shift code: every line of each region, in order, packed toward its edge.
namespace testsupport {

enum Dir { Up, Down, Left, Right };
struct Region {
    int r0, c0, r1, c1;
    Dir dir;
};
// Every line of the region packed toward its edge, order kept.
inline void pack(std::vector<std::vector<int>>& g, const Region& z) {
    const bool vertical = z.dir == Up || z.dir == Down;
    const int lines0 = vertical ? z.c0 : z.r0, lines1 = vertical ? z.c1 : z.r1;
    const int a0 = vertical ? z.r0 : z.c0, a1 = vertical ? z.r1 : z.c1;
    for (int l = lines0; l <= lines1; ++l) {
        auto at = [&](int a) -> int& {
            return vertical ? g[size_t(a - 1)][size_t(l - 1)] : g[size_t(l - 1)][size_t(a - 1)];
        };
        std::vector<int> seq;
        for (int a = a0; a <= a1; ++a)
            if (at(a)) seq.push_back(at(a));
        for (int a = a0; a <= a1; ++a) at(a) = 0;
        const bool towardStart = z.dir == Up || z.dir == Left;
        for (size_t k = 0; k < seq.size(); ++k) {
            int a = towardStart ? a0 + int(k) : a1 - int(seq.size() - 1 - k);
            at(a) = seq[k];
        }
    }
}
inline std::vector<Region> shiftRegions(int digit, int L, int C) {
    const int H = L / 2, W = C / 2;
    switch (digit) {
        case 2:
            return {{1, 1, H, C, Up}, {H + 1, 1, L, C, Down}};
        case 3:
            return {{1, 1, L, C, Up}};
        case 4:
            return {{1, 1, L, C, Down}};
        case 5:
            return {{1, 1, L, C, Right}};
        case 6:
            return {{1, 1, L, C, Left}};
        case 7:
            return {{1, 1, L, W, Left}, {1, W + 1, L, C, Right}};
        case 8:
            return {{1, 1, H, C, Left}, {H + 1, 1, L, C, Right}};
        case 9:
            return {{1, 1, H, W, Right},        {1, 1, H, W, Down},      {1, W + 1, H, C, Left},
                    {1, W + 1, H, C, Down},     {H + 1, 1, L, W, Right}, {H + 1, 1, L, W, Up},
                    {H + 1, W + 1, L, C, Left}, {H + 1, W + 1, L, C, Up}};
        default:
            return {};
    }
}

}  // namespace testsupport
