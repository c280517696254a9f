/*
 * Takes a score popup from growing in to removal. init fills the number, may add a sign beside it
 * and passes the name ScoreShow to popIn; ScoreShow starts the frame listener. updateFrame then
 * lifts the node, flickers it near the end and passes PopScoreCompleted to popOut, where the
 * object is handed on or disposed. y1 is the world height given to the rise, so code that moves
 * the popup must refresh it.
 */
#include "effects/PopScoreStyle.h"

#include "core/display/PopRise.h"
#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
namespace PopRise = Corvane::Core::Display::PopRise;
using Corvane::Core::Events::Event;

const engine::CallTable& PopScoreStyle::calls() {
    // These names must match the strings given to popIn and popOut.
    static const engine::CallTable t(
        &DisplayObjectContainer::calls(),
        {{"ScoreShow", engine::CallTable::method(&PopScoreStyle::ScoreShow)},
         {"PopScoreCompleted", engine::CallTable::method(&PopScoreStyle::PopScoreCompleted)}});
    return t;
}

void PopScoreStyle::init(int s, const engine::Table* Para) {
    _score = s;
    if (Para) {
        if (auto v = Para->find("endEvent")) endEvent = v->boolean();
        if (auto v = Para->find("extrasuffer_width")) extrasuffer_width = static_cast<float>(v->number());
        // One key is enough; the missing coordinate keeps its present value.
        if (Para->has("initx") || Para->has("inity"))
            DisplayObject::SetFlashPostion(static_cast<float>(Para->get("initx").number(x())),
                                           static_cast<float>(Para->get("inity").number(y())));
    }
    if (GameScoreScript* t = Txt.get()) {
        addChild(t, false);
        t->init();
        t->setNumber(s);
        if (extrasuffer_link && t->node()) {
            engine::Node* n = extrasuffer_link.instantiate(t->node());
            if (auto* sign = n ? n->getComponent<DisplayObject>() : nullptr) {
                t->addChild(sign, true);
                const auto first = t->getFirstInViewPoston();
                // Puts the sign left of the leading digit. With that digit at -25, width 50 and
                // sign width 14, x is -25 - 25 - 7 = -57. It needs init and setNumber first, for
                // the scaled width and the slot positions.
                sign->SetFlashPostion((first ? first->x : 0) - t->numWidth / 2 - extrasuffer_width / 2, 0);
            } else if (n) {
                n->destroy();
            }
        }
    }
    if (!node()) return;
    y1 = node()->worldPosition().y;
    framespeed(0.05f);
    PopRise::popIn(node(), "ScoreShow", this);
}

void PopScoreStyle::ScoreShow() { play(); }

void PopScoreStyle::stop() { removeEventListener(Event::ENTER_FRAME, stepHandler()); }

void PopScoreStyle::play() { addEventListener(Event::ENTER_FRAME, stepHandler()); }

void PopScoreStyle::SetFlashPostion(float px, float py) {
    DisplayObject::SetFlashPostion(px, py);
    // Without this the next rise would work from the height before the move.
    if (node()) y1 = node()->worldPosition().y;
}

void PopScoreStyle::updateFrame() {
    engine::Node* n = node();
    if (!n) return;
    PopRise::rise(n, y1, yJian, Jian_add);
    // earlier is the count before this call, so calls 9 to 11 flicker and the twelfth ends the
    // rise.
    const int earlier = frame++;
    if (earlier >= 8 && earlier <= 10) {
        const float s = 0.95f + engine::Random::range(-0.05f, 0.1f);
        n->setLocalScale({s, s, s});
        alpha(0.95f + engine::Random::range(-0.05f, 0.05f));
    } else if (earlier == 11) {
        // Stopped first, so that rise and flicker do not act on the node while it pops out.
        stop();
        PopRise::popOut(n, "PopScoreCompleted", this);
    }
}

void PopScoreStyle::PopScoreCompleted() {
    if (endEvent) {
        dispatchEvent(Event::POP_SCORE_END, engine::Value(static_cast<engine::Object*>(this)));
        // The popup stays alive here; whoever takes it from the event has to call Dispose.
        return;
    }
    Dispose();
}

void PopScoreStyle::Dispose() {
    if (deleted()) return;
    stop();
    clearEvents();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
