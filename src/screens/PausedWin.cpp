/*
 * Fills the pause window's texts, listens to its buttons and reports the player's choice to the
 * game page. A button press goes through the base class's press, which plays the button sound and
 * hides the window under a type string; WindowsOut then hands that string to MainPage. The ad put
 * up in WindowsIn comes down in ResumeHandle.
 */
#include "screens/PausedWin.h"

#include "core/display/SimpleButton.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "data/GameData.h"
#include "screens/MainPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void PausedWin::init() {
    RoundWindowParts::putText(*this, AllCompletedTxt.get(), "Click More To Download More Duolink Game!", true);
    RoundWindowParts::putText(*this, ReStartTxt.get(), "Restart", false);
    RoundWindowParts::putText(*this, ResumeTxt.get(), "Resume", false);
    RoundWindowParts::putText(*this, MenuTxt.get(), "Menu", false);
    Init(0);
}

void PausedWin::WindowsIn(const std::string&) {
    GameData::getInstance().ShowAd();
    // A null control reference is skipped, so a window without one of the buttons still opens.
    if (auto* b = ResumeBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PausedWin::ResumeHandle));
    if (auto* b = ReStartBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PausedWin::ReStartHandle));
    if (auto* b = MenuBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PausedWin::MenuHandle));
    RoundWindowParts::showFlowAds(*this);
    RoundWindowParts::interstitialRule();
}

void PausedWin::ResumeHandle() {
    GameData::getInstance().HideAd();
    press("resume");
}

void PausedWin::ReStartHandle() { press("restart"); }

// When the root is not a MainPage the cast gives null and the choice goes nowhere.
void PausedWin::WindowsOut(const std::string& Type) {
    // Both game screens: the endless one is a MainPage with its own rounds.
    if (auto* page = dynamic_cast<MainPage*>(root())) page->ClosePausedHandle(Type);
}

void PausedWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("ResumeBtn", ResumeBtn.get());
    out.emplace_back("ReStartBtn", ReStartBtn.get());
    out.emplace_back("MenuBtn", MenuBtn.get());
}

}  // namespace duolink
