/*
 * Pulses the scale of the target number when its value changes. Change shows the value and
 * restarts the pulse; UpdateTween grows the node, then shrinks it with DoBack set, and removes its
 * own listener at the end. SaleCurTime is the start of the current phase, with 0 meaning that the
 * next frame sets it.
 */
#include "effects/SaleTweenNum.h"

#include <algorithm>

#include "core/events/Event.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Time.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Events::Event;

void SaleTweenNum::init(GameScoreScript* target, int tScore, const engine::Table*) {
    Target = target;
    score = tScore;
}

void SaleTweenNum::Change(const engine::Table& value) {
    score = static_cast<int>(value.get("Score").number());
    ShowScore();
    DoBack = false;
    SaleCurTime = 0;
    // Keeps a Change during a running pulse from registering the listener twice.
    removeEventListener(Event::ENTER_FRAME, tweenHandler());
    addEventListener(Event::ENTER_FRAME, tweenHandler());
}

void SaleTweenNum::UpdateTween() {
    const double now = engine::Time::time();
    if (SaleCurTime == 0) SaleCurTime = now;
    const double t = now - SaleCurTime;
    engine::Node* n = Target ? Target->node() : nullptr;
    if (t < SaledoTime) {
        const float from = DoBack ? 0.5f : 0, to = DoBack ? 0 : 0.5f;
        const float k = std::clamp(static_cast<float>(t / SaledoTime), 0.0f, 1.0f);
        // Halfway through either phase k is 0.5 and s is 1.25.
        const float s = 1 + from + (to - from) * k;
        if (n) n->setLocalScale({s, s, s});
    } else if (DoBack) {
        // Sets exactly 1, since the last shrinking frame may stop slightly above it.
        if (n) n->setLocalScale({1, 1, 1});
        removeEventListener(Event::ENTER_FRAME, tweenHandler());
    } else {
        SaleCurTime = 0;
        DoBack = true;
    }
}

}  // namespace duolink
