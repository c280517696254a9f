/*
 * Shows one page at a time from the templates in pagesLink and slides between them inside the road
 * container. Init builds the road and places page curPageNum; a press runs through PrevHandle or
 * NextHandle to PrevPage or NextPage and then Flip, which sets the new page beside the old one and
 * tweens the road. ChangePageComplete ends each flip by dropping the old page and recentring.
 * Between Flip and that call flipReady is false, so a press in mid-slide changes nothing.
 */
#include "pages/SwipePages.h"

#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameConfig.h"
#include "engine/scene/Node.h"
#include "pages/SwipeOne.h"
#include "sound/SoundManage.h"
#include "tween/uTween.h"

namespace duolink {

using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Utils::Geom::CoordinateSystem;

// Flip knows a page just as a DisplayObjectContainer and starts it with callByName, so "Init" must
// stay in this table for a SwipeOne to be set up.
const engine::CallTable& SwipeOne::calls() {
    static const engine::CallTable t(&DisplayObjectContainer::calls(), {{"Init", engine::CallTable::method(&SwipeOne::Init)}});
    return t;
}

const engine::CallTable& SwipePages::calls() {
    static const engine::CallTable t(&AdapteInterface::calls(),
                                     {{"ChangePageComplete", engine::CallTable::method(&SwipePages::ChangePageComplete)}});
    return t;
}

void SwipePages::Init() {
    totalPage = static_cast<int>(pagesLink.size());
    engine::Node* n = engine::Node::create("roadParent");
    auto* road = n->addComponent<DisplayObjectContainer>();
    addChild(road, true, "roadParent");
    road->SetFlashPostion(0, 0);
    roadParent = road;
    if (auto* b = flipPrev.get()) b->visible(true);
    if (auto* b = flipNext.get()) b->visible(true);
    Flip("init");
    if (auto* b = flipPrev.get()) b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &SwipePages::PrevHandle));
    if (auto* b = flipNext.get()) b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &SwipePages::NextHandle));
}

void SwipePages::Flip(const std::string& kind) {
    DisplayObjectContainer* road = roadParent.get();
    if (!road) return;
    flipReady = false;
    const float width = CoordinateSystem::Flash_DesignWidth;
    // On "next" the new page sits one width to the right and the road moves one width left, so the
    // page ends at 0; "prev" mirrors this.
    float at = 0;
    if (kind == "next") {
        ++curPageNum;
        at = width;
    } else if (kind == "prev") {
        --curPageNum;
        at = -width;
    }
    beforepageObject = curentpageObject;
    curentpageObject.reset();
    // Page numbers start at 1 and indexes at 0: with three pages, "next" from page 2 gives
    // curPageNum 3, index 2 and nextEnable false.
    const int index = curPageNum - 1;
    if (index >= 0 && index < totalPage && pagesLink[std::size_t(index)]) {
        engine::Node* n = pagesLink[std::size_t(index)].instantiate(nullptr);
        if (auto* page = n ? n->getComponent<DisplayObjectContainer>() : nullptr) {
            road->addChild(page, true);
            page->SetFlashPostion(at, 0);
            curentpageObject = page;
            engine::callByName(page, "Init");
        } else if (n) {
            n->destroy();
        }
    }
    prevEnable = curPageNum > 1;
    nextEnable = curPageNum < totalPage;
    if (auto* b = flipPrev.get()) b->visible(prevEnable);
    if (auto* b = flipNext.get()) b->visible(nextEnable);
    // "init" starts no tween, so completion is called directly; otherwise flipReady would stay
    // false and both buttons would do nothing.
    if (kind != "next" && kind != "prev") {
        ChangePageComplete();
        return;
    }
    uTween::MoveTo(road, uTween::Hash("x", -at, "time", 0.5f, "oncomplete", "ChangePageComplete", "oncompletetarget",
                                      static_cast<engine::Object*>(this)));
}

void SwipePages::PrevPage() {
    if (flipReady && prevEnable) Flip("prev");
}

void SwipePages::NextPage() {
    if (flipReady && nextEnable) Flip("next");
}

void SwipePages::PrevHandle() {
    buttonSound();
    PrevPage();
}

void SwipePages::NextHandle() {
    buttonSound();
    NextPage();
}

void SwipePages::buttonSound() const {
    if (auto* s = dynamic_cast<SoundManage*>(Sound())) s->PlaySound(GameConfig::ButtonClip, 0.5f, 0, 0);
}

void SwipePages::ChangePageComplete() {
    if (auto* old = beforepageObject.get()) old->Dispose();
    beforepageObject.reset();
    // After "next" the road is at minus one width and the page at plus one. Zeroing both keeps the
    // page in place on screen and readies the road for the next flip.
    if (auto* road = roadParent.get()) road->SetFlashPostion(0, 0);
    if (auto* page = curentpageObject.get()) page->SetFlashPostion(0, 0);
    flipReady = true;
}

void SwipePages::Dispose() {
    if (deleted()) return;
    if (auto* b = flipPrev.get()) b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &SwipePages::PrevHandle));
    if (auto* b = flipNext.get()) b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &SwipePages::NextHandle));
    AdapteInterface::Dispose();
}

}  // namespace duolink
