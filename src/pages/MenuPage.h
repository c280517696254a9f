#pragma once

#include "core/display/SimpleButton.h"
#include "core/display/TweenButton.h"
#include "pages/PageInterface.h"

namespace duolink {

// The first page of every run: the two game modes, the music and sound
// switches with their crosses, the leaderboard and the feedback page, the
// banner ad and the pop-ups. Its fields are parts of the page template.
class MenuPage : public PageInterface {
public:
    static const engine::CallTable& calls();
    const engine::CallTable& callTable() const override { return calls(); }

    void OnInit(int index) override;
    void OnShow(const engine::Table& Para) override;
    void Dispose() override;

    void NormalHandle();
    void EndlessHandle();
    void FreePlayHandle();
    void RankHandle();
    void MusicBtnHandle();
    void SoundBtnHandle();
    // The gear: the settings page.
    void SettingsHandle();
    // Bound to nothing on this menu.
    void HighHandle();
    void HelpHandle() {}

    void NamedControls(NamedControlList& out) const override;

    // Where the menu shows the cross-promotion banner.
    static constexpr float kBannerX = 120, kBannerY = 200;

    engine::Ref<Corvane::Core::Display::TweenButton> RankBtn;
    engine::Ref<Corvane::Core::Display::TweenButton> FeedBackBtn;
    engine::Ref<Corvane::Core::Display::TweenButton> SettingsBtn;
    engine::Ref<Corvane::Core::Display::TweenButton> MusicBtn;
    engine::Ref<Corvane::Core::Display::DisplayObject> MusicX;
    engine::Ref<Corvane::Core::Display::TweenButton> SoundBtn;
    engine::Ref<Corvane::Core::Display::DisplayObject> SoundX;
    engine::Ref<Corvane::Core::Display::SimpleButton> AdventureButton;
    engine::Ref<Corvane::Core::Display::SimpleButton> ArcadeButton;
    engine::Ref<Corvane::Core::Display::SimpleButton> FreePlayButton;
    engine::Ref<Corvane::Core::Display::DisplayObject> Icon;

private:
    void showCrosses();
    template <class B>
    void bind(const engine::Ref<B>& button, void (MenuPage::*handler)());
    template <class B>
    void unbind(const engine::Ref<B>& button, void (MenuPage::*handler)());
};

}  // namespace duolink
