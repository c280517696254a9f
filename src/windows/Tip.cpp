/*
 * Builds a text bubble from nine picture slices, sizes it around its text and lets it close by
 * countdown or by button. Init reads the options, attaches the parts, makes the timer, measures
 * the text and lays out the slices, then hands over to the window base, which plays the entrance.
 * WindowsIn runs when that entrance is done and is where the listeners are added and the countdown
 * starts. Both ways of closing call HideWindow, whose exit ends in WindowsOut and so in Dispose.
 */
#include "windows/Tip.h"

#include <algorithm>

#include "core/display/MovieClip.h"
#include "core/display/SimpleButton.h"
#include "core/display/Sprite.h"
#include "core/display/Stage.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "engine/base/Log.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace Corvane::Core::Window {

using Display::DisplayObject;
using Events::MouseEvent;
using Fonts::ImageText;
using Utils::Geom::Point;
using Utils::Geom::Rectangle;

namespace {

// Reads an opaque value stored either as a T or as a shared pointer to one, and returns a copy. A
// missing key, another type or a null shared pointer gives nullopt, so the caller's default stays.
template <class T>
std::optional<T> anyValue(const engine::Table& t, const std::string& key) {
    const engine::Value* v = t.find(key);
    if (!v) return std::nullopt;
    if (auto p = v->anyAs<T>()) return *p;
    if (auto p = v->anyAs<std::shared_ptr<T>>(); p && *p) return **p;
    return std::nullopt;
}

}  // namespace

// The base table is enough: its entries for WindowsIn and WindowsOut forward to the virtual
// methods, which reach the overrides here.
const engine::CallTable& Tip::calls() { return duolink::WindowsBase::calls(); }

// Overwrites just the fields whose key is present; the current value is also passed as the
// fallback of each conversion. "postion" may come as a Point or as an engine vector, whose x and y
// are taken.
void Tip::readPara(const engine::Table& Para) {
    if (auto v = Para.find("delayMiss")) delayMiss = static_cast<float>(v->number(delayMiss));
    if (auto p = anyValue<Point>(Para, "postion"))
        postion = p;
    else if (auto v = Para.find("postion"); v && v->isVector())
        postion = Point(v->vector().x, v->vector().y);
    if (auto v = Para.find("autoClose")) autoClose = v->boolean(autoClose);
    if (auto v = Para.find("canDrag")) canDrag = v->boolean(canDrag);
    if (auto r = anyValue<Rectangle>(Para, "dragRect")) dragRect = r;
    if (auto v = Para.find("showTipHandle")) showTipHandle = v->boolean(showTipHandle);
    if (auto v = Para.find("needCloseEvent")) needCloseEvent = v->boolean(needCloseEvent);
    if (auto v = Para.find("needAdapte")) needAdapte = v->boolean(needAdapte);
}

