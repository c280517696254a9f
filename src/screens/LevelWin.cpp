/*
 * Fills in the classic win window, wires its buttons and passes the answer to the MainPage at its
 * root. CloseLevelWinHandle there disposes of the window and does the actual move to the next
 * level or away, so nothing here changes Data::currentLevel.
 */
#include "screens/LevelWin.h"

#include "board/Data.h"
#include "board/LevelConfig.h"
#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "screens/MainPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void LevelWin::init() {
    // True only on the last level: with 100 levels, level 100 gives 100 < 101, level 99 gives 100
    // < 100. CloseLevelWinHandle makes the opposite test before advancing, so keep the two in
    // step.
    message_ = LevelConfig::total_level < Data::currentLevel + 1
                   ? "Congratulations, you had Completed all the Level!!"
                   : "Click More To Download More Duolink Game!";
    RoundWindowParts::putText(*this, AllCompletedTxt.get(), message_, true);
    RoundWindowParts::putText(*this, NextTxt.get(), "Next Level", false);
    RoundWindowParts::putText(*this, MenuTxt.get(), "Back menu", false);
    Init(0);
}

void LevelWin::WindowsIn(const std::string&) {
    if (auto* b = NextBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &LevelWin::NextHandle));
    if (auto* b = MenuBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &LevelWin::MenuHandle));
    RoundWindowParts::showFlowAds(*this);
    GameData::getInstance().ShowAd();
    RoundWindowParts::interstitialRule();
}

void LevelWin::NextHandle() { press("next"); }

void LevelWin::WindowsOut(const std::string& Type) {
    if (auto* page = dynamic_cast<MainPage*>(root())) page->CloseLevelWinHandle(Type);
}

void LevelWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("NextBtn", NextBtn.get());
    out.emplace_back("MenuBtn", MenuBtn.get());
}

}  // namespace duolink
