#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// The classic win window: on to the next level, or back to the map.
class LevelWin : public WindowsBase {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NextHandle();
    void MenuHandle();
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    // The message line shown (the automation and tests read it).
    const std::string& message() const { return message_; }

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Container> AllCompletedTxt;
    engine::Ref<Button> NextBtn;
    engine::Ref<Container> NextTxt;
    engine::Ref<Button> MenuBtn;
    engine::Ref<Container> MenuTxt;

private:
    std::string message_;
};

}  // namespace duolink
