/*
 * Counts a score up to its new value over several ticks, then notifies a target by name. Change
 * adds to the pending AddScore, picks the pace and either starts ticking or sets a wait that
 * update ends. Each ScoreAddScore tick moves part of AddScore into score, and the first tick with
 * nothing pending stops the listener and sends the callback.
 */
#include "effects/ChangeTweenNum.h"

#include <algorithm>

#include "core/events/Event.h"
#include "engine/base/CallTable.h"
#include "engine/base/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Events::Event;

void ChangeTweenNum::init(GameScoreScript* target, int tScore, const engine::Table* value) {
    NumEffect::init(target, tScore, value);
    Callback.clear();
    CallbackTarget.reset();
    if (value) {
        Callback = value->get("Callback").text();
        CallbackTarget = value->get("CallbackTarget").object();
    }
    AddScore = 0;
    ShowScore();
}

void ChangeTweenNum::reInit(int initScore) {
    score = initScore;
    AddScore = 0;
    tmp_add = 5;
    ShowScore();
}

void ChangeTweenNum::Change(const engine::Table& value) {
    int step = static_cast<int>(value.get("add").number());
    if (step == 0) step = 5;
    // Adds to what is still pending, so a call made during a count extends it and the pace is
    // chosen from the combined amount.
    AddScore += static_cast<int>(value.get("Score").number());
    if (AddScore < 30) {
        framespeed(0.2f);
    } else if (AddScore < 100) {
        framespeed(0.02f);
        if (step <= 14) step = 15;
    } else {
        framespeed(0.01f);
        if (AddScore >= 151 && step <= 29) step = 30;
    }
    tmp_add = step;
    // Stops a count already running, which would otherwise go on ticking through the new delay.
    stopTicks();
    // Without a "delay" key the value from the previous call stays in force.
    if (const engine::Value* d = value.find("delay")) delay = static_cast<float>(d->number());
    waiting_ = false;
    if (delay > 0) {
        waiting_ = true;
        waitEnd_ = engine::Time::time() + delay;
    } else {
        startTicks();
    }
}

void ChangeTweenNum::update() {
    if (waiting_ && engine::Time::time() >= waitEnd_ - 1e-9) {
        waiting_ = false;
        startTicks();
    }
    NumEffect::update();
}

void ChangeTweenNum::startTicks() { addEventListener(Event::ENTER_FRAME, tickHandler()); }

void ChangeTweenNum::stopTicks() { removeEventListener(Event::ENTER_FRAME, tickHandler()); }

void ChangeTweenNum::ScoreAddScore() {
    if (AddScore > 0) {
        // The cap keeps the last step from overshooting: 160 pending with step 30 takes five steps
        // of 30 and one of 10, and the seventh tick sends the callback.
        const int step = std::min(tmp_add, AddScore);
        score += step;
        AddScore -= step;
        ShowScore();
        return;
    }
    // The listener goes before the callback runs, so a callback that calls Change keeps the ticks
    // it has just started.
    stopTicks();
    AddScore = 0;
    engine::Object* target = CallbackTarget.get();
    if (Callback.empty() || !target) return;
    auto* c = dynamic_cast<engine::Component*>(target);
    // A component without its own entry for Callback passes the name on to its node as a message.
    if (c && !c->callTable().find(Callback) && c->node())
        c->node()->sendMessage(Callback);
    else if (auto* n = dynamic_cast<engine::Node*>(target))
        n->sendMessage(Callback);
    else
        engine::callByName(target, Callback);
}

void ChangeTweenNum::Dispose() {
    if (deleted()) return;
    waiting_ = false;
    Callback.clear();
    CallbackTarget.reset();
    NumEffect::Dispose();
}

}  // namespace duolink
