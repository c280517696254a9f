/*
 * Fills in a board-cleared window and passes the player's choice to the game page. init sets the
 * texts, taking the message and the Next label from the subclass; WindowsIn attaches the button
 * listeners and runs the ad steps; WindowsOut hands the type to CloseLevelWinHandle.
 */
#include "screens/ClearedWin.h"

#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "screens/MainPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void ClearedWin::init() {
    // Kept in the member so that message() returns the same source text that is put on the window.
    message_ = clearedMessage();
    RoundWindowParts::putText(*this, AllCompletedTxt.get(), message_, true);
    RoundWindowParts::putText(*this, NextTxt.get(), nextLabel(), false);
    RoundWindowParts::putText(*this, MenuTxt.get(), "Back menu", false);
    Init(0);
}

void ClearedWin::WindowsIn(const std::string&) {
    if (auto* b = NextBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &ClearedWin::NextHandle));
    if (auto* b = MenuBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &ClearedWin::MenuHandle));
    RoundWindowParts::showFlowAds(*this);
    GameData::getInstance().ShowAd();
    RoundWindowParts::interstitialRule();
}

void ClearedWin::NextHandle() { press("next"); }

void ClearedWin::WindowsOut(const std::string& Type) {
    // Under a root that is not a MainPage the cast gives null and the choice is dropped.
    if (auto* page = dynamic_cast<MainPage*>(root())) page->CloseLevelWinHandle(Type);
}

void ClearedWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("NextBtn", NextBtn.get());
    out.emplace_back("MenuBtn", MenuBtn.get());
}

}  // namespace duolink
