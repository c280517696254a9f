#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// Base of the pause, win and lose windows: the message holder and the Menu
// button they all have, a button press that closes the window with its
// type, and the banner taken down when the window goes.
class RoundWindow : public WindowsBase {
public:
    void MenuHandle();
    void Dispose() override;

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Container> AllCompletedTxt;
    engine::Ref<Button> MenuBtn;
    engine::Ref<Container> MenuTxt;

protected:
    // The button sound, then the window hides with `type` for WindowsOut.
    void press(const std::string& type);
};

}  // namespace duolink
