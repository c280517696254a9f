/*
 * Turns progress into a value between start and end with stateless formulas that share nothing but
 * a few constants. The usual shape is a unit curve running from about 0 to 1, scaled by c = end -
 * start and shifted by start, so a falling range works as well as a rising one. Only linear and
 * spring clamp progress. The others extrapolate, or give NaN for some inputs, so callers should
 * keep it in 0..1. The table from all() lets ease() pick a formula by enum position.
 */
#include "engine/base/EaseCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Depth of the pull-back: with this value easeInBack dips about 0.1 * c below start, near progress
// 0.42.
constexpr float kBack = 1.70158f;
constexpr float kPeriod = 0.3f;
// A quarter period, 0.075, puts the sine at -1 when its input is 0. The elastic curves rely on
// that to meet start, end or the midpoint at that input.
constexpr float kShift = kPeriod / 4;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

float EaseCurves::linear(float start, float end, float value) {
    value = clamp01(value);
    return start + (end - start) * value;
}

float EaseCurves::spring(float start, float end, float value) {
    // The clamp matters here: above 1 the base 1 - v would be negative, and std::pow with exponent
    // 2.2 would give NaN.
    float v = clamp01(value);
    // The sine wobble fades as 1 - v nears 0 and the last factor falls from 2.2 to 1, so the curve
    // starts at 0 and ends at 1. At v = 0.5 it gives about (0.157 + 0.5) * 1.6 = 1.05, already
    // past end.
    v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.f - v, 2.2f) + v) *
        (1.f + 1.2f * (1.f - v));
    return start + (end - start) * v;
}

float EaseCurves::easeInQuad(float start, float end, float value) {
    float c = end - start;
    return c * value * value + start;
}

float EaseCurves::easeOutQuad(float start, float end, float value) {
    float c = end - start;
    // Equals c * (1 - (1 - value)^2) + start, so half the progress covers 0.75 of c.
    return -c * value * (value - 2) + start;
}

float EaseCurves::easeInOutQuad(float start, float end, float value) {
    float c = end - start;
    // Doubling progress gives each half its own unit range, with the switch at 1. Progress 0.25
    // becomes 0.5 and covers 0.125 of c; 0.75 becomes 1.5 and covers 0.875.
    value /= 0.5f;
    if (value < 1) return c / 2 * value * value + start;
    value--;
    return -c / 2 * (value * (value - 2) - 1) + start;
}

float EaseCurves::easeInCubic(float start, float end, float value) {
    float c = end - start;
    return c * value * value * value + start;
}

float EaseCurves::easeOutCubic(float start, float end, float value) {
    float c = end - start;
    // Shifts progress to -1..0, where the cube plus 1 rises from 0 to 1. At 0.5 this is -0.125 + 1
    // = 0.875.
    value--;
    return c * (value * value * value + 1) + start;
}

float EaseCurves::easeInOutCubic(float start, float end, float value) {
    float c = end - start;
    value /= 0.5f;
    if (value < 1) return c / 2 * value * value * value + start;
    // The second half now runs over -1..0. At the switch the bracket is -1 + 2 = 1, so both halves
    // meet at c / 2.
    value -= 2;
    return c / 2 * (value * value * value + 2) + start;
}

float EaseCurves::easeInQuart(float start, float end, float value) {
    float c = end - start;
    return c * value * value * value * value + start;
}

float EaseCurves::easeOutQuart(float start, float end, float value) {
    float c = end - start;
    value--;
    // An even power loses the sign of the shifted progress, hence the negated form, unlike the
    // cubic and quintic. At 0.5: -(0.0625 - 1) = 0.9375.
    return -c * (value * value * value * value - 1) + start;
}

float EaseCurves::easeInOutQuart(float start, float end, float value) {
    float c = end - start;
    value /= 0.5f;
    if (value < 1) return c / 2 * value * value * value * value + start;
    value -= 2;
    // Negated for the even power, as in easeOutQuart; at the switch -(1 - 2) = 1 still gives c /
    // 2.
    return -c / 2 * (value * value * value * value - 2) + start;
}

float EaseCurves::easeInQuint(float start, float end, float value) {
    float c = end - start;
    return c * value * value * value * value * value + start;
}

