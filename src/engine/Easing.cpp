/*
 * Turns a progress value t into a point between a start and an end value along a chosen curve, and
 * converts between curve names and Ease values. The arithmetic depends on the arguments alone and
 * keeps no state. In it s is the start, c the signed distance to the end, and t a by-value copy
 * reused as scratch. Few curves limit t, so callers who need the plain range pass 0 to 1.
 */
#include "engine/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Named {
    Ease ease;
    std::string_view name;
};

// Both lookups scan this table, so a new Ease value needs a row here as well as a case in ease().
constexpr Named kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::Spring, "spring"},
    {Ease::EaseInQuad, "easeInQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},
    {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInQuart, "easeInQuart"},
    {Ease::EaseOutQuart, "easeOutQuart"},
    {Ease::EaseInOutQuart, "easeInOutQuart"},
    {Ease::EaseInQuint, "easeInQuint"},
    {Ease::EaseOutQuint, "easeOutQuint"},
    {Ease::EaseInOutQuint, "easeInOutQuint"},
    {Ease::EaseInSine, "easeInSine"},
    {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"},
    {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},
    {Ease::EaseInOutExpo, "easeInOutExpo"},
    {Ease::EaseInCirc, "easeInCirc"},
    {Ease::EaseOutCirc, "easeOutCirc"},
    {Ease::EaseInOutCirc, "easeInOutCirc"},
    {Ease::EaseInBounce, "easeInBounce"},
    {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::EaseInOutBounce, "easeInOutBounce"},
    {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},
    {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseInOutElastic, "easeInOutElastic"},
};

// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// matter since std::tolower is undefined for negative char values.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Four parabolas, the later three recentred and raised so that neighbours meet at full height. At
// t = 2 / 2.75 the second gives 0.25 + 0.75 = 1 and the third starts from 0.0625 + 0.9375 = 1,
// both times c.
float bounceOut(float s, float c, float t) {
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + s;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + s;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + s;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + s;
}

// bounceOut run backwards and taken from c: t = 0 gives c - c + s, t = 1 gives c - 0 + s.
float bounceIn(float s, float c, float t) { return c - bounceOut(0, c, 1 - t) + s; }

}  // namespace

// An unknown name leaves out as it was, so a preset default survives.
bool easeFromName(std::string_view name, Ease& out) {
    for (auto& n : kNames)
        if (equalNoCase(n.name, name)) {
            out = n.ease;
            return true;
        }
    return false;
}

std::string_view easeName(Ease e) {
    for (auto& n : kNames)
        if (n.ease == e) return n.name;
    // Matches the fallback at the end of ease(), which is linear too.
    return "linear";
}

