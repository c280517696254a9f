#pragma once

#include "core/display/DisplayObjectContainer.h"
#include "engine/Value.h"

namespace Corvane::Core::Display {

// A container that animates itself on its frame event. The base keeps the
// phase clock and the flags; each kind (AnimScale, AnimUpDown,
// AnimRotation) brings its own RunAnim / StopAnim / UpdateAnim, called on
// the kind itself.
class BaseAnim : public DisplayObjectContainer {
public:
    // Resets phase, clock, delay and the running and loop flags, then reads
    // "isLoop", "AnimDelay" and "autoStart" (the last keeps its value when
    // absent).
    void Init(const engine::Table& table);
    // Minimum interval between frame events.
    void SetFrameTime(float DelayTime) { framespeed(DelayTime); }
    void RunAnim(bool) {}
    void UpdateAnim() {}
    void StopAnim() {}
    void PauseAnim() {}
    void ResumeAnim() {}

    bool isRunAnim() const { return _isRunAnim; }
    void isRunAnim(bool on) { _isRunAnim = on; }
    bool isPause() const { return _isPause; }
    bool isLoop() const { return _isLoop; }
    void isLoop(bool on) { _isLoop = on; }
    bool isInit() const { return _isInit; }
    void isInit(bool on) { _isInit = on; }
    bool autoStart() const { return _autoStart; }
    void autoStart(bool on) { _autoStart = on; }

    int AnimDirect = 0;
    float isTime = 0;
    float AnimDelay = 0;

protected:
    // The common part of a step. False while the clock is being taken or
    // the start delay runs; otherwise `t` is the time into the phase.
    bool phaseTime(float& t);
    // Next phase; the following event starts timing it.
    void nextPhase() {
        ++AnimDirect;
        isTime = 0;
    }

    bool _isRunAnim = false;
    bool _isPause = false;
    bool _isLoop = false;
    bool _isInit = false;
    bool _autoStart = false;
};

}  // namespace Corvane::Core::Display
