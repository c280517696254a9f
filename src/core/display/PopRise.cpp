/*
 * Supplies the scale tweens and the per-frame climb of floating pop-ups. It keeps no state: the
 * caller owns the height and step and passes them in again each frame.
 */
#include "core/display/PopRise.h"

#include "engine/base/Value.h"
#include "engine/motion/NodeTween.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Display::PopRise {

namespace {
// The zero scale is the starting size for ScaleFrom and the final size for ScaleTo, so both
// directions share one table.
engine::Table scaleTween(const char* ease, const char* done, engine::Object* target) {
    return engine::Table{{"scale", engine::Vec3{0, 0, 0}},
                         {"time", 0.3f},
                         {"easetype", ease},
                         {"oncomplete", done},
                         {"oncompletetarget", target}};
}
}  // namespace

void popIn(engine::Node* n, const char* done, engine::Object* target) {
    engine::NodeTween::ScaleFrom(n, scaleTween("easeOutBack", done, target));
}

void popOut(engine::Node* n, const char* done, engine::Object* target) {
    engine::NodeTween::ScaleTo(n, scaleTween("easeInBack", done, target));
}

void rise(engine::Node* n, float& y, float& step, float slowing) {
    // The step shrinks before it is used: 0.05 with a slowing of 0.01 climbs 0.04, then 0.03, and
    // sinks once it falls below zero.
    step -= slowing;
    y += step;
    engine::Vec3 w = n->worldPosition();
    w.y = y;
    n->setWorldPosition(w);
}

}  // namespace Corvane::Core::Display::PopRise
