/*
 * Runs a busy indicator that turns a picture on frame events. init places it, adds the optional
 * caption and one-shot timer, then calls start, which hooks up DoHandle. When the timer completes,
 * DelLoadHandle either sends the close event, leaving disposal to whoever listens, or disposes the
 * view itself.
 */
#include "pages/LoadView.h"

#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/fonts/ImageText.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Fonts::ImageText;
using Corvane::Core::Utils::Timer;

// Prefers a node from the stage and creates one when there is no stage or it returns null; callers
// use the result unchecked.
engine::Node* LoadView::freshNode() const {
    if (auto* s = stage())
        if (engine::Node* n = s->GetObject()) return n;
    return engine::Node::create("Object");
}

void LoadView::init(float x, float y, const engine::Table* table) {
    SetFlashPostion(x, y);
    if (table && table->has("endSendEvent")) endSendEvent = table->get("endSendEvent").boolean();
    const std::string txt = table ? table->get("showTxt").text() : std::string();
    if (!txt.empty()) {
        auto* holder = freshNode()->addComponent<DisplayObjectContainer>();
        addChild(holder);
        holder->SetFlashPostion(0, 100);
        TxtHolder = holder;
        engine::Node* fontNode = stage() ? stage()->GetInstantiateObject("Font") : nullptr;
        auto* text = fontNode ? fontNode->getComponent<ImageText>() : nullptr;
        if (text) {
            holder->addChild(text);
            text->Init("font1", txt,
                       engine::Table{{ImageText::Fonts_OffY, -14},
                                     {ImageText::Fonts_FontWidth, 16},
                                     {ImageText::Fonts_SortLayer, "GroundLayer"},
                                     {ImageText::Fonts_SortId, 3},
                                     {ImageText::Fonts_Align, ImageText::alignCenter}});
        } else {
            // A font node without ImageText was never attached to the holder, so it is destroyed
            // here instead of being left behind.
            if (fontNode) fontNode->destroy();
            engine::Log::warn("load view: no font template for the caption \"", txt, "\"");
        }
    }
    // Without a table, or with a delay of zero or less, no timer is made and the view turns until
    // something else disposes it.
    const float delay = table ? static_cast<float>(table->get("delayDel").number()) : 0.f;
    if (delay > 0) {
        auto* t = freshNode()->addComponent<Timer>();
        addChild(t);
        t->init(Timer::TIMER_ONELOOP_UPDATE, delay, 1);
        t->addEventListener(Corvane::Core::Utils::TimerEvent::TIMER_COMPLETE,
                            EventHandlerFunction(this, &LoadView::DelLoadHandle));
        t->start();
        timer = t;
    }
    start();
}

void LoadView::start() { addEventListener(Event::ENTER_FRAME, EventHandlerFunction(this, &LoadView::DoHandle)); }

void LoadView::DoHandle() {
    angle += rotate_rate;
    // Subtracting keeps the overshoot: 360 stays as it is, and the next step of 12 gives 372,
    // which becomes 12.
    if (angle > 360) angle -= 360;
    if (auto* mc = Load_mc.get()) mc->rotation(static_cast<float>(angle));
}

void LoadView::DelLoadHandle() {
    // The timer is released before the event or Dispose, so Dispose does not find it a second
    // time.
    if (auto* t = timer.get()) t->Dispose();
    timer.reset();
    if (endSendEvent)
        dispatchEvent(EVENT_LOADVIEWCLOSE);
    else
        Dispose();
}

void LoadView::Dispose() {
    if (deleted()) return;
    if (auto* t = timer.get()) t->Dispose();
    timer.reset();
    clearEvents();
    DisplayObjectContainer::Dispose();
    if (node()) node()->destroy();
}

}  // namespace duolink
