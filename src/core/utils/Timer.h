#pragma once

#include <cstdint>
#include <memory>

#include "core/display/Sprite.h"
#include "core/utils/TimerEvent.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Utils {

// A clock in the display tree, stepped in the late pass on game time.
// Type 1 ticks every `delay` seconds `repeatCount` times and completes one
// interval after the last tick; type 2 reports eased progress every frame
// for `delay` seconds, then completes.
class Timer : public Display::Sprite {
public:
    static constexpr std::int32_t TIMER_LOOP_TIMES = 1;
    static constexpr std::int32_t TIMER_ONELOOP_UPDATE = 2;
    static constexpr std::int32_t TIMER_ENDLESS = 10000;

    // Reads "delay" (initial delay), "updatePara", "completePara" (tables
    // carried by the events) and "timer_ease" from `Para`.
    void init(std::int32_t type, float delay, std::int32_t repeatCount, const engine::Table* Para = nullptr);
    void init(std::int32_t type, float delay, std::int32_t repeatCount, const engine::Table& Para) {
        init(type, delay, repeatCount, &Para);
    }
    // Resumes where `stop` left off: paused time does not count.
    void start(float _delay = 0);
    void stop();
    // Back to the state after init, stopped.
    void reset();
    float GetTimerLeftTimes() const;
    void ClearTimerEventPara();
    void Dispose() override;

    void lateUpdate() override;

    std::int32_t repeatCount() const { return timer_repeatCount; }
    void repeatCount(std::int32_t n) { timer_repeatCount = n; }
    std::int32_t currentCount() const { return timer_currentCount; }
    bool running() const { return timer_running; }
    float delay() const { return timer_delay; }
    void delay(float d) { timer_delay = d; }

    std::int32_t timer_type = TIMER_LOOP_TIMES;
    std::int32_t timer_repeatCount = 1;
    std::int32_t timer_currentCount = 0;
    bool timer_isDelay = false;
    bool timer_running = false;
    float timer_delay = 0;
    float timer_beginDelayTime = 0;
    // Game times; 0 in timer_lasttime means the next step takes the time.
    double timer_lasttime = 0;
    double timer_pauseTimes = 0;
    std::shared_ptr<TimerEvent> udateEventData;
    std::shared_ptr<TimerEvent> completedEventData;
    std::shared_ptr<engine::Table> updatePara;
    std::shared_ptr<engine::Table> completePara;

private:
    void complete();
};

}  // namespace Corvane::Core::Utils
