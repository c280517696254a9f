/*
 * Builds and drives one tile out of parts made from templates: a face chosen by type, a
 * background, a back and a selection mark. init hands over the board, makes the parts and starts
 * listening; from then on a mouse press goes to GameManager::oneClick. A move runs as a tween,
 * with isTween set until TweenEnd clears it.
 */
#include "board/MyCard.h"

#include "board/GameManager.h"
#include "core/events/MouseEvent.h"
#include "engine/scene/Node.h"
#include "tween/uTween.h"
#include "settings/Settings.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;

// The tween started in MoveTo names its callback by the text "TweenEnd", so the two spellings must
// stay the same.
const engine::CallTable& MyCard::calls() {
    static const engine::CallTable t(&AnimScale::calls(),
                                     {{"TweenEnd", engine::CallTable::method(&MyCard::TweenEnd)},
                                      {"PressHandle", engine::CallTable::method(&MyCard::PressHandle)}});
    return t;
}

// Gives null for an empty template or a tile without a node. An instance with no DisplayObject is
// destroyed so that it does not stay behind under the tile.
DisplayObject* MyCard::makePart(const engine::Template& t) {
    if (!t || !node()) return nullptr;
    engine::Node* n = t.instantiate(node());
    DisplayObject* part = n ? n->getComponent<DisplayObject>() : nullptr;
    if (!part) {
        if (n) n->destroy();
        return nullptr;
    }
    addChild(part);
    part->SetFlashPostion(0, 0);
    return part;
}

void MyCard::type(int v) {
    // _type starts at -1, so the first real type gets past this test and builds a face.
    if (v == _type) return;
    _type = v;
    if (auto face = CardObject.get()) face->Dispose();
    CardObject.reset();
    // Types count from 1: type 1 takes Cards_link[0]. A type outside the list leaves the tile
    // without a face.
    if (v >= 1 && v <= static_cast<int>(Cards_link.size())) CardObject = makePart(Cards_link[v - 1]);
}

void MyCard::select(bool on) {
    _select = on;
    if (on)
        RunAnim(true);
    else
        StopAnim();
    // Without the pulse (reduced motion), and with high contrast, the picked
    // tile stands out by its size, not only by its motion or colour.
    const settings::Settings& s = settings::current();
    if (s.reducedMotion || s.highContrast)
        if (engine::Node* n = node()) n->setLocalScale(on ? engine::Vec3{1.12f, 1.12f, 1} : engine::Vec3{1, 1, 1});
    // Made on the first high-contrast pick and then kept; later picks only show or hide it.
    if (on && s.highContrast && !selectMark_Object) selectMark_Object = makePart(selectMark_link);
    if (auto* mark = selectMark_Object.get()) mark->visible(on && s.highContrast);
}

void MyCard::init(GameManager* game, int t) {
    _game = game;
    type(t);
    // The three prop types get backgrounds 1 to 3, the other types share background 0.
    int bg = t == 38 ? 1 : t == 39 ? 2 : t == 40 ? 3 : 0;
    if (auto old = CardBg_Object.get()) old->Dispose();
    CardBg_Object = makePart(Card_bg_link[bg]);
    if (!cardHide_Object) {
        cardHide_Object = makePart(cardHide_link);
        // The back only shows while the board is hidden.
        if (auto back = cardHide_Object.get()) back->visible(false);
    }
    addEventListener(Corvane::Core::Events::MouseEvent::MOUSE_DOWN,
                     Corvane::Core::Events::EventHandlerFunction(this, &MyCard::PressHandle));
    AnimScale::Init(engine::Table{{"isLoop", true}});
}

void MyCard::PressHandle() {
    if (_game) _game->oneClick(this);
}

void MyCard::MoveTo(float x, float y) {
    isTween = true;
    // Reduced motion: the slide still shows where the tile went, quickly.
    const float time = settings::current().reducedMotion ? 0.15f : 0.5f;
    uTween::MoveTo(this, uTween::Hash("x", x, "y", y, "time", time, "oncomplete", "TweenEnd",
                                      "oncompletetarget", static_cast<engine::Object*>(this)));
}

void MyCard::stopTween() {
    if (isTween) uTween::Stop(this);
}

void MyCard::turnBack() {
    if (auto face = CardObject.get()) face->visible(false);
    if (auto back = cardHide_Object.get()) back->visible(true);
}

void MyCard::turnFront() {
    if (auto face = CardObject.get()) face->visible(true);
    if (auto back = cardHide_Object.get()) back->visible(false);
}

void MyCard::Dispose() {
    // With the board pointer cleared, a press that still arrives does nothing in PressHandle.
    _game = nullptr;
    AnimScale::Dispose();
}

}  // namespace duolink