float ease(Ease e, float s, float end, float t) {
    const float c = end - s;
    constexpr float back = 1.70158f;
    switch (e) {
        case Ease::Linear:
            return s + c * t;
        case Ease::Spring: {
            // Clamped because std::pow gives NaN for a negative base with the exponent 2.2, which
            // t above 1 would cause.
            float v = std::clamp(t, 0.f, 1.f);
            v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) *
                (1 + 1.2f * (1 - v));
            return s + c * v;
        }
        case Ease::EaseInQuad:
            return c * t * t + s;
        case Ease::EaseOutQuad:
            return -c * t * (t - 2) + s;
        case Ease::EaseInOutQuad:
            // Doubling gives each half its own unit range. With s = 0, end = 10 and t = 0.75, t
            // becomes 1.5, then 0.5, and -5 * (0.5 * -1.5 - 1) = 8.75.
            t *= 2;
            if (t < 1) return c / 2 * t * t + s;
            t -= 1;
            return -c / 2 * (t * (t - 2) - 1) + s;
        case Ease::EaseInCubic:
            return c * t * t * t + s;
        case Ease::EaseOutCubic:
            t -= 1;
            return c * (t * t * t + 1) + s;
        case Ease::EaseInOutCubic:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t + s;
            t -= 2;
            return c / 2 * (t * t * t + 2) + s;
        case Ease::EaseInQuart:
            return c * t * t * t * t + s;
        case Ease::EaseOutQuart:
            t -= 1;
            // The fourth power of the shifted t is positive, hence the flipped sign that the cubic
            // and quintic forms do without.
            return -c * (t * t * t * t - 1) + s;
        case Ease::EaseInOutQuart:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t * t + s;
            t -= 2;
            return -c / 2 * (t * t * t * t - 2) + s;
        case Ease::EaseInQuint:
            return c * t * t * t * t * t + s;
        case Ease::EaseOutQuint:
            t -= 1;
            return c * (t * t * t * t * t + 1) + s;
        case Ease::EaseInOutQuint:
            t *= 2;
            if (t < 1) return c / 2 * t * t * t * t * t + s;
            t -= 2;
            return c / 2 * (t * t * t * t * t + 2) + s;
        case Ease::EaseInSine:
            return -c * std::cos(t * kPi / 2) + c + s;
        case Ease::EaseOutSine:
            return c * std::sin(t * kPi / 2) + s;
        case Ease::EaseInOutSine:
            return -c / 2 * (std::cos(kPi * t) - 1) + s;
        case Ease::EaseInExpo:
            // At t = 0 this is s + c / 1024, not s; EaseOutExpo stops short of the end by the same
            // amount.
            return c * std::pow(2.f, 10 * (t - 1)) + s;
        case Ease::EaseOutExpo:
            return c * (-std::pow(2.f, -10 * t) + 1) + s;
        case Ease::EaseInOutExpo:
            t *= 2;
            if (t < 1) return c / 2 * std::pow(2.f, 10 * (t - 1)) + s;
            t -= 1;
            return c / 2 * (-std::pow(2.f, -10 * t) + 2) + s;
        case Ease::EaseInCirc:
            return -c * (std::sqrt(std::max(0.f, 1 - t * t)) - 1) + s;
        case Ease::EaseOutCirc:
            t -= 1;
            return c * std::sqrt(std::max(0.f, 1 - t * t)) + s;
        case Ease::EaseInOutCirc:
            t *= 2;
            if (t < 1) return -c / 2 * (std::sqrt(std::max(0.f, 1 - t * t)) - 1) + s;
            t -= 2;
            return c / 2 * (std::sqrt(std::max(0.f, 1 - t * t)) + 1) + s;
        case Ease::EaseInBounce:
            return bounceIn(s, c, t);
        case Ease::EaseOutBounce:
            return bounceOut(s, c, t);
        case Ease::EaseInOutBounce:
            // The start is passed as 0 and added after the halving, or it would be halved too.
            if (t < 0.5f) return bounceIn(0, c, t * 2) * 0.5f + s;
            return bounceOut(0, c, t * 2 - 1) * 0.5f + c * 0.5f + s;
        case Ease::EaseInBack:
            return c * t * t * ((back + 1) * t - back) + s;
        case Ease::EaseOutBack:
            t -= 1;
            return c * (t * t * ((back + 1) * t + back) + 1) + s;
        case Ease::EaseInOutBack: {
            // The larger factor makes up for the halving by c / 2, so the dip below s stays near a
            // tenth of c, as in EaseInBack.
            float b = back * 1.525f;
            t *= 2;
            if (t < 1) return c / 2 * (t * t * ((b + 1) * t - b)) + s;
            t -= 2;
            return c / 2 * (t * t * ((b + 1) * t + b) + 2) + s;
        }
        case Ease::EaseInElastic: {
            // The formula alone would miss s by c / 2048 at t = 0, so the ends are returned
            // directly.
            if (t <= 0) return s;
            if (t >= 1) return end;
            const float p = 0.3f, q = p / 4;
            t -= 1;
            return -(c * std::pow(2.f, 10 * t) * std::sin((t - q) * 2 * kPi / p)) + s;
        }
        case Ease::EaseOutElastic: {
            if (t <= 0) return s;
            if (t >= 1) return end;
            const float p = 0.3f, q = p / 4;
            return c * std::pow(2.f, -10 * t) * std::sin((t - q) * 2 * kPi / p) + c + s;
        }
        case Ease::EaseInOutElastic: {
            if (t <= 0) return s;
            if (t >= 1) return end;
            const float p = 0.45f, q = p / 4;
            t = t * 2 - 1;
            if (t < 0) return -0.5f * (c * std::pow(2.f, 10 * t) * std::sin((t - q) * 2 * kPi / p)) + s;
            return c * std::pow(2.f, -10 * t) * std::sin((t - q) * 2 * kPi / p) * 0.5f + c + s;
        }
    }
    return s + c * t;
}

}  // namespace engine
