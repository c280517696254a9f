#pragma once

#include <string>

#include "windows/WindowsBase.h"

namespace Corvane::Core::Display {
class SimpleButton;
}

namespace duolink {

// Asks before a new endless game throws away the continue point and the
// props; answers "yes" or "no" to the start page.
class NewGameWin : public WindowsBase {
public:
    void init();
    void WindowsIn(const std::string& para) override;
    void WindowsOut(const std::string& Type) override;
    void NoHandle();
    void YesHandle();
    void Dispose() override;
    void NamedControls(NamedControlList& out) const override;

    // Where the window shows the cross-promotion banner.
    static constexpr float kBannerX = 100, kBannerY = 200;

    using Container = Corvane::Core::Display::DisplayObjectContainer;
    using Button = Corvane::Core::Display::SimpleButton;
    engine::Ref<Button> NoBtn;
    engine::Ref<Container> NoTxt;
    engine::Ref<Button> YesBtn;
    engine::Ref<Container> YesTxt;
    engine::Ref<Container> NewTxt1;
    engine::Ref<Container> NewTxt2;
};

}  // namespace duolink
