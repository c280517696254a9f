/*
 * Gives a page its strip of four buttons, their pointer-release handlers and captions with common
 * defaults. The music and sound handlers flip a switch in GameData and then redraw the crosses
 * from it, so the crosses keep no state of their own. Leaderboard and back go through the stage,
 * and without a stage they change no page. Each bindStrip(true) needs a matching bindStrip(false)
 * to take the handlers off again.
 */
#include "pages/StripPage.h"

#include "core/display/DisplayObjectContainer.h"
#include "core/display/Stage.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/ImageText.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Random.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Fonts::ImageText;

const std::string StripPage::kRelease = Corvane::Core::Events::MouseEvent::MOUSE_UP;

// The casts give the list one element type. A button that is not assigned is skipped, so a page
// may lack some of them.
void StripPage::initStrip() {
    showCrosses();
    for (DisplayObject* b : {static_cast<DisplayObject*>(MusicBtn.get()), static_cast<DisplayObject*>(SoundBtn.get()),
                             static_cast<DisplayObject*>(FeedBackBtn.get()), static_cast<DisplayObject*>(RankBtn.get())})
        if (b) addChild(b, false);
}

// Unbinding builds a new handler from the same owner and method, so both directions must name the
// same pair. FeedBackHandle is a member of PageInterface, which is why that line uses another
// owner type.
void StripPage::bindStrip(bool on) {
    bindUp<StripPage>(this, RankBtn.get(), &StripPage::RankHandle, on);
    bindUp<StripPage>(this, MusicBtn.get(), &StripPage::MusicBtnHandle, on);
    bindUp<StripPage>(this, SoundBtn.get(), &StripPage::SoundBtnHandle, on);
    bindUp<PageInterface>(this, FeedBackBtn.get(), &PageInterface::FeedBackHandle, on);
}

// The draw runs from 0 to 9 with both ends included, so the six values 4 to 9 pick the app and 0
// to 3 the rating prompt.
void StripPage::tryPopup() {
    if (engine::Random::range(0, 9) > 3)
        showTuijianApp(false);
    else
        ShowPopUpRate(false);
}

void StripPage::showCrosses() {
    const GameData& gd = GameData::getInstance();
    if (auto* x = MusicX.get()) x->visible(!gd.music);
    if (auto* x = SoundX.get()) x->visible(!gd.sound);
}

void StripPage::MusicBtnHandle() {
    PlaySound(GameConfig::ButtonClip);
    GameData& gd = GameData::getInstance();
    // The switch changes before showCrosses, which reads GameData again and would otherwise draw
    // the old state.
    gd.SetMusic(!gd.music);
    showCrosses();
    MusicSelectHandle();
}

void StripPage::SoundBtnHandle() {
    // The press's own sound plays before the switch can mute it.
    PlaySound(GameConfig::ButtonClip);
    GameData& gd = GameData::getInstance();
    gd.SetSound(!gd.sound);
    showCrosses();
    SoundSelectHandle();
}

// The desktop's leaderboard is a page of the game rather than the host's.
void StripPage::RankHandle() {
    PlaySound(GameConfig::ButtonClip);
    // Numbers in a Table are stored as double, hence the cast of the page index.
    if (auto* s = stage()) s->GoToPage(GameConfig::LEADERBOARD_INDEX, engine::Table{{"from", double(PAGE_INDEX)}});
}

void StripPage::MoreHandle() {
    PlaySound(GameConfig::ButtonClip);
    GameData::getInstance().ShowMoreGame();
}

void StripPage::BackHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->BackToPage(GameConfig::MENU_INDEX);
}

Corvane::Core::Fonts::ImageText* StripPage::caption(Corvane::Core::Display::DisplayObjectContainer* holder,
                                                    const std::string& text, const engine::Table& extra,
                                                    const std::string& font) {
    engine::Table para = {{"offY", -14.0},
                          {"fontWidth", 14.0},
                          {"sortLayer", std::string("GroundLayer")},
                          {"sortId", 3.0},
                          {"align", double(ImageText::alignCenter)}};
    // Entries of extra come last and win over the defaults: a fontWidth of 20 replaces 14, while
    // offY stays at -14 unless it is given too.
    for (const auto& [k, v] : extra.entries) para.set(k, v);
    return ImageText::Put(stage(), holder, font, text, para);
}

// A control that is not assigned is still listed, with a null pointer.
void StripPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("RankBtn", RankBtn.get());
    out.emplace_back("FeedBackBtn", FeedBackBtn.get());
    out.emplace_back("SoundBtn", SoundBtn.get());
    out.emplace_back("SoundX", SoundX.get());
    out.emplace_back("MusicBtn", MusicBtn.get());
    out.emplace_back("MusicX", MusicX.get());
}

}  // namespace duolink
