/*
 * Runs the main menu: it lays out the template's parts, ties the buttons to handlers and sends the
 * player on to other pages. OnInit places the parts and sets the crosses before the page is shown;
 * OnShow then adds the listeners once, and Dispose takes the same ones off again. The page buttons
 * leave through the stage's GoToPage, while the music and sound buttons stay here and flip a flag
 * in GameData, from which the crosses are redrawn.
 */
#include "pages/MenuPage.h"

#include "board/Data.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/events/MouseEvent.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace duolink {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Events::MouseEvent;

// Adds no names of its own; the table rests on that of PageInterface.
const engine::CallTable& MenuPage::calls() {
    static const engine::CallTable table{&PageInterface::calls(), {}};
    return table;
}

// A template because the menu mixes TweenButton and SimpleButton fields. A part absent from the
// page template is an empty reference and is skipped.
template <class B>
void MenuPage::bind(const engine::Ref<B>& button, void (MenuPage::*handler)()) {
    if (B* b = button.get()) b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, handler));
}

template <class B>
void MenuPage::unbind(const engine::Ref<B>& button, void (MenuPage::*handler)()) {
    if (B* b = button.get()) b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, handler));
}

void MenuPage::OnInit(int index) {
    PageInterface::OnInit(index);
    // Named already here, so the log and the automation name the menu during
    // its first slide.
    PageName = "MenuPage";
    showCrosses();
    // The casts bring the different button types to one pointer type for the list; an empty
    // reference stays null and is passed over.
    for (DisplayObject* part : {static_cast<DisplayObject*>(MusicBtn.get()), static_cast<DisplayObject*>(SoundBtn.get()),
                                static_cast<DisplayObject*>(FeedBackBtn.get()), static_cast<DisplayObject*>(RankBtn.get()),
                                static_cast<DisplayObject*>(SettingsBtn.get()), Icon.get()})
        if (part) addChild(part, false);
    // Takes half the clip height off the icon's y: at a height of 480, a y of 300 becomes 60.
    if (auto* icon = Icon.get()) icon->y(icon->y() - 0.5f * ScreenAdaptation::clip_flash_height);
    if (auto* b = AdventureButton.get()) {
        addChildAdapte(b);
        b->name("AdventureButton");
    }
    if (auto* b = ArcadeButton.get()) addChildAdapte(b);
    if (auto* b = FreePlayButton.get()) addChildAdapte(b);
    GameData::getInstance().ShowAd();
}

void MenuPage::OnShow(const engine::Table& Para) {
    // A repeated show stops here, so no handler is bound twice and no second pop-up or banner is
    // asked for.
    if (init) return;
    init = true;
    PageName = "MenuPage";
    PageInterface::OnShow(Para);
    bind(AdventureButton, &MenuPage::NormalHandle);
    bind(ArcadeButton, &MenuPage::EndlessHandle);
    bind(FreePlayButton, &MenuPage::FreePlayHandle);
    bind(RankBtn, &MenuPage::RankHandle);
    bind(MusicBtn, &MenuPage::MusicBtnHandle);
    bind(SoundBtn, &MenuPage::SoundBtnHandle);
    bind(SettingsBtn, &MenuPage::SettingsHandle);
    if (auto* b = FeedBackBtn.get())
        b->addEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PageInterface::FeedBackHandle));
    // One of the two pop-ups is asked for, not both: a draw of 0 to 3 gives the rating one, a
    // higher draw the other.
    if (engine::Random::range(0, 9) > 3)
        showTuijianApp(false);
    else
        ShowPopUpRate(false);
    ShowBanner(kBannerX, kBannerY);
}

// Mirrors the bindings of OnShow; a button added there needs its line here too. The listeners go
// before the base class disposes the page.
void MenuPage::Dispose() {
    if (deleted()) return;
    unbind(AdventureButton, &MenuPage::NormalHandle);
    unbind(ArcadeButton, &MenuPage::EndlessHandle);
    unbind(FreePlayButton, &MenuPage::FreePlayHandle);
    unbind(RankBtn, &MenuPage::RankHandle);
    unbind(MusicBtn, &MenuPage::MusicBtnHandle);
    unbind(SoundBtn, &MenuPage::SoundBtnHandle);
    unbind(SettingsBtn, &MenuPage::SettingsHandle);
    if (auto* b = FeedBackBtn.get())
        b->removeEventListener(MouseEvent::MOUSE_UP, EventHandlerFunction(this, &PageInterface::FeedBackHandle));
    clearEvents();
    PageInterface::Dispose();
}

void MenuPage::NormalHandle() {
    PlaySound(GameConfig::ButtonClip);
    // The mode is set before the page change, so whatever runs inside GoToPage already reads the
    // new one.
    Data::gameMode = Data::NORMAL;
    if (auto* s = stage()) s->GoToPage(GameConfig::LEVEL_INDEX);
}

void MenuPage::EndlessHandle() {
    PlaySound(GameConfig::ButtonClip);
    Data::gameMode = Data::ENDLESS;
    if (auto* s = stage()) s->GoToPage(GameConfig::ENDLESSLEVEL_INDEX);
}

// Leaves Data::gameMode as it stands, unlike the two handlers above.
void MenuPage::FreePlayHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::FREEPLAY_INDEX);
}

// The desktop's leaderboard is a page of the game rather than the host's.
void MenuPage::RankHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::LEADERBOARD_INDEX, engine::Table{{"from", double(PAGE_INDEX)}});
}

void MenuPage::MusicBtnHandle() {
    PlaySound(GameConfig::ButtonClip);
    GameData& gd = GameData::getInstance();
    // The flag is flipped first, because showCrosses and the handler called after it come to the
    // state that is now in force.
    gd.SetMusic(!gd.music);
    showCrosses();
    MusicSelectHandle();
}

void MenuPage::SoundBtnHandle() {
    // The press's own sound plays before the switch can mute it.
    PlaySound(GameConfig::ButtonClip);
    GameData& gd = GameData::getInstance();
    gd.SetSound(!gd.sound);
    showCrosses();
    SoundSelectHandle();
}

void MenuPage::SettingsHandle() {
    PlaySound(GameConfig::ButtonClip);
    if (auto* s = stage()) s->GoToPage(GameConfig::SETTINGS_INDEX);
}

void MenuPage::HighHandle() {
    if (auto* s = stage()) s->GoToPage(GameConfig::HIGH_INDEX);
}

// A cross means off: with music false, MusicX is shown.
void MenuPage::showCrosses() {
    const GameData& gd = GameData::getInstance();
    if (auto* x = MusicX.get()) x->visible(!gd.music);
    if (auto* x = SoundX.get()) x->visible(!gd.sound);
}

// Empty references are listed as null, so a reader has to check each pointer. The names are the
// ones the "tapname" command takes, so renaming one changes what automation scripts must send.
void MenuPage::NamedControls(NamedControlList& out) const {
    out.emplace_back("RankBtn", RankBtn.get());
    out.emplace_back("SettingsBtn", SettingsBtn.get());
    out.emplace_back("FeedBackBtn", FeedBackBtn.get());
    out.emplace_back("MusicBtn", MusicBtn.get());
    out.emplace_back("MusicX", MusicX.get());
    out.emplace_back("SoundBtn", SoundBtn.get());
    out.emplace_back("SoundX", SoundX.get());
    out.emplace_back("AdventureButton", AdventureButton.get());
    out.emplace_back("ArcadeButton", ArcadeButton.get());
    out.emplace_back("FreePlayButton", FreePlayButton.get());
    out.emplace_back("Icon", Icon.get());
}

}  // namespace duolink
