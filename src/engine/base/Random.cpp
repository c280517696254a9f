#include "engine/base/Random.h"

namespace engine {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 e{0x5eed};
    return e;
}

// Own mapping instead of std distributions so a seed gives the same game
// on every standard library.
int Random::range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = engine()(); while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits: exactly representable, strictly below 1.
    return static_cast<float>(engine()() >> 40) / 16777216.0f;
}

std::uint64_t Random::bits() { return engine()(); }

}  // namespace engine
