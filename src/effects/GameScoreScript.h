#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/display/DisplayObjectContainer.h"
#include "core/utils/Point.h"
#include "engine/base/Value.h"
#include "engine/scene/Template.h"

namespace duolink {

class Num;
class NumEffect;

// A whole number in image digits: a row of `wei` Num slots, index 0 the
// ones digit. Set at once (setNumber) or through the template's effect
// (TweenToNumber: a counter adds, a pulse replaces).
class GameScoreScript : public Corvane::Core::Display::DisplayObjectContainer {
public:
    void init();
    void setNumber(int score);
    // Keys: "addNum" (counter step), "delay", "callback", "callbackTarget".
    void TweenToNumber(int score, const engine::Table* value = nullptr);
    void ReInit(int initScore);
    // The leftmost shown slot's position; none when nothing is shown.
    std::optional<Corvane::Core::Utils::Geom::Point> getFirstInViewPoston() const;
    float getpositionX(int p, int weiNum) const;
    void Dispose() override;

    engine::Template num;
    engine::Template Effect_Link;
    std::string Name;
    int wei = 1;
    std::string SortName;
    int SortId = 0;
    bool showAll = false;
    std::string align = "center";
    float numWidth = 0.5f;
    float Sale = 1;
    std::vector<engine::Ref<Num>> NumList;
    int currentScore = 0;
    engine::Ref<NumEffect> NumTween;
    bool hadInit = false;
};

}  // namespace duolink
