/*
 * Runs the level select: it gets the level file read when needed, lays out one map page at a time
 * and flips between pages, with a marker walking to the current level. OnShow leads to Init,
 * directly or by way of the loader's events, and Init makes the first Flip. Flip builds a page
 * from LevelMap's plan and ends in ChangePageComplete, which removes the old page and either
 * starts the walk or allows the next flip. flipReady is the gate shared by these steps: it is
 * false from the start of a flip until the page, and the walk if there is one, has finished.
 */
#include "pages/LevelPage.h"

#include "settings/Settings.h"

#include "board/LevelConfig.h"
#include "core/display/AnimRotation.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "core/utils/CoordinateSystem.h"
#include "core/utils/FrameworkFlags.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Log.h"
#include "engine/motion/NodeTween.h"
#include "engine/scene/Node.h"
#include "i18n/Language.h"
#include "pages/LevelIcon.h"
#include "pages/LevelLock.h"
#include "pages/LevelSelectThume.h"
#include "pages/SelectPointBase.h"
#include "platform/UHttp.h"
#include "tween/uTween.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::DisplayObjectContainer;
using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Events::DataEventHandlerFunction;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;

namespace {

// A function-local static, so the reference is made on first use and not during static
// initialisation. OnShow sets it and Dispose empties it.
engine::Ref<LevelPage>& shown() {
    static engine::Ref<LevelPage> page;
    return page;
}

// A new empty container under `parent`, from the stage's "Object" template.
DisplayObjectContainer* newContainer(DisplayObjectContainer& parent, const std::string& name) {
    // Without a stage, or when the stage gives no object, a bare node is created instead, so
    // callers get a container either way.
    auto* st = parent.stage();
    engine::Node* n = st ? st->GetObject() : nullptr;
    if (!n) n = engine::Node::create(name);
    auto* c = n->addComponent<DisplayObjectContainer>();
    parent.addChild(c, true, name);
    c->SetFlashPostion(0, 0);
    return c;
}

// Makes a copy of the template and returns its T component. An empty template gives null; a copy
// that lacks a T is destroyed at once, so no stray node stays behind.
template <class T>
T* instance(const engine::Template& t) {
    engine::Node* n = t ? t.instantiate(nullptr) : nullptr;
    T* c = n ? n->getComponent<T>() : nullptr;
    if (!c && n) n->destroy();
    return c;
}

}  // namespace

// The tweens started in Flip and ChangePageComplete name their callbacks by text, so these three
// keys have to match the strings given there.
const engine::CallTable& LevelPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(),
                      {{"ChangePageComplete", CT::method(&LevelPage::ChangePageComplete)},
                       {"MoveYouIconStart", CT::method(&LevelPage::MoveYouIconStart)},
                       {"MoveYouIconComplete", CT::method(&LevelPage::MoveYouIconComplete)}});
    return t;
}

LevelPage* LevelPage::current() { return shown().get(); }

LevelIcon* LevelPage::marker() const { return YouIconObject.get(); }

// Prepares what does not depend on the levels. The page draws its map only in Init, after OnShow.
void LevelPage::OnInit(int index) {
    PageInterface::OnInit(index);
    if (auto* b = BackButton.get()) addChild(b, false);
    if (auto* b = flipPrev.get()) addChild(b, false);
    if (auto* b = flipNext.get()) addChildAdapte(b, false);
    using Corvane::Core::Fonts::ImageText;
    // Larger text: the caption ends before the score instead of being
    // centred, so that it does not run into it.
    const bool larger = settings::textScale() != 1;
    // Puts the caption's anchor 8 units left of the score; the alignRight below then makes the
    // text grow away from it.
    if (auto* t = YouHighTxt.get(); t && larger && levelHighScore) t->x(levelHighScore->x() - 8);
    ImageText::Put(stage(), YouHighTxt.get(), "font1", "You HighScore:",
                   engine::Table{{"offY", -14.0},
                                 {"upToLowdifference", 0.0},
                                 {"fontWidth", 19.0},
                                 {"sortLayer", std::string("GroundLayer")},
                                 {"sortId", 9.0},
                                 {"align", double(larger ? ImageText::alignRight : ImageText::alignCenter)}});
    if (auto* n = levelHighScore.get()) n->init();
    bindButtons(true);
    // Only landscape gets this shift, which Flip passes to LevelMap::build to be added to the x of
    // the map's objects.
    if (!FrameworkFlags::IsPortrait) ThumeMove_x = maxClip_x - ScreenAdaptation::clip_flash_width;
    // Both stay hidden until Init knows that there are levels; Flip then shows each one only if
    // there is a page on its side.
    if (auto* b = flipPrev.get()) b->visible(false);
    if (auto* b = flipNext.get()) b->visible(false);
    GameData::getInstance().HideAd();
}

