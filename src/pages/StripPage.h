#pragma once

#include "core/fonts/ImageText.h"

#include <string>

#include "core/display/TweenButton.h"
#include "core/events/EventHandlerFunction.h"
#include "pages/PageInterface.h"

namespace Corvane::Core::Display {
class DisplayObjectContainer;
}

namespace duolink {

// What the help and high-score pages share: the menu's strip of music,
// sound, feedback and leaderboard buttons with its crosses and handlers,
// and their captions in the bitmap font.
class StripPage : public PageInterface {
public:
    void MusicBtnHandle();
    void SoundBtnHandle();
    void RankHandle();
    void MoreHandle();
    void BackHandle();

    void NamedControls(NamedControlList& out) const override;

    // Where both pages show the cross-promotion banner (its centre): on
    // the strip left of its buttons, whole and clear of the pages' panels.
    static constexpr float kBannerX = 115, kBannerY = 436;

    engine::Ref<Corvane::Core::Display::TweenButton> RankBtn;
    engine::Ref<Corvane::Core::Display::TweenButton> FeedBackBtn;
    engine::Ref<Corvane::Core::Display::TweenButton> SoundBtn;
    engine::Ref<Corvane::Core::Display::DisplayObject> SoundX;
    engine::Ref<Corvane::Core::Display::TweenButton> MusicBtn;
    engine::Ref<Corvane::Core::Display::DisplayObject> MusicX;

protected:
    // Crosses for the switches that are off, and the strip adopted in place.
    void initStrip();
    // Binds (or unbinds) the strip's handlers on pointer release.
    void bindStrip(bool on);
    // Six in ten the recommended app, else the rating prompt.
    void tryPopup();
    void showCrosses();
    // A caption of `font` in `holder`: the pages' parameters, then `extra`.
    Corvane::Core::Fonts::ImageText* caption(Corvane::Core::Display::DisplayObjectContainer* holder,
                                             const std::string& text, const engine::Table& extra = {},
                                             const std::string& font = "font1");
    // Adds or removes `handler` for the pointer release on `button`.
    template <class P>
    static void bindUp(P* owner, Corvane::Core::Display::DisplayObject* button, void (P::*handler)(), bool on) {
        if (!button) return;
        Corvane::Core::Events::EventHandlerFunction h(owner, handler);
        if (on)
            button->addEventListener(kRelease, h);
        else
            button->removeEventListener(kRelease, h);
    }
    static const std::string kRelease;
};

}  // namespace duolink
