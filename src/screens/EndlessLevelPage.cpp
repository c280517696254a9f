/*
 * Turns two saved numbers into the digits the page shows, then hands the chosen board to the game
 * page. OnInit reads the numbers; OnShow connects the buttons through Init, at once when the
 * shared list of endless boards is filled, otherwise after the level file has been read and
 * parsed. A failed read or parse goes back to the menu. Continue and a confirmed new game both
 * write Data::gameMode and Data::currentLevel before GoToPage, since the game page takes its board
 * from there.
 */
#include "screens/EndlessLevelPage.h"

#include <algorithm>
#include <vector>

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "data/Util.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "platform/UHttp.h"
#include "screens/MainPage.h"
#include "screens/NewGameWin.h"

namespace duolink {

using Corvane::Core::Events::DataEventHandlerFunction;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

namespace {
engine::Ref<EndlessLevelPage>& shown() {
    static engine::Ref<EndlessLevelPage> page;
    return page;
}
}  // namespace

const engine::CallTable& EndlessLevelPage::calls() {
    using CT = engine::CallTable;
    static const CT t(&PageInterface::calls(),
                      {{"OnInit", CT::method<EndlessLevelPage>(&EndlessLevelPage::OnInit)},
                       {"OnShow", CT::method<EndlessLevelPage>(&EndlessLevelPage::OnShow)},
                       {"Dispose", CT::method<EndlessLevelPage>(&EndlessLevelPage::Dispose)},
                       {"CLoseNewGameWinHandle", CT::method<EndlessLevelPage>(&EndlessLevelPage::CLoseNewGameWinHandle)}});
    return t;
}

EndlessLevelPage* EndlessLevelPage::current() { return shown().get(); }

void EndlessLevelPage::OnInit(int page_index) {
    PageInterface::OnInit(page_index);
    PageName = "EndlessLevelPage";
    GameData& gd = GameData::getInstance();
    // Clamped before 1 is added, so the sum cannot overflow and stays within 1 to 9999: a stored 0
    // shows 1, 12 shows 13 and 20000 shows 9999.
    shownRecord_ = std::clamp(gd.getHighScore(gd.scoreMode_Index), 0, kLastBoard - 1) + 1;
    if (auto* n = RecordLevelNum.get()) {
        n->init();
        n->setNumber(shownRecord_);
    }
    // The last cleared board, kept without the added 1; the display and StartLevelHandle add it. A
    // saved 9999 becomes 9998, so the board offered is 9999.
    DoneArcadeLevel = std::clamp(Util::ReadIntPrefs("DoneArcadeLevel", 0), 0, kLastBoard - 1);
    if (auto* n = CurrentLevelNum.get()) {
        n->init();
        n->setNumber(DoneArcadeLevel + 1);
    }
    gd.HideAd();
}

void EndlessLevelPage::OnShow(const engine::Table& Para) {
    // A second call would add the listeners again or start another read.
    if (init) return;
    PageInterface::OnShow(Para);
    init = true;
    PageName = "EndlessLevelPage";
    Corvane::Core::Display::ScreenAdaptation::curPage = this;
    shown() = this;
    // The list outlives the page and AnalysisJson appends to it, so reading the file again on a
    // later visit would put the records in twice.
    if (GameConfig::endLesslevelList.empty())
        ReadLocalWebJson();
    else
        Init();
}

void EndlessLevelPage::ReadLocalWebJson() {
    if (!node()) return;
    UHttp* http = UHttp::Create(node());
    loader = http;
    http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                           DataEventHandlerFunction(this, &EndlessLevelPage::loadCompletedHandle));
    http->addEventListener(UHttp::EVENT_HTTP_ERROR, EventHandlerFunction(this, &EndlessLevelPage::loadErrorHandle));
    http->Read(GameData::getInstance().config_json_name, UHttp::json, false, true);
}

// The text is parsed into local vectors, so a refused one leaves the shared list as it was. A text
// that parses but holds no endless record also gives false, which the caller treats as a failed
// load.
bool EndlessLevelPage::AnalysisJson(std::string_view JsonTxt, bool) {
    std::vector<LevelUO> normal, endless;
    std::string error;
    if (!LevelConfig::ParseLevels(JsonTxt, normal, endless, error)) {
        engine::Log::error("EndlessLevelPage: level file refused: ", error);
        return false;
    }
    auto& list = GameConfig::endLesslevelList;
    list.insert(list.end(), endless.begin(), endless.end());
    return !endless.empty();
}

void EndlessLevelPage::loadCompletedHandle(Event& e) {
    std::string text;
    // Copied out before dropLoader destroys the loader; an event without EventData leaves the text
    // empty.
    if (auto* d = e.dataAs<Corvane::Core::Events::EventData>()) text = d->str_data;
    dropLoader();
    // Without its boards the mode cannot start: back to the menu, as when
    // the file is missing.
    if (!AnalysisJson(text, false)) {
        loadErrorHandle();
        return;
    }
    Init();
}

