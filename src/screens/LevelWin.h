#pragma once

#include <string>

#include "screens/RoundWindow.h"

namespace duolink {

// The classic win window: on to the next level, or back to the map.
class LevelWin : public RoundWindow {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NextHandle();
    void NamedControls(NamedControlList& out) const override;

    // The message line shown (the automation and tests read it).
    const std::string& message() const { return message_; }

    engine::Ref<Button> NextBtn;
    engine::Ref<Container> NextTxt;

private:
    std::string message_;
};

}  // namespace duolink
