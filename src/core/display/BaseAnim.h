#pragma once

#include "core/display/DisplayObjectContainer.h"
#include "core/events/EventHandlerFunction.h"
#include "engine/base/Value.h"

namespace Corvane::Core::Display {

// A container that animates itself on its frame event. The base keeps the
// phase clock and the flags; each kind (AnimScale, AnimUpDown,
// AnimRotation) derives from AnimKind below and brings its own StopAnim,
// UpdateAnim and parameters, called on the kind itself.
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
    // The kinds' operations share their run, stop and dispose steps; the
    // kind K is passed so its own Init, StopAnim and UpdateAnim are used.

    // The start of a kind's Init: the base Init and the frame speed, or
    // false when Init already ran.
    bool initKind(const engine::Table& table);
    template <class K>
    void runKind(K* kind, bool restart) {
        if (!_isInit) kind->Init({});
        if (_isRunAnim) {
            if (!restart) return;
            kind->StopAnim();
        }
        startRun(stepOf(kind));
    }
    // Off the frame event, not running, phase and clock reset; the kind
    // puts its value back.
    template <class K>
    void stopKind(K* kind) {
        stopRun(stepOf(kind));
    }
    template <class K>
    void disposeKind(K* kind) {
        disposeRun(stepOf(kind));
    }

    // The common part of a step. False while the clock is being taken or
    // the start delay runs; otherwise `t` is the time into the phase.
    bool phaseTime(float& t);
    // Next phase; the following event starts timing it.
    void nextPhase() {
        ++AnimDirect;
        isTime = 0;
    }

    enum class Swing { Wait, Move, CycleEnd };
    // A step of the four-phase swing around `base`: out by `up` and back,
    // each over `upTime`, then in by `down` and back, each over `downTime`.
    // Move sets `value`; CycleEnd has put phase and clock back to the start.
    Swing swingStep(float base, float up, float upTime, float down, float downTime, float& value);

    bool _isRunAnim = false;
    bool _isPause = false;
    bool _isLoop = false;
    bool _isInit = false;
    bool _autoStart = false;

private:
    template <class K>
    static Events::EventHandlerFunction stepOf(K* kind) {
        return {kind, &K::UpdateAnim};
    }
    void startRun(const Events::EventHandlerFunction& step);
    void stopRun(const Events::EventHandlerFunction& step);
    void disposeRun(const Events::EventHandlerFunction& step);
};

// What the kinds share around their own StopAnim, UpdateAnim and
// readParams (the source value from the node, then the kind's keys).
template <class K>
class AnimKind : public BaseAnim {
public:
    // Once only: the base keys and a frame speed of 0.008 s, then the kind's
    // own; starts at once with "autoStart".
    void Init(const engine::Table& Para) {
        if (!initKind(Para)) return;
        self()->readParams(Para);
        if (_autoStart) RunAnim(true);
    }
    // Initialises if needed; a running animation restarts only when asked.
    void RunAnim(bool restart) { runKind(self(), restart); }
    void Dispose() override { disposeKind(self()); }

protected:
    // The number under `key` into `field`, when the table has one.
    static void read(const engine::Table& t, const char* key, float& field) {
        if (const engine::Value* v = t.find(key)) field = static_cast<float>(v->number());
    }

private:
    K* self() { return static_cast<K*>(this); }
};

}  // namespace Corvane::Core::Display
