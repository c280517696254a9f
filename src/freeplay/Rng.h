#pragma once

#include <cstdint>
#include <string_view>

namespace duolink::freeplay {

// A small generator of our own (SplitMix64) so that a seed gives the same
// deal on every machine and standard library; std distributions do not.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 0) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi], both ends included; rejection keeps it unbiased.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t v;
        do v = next();
        while (v >= limit);
        return lo + static_cast<int>(v % span);
    }
    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_;
};

// A seed from a text (a date, a name): FNV-1a, the same everywhere.
inline std::uint64_t seedFromText(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace duolink::freeplay
