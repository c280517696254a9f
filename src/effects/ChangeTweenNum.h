#pragma once

#include <string>

#include "effects/NumEffect.h"

namespace duolink {

// The counter: runs the shown value up in steps, faster the more is
// pending, then calls Callback by name on CallbackTarget.
class ChangeTweenNum : public NumEffect {
public:
    ChangeTweenNum() { Name = "ChangeTweenNum"; }

    void init(GameScoreScript* target, int tScore, const engine::Table* value) override;
    void reInit(int initScore) override;
    // Keys: "Score" (amount to add), "add" (step, 0 for 5), "delay" (s).
    void Change(const engine::Table& value) override;
    void ScoreAddScore();
    void Dispose() override;
    void update() override;

    int AddScore = 0;
    std::string Callback;
    engine::Ref<engine::Object> CallbackTarget;
    int tmp_add = 5;
    float delay = 0;

private:
    void startTicks();
    void stopTicks();
    Corvane::Core::Events::EventHandlerFunction tickHandler() { return {this, &ChangeTweenNum::ScoreAddScore}; }
    bool waiting_ = false;
    double waitEnd_ = 0;
};

}  // namespace duolink
