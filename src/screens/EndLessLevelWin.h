#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// The endless board-cleared window: on to the next board, or back to the
// main menu.
class EndLessLevelWin : public WindowsBase {
public:
    static constexpr const char* kMessage = "Click More To Download More Duolink Game!";

    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NextHandle();
    void MenuHandle();
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Container> AllCompletedTxt;
    engine::Ref<Button> MenuBtn;
    engine::Ref<Container> MenuTxt;
    engine::Ref<Button> NextBtn;
    engine::Ref<Container> NextTxt;
};

}  // namespace duolink
