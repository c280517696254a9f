/*
 * Runs a pausable clock from the late update pass and reports its progress through dispatched
 * events. After init has set the type, delay and optional tables, start and stop turn the clock on
 * and off, and lateUpdate measures game time against timer_lasttime, the moment the current
 * interval began. An initial delay is used up first on that same field, which is then cleared so
 * that the real interval starts afresh. A run that ends goes through complete, which stops the
 * clock before sending the completion event. Event objects are made at first need and reused.
 */
#include "core/utils/Timer.h"

#include <algorithm>
#include <any>

#include "engine/base/Time.h"

namespace Corvane::Core::Utils {
namespace {

// Event data that keeps the payload alive for the whole dispatch, even if
// a handler disposes the timer.
engine::Value payload(const std::shared_ptr<TimerEvent>& p) { return engine::Value(std::any(p)); }

// Null for a missing key, so init leaves the table it already has in place.
std::shared_ptr<engine::Table> tableAt(const engine::Table& t, const std::string& key) {
    auto v = t.find(key);
    return v ? v->table() : nullptr;
}

}  // namespace

void Timer::init(std::int32_t type, float delay, std::int32_t repeatCount, const engine::Table* Para) {
    timer_type = type;
    timer_delay = delay;
    timer_repeatCount = repeatCount;
    timer_pauseTimes = 0;
    timer_currentCount = 0;
    timer_beginDelayTime = 0;
    timer_isDelay = false;
    timer_lasttime = 0;
    timer_running = false;
    if (!Para) return;
    if (auto d = Para->find("delay")) {
        timer_beginDelayTime = static_cast<float>(d->number());
        timer_isDelay = timer_beginDelayTime > 0;
    }
    if (auto t = tableAt(*Para, "updatePara")) updatePara = t;
    if (auto t = tableAt(*Para, "completePara")) completePara = t;
    if (auto e = Para->find("timer_ease")) easetype(static_cast<EaseType>(static_cast<int>(e->number())));
}

void Timer::start(float) {
    if (timer_running) return;
    timer_running = true;
    // Shifts the interval's start by the length of the pause: begun at 10, stopped at 12 and
    // resumed at 20, it becomes 18, so 2 seconds still count as elapsed. On a first start both
    // fields are 0 and the result is the current time.
    timer_lasttime = timer_lasttime + engine::Time::time() - timer_pauseTimes;
}

void Timer::stop() {
    if (!timer_running) return;
    timer_pauseTimes = engine::Time::time();
    timer_running = false;
}

void Timer::reset() {
    stop();
    timer_lasttime = 0;
    // Has to come after stop, which records a pause time; left in place, it would be subtracted
    // from the current time at the next start.
    timer_pauseTimes = 0;
    timer_currentCount = 0;
    if (timer_beginDelayTime > 0) timer_isDelay = true;
}

float Timer::GetTimerLeftTimes() const {
    if (!timer_running) return 0;
    if (timer_lasttime == 0) return timer_delay;
    return std::max(0.f, static_cast<float>(timer_delay - (engine::Time::time() - timer_lasttime)));
}

void Timer::ClearTimerEventPara() {
    udateEventData.reset();
    completedEventData.reset();
    updatePara.reset();
    completePara.reset();
    clearEvents();
}

void Timer::Dispose() {
    if (deleted()) return;
    stop();
    ClearTimerEventPara();
    Sprite::Dispose();
}

void Timer::lateUpdate() {
    if (!timer_running || deleted()) return;
    const double now = engine::Time::time();
    if (timer_lasttime == 0) timer_lasttime = now;
    if (timer_isDelay) {
        if (engine::Time::reached(now - timer_lasttime, timer_beginDelayTime)) {
            timer_isDelay = false;
            timer_lasttime = 0;
            engine::Time::wakeWithin(0);
        } else {
            engine::Time::wakeWithin(timer_beginDelayTime - (now - timer_lasttime));
        }
        return;
    }
    // The next tick: every frame while easing, else when the interval ends.
    engine::Time::wakeWithin(timer_type == TIMER_ONELOOP_UPDATE ? 0 : timer_delay - (now - timer_lasttime));
    if (timer_type == TIMER_ONELOOP_UPDATE) {
        const double elapsed = now - timer_lasttime;
        if (engine::Time::reached(elapsed, timer_delay)) {
            complete();
            return;
        }
        // The full interval was handled above, so this is a fraction: 0.5 s of a 2 s delay gives
        // 0.25. No tick reports the end itself; the completion event marks it.
        float p = static_cast<float>(elapsed / timer_delay);
        if (easetype() != EaseType::linear) p = ApplyEasing(0, 1, p);
        if (!updatePara) updatePara = std::make_shared<engine::Table>();
        if (!udateEventData) udateEventData = std::make_shared<TimerEvent>(updatePara);
        updatePara->set("Percent", p);
        dispatchEvent(TimerEvent::TIMER, payload(udateEventData));
    } else if (timer_type == TIMER_LOOP_TIMES) {
        if (!engine::Time::reached(now - timer_lasttime, timer_delay)) return;
        // Counts from now, not from when the tick was due, so one step gives at most one tick and
        // lateness carries over: with a delay of 1, a tick at 1.3 puts the next at 2.3.
        timer_lasttime = now;
        ++timer_currentCount;
        const bool endless = timer_repeatCount == TIMER_ENDLESS;
        // With a repeat count of 3, counts 1 to 3 tick; the fourth interval brings the count to 4,
        // which sends no tick and completes instead.
        if (endless || timer_currentCount <= timer_repeatCount) {
            if (updatePara) {
                if (!udateEventData) udateEventData = std::make_shared<TimerEvent>(updatePara);
                dispatchEvent(TimerEvent::TIMER, payload(udateEventData));
            } else {
                dispatchEvent(TimerEvent::TIMER);
            }
        }
        // A handler may have disposed or reset the timer meanwhile.
        if (!endless && timer_running && timer_currentCount > timer_repeatCount) complete();
    }
}

void Timer::complete() {
    // Stopping first lets a completion handler reset and start the timer again without having that
    // undone on return.
    stop();
    if (completePara) {
        if (!completedEventData) completedEventData = std::make_shared<TimerEvent>(completePara);
        dispatchEvent(TimerEvent::TIMER_COMPLETE, payload(completedEventData));
    } else {
        dispatchEvent(TimerEvent::TIMER_COMPLETE);
    }
}

}  // namespace Corvane::Core::Utils
