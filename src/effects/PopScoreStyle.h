#pragma once

#include <string>

#include "core/display/DisplayObjectContainer.h"
#include "engine/base/Value.h"
#include "engine/scene/Template.h"

namespace duolink {

class GameScoreScript;

// A number that pops up where something was scored: grows in, drifts up
// while slowing, flickers, shrinks away and removes itself (or, with
// "endEvent", hands itself to a listener of POP_SCORE_END).
class PopScoreStyle : public Corvane::Core::Display::DisplayObjectContainer {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    // Keys: "endEvent", "initx", "inity", "extrasuffer_width".
    void init(int score, const engine::Table* Para = nullptr);
    void ScoreShow();
    void updateFrame();
    void stop();
    void play();
    void SetFlashPostion(float x, float y);
    void PopScoreCompleted();
    void Dispose() override;

    int score() const { return _score; }

    engine::Template extrasuffer_link;
    float extrasuffer_width = 14;
    engine::Ref<GameScoreScript> Txt;
    int frame = 0;
    float yJian = 0.015f;
    float Jian_add = 0.0004f;
    float y1 = 0;
    int s_t = 0;
    int _score = 0;
    bool endEvent = false;

private:
    Corvane::Core::Events::EventHandlerFunction stepHandler() { return {this, &PopScoreStyle::updateFrame}; }
};

}  // namespace duolink