void Tip::Init(const std::string& fontName, const std::string& txtstr, const engine::Table& FontPara,
               const engine::Table* Para) {
    // Row by row in the order of kSliceWidth and kSliceHeight, so index i gives column i % 3 and
    // row i / 3. Index 5, the right centre, gets 25 by 13.
    const std::array<engine::Ref<DisplayObject>*, 9> slices{
        &Figure9_left_top,    &Figure9_center_top,    &Figure9_right_top,
        &Figure9_left_center, &Figure9_center_center, &Figure9_right_center,
        &Figure9_left_bottom, &Figure9_center_bottom, &Figure9_right_bottom};
    if (auto* hoot = Figure9Hoot.get()) {
        addChild(hoot, false);
        if (auto* b = closeBtn.get()) hoot->addChild(b, false);
        if (auto* t = Text.get()) hoot->addChild(t, false);
        for (size_t i = 0; i < slices.size(); ++i)
            if (DisplayObject* s = slices[i]->get()) {
                hoot->addChild(s, false);
                s->alpha(0.8f);
                s->SetSourceWidth(kSliceWidth[i % 3]);
                s->SetSourceHeight(kSliceHeight[i / 3]);
            }
    } else {
        engine::Log::warn("Tip: the template has no bubble");
    }
    if (closeBtn) {
        closeBtn->SetSourceWidth(kCloseButtonSize);
        closeBtn->SetSourceHeight(kCloseButtonSize);
    }
    // Must come before the timer is made and the text is placed, since both depend on the options
    // read here.
    if (Para) readPara(*Para);

    // One timer per tip: a second Init finds DimissTimer set and keeps it. It is made here but
    // started in WindowsIn, so the time spent on the entrance doesn't count against delayMiss.
    if (autoClose && !DimissTimer && node()) {
        engine::Node* tn = engine::Node::create("DimissTimer", node());
        auto* timer = tn->addComponent<Utils::Timer>();
        addChild(timer);
        timer->init(Utils::Timer::TIMER_ONELOOP_UPDATE, delayMiss, 1);
        DimissTimer = timer;
    }

    // Both stay 0 when no text can be made; the layout then still gets valid numbers.
    float w = 0, H = 0;
    Display::Stage* st = stage();
    engine::Node* textNode = st && st->ImageText_link && Text ? st->ImageText_link.instantiate(Text->node()) : nullptr;
    if (auto* text = textNode ? textNode->getComponent<ImageText>() : nullptr) {
        Text->addChild(text, true);
        // Text given no layer of its own goes just above the bubble, where
        // it can be seen.
        engine::Table para = FontPara;
        // A layer chosen by the caller wins. Otherwise layer and order are both taken from the
        // centre slice, so a slice at order 5 puts the text at 7.
        if (!para.has(ImageText::Fonts_SortLayer))
            if (DisplayObject* c = Figure9_center_center.get(); c && c->node())
                if (auto* r = c->node()->getComponent<engine::Renderer>()) {
                    para.set(ImageText::Fonts_SortLayer, r->sortingLayerName.str());
                    para.set(ImageText::Fonts_SortId, r->sortingOrder + 2);
                }
        text->Init(fontName, txtstr, para);
        // The size is known only after Init has set the text, and everything placed below is
        // measured from it.
        w = text->FontWidth();
        H = text->FontHeight();
        // Moves the text up by half its height, plus 10 px with showTipHandle. H grows by the same
        // 10 px afterwards, so the bubble is taller than the text: text 20 px high sits at y -20
        // in a centre 30 px high.
        text->y(-H / 2 - (showTipHandle ? 10.0f : 0.0f));
        if (showTipHandle) H += 10;
    } else {
        // An instance without an ImageText component is of no use here and would otherwise stay
        // under Text.
        if (textNode) textNode->destroy();
        engine::Log::warn("Tip: no text template on the stage");
    }
    layout(w, H);

    // A tip that closes itself hides the button. Otherwise the button is set from the text's half
    // size: at bottomcenter with H = 20 its y is 10 + 10.5 + 5 = 25.5. Positions without a case
    // leave it where the template put it.
    if (auto* b = closeBtn.get()) {
        if (autoClose) {
            b->visible(false);
        } else {
            b->alpha(0.8f);
            const float hw = w / 2, hh = H / 2;
            switch (closePostion) {
                case PostionType::topleft:
                    b->SetFlashPostion(-hw - kSliceWidth[0], -hh - kSliceHeight[0]);
                    break;
                case PostionType::topright:
                    b->SetFlashPostion(hw + kSliceWidth[2], -hh - kSliceHeight[0]);
                    break;
                case PostionType::topcenter:
                    b->SetFlashPostion(0, -hh - kSliceHeight[0] / 2);
                    break;
                case PostionType::bottomcenter:
                    b->SetFlashPostion(0, hh + kSliceHeight[2] / 2 + 5);
                    break;
                default:
                    break;
            }
        }
    }

    // With showTipHandle and a position the tip isn't moved at all; the default y is for tips
    // given no position.
    if (postion && !showTipHandle)
        SetFlashPostion(postion->x, postion->y);
    else if (!postion)
        y(kDefaultY);

    // The base Init comes last because it starts the entrance, which needs the final place and may
    // lead to WindowsIn. Only needAdapte is passed on, so "Show" or "ShowPara" in the caller's
    // table has no effect.
    engine::Table winPara{{"needAdapte", needAdapte}};
    duolink::WindowsBase::Init(_tipType, &winPara);
}

