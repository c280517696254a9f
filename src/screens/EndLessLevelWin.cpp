/*
 * Runs the window shown after a cleared endless board. init fills in the texts, WindowsIn connects
 * the two buttons and brings up the ads, and WindowsOut hands the chosen type to the EndlessMain
 * page at the root.
 */
#include "screens/EndLessLevelWin.h"

#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "screens/EndlessMain.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void EndLessLevelWin::init() {
    RoundWindowParts::putText(*this, AllCompletedTxt.get(), kMessage, true);
    RoundWindowParts::putText(*this, NextTxt.get(), "Next Level", false);
    RoundWindowParts::putText(*this, MenuTxt.get(), "Back menu", false);
    Init(0);
}

void EndLessLevelWin::WindowsIn(const std::string&) {
    if (auto* b = NextBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &EndLessLevelWin::NextHandle));
    if (auto* b = MenuBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &EndLessLevelWin::MenuHandle));
    RoundWindowParts::showFlowAds(*this);
    GameData::getInstance().ShowAd();
    RoundWindowParts::interstitialRule();
}

void EndLessLevelWin::NextHandle() { press("next"); }

void EndLessLevelWin::WindowsOut(const std::string& Type) {
    // Under any other root the cast gives null and the choice goes nowhere.
    if (auto* page = dynamic_cast<EndlessMain*>(root())) page->CloseLevelWinHandle(Type);
}

// DesktopKeys presses "MenuBtn" by this name on Escape, so the string has to stay in step with it.
void EndLessLevelWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("NextBtn", NextBtn.get());
    out.emplace_back("MenuBtn", MenuBtn.get());
}

}  // namespace duolink
