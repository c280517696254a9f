#pragma once

#include "data/GameConfig.h"
#include "pages/StripPage.h"

namespace Corvane::Core::Display {
class SimpleButton;
class DisplayObjectContainer;
}  // namespace Corvane::Core::Display

namespace duolink {

// A help title and text over the whole page, which a tap anywhere leaves
// for the page it was opened from ("from" in its show parameters; the menu
// when none); the menu's button strip along the bottom.
class HelpPage : public StripPage {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    static const char* const kHelpText;
    // Free play's rules, under the game's.
    static const char* const kFreePlayHelpText;

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;

    void NamedControls(NamedControlList& out) const override;

    engine::Ref<Corvane::Core::Display::SimpleButton> bgButtom;
    engine::Ref<Corvane::Core::Display::DisplayObjectContainer> HelpTitle, HelpTxt1, HelpTxt2, HelpBackTxt;

    // Back where the help was opened from.
    void GoBack();

private:
    void bindAll(bool on);
    int returnTo_ = GameConfig::MENU_INDEX;
};

}  // namespace duolink
