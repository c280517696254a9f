/*
 * Plays the button sound, closes a round window under its type, and takes the banner down once on
 * disposal.
 */
#include "screens/RoundWindow.h"

#include "screens/RoundWindowParts.h"

namespace duolink {

void RoundWindow::MenuHandle() { press("menu"); }

void RoundWindow::press(const std::string& type) {
    RoundWindowParts::buttonSound(*this);
    HideWindow(type);
}

void RoundWindow::Dispose() {
    if (deleted()) return;
    RoundWindowParts::hideFlowAds(*this);
    WindowsBase::Dispose();
}

}  // namespace duolink
