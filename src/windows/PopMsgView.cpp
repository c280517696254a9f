/*
 * Runs a floating message from pop-in to removal as a chain of callbacks. init builds the chosen
 * message and starts the pop-in, which is given MessageShow to call by name; that hooks step to
 * the frame event. step counts frames up to 12, then unhooks itself and starts the shrink, which
 * is given PopMessageCompleted. There the view disposes itself or, with endEvent set, passes
 * itself to a listener.
 */
#include "windows/PopMsgView.h"

#include "core/display/PopRise.h"
#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
namespace PopRise = Corvane::Core::Display::PopRise;
using Corvane::Core::Events::Event;

const engine::CallTable& PopMsgView::calls() {
    // PopRise gets these methods as strings, so the keys must match the names passed in init and
    // step.
    static const engine::CallTable t(
        &DisplayObjectContainer::calls(),
        {{"MessageShow", engine::CallTable::method(&PopMsgView::MessageShow)},
         {"PopMessageCompleted", engine::CallTable::method(&PopMsgView::PopMessageCompleted)}});
    return t;
}

void PopMsgView::init(int index, float initx, float inity, const engine::Table* Para) {
    if (initx != 0) x(initx);
    if (inity != 0) y(inity);
    if (Para)
        if (auto v = Para->find("endEvent")) endEvent = v->boolean();
    if (index >= 0 && index < static_cast<int>(msgs_link.size()) && msgs_link[size_t(index)] && node()) {
        engine::Node* n = msgs_link[size_t(index)].instantiate(node());
        if (auto* msg = n ? n->getComponent<DisplayObject>() : nullptr) {
            addChild(msg);
            msg->SetFlashPostion(0, 0);
            msgObject = msg;
        } else if (n) {
            n->destroy();
        }
    } else {
        engine::Log::warn("PopMsgView: no message template ", index);
    }
    // Read after x and y are applied, since step drifts from this height; SetFlashPostion reads it
    // again after a later move.
    if (node()) y1 = node()->worldPosition().y;
    framespeed(0.05f);
    if (!node()) return;
    PopRise::popIn(node(), "MessageShow", this);
}

void PopMsgView::MessageShow() { play(); }

void PopMsgView::stop() { removeEventListener(Event::ENTER_FRAME, stepHandler()); }

void PopMsgView::play() { addEventListener(Event::ENTER_FRAME, stepHandler()); }

void PopMsgView::SetFlashPostion(float px, float py) {
    DisplayObject::SetFlashPostion(px, py);
    if (node()) y1 = node()->worldPosition().y;
}

void PopMsgView::step() {
    engine::Node* n = node();
    if (!n) return;
    PopRise::rise(n, y1, yJian, Jian_add);
    ++frame;
    // Steps 1 to 8 only drift, 9 to 11 also flicker in alpha and scale, and 12 ends the run.
    if (frame >= 9 && frame <= 11) {
        alpha(engine::Random::range(0.9f, 1.0f));
        float s = engine::Random::range(0.9f, 1.05f);
        n->setLocalScale({s, s, s});
    } else if (frame == 12) {
        stop();
        PopRise::popOut(n, "PopMessageCompleted", this);
    }
}

void PopMsgView::PopMessageCompleted() {
    if (endEvent) {
        // data lives on the stack, so a listener may use it only during the dispatch. The view is
        // not disposed on this path; that is left to the listener.
        Corvane::Core::Events::EventData data{engine::Value(static_cast<engine::Object*>(this))};
        dispatchEvent(POP_MESSAGE_END, engine::Value(static_cast<engine::Object*>(&data)));
        return;
    }
    Dispose();
}

void PopMsgView::Dispose() {
    if (deleted()) return;
    stop();
    clearEvents();
    DisplayObjectContainer::Dispose();
}

}  // namespace duolink