// Places the slices around a centre of w by H with the origin in its middle. Edges stretch along
// one axis and corners keep their size; a 0 passed to place means "leave this side alone". For w =
// 100 and H = 20 the left column is at x -62.5, the top row at y -18.5, and the whole bubble
// measures 150 by 58.
void Tip::layout(float w, float H) {
    const float cw = kSliceWidth[0], rw = kSliceWidth[2];
    const float th = kSliceHeight[0], bh = kSliceHeight[2];
    auto place = [](const engine::Ref<DisplayObject>& s, float x, float y, float width, float height) {
        if (DisplayObject* d = s.get()) {
            d->SetFlashPostion(x, y);
            if (width > 0) d->width(width);
            if (height > 0) d->height(height);
        }
    };
    place(Figure9_center_center, 0, 0, w, H);
    place(Figure9_center_top, 0, -H / 2 - th / 2, w, 0);
    place(Figure9_center_bottom, 0, H / 2 + bh / 2, w, 0);
    place(Figure9_left_center, -w / 2 - cw / 2, 0, 0, H);
    place(Figure9_right_center, w / 2 + rw / 2, 0, 0, H);
    place(Figure9_left_top, -w / 2 - cw / 2, -H / 2 - th / 2, 0, 0);
    place(Figure9_right_top, w / 2 + rw / 2, -H / 2 - th / 2, 0, 0);
    place(Figure9_left_bottom, -w / 2 - cw / 2, H / 2 + bh / 2, 0, 0);
    place(Figure9_right_bottom, w / 2 + rw / 2, H / 2 + bh / 2, 0, 0);
    // Zero-sized text would scale the centre slices to nothing, which hides
    // them; the corners keep the bubble's frame.
    if (auto* hoot = Figure9Hoot.get()) {
        hoot->SetSourceWidth(cw + w + rw);
        hoot->SetSourceHeight(th + H + bh);
    }
}

// Called by name at the end of the entrance. The close button listens only when there is no
// countdown, matching Init, which hides it otherwise.
void Tip::WindowsIn(const std::string&) {
    if (auto* t = DimissTimer.get()) {
        t->addEventListener(Utils::TimerEvent::TIMER_COMPLETE, timerHandler());
        t->start();
    }
    if (!autoClose)
        if (auto* b = closeBtn.get()) b->addEventListener(MouseEvent::MOUSE_UP, closeHandler());
    if (canDrag)
        if (auto* hoot = Figure9Hoot.get()) {
            // The touch area is given in hundredths of the design size, so a bubble 150 px wide
            // gets 1.5. It relies on the size that layout() set.
            hoot->InteractiveRect(Rectangle(0, 0, hoot->width() / 100, hoot->height() / 100));
            hoot->addEventListener(MouseEvent::MOUSE_DOWN, downHandler());
            hoot->addEventListener(MouseEvent::MOUSE_UP, upHandler());
        }
}

void Tip::dragDown() {
    auto* hoot = Figure9Hoot.get();
    if (!hoot) return;
    if (dragRect) {
        // dragRect is in the coordinates of postion, while the bubble moves inside the tip, so the
        // tip's own position is taken off a copy. A left edge of 120 with the tip at 100 becomes
        // 20; the stored rectangle stays unchanged for the next drag.
        Rectangle r = *dragRect;
        if (postion) {
            r.x -= postion->x;
            r.y -= postion->y;
        }
        hoot->startDrag(false, r);
    } else {
        hoot->startDrag(false);
    }
}

void Tip::dragUp() {
    if (auto* hoot = Figure9Hoot.get()) hoot->stopDrag();
}

// Runs when the countdown completes. The listener goes first, then the exit starts; the text
// passed to HideWindow reaches WindowsOut, which ignores it.
void Tip::WaitDissComplete() {
    if (auto* t = DimissTimer.get()) t->removeEventListener(Utils::TimerEvent::TIMER_COMPLETE, timerHandler());
    HideWindow("test");
}

// Stops listening before the exit starts, so another release during the animation can't start a
// second one.
void Tip::closeBtnHandle() {
    if (auto* b = closeBtn.get()) b->removeEventListener(MouseEvent::MOUSE_UP, closeHandler());
    if (auto* m = TipHandleObject.get()) m->Dispose();
    HideWindow("test");
}

// The exit animation has ended by now, so the tip can be destroyed.
void Tip::WindowsOut(const std::string&) { Dispose(); }

void Tip::Dispose() {
    if (deleted()) return;
    // Sent before the base Dispose, while the tip can still find its root page. The flag is set
    // before dispatching, so a listener that disposes the tip again doesn't cause a second event.
    if (needCloseEvent && !closeEventSent_) {
        closeEventSent_ = true;
        if (auto* page = root()) page->dispatchEvent(CLOSE_TIP_EVENT);
    }
    if (auto* t = DimissTimer.get()) t->Dispose();
    DimissTimer.reset();
    duolink::WindowsBase::Dispose();
}

}  // namespace Corvane::Core::Window
