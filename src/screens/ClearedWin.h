#pragma once

#include <string>

#include "screens/RoundWindow.h"
#include "i18n/Language.h"

namespace duolink {

// Base of the windows a cleared board opens (the classic win window, the
// endless board-cleared one): a message, Next and Menu. A press goes to the
// game page's CloseLevelWinHandle, which knows what "next" means in its mode.
class ClearedWin : public RoundWindow {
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

protected:
    virtual std::string clearedMessage() const = 0;
    virtual std::string nextLabel() const { return i18n::mark("Next Level"); }

private:
    std::string message_;
};

}  // namespace duolink
