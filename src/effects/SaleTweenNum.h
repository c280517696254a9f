#pragma once

#include "effects/NumEffect.h"

namespace duolink {

// The pulse: shows the new value at once and swells the number to 1.5
// times its size and back, 0.3 s each way.
class SaleTweenNum : public NumEffect {
public:
    SaleTweenNum() {
        Name = "SaleTweenNum";
        framespeed(0.01f);
    }

    void init(GameScoreScript* target, int tScore, const engine::Table* value) override;
    // Key: "Score" (the new value).
    void Change(const engine::Table& value) override;
    void UpdateTween();

    float SaledoTime = 0.3f;
    double SaleCurTime = 0;
    bool DoBack = false;

private:
    Corvane::Core::Events::EventHandlerFunction tweenHandler() { return {this, &SaleTweenNum::UpdateTween}; }
};

}  // namespace duolink
