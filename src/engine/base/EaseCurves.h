#pragma once

#include <span>

namespace engine {

// Penner's easing equations for a duration of 1: each maps (start, end,
// progress) to a value. Shared by the node tweens and the framework's
// sprites, timers, windows and move tweens: one formula per curve name.
struct EaseCurves {
    using EasingFunction = float (*)(float start, float end, float value);

    // Every curve, in the order of engine::Ease (linear, spring, then the
    // Penner families in, out, in-out).
    static std::span<const EasingFunction> all();

    static float linear(float start, float end, float value);
    static float spring(float start, float end, float value);
    static float easeInQuad(float start, float end, float value);
    static float easeOutQuad(float start, float end, float value);
    static float easeInOutQuad(float start, float end, float value);
    static float easeInCubic(float start, float end, float value);
    static float easeOutCubic(float start, float end, float value);
    static float easeInOutCubic(float start, float end, float value);
    static float easeInQuart(float start, float end, float value);
    static float easeOutQuart(float start, float end, float value);
    static float easeInOutQuart(float start, float end, float value);
    static float easeInQuint(float start, float end, float value);
    static float easeOutQuint(float start, float end, float value);
    static float easeInOutQuint(float start, float end, float value);
    static float easeInSine(float start, float end, float value);
    static float easeOutSine(float start, float end, float value);
    static float easeInOutSine(float start, float end, float value);
    // No special cases: easeInExpo(0) is start + c / 1024 and
    // easeOutExpo(1) is start + c * (1 - 1/1024).
    static float easeInExpo(float start, float end, float value);
    static float easeOutExpo(float start, float end, float value);
    static float easeInOutExpo(float start, float end, float value);
    static float easeInCirc(float start, float end, float value);
    static float easeOutCirc(float start, float end, float value);
    static float easeInOutCirc(float start, float end, float value);
    static float easeInBounce(float start, float end, float value);
    static float easeOutBounce(float start, float end, float value);
    static float easeInOutBounce(float start, float end, float value);
    static float easeInBack(float start, float end, float value);
    static float easeOutBack(float start, float end, float value);
    static float easeInOutBack(float start, float end, float value);
    // Period 0.3, amplitude c, phase shift 0.075; exact at 0 and 1.
    static float easeInElastic(float start, float end, float value);
    static float easeOutElastic(float start, float end, float value);
    static float easeInOutElastic(float start, float end, float value);
};

}  // namespace engine
