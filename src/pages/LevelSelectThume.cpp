/*
 * Dresses one level plate of the map and turns a release on it into a started level. init chooses
 * between the locked look, which gets no listeners, and the open one. On an open plate PressHandle
 * shuts the sibling plates and runs a short shake; the end of that shake calls SelectComplete by
 * name, and only there is the level handed to the stage.
 */
#include "pages/LevelSelectThume.h"

#include "board/LevelConfig.h"
#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "effects/GameScoreScript.h"
#include "engine/motion/NodeTween.h"
#include "engine/scene/Node.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

// The name listed here has to match the "oncomplete" text in PressHandle, since the tween finds
// its callback by that string.
const engine::CallTable& LevelSelectThume::calls() {
    static const engine::CallTable t(
        &SelectPointBase::calls(),
        {{"SelectComplete", engine::CallTable::method(&LevelSelectThume::SelectComplete)}});
    return t;
}

void LevelSelectThume::init(int level) {
    SelectPointBase::init(level);
    // The unlock level itself is open: with unlock_level 7, level 7 can be played and level 8 is
    // locked.
    locked_ = LevelConfig::unlock_level < level;
    if (locked_) {
        colliderEnable(false);
        if (auto* s = slock.get()) s->visible(true);
        if (auto* s = ScoreBG.get()) s->visible(false);
        if (auto* n = levelNum.get()) n->visible(false);
        if (auto* n = ScoreNum.get()) n->visible(false);
        return;
    }
    if (auto* s = slock.get()) s->visible(false);
    if (auto* n = levelNum.get()) {
        n->init();
        n->setNumber(level);
    }
    GameData& gd = GameData::getInstance();
    if (gd.needShowLevelScore) {
        if (auto* n = ScoreNum.get()) {
            n->init();
            n->setNumber(gd.getScoreOflevel(level));
        }
    } else {
        if (auto* n = ScoreNum.get()) n->visible(false);
        if (auto* s = ScoreBG.get()) s->visible(false);
    }
    // Chosen on release; a release off the plate cancels (the up-outside
    // handler takes it instead of the up).
    addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &LevelSelectThume::PressHandle));
    addEventListener(MouseEvent::MOUSE_UPOUTSIDE, EventHandlerFunction(this, &LevelSelectThume::Cancelled));
    if (level == LevelConfig::current_level) {
        pulsing_ = true;
        framespeed(framespeed() * 1.5f);
        addEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &LevelSelectThume::Pulse));
    }
}

void LevelSelectThume::Pulse() {
    // Restarted on every frame event; an equal running shake plays out.
    if (settings::current().reducedMotion) return;
    if (engine::Node* n = node())
        engine::NodeTween::ShakeScale(n, engine::Table{{"amount", engine::Vec3{0.25f, 0.25f, 0}}, {"time", 0.2f}});
}

void LevelSelectThume::PressHandle() {
    if (locked_) return;
    engine::Node* n = node();
    if (!n) return;
    // The first level tapped is the one played: no button of its map page
    // takes a tap while its shake runs.
    if (engine::Node* up = n->parent())
        for (auto* b : up->getComponentsInChildren<LevelSelectThume>()) b->colliderEnable(false);
    // Also covers a node without a parent, where the loop above does not run.
    colliderEnable(false);
    // Reduced motion: the press goes on without the shake.
    const float amount = settings::current().reducedMotion ? 0.0f : 0.08f;
    // An amount of 0 still starts the 0.3 s tween, so SelectComplete is reached the same way with
    // or without motion.
    engine::NodeTween::ShakePosition(n, engine::Table{{"amount", engine::Vec3{0, amount, 0}},
                                                      {"time", 0.3f},
                                                      {"oncomplete", std::string("SelectComplete")},
                                                      {"oncompletetarget", static_cast<engine::Object*>(this)}});
}

void LevelSelectThume::SelectComplete() {
    if (auto* st = stage()) st->LevelSelectHandle(levelId);
}

// The guard makes a second call harmless. The frame listener is removed for every plate, though
// init adds it just for the current level.
void LevelSelectThume::Dispose() {
    if (deleted()) return;
    removeEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &LevelSelectThume::Pulse));
    SelectPointBase::Dispose();
}

}  // namespace duolink
