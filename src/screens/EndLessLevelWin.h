#pragma once

#include <string>

#include "screens/RoundWindow.h"

namespace duolink {

// The endless board-cleared window: on to the next board, or back to the
// main menu.
class EndLessLevelWin : public RoundWindow {
public:
    static constexpr const char* kMessage = "Click More To Download More Duolink Game!";

    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NextHandle();
    void NamedControls(NamedControlList& out) const override;

    engine::Ref<Button> NextBtn;
    engine::Ref<Container> NextTxt;
};

}  // namespace duolink