float EaseCurves::easeOutQuint(float start, float end, float value) {
    float c = end - start;
    value--;
    return c * (value * value * value * value * value + 1) + start;
}

float EaseCurves::easeInOutQuint(float start, float end, float value) {
    float c = end - start;
    value /= 0.5f;
    if (value < 1) return c / 2 * value * value * value * value * value + start;
    value -= 2;
    return c / 2 * (value * value * value * value * value + 2) + start;
}

float EaseCurves::easeInSine(float start, float end, float value) {
    float c = end - start;
    return -c * std::cos(value * (kPi / 2)) + c + start;
}

float EaseCurves::easeOutSine(float start, float end, float value) {
    float c = end - start;
    return c * std::sin(value * (kPi / 2)) + start;
}

float EaseCurves::easeInOutSine(float start, float end, float value) {
    float c = end - start;
    // The cosine falls from 1 to -1 over half a turn, so one formula covers both halves without a
    // branch.
    return -c / 2 * (std::cos(kPi * value) - 1) + start;
}

float EaseCurves::easeInExpo(float start, float end, float value) {
    float c = end - start;
    return c * std::pow(2.f, 10 * (value - 1)) + start;
}

float EaseCurves::easeOutExpo(float start, float end, float value) {
    float c = end - start;
    return c * (-std::pow(2.f, -10 * value) + 1) + start;
}

float EaseCurves::easeInOutExpo(float start, float end, float value) {
    float c = end - start;
    value /= 0.5f;
    // Like the other two exponential curves this misses its ends slightly: it starts at start + c
    // / 2048 and finishes at end - c / 2048. The halves still meet at c / 2.
    if (value < 1) return c / 2 * std::pow(2.f, 10 * (value - 1)) + start;
    value--;
    return c / 2 * (-std::pow(2.f, -10 * value) + 2) + start;
}

float EaseCurves::easeInCirc(float start, float end, float value) {
    float c = end - start;
    // Follows a quarter circle: progress 0.6 gives 1 - 0.8 = 0.2 of c. Progress above 1 makes the
    // root's argument negative and the result NaN.
    return -c * (std::sqrt(1 - value * value) - 1) + start;
}

float EaseCurves::easeOutCirc(float start, float end, float value) {
    float c = end - start;
    value--;
    return c * std::sqrt(1 - value * value) + start;
}

float EaseCurves::easeInOutCirc(float start, float end, float value) {
    float c = end - start;
    value /= 0.5f;
    if (value < 1) return -c / 2 * (std::sqrt(1 - value * value) - 1) + start;
    value -= 2;
    return c / 2 * (std::sqrt(1 - value * value) + 1) + start;
}

float EaseCurves::easeOutBounce(float start, float end, float value) {
    float c = end - start;
    // Four parabolas share the factor 7.5625 = 2.75^2, so this one reaches exactly 1 at 1 / 2.75.
    // Each later one is centred on its own arc and lifted so that it touches 1 at both edges: the
    // second spans 0.5 / 2.75 either side of its centre, giving 0.25 + 0.75 = 1. Changing one
    // constant alone opens a jump.
    if (value < 1 / 2.75f) return c * (7.5625f * value * value) + start;
    if (value < 2 / 2.75f) {
        value -= 1.5f / 2.75f;
        return c * (7.5625f * value * value + 0.75f) + start;
    }
    if (value < 2.5f / 2.75f) {
        value -= 2.25f / 2.75f;
        return c * (7.5625f * value * value + 0.9375f) + start;
    }
    value -= 2.625f / 2.75f;
    return c * (7.5625f * value * value + 0.984375f) + start;
}

float EaseCurves::easeInBounce(float start, float end, float value) {
    float c = end - start;
    // Plays easeOutBounce backwards and upside down. Passing 0 as start yields a bare offset, so
    // start is added just once.
    return c - easeOutBounce(0, c, 1 - value) + start;
}

float EaseCurves::easeInOutBounce(float start, float end, float value) {
    float c = end - start;
    // Each half runs a full bounce at double speed and half height; at 0.5 the second branch gives
    // 0 + c / 2, where the first one ends.
    if (value < 0.5f) return easeInBounce(0, c, value * 2) * 0.5f + start;
    return easeOutBounce(0, c, value * 2 - 1) * 0.5f + c * 0.5f + start;
}

