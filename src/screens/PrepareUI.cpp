/*
 * Shows what the coming round will be played with and waits for play or close. init reads the
 * level, asks the current RoundMode for the time and props, fills the counters and keeps the same
 * numbers for the getters. Play goes through HideWindow and WindowsOut to the page's
 * CLosePrepareHandle, while close calls the page's backToMap directly.
 */
#include "screens/PrepareUI.h"

#include "board/Data.h"
#include "board/RoundMode.h"
#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "effects/GameScoreScript.h"
#include "screens/MainPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void PrepareUI::init() {
    RoundWindowParts::putText(*this, playTxt.get(), "PLAY GAME", false);
    // The counters are initialised before the first setNumber below; a null one is skipped here
    // and at its later use.
    for (auto* n : {LevelNum.get(), MinNum.get(), SecNum.get(), BombNum.get(), FrushNum.get(), FindNum.get()})
        if (n) n->init();
    const int level = Data::currentLevel;
    const RoundMode& mode = RoundMode::current();
    const int time = mode.timeLimit(level);
    // Opening this window also writes the time limit to the shared Data, not just to the display.
    Data::time = time;
    shownTime_ = time;
    shownLevel_ = level;
    // Whole minutes, then the remainder: a limit of 135 gives 2 and 15.
    if (auto* n = MinNum.get()) n->setNumber(time / 60);
    if (auto* n = SecNum.get()) n->setNumber(time % 60);
    if (auto* n = LevelNum.get()) n->setNumber(level);
    const RoundMode::Props props = mode.shownProps();
    shownFind_ = props.find;
    shownBomb_ = props.bomb;
    shownRiffle_ = props.riffle;
    if (auto* n = FindNum.get()) n->setNumber(shownFind_);
    if (auto* n = FrushNum.get()) n->setNumber(shownRiffle_);
    if (auto* n = BombNum.get()) n->setNumber(shownBomb_);
    Init(0);
}

void PrepareUI::WindowsIn(const std::string&) {
    if (auto* b = PlayBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PrepareUI::PlayHandle));
    if (auto* b = CloseBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PrepareUI::CloseHandle));
    RoundWindowParts::showFlowAds(*this);
}

void PrepareUI::PlayHandle() {
    RoundWindowParts::buttonSound(*this);
    // WindowsOut ignores its argument, so this word selects nothing.
    HideWindow("test");
}

void PrepareUI::CloseHandle() {
    RoundWindowParts::buttonSound(*this);
    // There is no HideWindow here, so this handler does not itself lead to CLosePrepareHandle.
    if (auto* page = dynamic_cast<MainPage*>(root())) page->backToMap();
}

void PrepareUI::WindowsOut(const std::string&) {
    if (auto* page = dynamic_cast<MainPage*>(root())) page->CLosePrepareHandle();
}

void PrepareUI::Dispose() {
    if (deleted()) return;
    RoundWindowParts::hideFlowAds(*this);
    WindowsBase::Dispose();
}

void PrepareUI::NamedControls(NamedControlList& out) const {
    out.emplace_back("PlayBtn", PlayBtn.get());
    out.emplace_back("CloseBtn", CloseBtn.get());
}

}  // namespace duolink
