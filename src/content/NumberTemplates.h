#pragma once

#include <string>
#include <vector>

#include "effects/Num.h"
#include "engine/scene/Template.h"

namespace duolink::content {

// The five digit sets, each with its own look so score, level, clock, big
// level number and tip numbers are told apart at a glance:
// "ScoreNum" gold, "LevelNum" white on teal, "TimeNum" large cream on dark
// brown, "LevelBigNum" very large white on green, "TipNum" small brown.
inline const std::vector<std::string> kDigitSetNames = {"ScoreNum", "LevelNum", "TimeNum", "LevelBigNum",
                                                        "TipNum"};

// Digit images draw on this layer unless a number names its own.
inline constexpr const char* kDigitLayer = "Default";
inline constexpr int kDigitOrder = 5;

// The ten digit templates of a set (empty templates for an unknown name).
const Num::DigitSet& digitSet(const std::string& name);
// The set's natural slot distance in scene units (numWidth before init).
float digitSpacing(const std::string& name);

// One slot: a Num holding all five sets.
engine::Template numSlotTemplate();
// The two effects.
engine::Template counterEffectTemplate();
engine::Template pulseEffectTemplate();

// How one displayed number is configured.
struct NumberStyle {
    enum class Effect { None, Counter, Pulse };
    std::string set = "ScoreNum";
    int wei = 6;
    std::string align = "center";
    // Scene units; 0 takes the set's own spacing.
    float numWidth = 0;
    float scale = 1;
    bool showAll = false;
    Effect effect = Effect::Pulse;
    std::string sortName;
    int sortId = 0;
};
// A GameScoreScript template; the number still needs its init().
engine::Template numberTemplate(const NumberStyle& style);

}  // namespace duolink::content
