/*
 * Asks a yes-or-no question over the endless page and reports the answer. init fills the labels
 * and both message lines before Init(0); WindowsIn connects the buttons and shows the banner.
 * Either button sounds and calls HideWindow with its word, and WindowsOut passes that word to the
 * page, so the window itself resets nothing.
 */
#include "screens/NewGameWin.h"

#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/events/EventHandlerFunction.h"
#include "core/events/MouseEvent.h"
#include "screens/EndlessLevelPage.h"
#include "screens/RoundWindowParts.h"

namespace duolink {

using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

void NewGameWin::init() {
    RoundWindowParts::putText(*this, NoTxt.get(), "No", false);
    RoundWindowParts::putText(*this, YesTxt.get(), "Yes", false);
    engine::Table first = RoundWindowParts::textSet(false);
    first.set("rowWidth", 460.0);
    first.set("scale", 0.8);
    RoundWindowParts::putText(*this, NewTxt1.get(), "Sure you want to start a new game?", first);
    // Starts again from the button set, so the first line's rowWidth does not carry over; the
    // set's room of 130 gives way to 400 below.
    engine::Table second = RoundWindowParts::textSet(false);
    second.set("scale", 0.8);
    // A translation may take the window's width.
    second.set("room", 400.0);
    RoundWindowParts::putText(*this, NewTxt2.get(), "You record will be reset!", second);
    Init(0);
}

void NewGameWin::WindowsIn(const std::string&) {
    if (auto* b = NoBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &NewGameWin::NoHandle));
    if (auto* b = YesBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &NewGameWin::YesHandle));
    if (auto* banner = stage() ? stage()->FlowAdsObject() : nullptr)
        engine::callByName(banner, "ShowFlowAds", engine::Vec2{kBannerX, kBannerY});
}

void NewGameWin::NoHandle() {
    RoundWindowParts::buttonSound(*this);
    HideWindow("no");
}

void NewGameWin::YesHandle() {
    RoundWindowParts::buttonSound(*this);
    HideWindow("yes");
}

// Type is the word given to HideWindow. When the root is not an EndlessLevelPage the cast gives
// null and the answer goes nowhere.
void NewGameWin::WindowsOut(const std::string& Type) {
    if (auto* page = dynamic_cast<EndlessLevelPage*>(root())) page->CLoseNewGameWinHandle(Type);
}

void NewGameWin::Dispose() {
    // Once the window is deleted, a further call touches neither the banner nor the base.
    if (deleted()) return;
    if (auto* banner = stage() ? stage()->FlowAdsObject() : nullptr) engine::callByName(banner, "HideFlowAds");
    WindowsBase::Dispose();
}

void NewGameWin::NamedControls(NamedControlList& out) const {
    out.emplace_back("NoBtn", NoBtn.get());
    out.emplace_back("YesBtn", YesBtn.get());
}

}  // namespace duolink
