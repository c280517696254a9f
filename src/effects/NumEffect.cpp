/*
 * Keeps a target number and a value for the effects built on it; ShowScore writes the value
 * through, or does nothing when Target is empty.
 */
#include "effects/NumEffect.h"

#include "effects/GameScoreScript.h"
#include "engine/scene/Node.h"

namespace duolink {

void NumEffect::init(GameScoreScript* target, int s, const engine::Table*) {
    Target = target;
    score = s;
}

void NumEffect::ShowScore() {
    if (auto* t = Target.get()) t->setNumber(score);
}

void NumEffect::Dispose() {
    if (deleted()) return;
    DisplayObject::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
