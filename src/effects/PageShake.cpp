/*
 * Jitters ShakeMc around its resting position for seven frames through an ENTER_FRAME listener,
 * then puts it back on the eighth.
 */
#include "effects/PageShake.h"

#include "core/events/Event.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Events::Event;

void PageShake::StartShake() {
    // Restarting mid-shake would save a displaced position as the resting one.
    if (running_ || !ShakeMc || settings::current().reducedMotion) return;
    running_ = true;
    frames = 7;
    x0 = ShakeMc->x();
    y0 = ShakeMc->y();
    addEventListener(Event::ENTER_FRAME, frameHandler());
}

void PageShake::ShakeFrameHandle() {
    auto* mc = ShakeMc.get();
    if (!mc || frames <= 0) {
        StopShake();
        return;
    }
    // Offsets start from the saved origin, so they do not accumulate.
    mc->SetFlashPostion(x0 + engine::Random::range(-2.5f, 2.5f), y0 + engine::Random::range(-2.5f, 2.5f));
    --frames;
}

void PageShake::StopShake() {
    // Outside a running shake, x0 and y0 may be outdated, so nothing is moved.
    if (running_)
        if (auto* mc = ShakeMc.get()) mc->SetFlashPostion(x0, y0);
    running_ = false;
    removeEventListener(Event::ENTER_FRAME, frameHandler());
}

void PageShake::Dispose() {
    if (deleted()) return;
    StopShake();
    DisplayObject::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
