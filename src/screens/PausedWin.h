#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// The pause window: resume, restart the level, or leave for the main menu.
class PausedWin : public WindowsBase {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void ResumeHandle();
    void ReStartHandle();
    void MenuHandle();
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Container> AllCompletedTxt;
    engine::Ref<Button> ResumeBtn;
    engine::Ref<Container> ResumeTxt;
    engine::Ref<Button> ReStartBtn;
    engine::Ref<Container> ReStartTxt;
    engine::Ref<Button> MenuBtn;
    engine::Ref<Container> MenuTxt;
};

}  // namespace duolink
