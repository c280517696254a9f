/*
 * Connects the Ease enum to curve names and to the formulas in EaseCurves. Text goes through
 * easeFromName to an Ease, which ease() then uses as an index into EaseCurves::all(). Names are
 * matched by searching a table, so its order is free, while the order of the enum must follow the
 * curve table.
 */
#include "engine/base/Easing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "engine/base/EaseCurves.h"

namespace engine {
namespace {

struct Named {
    Ease ease;
    std::string_view name;
};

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

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so a possibly
               // signed char is converted first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Leaves out untouched when the name is unknown, so a caller can preset a default.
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
    // Matches the fallback in ease(), which also treats a value outside the table as linear.
    return "linear";
}

float ease(Ease e, float s, float end, float t) {
    auto curves = EaseCurves::all();
    // A negative enum value turns into a huge index here, so the single upper bound check covers
    // it too.
    auto i = static_cast<size_t>(e);
    return i < curves.size() ? curves[i](s, end, t) : EaseCurves::linear(s, end, t);
}

}  // namespace engine
