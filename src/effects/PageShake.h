#pragma once

#include "core/display/DisplayObject.h"

namespace duolink {

// Jolts a display object (normally a whole page) for seven frame events
// and puts it back exactly where it was.
class PageShake : public Corvane::Core::Display::DisplayObject {
public:
    void init(Corvane::Core::Display::DisplayObject* shakeMc) { ShakeMc = shakeMc; }
    // Nothing while a shake runs.
    void StartShake();
    void StopShake();
    void ShakeFrameHandle();
    void Dispose() override;

    engine::Ref<Corvane::Core::Display::DisplayObject> ShakeMc;
    int frames = 0;
    float x0 = 0;
    float y0 = 0;

private:
    Corvane::Core::Events::EventHandlerFunction frameHandler() { return {this, &PageShake::ShakeFrameHandle}; }
    bool running_ = false;
};

}  // namespace duolink