float EaseCurves::easeInBack(float start, float end, float value) {
    float c = end - start;
    return c * value * value * ((kBack + 1) * value - kBack) + start;
}

float EaseCurves::easeOutBack(float start, float end, float value) {
    float c = end - start;
    value -= 1;
    return c * (value * value * ((kBack + 1) * value + kBack) + 1) + start;
}

float EaseCurves::easeInOutBack(float start, float end, float value) {
    float c = end - start;
    // Each half is scaled by c / 2, which would halve the overshoot too. The larger s, about
    // 2.595, brings it back to roughly 0.1 * c.
    float s = kBack * 1.525f;
    value /= 0.5f;
    if (value < 1) return c / 2 * (value * value * ((s + 1) * value - s)) + start;
    value -= 2;
    return c / 2 * (value * value * ((s + 1) * value + s) + 2) + start;
}

float EaseCurves::easeInElastic(float start, float end, float value) {
    float c = end - start;
    // Without this case the decaying sine would leave the curve c / 2048 below start at progress
    // 0.
    if (value == 0) return start;
    if (value == 1) return start + c;
    value -= 1;
    return -(c * std::pow(2.f, 10 * value) * std::sin((value - kShift) * (2 * kPi) / kPeriod)) + start;
}

float EaseCurves::easeOutElastic(float start, float end, float value) {
    float c = end - start;
    if (value == 0) return start;
    // The sine term has not died out at progress 1: it is 0.5 / 1024 of c, so the exact end needs
    // its own case.
    if (value == 1) return start + c;
    return c * std::pow(2.f, -10 * value) * std::sin((value - kShift) * (2 * kPi) / kPeriod) + c + start;
}

float EaseCurves::easeInOutElastic(float start, float end, float value) {
    float c = end - start;
    if (value == 0) return start;
    value /= 0.5f;
    // Progress is doubled by now, so 2 is the end of the curve.
    if (value == 2) return start + c;
    if (value < 1) {
        value -= 1;
        return -0.5f * (c * std::pow(2.f, 10 * value) * std::sin((value - kShift) * (2 * kPi) / kPeriod)) +
               start;
    }
    // Restarts the second half at 0, where the sine is -1 and the result is c - c / 2, matching
    // the first half.
    value -= 1;
    return c * std::pow(2.f, -10 * value) * std::sin((value - kShift) * (2 * kPi) / kPeriod) * 0.5f + c +
           start;
}

std::span<const EaseCurves::EasingFunction> EaseCurves::all() {
    // ease() indexes this table with the numeric value of Ease, so a new curve must go at the same
    // position in both. Static storage keeps the returned span valid after the call.
    static constexpr EasingFunction curves[] = {
        &EaseCurves::linear,         &EaseCurves::spring,           &EaseCurves::easeInQuad,
        &EaseCurves::easeOutQuad,    &EaseCurves::easeInOutQuad,    &EaseCurves::easeInCubic,
        &EaseCurves::easeOutCubic,   &EaseCurves::easeInOutCubic,   &EaseCurves::easeInQuart,
        &EaseCurves::easeOutQuart,   &EaseCurves::easeInOutQuart,   &EaseCurves::easeInQuint,
        &EaseCurves::easeOutQuint,   &EaseCurves::easeInOutQuint,   &EaseCurves::easeInSine,
        &EaseCurves::easeOutSine,    &EaseCurves::easeInOutSine,    &EaseCurves::easeInExpo,
        &EaseCurves::easeOutExpo,    &EaseCurves::easeInOutExpo,    &EaseCurves::easeInCirc,
        &EaseCurves::easeOutCirc,    &EaseCurves::easeInOutCirc,    &EaseCurves::easeInBounce,
        &EaseCurves::easeOutBounce,  &EaseCurves::easeInOutBounce,  &EaseCurves::easeInBack,
        &EaseCurves::easeOutBack,    &EaseCurves::easeInOutBack,    &EaseCurves::easeInElastic,
        &EaseCurves::easeOutElastic, &EaseCurves::easeInOutElastic,
    };
    return curves;
}

}  // namespace engine
