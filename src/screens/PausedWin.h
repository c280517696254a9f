#pragma once

#include <string>

#include "screens/RoundWindow.h"

namespace duolink {

// The pause window: resume, restart the level, or leave for the main menu.
class PausedWin : public RoundWindow {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void ResumeHandle();
    void ReStartHandle();
    void NamedControls(NamedControlList& out) const override;

    engine::Ref<Button> ResumeBtn;
    engine::Ref<Container> ResumeTxt;
    engine::Ref<Button> ReStartBtn;
    engine::Ref<Container> ReStartTxt;
};

}  // namespace duolink