void EndlessLevelPage::loadErrorHandle() {
    dropLoader();
    if (auto* s = stage()) s->BackToPage(GameConfig::MENU_INDEX);
}

void EndlessLevelPage::dropLoader() {
    if (auto* h = loader.get()) {
        // Listeners go first, so that nothing the loader still sends can reach this page while its
        // node is destroyed.
        h->clearEvents();
        if (engine::Node* n = h->node()) n->destroy();
    }
    loader.reset();
}

// Adds or removes one handler. Removal builds a new EventHandlerFunction from the same page and
// method, so Dispose has to pass the same pairs as Init.
void EndlessLevelPage::bind(const engine::Ref<Button>& b, void (EndlessLevelPage::*handler)(), bool on) {
    Button* btn = b.get();
    if (!btn) return;
    if (on)
        btn->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, handler));
    else
        btn->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, handler));
}

void EndlessLevelPage::Init() {
    bind(BackButton, &EndlessLevelPage::BackHandle, true);
    bind(MoreButton, &EndlessLevelPage::MoreHandle, true);
    bind(LevelButton, &EndlessLevelPage::StartLevelHandle, true);
    bind(NewButton, &EndlessLevelPage::NewLevelHandle, true);
}

void EndlessLevelPage::BackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->BackToPage(GameConfig::MENU_INDEX);
}

void EndlessLevelPage::MoreHandle() {
    PlaySound(GameConfig::ButtonClip);
    GameData::getInstance().ShowMoreGame();
}

void EndlessLevelPage::StartLevelHandle() {
    PlaySound(GameConfig::ButtonClip);
    // The boards are endless ones however the page was reached.
    Data::gameMode = Data::ENDLESS;
    // DoneArcadeLevel is the board already cleared, so play goes on one further: 0 starts board 1,
    // 12 starts board 13.
    Data::currentLevel = DoneArcadeLevel + 1;
    if (auto* s = stage()) s->GoToPage(GameConfig::ENDLESSMAIN_INDEX);
}

void EndlessLevelPage::buttons(bool on) {
    for (auto* b : {BackButton.get(), MoreButton.get(), LevelButton.get(), NewButton.get()})
        if (b) b->mouseEnabled(on);
}

bool EndlessLevelPage::buttonsEnabled() const {
    for (auto* b : {BackButton.get(), MoreButton.get(), LevelButton.get(), NewButton.get()})
        if (b && !b->mouseEnabled()) return false;
    return true;
}

void EndlessLevelPage::NewLevelHandle() {
    // The reference doubles as the open flag; CLoseNewGameWinHandle resets it.
    if (NewGameWin_Object) return;
    buttons(false);
    engine::Node* n = NewGameWin_link ? NewGameWin_link.instantiate(nullptr) : nullptr;
    auto* w = n ? n->getComponent<NewGameWin>() : nullptr;
    // Reached with no template, or with one that lacks the component. The buttons come back on, or
    // the page could not be left.
    if (!w) {
        if (n) n->destroy();
        engine::Log::error("EndlessLevelPage: no confirmation window");
        buttons(true);
        return;
    }
    addChild(w, true);
    NewGameWin_Object = w;
    w->init();
}

void EndlessLevelPage::CLoseNewGameWinHandle(const std::string& Type) {
    if (auto* w = NewGameWin_Object.get()) w->Dispose();
    NewGameWin_Object.reset();
    // Only "no" keeps the saved board; anything else starts over. The buttons stay off on that
    // path because the page is being left.
    if (Type == "no") {
        buttons(true);
        return;
    }
    // The record is the data store's high score and stays.
    Util::SaveIntPrefs("DoneArcadeLevel", 0);
    DoneArcadeLevel = 0;
    Data::gameMode = Data::ENDLESS;
    Data::currentLevel = 1;
    if (auto* s = stage()) s->GoToPage(GameConfig::ENDLESSMAIN_INDEX);
}

void EndlessLevelPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("BackButton", BackButton.get());
    out.emplace_back("MoreButton", MoreButton.get());
    out.emplace_back("LevelButton", LevelButton.get());
    out.emplace_back("NewButton", NewButton.get());
    out.emplace_back("RecordLevelNum", RecordLevelNum.get());
    out.emplace_back("CurrentLevelNum", CurrentLevelNum.get());
}

void EndlessLevelPage::Dispose() {
    if (deleted()) return;
    // Another page of this kind may have taken the slot since; its entry must stay.
    if (shown().get() == this) shown().reset();
    dropLoader();
    bind(BackButton, &EndlessLevelPage::BackHandle, false);
    bind(MoreButton, &EndlessLevelPage::MoreHandle, false);
    bind(LevelButton, &EndlessLevelPage::StartLevelHandle, false);
    bind(NewButton, &EndlessLevelPage::NewLevelHandle, false);
    PageInterface::Dispose();
}

}  // namespace duolink
