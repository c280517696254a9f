#pragma once

#include <string_view>

namespace engine {

// The Penner easing curves by the names tween argument tables use.
enum class Ease {
    Linear,
    Spring,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

// Case-insensitive lookup ("easeOutBack", "linear", "spring", ...); false
// for an unknown name.
bool easeFromName(std::string_view name, Ease& out);
std::string_view easeName(Ease e);

// The curve's value between `start` and `end` at `t` in 0..1 (Back, Elastic
// and Spring overshoot on the way).
float ease(Ease e, float start, float end, float t);

}  // namespace engine
