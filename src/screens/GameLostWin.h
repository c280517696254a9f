#pragma once

#include <string>

#include "screens/RoundWindow.h"

namespace duolink {

// The lose window: the same level again, or back to the map.
class GameLostWin : public RoundWindow {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void AgainHandle();
    void NamedControls(NamedControlList& out) const override;

    // The message line shown (the automation and tests read it).
    const std::string& message() const { return message_; }

    engine::Ref<Button> AgainBtn;
    engine::Ref<Container> AgainTxt;

private:
    std::string message_;
};

}  // namespace duolink
