#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random source behind every draw of the game; seedable so runs
// reproduce (--seed).
class Random {
public:
    static void seed(std::uint64_t s) { engine().seed(s); }
    // Uniform integer in [lo, hi], both ends included.
    static int range(int lo, int hi);
    // Uniform float in [0, 1).
    static float value();
    // Uniform float in [lo, hi).
    static float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    static std::uint64_t bits();

private:
    static std::mt19937_64& engine();
};

}  // namespace engine
