/*
 * Fills in the lose window, wires its buttons and passes the player's answer to the MainPage at
 * its root. init sets the texts and ends with Init(0), while WindowsIn adds the button listeners
 * and the ads. WindowsOut hands its Type to CloseLostWinHandle, which disposes of the window and
 * then replays on "again" or leaves on "menu".
 */
#include "screens/GameLostWin.h"

#include "board/Data.h"
#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "screens/MainPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void GameLostWin::init() {
    message_ = "Click More To Download More Duolink Game!";
    RoundWindowParts::putText(*this, AllCompletedTxt.get(), message_, true);
    RoundWindowParts::putText(*this, AgainTxt.get(), "Again", false);
    RoundWindowParts::putText(*this, MenuTxt.get(), "Menu", false);
    Init(0);
}

void GameLostWin::WindowsIn(const std::string&) {
    GameData::getInstance().ShowAd();
    if (auto* b = AgainBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &GameLostWin::AgainHandle));
    if (auto* b = MenuBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &GameLostWin::MenuHandle));
    RoundWindowParts::showFlowAds(*this);
    RoundWindowParts::interstitialRule();
}

void GameLostWin::AgainHandle() { press("again"); }

// With a root that is no MainPage the cast gives null and the answer goes nowhere.
void GameLostWin::WindowsOut(const std::string& Type) {
    // The endless screen is a MainPage too and answers with its own rules.
    if (auto* page = dynamic_cast<MainPage*>(root())) page->CloseLostWinHandle(Type);
}

void GameLostWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("AgainBtn", AgainBtn.get());
    out.emplace_back("MenuBtn", MenuBtn.get());
}

}  // namespace duolink
