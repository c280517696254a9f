#pragma once

#include <string>

#include "core/display/DisplayObject.h"
#include "engine/base/Value.h"

namespace duolink {

class GameScoreScript;

// Base of the number effects; GameScoreScript picks the behaviour by Name.
class NumEffect : public Corvane::Core::Display::DisplayObject {
public:
    virtual void init(GameScoreScript* target, int score, const engine::Table* value);
    void ShowScore();
    virtual void reInit() { score = 0; }
    virtual void reInit(int) {}
    virtual void Change(const engine::Table&) {}
    void Dispose() override;

    engine::Ref<GameScoreScript> Target;
    int score = 0;
    std::string Name = "NumEffect";
};

}  // namespace duolink