// Adding and removing go through the same three pairs of button and method, so a pair changed here
// stays matched in both directions.
void LevelPage::bindButtons(bool on) {
    auto bind = [on, this](Corvane::Core::Display::SimpleButton* b, void (LevelPage::*fn)()) {
        if (!b) return;
        if (on)
            b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, fn));
        else
            b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, fn));
    };
    bind(flipPrev.get(), &LevelPage::PrevPageHandle);
    bind(flipNext.get(), &LevelPage::NextPageHandle);
    bind(BackButton.get(), &LevelPage::BackMenuHandle);
}

// When the level count is already known the map is drawn at once. Otherwise the file is read
// first, and Init runs from LoadError whether the reading worked or not.
void LevelPage::OnShow(const engine::Table& Para) {
    if (init) return;
    PageInterface::OnShow(Para);
    init = true;
    PageName = "LevelPage";
    ScreenAdaptation::curPage = this;
    shown() = this;
    if (LevelConfig::total_level > 0) {
        Init();
        return;
    }
    UHttp* http = UHttp::Create(node());
    Http = http;
    // The listeners are in place before Read, so a result that arrives immediately still finds
    // them.
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, DataEventHandlerFunction(this, &LevelPage::LoadCompleted));
    http->addEventListener(UHttp::EVENT_HTTP_ERROR, EventHandlerFunction(this, &LevelPage::LoadFailed));
    http->Read(GameData::getInstance().config_json_name, UHttp::json, false, true);
}

// An event without EventData leaves the text empty, and it goes through LoadLevelText like the
// file's own text. A refused text ends in LoadFailed, a good one goes straight to LoadError.
void LevelPage::LoadCompleted(Event& e) {
    std::string text;
    if (auto* d = e.dataAs<Corvane::Core::Events::EventData>()) text = d->str_data;
    if (!LevelConfig::LoadLevelText(text, GameData::getInstance().config_json_name)) {
        engine::Log::warn("LevelPage: the level file could not be read; the map stays empty");
        LoadFailed();
        return;
    }
    LoadError();
}

void LevelPage::LoadFailed() {
    GameData::getInstance().TostMessage(i18n::mark("The level file could not be read, so there are no levels to play"));
    LoadError();
}

// Despite its name this is the common end of both outcomes: it removes the loader, takes the level
// count from GameConfig::levelList, sets up the star and score arrays again and draws the page.
// With an empty list total_level is 0, the flip buttons stay hidden, and the next page shown tries
// the file again.
void LevelPage::LoadError() {
    if (auto* h = Http.get()) {
        // The listeners go before the node is destroyed, so the loader cannot call this page any
        // more on its way out.
        h->clearEvents();
        if (engine::Node* n = h->node()) n->destroy();
    }
    Http.reset();
    GameData& gd = GameData::getInstance();
    LevelConfig::total_level = static_cast<int>(GameConfig::levelList.size());
    gd.ReInitLevelStarAry();
    gd.ReInitLevelScoreAry();
    LevelConfig::min_level = LevelConfig::total_level;
    Init();
}

// The order matters: roadParent has to exist before the marker and the map pages are hung in it,
// and the marker before Flip, which places it on a button.
void LevelPage::Init() {
    LevelConfig::SetMapLength();
    if (auto* n = levelHighScore.get()) n->setNumber(GameData::getInstance().getHighScore(GameData::getInstance().levelMode_Index));
    roadParent = newContainer(*this, "roadParent");
    // With no levels there is nothing to flip to.
    if (LevelConfig::total_level > 0) {
        if (auto* b = flipPrev.get()) b->visible(true);
        if (auto* b = flipNext.get()) b->visible(true);
    }
    if (auto* icon = instance<LevelIcon>(YouIcon_link)) {
        roadParent->addChild(icon, true, "YouIcon");
        // Hidden until placeMarker finds it a button; a page without one keeps it out of sight.
        icon->visible(false);
        icon->RunLight();
        YouIconObject = icon;
    }
    Flip("init");
}

