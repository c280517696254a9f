/*
 * Flies a number along two one-dimensional curves, one for x and one for y, driven by a timer that
 * runs for one loop. init sets the digits, fits the curves and starts the timer. TIMER events
 * reach step, which moves the container to the curve point for the reported fraction.
 * TIMER_COMPLETE reaches done, which reports the score to the root and disposes this object.
 */
#include "effects/FlyScoreStyle.h"

#include <cmath>

#include "core/events/Event.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Events::Event;
using Corvane::Core::Utils::Timer;
using Corvane::Core::Utils::TimerEvent;

// A quarter of maxTime per unit of distance, held between 0.4 and maxTime. With maxTime 1, a
// distance of 1 gives 0.25, raised to 0.4; 2 gives 0.5; 10 gives 2.5, cut to 1.
float FlyScoreStyle::Duration(float d, float maxTime) {
    const float t = maxTime * d * 0.25f;
    if (t < 0.4f) return 0.4f;
    return t > maxTime ? maxTime : t;
}

void FlyScoreStyle::init(int s, const Point& b, const Point& e, const engine::Table* Para2) {
    Score = s;
    end_ = e;
    if (GameScoreScript* t = Txt.get()) {
        if (t->parent() != this) addChild(t, true);
        t->init();
        t->setNumber(s);
    }
    float maxTime = 1, delay = 0;
    if (Para2) {
        maxTime = static_cast<float>(Para2->get("maxTime").number(1));
        delay = static_cast<float>(Para2->get("delay").number(0));
    }
    const float duration = Duration(std::hypot(e.x - b.x, e.y - b.y), maxTime);
    const float r = engine::Random::range(-0.2f, 0.2f), r2 = engine::Random::range(-0.2f, 0.2f);
    // The middle key is passed at half time. Its factor runs from 0.82 to 1.22, and above 1 the
    // key lies behind the start: from 0 to 100 with r = 0 it is -2.
    spX.emplace(b.x, e.x + (b.x - e.x) * (1.02f + r), e.x);
    spY.emplace(b.y, e.y + (b.y - e.y) * (1.04f + r2), e.y);
    if (!moving2 && node()) {
        auto* timer = engine::Node::create("moving2", node())->addComponent<Timer>();
        addChild(timer);
        engine::Table para;
        if (delay > 0) para.set("delay", delay);
        timer->init(Timer::TIMER_ONELOOP_UPDATE, duration, 1, para);
        moving2 = timer;
    }
    // Stands the number at its start until the first step moves it.
    SetFlashPostion(b.x, b.y);
    if (Timer* timer = moving2.get()) {
        timer->addEventListener(TimerEvent::TIMER, Corvane::Core::Events::DataEventHandlerFunction(
                                                       this, &FlyScoreStyle::step));
        timer->addEventListener(TimerEvent::TIMER_COMPLETE,
                                Corvane::Core::Events::EventHandlerFunction(this, &FlyScoreStyle::done));
        timer->start();
    }
}

void FlyScoreStyle::step(Event& e) {
    auto* te = e.dataAs<TimerEvent>();
    if (!te || !te->TimePara || !spX || !spY) return;
    const float p = static_cast<float>(te->TimePara->get("Percent").number());
    SetFlashPostion(spX->getPoint(p), spY->getPoint(p));
}

void FlyScoreStyle::done() {
    if (Timer* timer = moving2.get()) {
        timer->clearEvents();
        timer->Dispose();
    }
    moving2.reset();
    // Lands on the exact end point, whatever fraction the last step carried.
    SetFlashPostion(end_.x, end_.y);
    scale(MaxScale);
    // Reported before Dispose, so listeners run while this object still exists.
    if (auto* page = root()) page->dispatchEvent(Event::FLY_SCORE_END, engine::Value(Score));
    Dispose();
}

void FlyScoreStyle::Dispose() {
    if (deleted()) return;
    // After done the ref is already empty; a flight cut short still has its timer here.
    if (Timer* timer = moving2.get()) timer->Dispose();
    moving2.reset();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
