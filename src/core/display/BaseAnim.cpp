/*
 * Keeps the clock and phases for animations driven by frame events. startRun registers the kind's
 * step and takes the time, phaseTime turns that into the time since the phase began, and swingStep
 * maps it onto an out-and-in swing. An isTime of 0 means that the next event must take the clock
 * first, so ending a phase only has to zero it.
 */
#include "core/display/BaseAnim.h"

#include "core/events/Event.h"
#include "engine/base/Time.h"
#include "settings/Settings.h"

namespace Corvane::Core::Display {

void BaseAnim::Init(const engine::Table& table) {
    AnimDirect = 0;
    isTime = 0;
    AnimDelay = 0;
    _isRunAnim = false;
    _isPause = false;
    _isLoop = false;
    _isInit = true;
    _isLoop = table.get("isLoop").boolean();
    AnimDelay = static_cast<float>(table.get("AnimDelay").number());
    if (const engine::Value* v = table.find("autoStart")) _autoStart = v->boolean();
}

bool BaseAnim::initKind(const engine::Table& table) {
    if (_isInit) return false;
    BaseAnim::Init(table);
    SetFrameTime(0.008f);
    return true;
}

void BaseAnim::startRun(const Events::EventHandlerFunction& step) {
    // Reduced motion: the looping pulses and spins stay still.
    if (_isLoop && duolink::settings::current().reducedMotion) return;
    _isRunAnim = true;
    isTime = static_cast<float>(engine::Time::time());
    addEventListener(Events::Event::ENTER_FRAME, step);
}

void BaseAnim::stopRun(const Events::EventHandlerFunction& step) {
    removeEventListener(Events::Event::ENTER_FRAME, step);
    _isRunAnim = false;
    AnimDirect = 0;
    isTime = 0;
}

void BaseAnim::disposeRun(const Events::EventHandlerFunction& step) {
    removeEventListener(Events::Event::ENTER_FRAME, step);
    DisplayObjectContainer::Dispose();
}

bool BaseAnim::phaseTime(float& t) {
    float now = static_cast<float>(engine::Time::time());
    if (isTime == 0) {
        isTime = now;
        return false;
    }
    t = now - isTime;
    if (AnimDelay > 0) {
        // Zeroing the clock keeps the delay out of the first phase's time. The delay is also used
        // up, so a later run without a new Init starts without it.
        if (t > AnimDelay) {
            isTime = 0;
            AnimDelay = 0;
        }
        return false;
    }
    return true;
}

BaseAnim::Swing BaseAnim::swingStep(float base, float up, float upTime, float down, float downTime,
                                    float& value) {
    float t = 0;
    if (!phaseTime(t)) return Swing::Wait;
    const bool upHalf = AnimDirect == 0 || AnimDirect == 1;
    // With an upTime of 0.2, an event at 0.21 only switches the phase and the next one only takes
    // the clock, so the value rests for both.
    if (t > (upHalf ? upTime : downTime)) {
        if (upHalf || AnimDirect == 2) {
            nextPhase();
            return Swing::Wait;
        }
        AnimDirect = 0;
        isTime = 0;
        return Swing::CycleEnd;
    }
    switch (AnimDirect) {
        // Base 1, up 0.05 and upTime 0.2 give 1.025 at t = 0.1.
        case 0:
            value = base + (t / upTime) * up;
            break;
        case 1:
            value = base + up - (t / upTime) * up;
            break;
        case 2:
            value = base - (t / downTime) * down;
            break;
        default:
            value = base - down + (t / downTime) * down;
            break;
    }
    return Swing::Move;
}

}  // namespace Corvane::Core::Display