// Builds the new page beside the one on show and slides the parent of both. For "next" with a
// width of 800, the page starts at x 800 and the road moves to -800, which brings the page to 0 on
// the screen. Any kind other than "next" or "prev" opens the page of the current level without a
// slide.
void LevelPage::Flip(const std::string& kind) {
    // PrevPage and NextPage do nothing from here on, so a second flip cannot begin while two pages
    // are still in place.
    flipReady = false;
    DisplayObjectContainer* road = roadParent.get();
    if (!road) return;
    // The old page and its objects are kept aside, not disposed, because they stay visible while
    // the road slides. ChangePageComplete has emptied both holders by the time another flip is
    // allowed.
    beforepageObject = curentpageObject;
    BeforeSelectObj_ary = std::move(SelectObj_ary);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared before the
    // new objects go in.
    SelectObj_ary.clear();
    DisplayObjectContainer* page = newContainer(*road, "mapPage");
    curentpageObject = page;
    const float width = CoordinateSystem::Flash_Clip_width;
    std::string info;
    if (kind == "next") {
        page->x(width);
        // start_id and end_id still describe the old page here: if it ends at level 20, the page
        // holding level 21 is asked for.
        info = getMapInfo(end_id + 1);
    } else if (kind == "prev") {
        page->x(-width);
        info = getMapInfo(start_id - 1);
    } else {
        info = getMapInfo(LevelConfig::current_level);
    }
    // The plan is worked out without the display. Its values are copied to the members because the
    // flip buttons, ChangePageComplete and the next Flip need them after this call.
    LevelMap::Page plan = LevelMap::build(info, ThumeMove_x, FrameworkFlags::IsPortrait,
                                          ScreenAdaptation::clip_flash_width, ScreenAdaptation::clip_flash_height);
    map_id = plan.info.mapId;
    start_id = plan.info.startId;
    end_id = plan.info.endId;
    prevEnable = plan.prevEnable;
    nextEnable = plan.nextEnable;
    faceShow = plan.faceShow;
    before_pos = plan.before_pos;
    current_pos = plan.current_pos;
    for (std::size_t i = 0; i < plan.objects.size(); ++i) {
        const LevelMap::Object& o = plan.objects[i];
        auto* obj = instance<SelectPointBase>(o.button ? selectThume_link : selectPoint_link);
        if (!obj) continue;
        page->addChild(obj, true);
        obj->SetFlashPostion(o.x, o.y);
        obj->init(o.level);
        SelectObj_ary.emplace_back(obj);
        // Comes after SetFlashPostion and init, as placeMarker reads the button's position and
        // level.
        if (int(i) == plan.marker) placeMarker(obj);
    }
    if (LevelConfig::total_level > 0) {
        if (auto* b = flipPrev.get()) b->visible(prevEnable);
        if (auto* b = flipNext.get()) b->visible(nextEnable);
    }
    // The lock is a child of the page and not of the road, so it slides in with its page.
    if (plan.pageLock && LevelConfig::total_level > 0)
        if (auto* lock = instance<LevelLock>(PageLock_link)) page->addChildAdapte(lock, true);
    if (kind == "next" || kind == "prev") {
        // ChangePageComplete is called by name on this object when the half-second slide ends.
        uTween::MoveTo(road, uTween::Hash("x", kind == "next" ? -width : width, "time", 0.5f, "oncomplete",
                                          "ChangePageComplete", "oncompletetarget",
                                          static_cast<engine::Object*>(this)));
        return;
    }
    // The first page is already in place, so the step that follows a slide is run directly.
    ChangePageComplete();
}

// The marker hangs in the road and not in the page, so the page's offset is added to the button's
// x. A button at 120 on a page waiting at 800 puts the marker at 920, while beforeX keeps the
// plain 120 for ChangePageComplete.
void LevelPage::placeMarker(SelectPointBase* button) {
    LevelIcon* icon = YouIconObject.get();
    DisplayObjectContainer* page = curentpageObject.get();
    if (!icon || !button || !page) return;
    icon->visible(true);
    markerLevel_ = button->levelId;
    icon->beforeX(button->x());
    icon->SetFlashPostion(button->x() + page->x(), button->y() - 40);
}

// Entries whose object is already gone are skipped, and the list ends up empty in any case.
void LevelPage::disposeList(std::vector<engine::Ref<SelectPointBase>>& list) {
    for (auto& r : list)
        if (auto* o = r.get()) o->Dispose();
    list.clear();
}

