/*
 * Checks the easing functions as plain calls of (start, end, value), with no tween or clock
 * involved. A table of hand-computed points covers each curve by name, a second test pins down the
 * curves that miss or overshoot their ends, and a third runs the list from EaseCurves::all() over
 * a rising and a falling range. The tests share no state that changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/utils/EaseCurves.h"

using Corvane::Core::Utils::EaseCurves;

namespace {

// One row of the table: the function is called with start, end and value, and name labels a
// failure.
struct EaseCase {
    const char* name;
    EaseCurves::EasingFunction fn;
    // Expected values follow from the curve's progress p as start + (end - start) * p. For
    // inOutQuad at 0.75, p = 1 - 2 * 0.25 * 0.25 = 0.875, so the range 2 to 10 gives 2 + 8 * 0.875
    // = 9; using end in place of the change would give 10.75. For outBounce at 0.3, still in the
    // first arc, p = 7.5625 * 0.09 = 0.680625, and inBounce at 0.5 is 1 - 0.765625 = 0.234375.
    float start, end, value, expected;
};

// Values worked out by hand from the curve definitions; start/end other
// than 0/1 catch a curve that mixes up start and change.
const std::vector<EaseCase> kCases = {
    {"linear quarter", &EaseCurves::linear, 2, 10, 0.25f, 4},
    {"linear clamps high", &EaseCurves::linear, 2, 10, 1.5f, 10},
    {"linear clamps low", &EaseCurves::linear, 2, 10, -1, 2},
    {"spring 0", &EaseCurves::spring, 0, 1, 0, 0},
    {"spring half", &EaseCurves::spring, 0, 1, 0.5f, 1.0510158f},
    {"spring quarter", &EaseCurves::spring, 0, 1, 0.25f, 0.6633367f},
    {"spring 1", &EaseCurves::spring, 2, 10, 1, 10},
    {"spring clamps", &EaseCurves::spring, 2, 10, 3, 10},
    {"inQuad", &EaseCurves::easeInQuad, 0, 1, 0.5f, 0.25f},
    {"outQuad", &EaseCurves::easeOutQuad, 0, 1, 0.5f, 0.75f},
    {"inOutQuad low", &EaseCurves::easeInOutQuad, 0, 1, 0.25f, 0.125f},
    {"inOutQuad high", &EaseCurves::easeInOutQuad, 2, 10, 0.75f, 2 + 8 * 0.875f},
    {"inCubic", &EaseCurves::easeInCubic, 0, 1, 0.5f, 0.125f},
    {"outCubic", &EaseCurves::easeOutCubic, 0, 1, 0.5f, 0.875f},
    {"inOutCubic", &EaseCurves::easeInOutCubic, 0, 1, 0.25f, 0.0625f},
    {"inOutCubic high", &EaseCurves::easeInOutCubic, 0, 1, 0.75f, 0.9375f},
    {"inQuart", &EaseCurves::easeInQuart, 0, 1, 0.5f, 0.0625f},
    {"outQuart", &EaseCurves::easeOutQuart, 0, 1, 0.5f, 0.9375f},
    {"inOutQuart", &EaseCurves::easeInOutQuart, 0, 1, 0.25f, 0.03125f},
    {"inOutQuart high", &EaseCurves::easeInOutQuart, 0, 1, 0.75f, 0.96875f},
    {"inQuint", &EaseCurves::easeInQuint, 0, 1, 0.5f, 0.03125f},
    {"outQuint", &EaseCurves::easeOutQuint, 0, 1, 0.5f, 0.96875f},
    {"inOutQuint", &EaseCurves::easeInOutQuint, 0, 1, 0.25f, 0.015625f},
    {"inOutQuint high", &EaseCurves::easeInOutQuint, 0, 1, 0.75f, 0.984375f},
    {"inSine", &EaseCurves::easeInSine, 0, 1, 0.5f, 0.29289322f},
    {"outSine", &EaseCurves::easeOutSine, 0, 1, 0.5f, 0.70710678f},
    {"inOutSine", &EaseCurves::easeInOutSine, 0, 1, 0.25f, 0.14644661f},
    {"inExpo 0 not special", &EaseCurves::easeInExpo, 2, 10, 0, 2 + 8.f / 1024},
    {"inExpo 1", &EaseCurves::easeInExpo, 2, 10, 1, 10},
    {"outExpo 0", &EaseCurves::easeOutExpo, 2, 10, 0, 2},
    {"outExpo 1 not special", &EaseCurves::easeOutExpo, 2, 10, 1, 2 + 8 * (1 - 1.f / 1024)},
    {"inOutExpo 0 not special", &EaseCurves::easeInOutExpo, 0, 1, 0, 0.5f / 1024},
    {"inOutExpo half", &EaseCurves::easeInOutExpo, 0, 1, 0.5f, 0.5f},
    {"inOutExpo 1 not special", &EaseCurves::easeInOutExpo, 0, 1, 1, 1 - 0.5f / 1024},
    {"inCirc", &EaseCurves::easeInCirc, 0, 1, 0.5f, 0.13397460f},
    {"outCirc", &EaseCurves::easeOutCirc, 0, 1, 0.5f, 0.86602540f},
    {"inOutCirc", &EaseCurves::easeInOutCirc, 0, 1, 0.25f, 0.06698730f},
    {"outBounce 1", &EaseCurves::easeOutBounce, 0, 1, 1, 1},
    {"outBounce first arc", &EaseCurves::easeOutBounce, 0, 1, 0.3f, 0.680625f},
    {"outBounce second arc", &EaseCurves::easeOutBounce, 0, 1, 0.5f, 0.765625f},
    {"outBounce third arc", &EaseCurves::easeOutBounce, 0, 1, 0.8f, 0.94000207f},
    {"outBounce last arc", &EaseCurves::easeOutBounce, 0, 1, 0.95f, 0.98453099f},
    {"inBounce", &EaseCurves::easeInBounce, 2, 10, 0.5f, 2 + 8 * 0.234375f},
    {"inBounce 0", &EaseCurves::easeInBounce, 2, 10, 0, 2},
    {"inOutBounce low", &EaseCurves::easeInOutBounce, 0, 1, 0.25f, 0.1171875f},
    {"inOutBounce high", &EaseCurves::easeInOutBounce, 2, 10, 0.75f, 2 + 8 * 0.8828125f},
    {"inBack overshoots below", &EaseCurves::easeInBack, 0, 1, 0.5f, -0.0876975f},
    {"outBack overshoots above", &EaseCurves::easeOutBack, 0, 1, 0.5f, 1.0876975f},
    {"inOutBack uses 1.525", &EaseCurves::easeInOutBack, 0, 1, 0.25f, -0.09968184f},
    {"inOutBack end", &EaseCurves::easeInOutBack, 2, 10, 1, 10},
    {"inElastic 0", &EaseCurves::easeInElastic, 2, 10, 0, 2},
    {"inElastic 1", &EaseCurves::easeInElastic, 2, 10, 1, 10},
    {"inElastic half", &EaseCurves::easeInElastic, 0, 1, 0.5f, -0.015625f},
    {"outElastic 0", &EaseCurves::easeOutElastic, 2, 10, 0, 2},
    {"outElastic 1", &EaseCurves::easeOutElastic, 2, 10, 1, 10},
    {"outElastic half", &EaseCurves::easeOutElastic, 0, 1, 0.5f, 1.015625f},
    {"inOutElastic 0", &EaseCurves::easeInOutElastic, 2, 10, 0, 2},
    {"inOutElastic 1", &EaseCurves::easeInOutElastic, 2, 10, 1, 10},
    {"inOutElastic period 0.3", &EaseCurves::easeInOutElastic, 2, 10, 0.25f, 2 - 8 * 0.0078125f},
    {"inOutElastic half", &EaseCurves::easeInOutElastic, 0, 1, 0.5f, 0.5f},
};

TEST(EaseCurvesTest, ValuesAtChosenPoints) {
    for (const auto& c : kCases) {
        float got = c.fn(c.start, c.end, c.value);
        // The tolerance grows with the range, since rounding errors do: 4e-5 for 0 to 1 and 1.8e-4
        // for 2 to 10. The gap of 1/1024 at the ends of the expo curves is far larger, so a curve
        // that snapped to its end would fail its "not special" row.
        EXPECT_NEAR(got, c.expected, 2e-5f * (1 + std::abs(c.end - c.start))) << c.name;
    }
}

// The expo curve has no special case at 1: its progress there is 1 - 2^-10 = 0.99902344. Code that
// needs the exact end has to place it itself, as the to-moves in UTweenTest.cpp are expected to
// do. The bounce curve does reach 1.
TEST(EaseCurvesTest, OutExpoStopsShortAndBackDipsBelowStart) {
    EXPECT_LT(EaseCurves::easeOutExpo(0, 1, 1), 1.f);
    EXPECT_FLOAT_EQ(EaseCurves::easeOutExpo(0, 1, 1), 1 - 1.f / 1024);
    // At 0.5 the back curve gives 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, below the start.
    EXPECT_LT(EaseCurves::easeInBack(0, 1, 0.5f), 0.f);
    EXPECT_FLOAT_EQ(EaseCurves::easeOutBounce(0, 1, 1), 1.f);
}

// A reversed range mirrors every curve: catches a branch that uses start or
// end where it needs the change.
TEST(EaseCurvesTest, ReversedRangeMirrors) {
    const auto all = EaseCurves::all();
    // The count matches the functions named in kCases: linear, spring and ten families with an in,
    // out and inOut form, 2 + 10 * 3 = 32. The assertion ends the test on a mismatch, before the
    // loop below.
    ASSERT_EQ(all.size(), 32u) << "one curve for each easing kind";
    for (size_t i = 0; i < all.size(); ++i)
        for (float v : {0.f, 0.1f, 0.37f, 0.5f, 0.81f, 1.f}) {
            // Both calls start at 0 and differ just in the sign of the change, so the results must
            // be opposite: linear at 0.5 gives 2 and -2.
            float up = all[i](0, 4, v);
            float down = all[i](0, -4, v);
            // The index in the message is the position in all(), which is how a failing curve is
            // found, as the list carries no names.
            EXPECT_NEAR(up, -down, 1e-5f) << "curve " << i << " at " << v;
        }
}

}  // namespace