// Finishes a flip: the old objects and page are disposed, the positions are set back to zero, and
// then the marker either walks or the page is ready for the next flip.
void LevelPage::ChangePageComplete() {
    disposeList(BeforeSelectObj_ary);
    if (auto* old = beforepageObject.get()) old->Dispose();
    beforepageObject.reset();
    // Road and page go back to 0 together. Their offsets cancelled each other at the end of the
    // slide, so the new page does not appear to move, and the next flip can start from 0 again.
    if (auto* road = roadParent.get()) road->SetFlashPostion(0, 0);
    if (auto* page = curentpageObject.get()) page->SetFlashPostion(0, 0);
    LevelIcon* icon = YouIconObject.get();
    if (icon) {
        icon->visible(faceShow);
        // The x stored by placeMarker is right again now that the page has no offset.
        if (faceShow) icon->x(icon->beforeX());
    }
    // The walk needs both ends on this page and a live marker; otherwise the positions are dropped
    // and flipping is allowed at once.
    if (before_pos != -1 && current_pos != -1 && faceShow && icon && icon->node()) {
        std::vector<engine::Value> path;
        // The positions count from 1 and the vector from 0: from 3 to 5 the walk takes the entries
        // 2, 3 and 4, dots included. Each point is raised by 0.4 in world units, so the marker
        // travels above the objects.
        for (int p = before_pos; p <= current_pos && p <= int(SelectObj_ary.size()); ++p)
            if (auto* o = SelectObj_ary[std::size_t(p - 1)].get(); o && o->node())
                path.emplace_back(o->node()->worldPosition() + engine::Vec3{0, 0.4f, 0});
        if (!path.empty()) icon->node()->setWorldPosition(path.front().vector());
        walking_ = true;
        // flipReady is left false on this way out, so the page cannot be flipped under a walking
        // marker. MoveYouIconComplete sets it.
        engine::NodeTween::MoveTo(icon->node(),
                                  engine::Table{{"path", path},
                                                {"speed", 2.0f},
                                                {"delay", 1.0f},
                                                {"onstart", std::string("MoveYouIconStart")},
                                                {"onstarttarget", static_cast<engine::Object*>(this)},
                                                {"oncomplete", std::string("MoveYouIconComplete")},
                                                {"oncompletetarget", static_cast<engine::Object*>(this)}});
        return;
    }
    before_pos = current_pos = -1;
    flipReady = true;
    faceShow = false;
}

// The light is off while the marker walks; MoveYouIconComplete brings it back, growing from
// nothing.
void LevelPage::MoveYouIconStart() {
    if (auto* icon = YouIconObject.get())
        if (auto* l = icon->light.get()) l->visible(false);
}

// Takes over the resets that ChangePageComplete makes when there is no walk, and also ends
// walking_.
void LevelPage::MoveYouIconComplete() {
    before_pos = current_pos = -1;
    faceShow = false;
    flipReady = true;
    walking_ = false;
    if (auto* icon = YouIconObject.get()) {
        icon->ReSetPostion(false);
        if (auto* l = icon->light.get()) {
            l->visible(true);
            if (engine::Node* n = l->node())
                engine::NodeTween::ScaleFrom(n, engine::Table{{"scale", engine::Vec3{0, 0, 0}}, {"time", 0.4f}});
        }
    }
    // before_level catches up only once the walk has finished. Until then markerLevel_ holds the
    // level of the button the marker was placed on.
    LevelConfig::before_level = LevelConfig::current_level;
    markerLevel_ = LevelConfig::current_level;
}

// Gives -1 when there is no marker or it is hidden. During a walk it still gives the level the
// marker set out from.
int LevelPage::markerLevel() const {
    const LevelIcon* icon = YouIconObject.get();
    return icon && icon->visible() ? markerLevel_ : -1;
}

// The click sounds even when the flip itself is refused; PrevPage does the same step without the
// sound.
void LevelPage::PrevPageHandle() {
    PlaySound(GameConfig::ButtonClip);
    PrevPage();
}

void LevelPage::NextPageHandle() {
    PlaySound(GameConfig::ButtonClip);
    NextPage();
}

// A request made during a flip or a walk is dropped, not remembered for later.
void LevelPage::PrevPage() {
    if (flipReady && prevEnable) Flip("prev");
}

void LevelPage::NextPage() {
    if (flipReady && nextEnable) Flip("next");
}

// The listener is removed before the page change, so a second tap while the page is leaving does
// not ask for the menu again.
void LevelPage::BackMenuHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* b = BackButton.get())
        b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &LevelPage::BackMenuHandle));
    if (auto* st = stage()) st->BackToPage(GameConfig::MENU_INDEX);
}

void LevelPage::MoreHandle() { GameData::getInstance().ShowMoreGame(); }

// The path dots share this list and carry the level they lead to, so the cast picks out the real
// buttons. Only the current map page is searched; a level on another one gives null.
SelectPointBase* LevelPage::buttonOf(int level) const {
    for (const auto& r : SelectObj_ary)
        if (auto* b = dynamic_cast<LevelSelectThume*>(r.get()); b && b->levelId == level) return b;
    return nullptr;
}

void LevelPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("BackButton", BackButton.get());
    out.emplace_back("flipPrev", flipPrev.get());
    out.emplace_back("flipNext", flipNext.get());
}

// Both lists are cleared because the page can be closed in the middle of a slide, when the old
// page's objects still wait in BeforeSelectObj_ary.
void LevelPage::Dispose() {
    if (deleted()) return;
    if (shown().get() == this) shown().reset();
    disposeList(SelectObj_ary);
    disposeList(BeforeSelectObj_ary);
    if (auto* icon = YouIconObject.get()) icon->Dispose();
    bindButtons(false);
    PageInterface::Dispose();
}

}  // namespace duolink
