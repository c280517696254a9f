#include "board/Data.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "data/Util.h"
#include "engine/io/Prefs.h"
#include "platform/UHttp.h"
#include "core/display/MovieClip.h"
#include "core/display/Stage.h"
#include "core/display/TweenButton.h"
#include "data/GameConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/NativeHost.h"
#include "engine/input/Collider.h"
#include "pages/MenuPage.h"
#include "pages/PageEffectsManager.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"
#include "support/PageFixture.h"

namespace {

using duolink::GameData;
using duolink::MenuPage;
using duolink::PageEffectsManager;

class MenuPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        bootGame();
        run(1);  // past the start-up exchange
    }
    static GameData& gd() { return GameData::getInstance(); }
    PageEffectsManager& manager() const { return dynamic_cast<PageEffectsManager&>(*stage->pageManager); }
    MenuPage* menu() const { return dynamic_cast<MenuPage*>(manager().CurGameView.get()); }
    engine::AudioSource* effects() const {
        auto* s = dynamic_cast<duolink::SoundBase*>(stage->Sound.get());
        return s ? s->audioSource() : nullptr;
    }
    engine::AudioSource* music() const {
        auto* s = dynamic_cast<duolink::SoundBase*>(stage->Music.get());
        return s ? s->audioSource() : nullptr;
    }
    // A real press and release on the middle of the control.
    void tap(Corvane::Core::Display::DisplayObject* control) {
        ASSERT_NE(control, nullptr);
        auto* c = control->collider2D();
        ASSERT_NE(c, nullptr);
        engine::Vec2 w = c->worldCenter();
        engine::Vec2 screen = engine::Camera::main().worldToScreenPoint({w.x, w.y, 0});
        engine::Input::pointerDown(screen);
        frame();
        engine::Input::pointerUp(screen);
        frame();
    }
    // A press on the control, a drag off it, and the release there.
    void pressAndSlideOff(Corvane::Core::Display::DisplayObject* control) {
        ASSERT_NE(control, nullptr);
        auto* c = control->collider2D();
        ASSERT_NE(c, nullptr);
        engine::Vec2 w = c->worldCenter();
        engine::Vec2 on = engine::Camera::main().worldToScreenPoint({w.x, w.y, 0});
        engine::Vec2 off = engine::Camera::main().worldToScreenPoint({w.x + c->worldSize().x, w.y + c->worldSize().y, 0});
        engine::Input::pointerDown(on);
        frame();
        engine::Input::pointerMove(off);
        frame();
        engine::Input::pointerUp(off);
        frame();
    }
    void waitUnlocked() { frames(30); }
    static engine::Prefs& prefs() { return engine::Prefs::instance(); }
    static const std::vector<engine::NativeHost::Entry>& sent() { return engine::NativeHost::current().journal(); }
};

// The press's own sound is played before the switch can mute it: turning
// sound off is still heard, turning it back on is not.
TEST_F(MenuPageTest, TheSoundSwitchStillPlaysThatPressesButtonSound) {
    ASSERT_NE(effects(), nullptr);
    MenuPage* m = menu();
    ASSERT_NE(m, nullptr);
    // playCount rises with each play, audiblePlayCount only with those not muted. Both are taken
    // as a baseline, which keeps earlier sounds out: after the two presses the totals are all + 2
    // and audible + 1.
    int audible = effects()->audiblePlayCount(), all = effects()->playCount();
    tap(m->SoundBtn.get());
    EXPECT_FALSE(gd().sound);
    EXPECT_TRUE(effects()->mute());
    EXPECT_EQ(effects()->playCount(), all + 1);
    EXPECT_EQ(effects()->audiblePlayCount(), audible + 1) << "heard before the mute";
    EXPECT_TRUE(m->SoundX->visible());
    waitUnlocked();
    tap(m->SoundBtn.get());
    EXPECT_TRUE(gd().sound);
    EXPECT_FALSE(effects()->mute());
    EXPECT_EQ(effects()->playCount(), all + 2);
    EXPECT_EQ(effects()->audiblePlayCount(), audible + 1) << "played while still muted";
    EXPECT_FALSE(m->SoundX->visible());
}

TEST_F(MenuPageTest, TheMusicSwitchMutesTheMusicAndShowsItsCross) {
    ASSERT_NE(music(), nullptr);
    MenuPage* m = menu();
    EXPECT_FALSE(m->MusicX->visible());
    tap(m->MusicBtn.get());
    EXPECT_FALSE(gd().music);
    EXPECT_TRUE(music()->mute());
    EXPECT_TRUE(m->MusicX->visible());
    EXPECT_FALSE(m->SoundX->visible()) << "the other switch is untouched";
    waitUnlocked();
    tap(m->MusicBtn.get());
    EXPECT_TRUE(gd().music);
    EXPECT_FALSE(music()->mute());
    EXPECT_FALSE(m->MusicX->visible());
}

// The mode buttons set the game mode and go to their mode's first page.
TEST_F(MenuPageTest, TheButtonsDoWhatTheySay) {
    tap(menu()->AdventureButton.get());
    EXPECT_EQ(duolink::Data::gameMode, "NORMAL");
    EXPECT_EQ(manager().GAME_STATE, duolink::GameConfig::LEVEL_INDEX);
    run(1);
    stage->BackToPage(duolink::GameConfig::MENU_INDEX);
    run(1);
    ASSERT_NE(menu(), nullptr);
    tap(menu()->ArcadeButton.get());
    EXPECT_EQ(duolink::Data::gameMode, "ENDLESS");
    EXPECT_EQ(manager().GAME_STATE, duolink::GameConfig::ENDLESSLEVEL_INDEX);
    run(1);
    stage->BackToPage(duolink::GameConfig::MENU_INDEX);
    run(1);
    MenuPage* m = menu();
    ASSERT_NE(m, nullptr);

    engine::NativeHost::current().clearJournal();
    waitUnlocked();
    tap(m->FeedBackBtn.get());
    waitUnlocked();
    // The trophy opens the leaderboard page, not the host's.
    tap(m->RankBtn.get());
    run(1);
    EXPECT_EQ(manager().GAME_STATE, duolink::GameConfig::LEADERBOARD_INDEX);
    std::vector<std::string> commands;
    for (auto& e : sent())
        if (e.first != "HideAds" && e.first != "ShowAds") commands.push_back(e.first);
    EXPECT_EQ(commands, (std::vector<std::string>{"FeedBack"}));
}

// A press is taken back by sliding off the button before the release: no
// page opens, no switch turns and nothing is sent to the host.
TEST_F(MenuPageTest, AReleaseOffAButtonCancelsItsPress) {
    MenuPage* m = menu();
    ASSERT_NE(m, nullptr);
    engine::NativeHost::current().clearJournal();
    const bool music = gd().music, sound = gd().sound;
    auto control = [](MenuPage* p, int i) -> Corvane::Core::Display::DisplayObject* {
        switch (i) {
            case 0: return p->AdventureButton.get();
            case 1: return p->ArcadeButton.get();
            case 2: return p->RankBtn.get();
            case 3: return p->FeedBackBtn.get();
            case 4: return p->MusicBtn.get();
            default: return p->SoundBtn.get();
        }
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        pressAndSlideOff(control(m, i));
        waitUnlocked();
        ASSERT_EQ(manager().GAME_STATE, duolink::GameConfig::MENU_INDEX);
        ASSERT_EQ(menu(), m);
    }
    EXPECT_EQ(gd().music, music);
    EXPECT_EQ(gd().sound, sound);
    for (auto& e : sent()) EXPECT_TRUE(e.first == "HideAds" || e.first == "ShowAds") << e.first;
    // The same button still answers a press released on it.
    tap(m->AdventureButton.get());
    EXPECT_EQ(manager().GAME_STATE, duolink::GameConfig::LEVEL_INDEX);
}

// Every menu button shows its over face while the mouse is on it, and
// only that one; leaving it brings the up face back.
TEST_F(MenuPageTest, TheMouseOverAButtonShowsItsHoverFace) {
    MenuPage* m = menu();
    ASSERT_NE(m, nullptr);
    using Corvane::Core::Display::MovieClip;
    using Corvane::Core::Display::SimpleButton;
    const std::vector<SimpleButton*> buttons = {m->AdventureButton.get(), m->ArcadeButton.get(), m->MusicBtn.get(),
                                                m->SoundBtn.get(),        m->FeedBackBtn.get(),  m->RankBtn.get(),
                                                m->SettingsBtn.get()};
    auto face = [](SimpleButton* b) {
        auto* clip = dynamic_cast<MovieClip*>(b->_button_display.get());
        return clip ? clip->currentFrame() : -1;
    };
    for (SimpleButton* on : buttons) {
        ASSERT_NE(on, nullptr);
        SCOPED_TRACE(on->name());
        engine::Vec2 w = on->collider2D()->worldCenter();
        engine::Input::pointerMove(engine::Camera::main().worldToScreenPoint({w.x, w.y, 0}));
        frame();
        for (SimpleButton* b : buttons)
            EXPECT_EQ(face(b) == SimpleButton::_button_overframe, b == on) << b->name();
    }
    engine::Input::pointerMove({1, 1});
    frame();
    for (SimpleButton* b : buttons) EXPECT_EQ(face(b), SimpleButton::_button_upframe) << b->name();
}

// The switches are kept between runs: a new start on the same store comes
// up muted as the last one was left, crosses shown.
TEST_F(MenuPageTest, TheSwitchesAreKeptForTheNextStart) {
    MenuPage* m = menu();
    ASSERT_NE(m, nullptr);
    tap(m->MusicBtn.get());
    waitUnlocked();
    tap(m->SoundBtn.get());
    EXPECT_EQ(prefs().getInt(GameData::kPrefMusic, -1), 0);
    EXPECT_EQ(prefs().getInt(GameData::kPrefSound, -1), 0);

    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "both on" : "both off");
        if (on) {
            prefs().setInt(GameData::kPrefMusic, 1);
            prefs().setInt(GameData::kPrefSound, 1);
        }
        prefs().flush();
        scene.reset();
        testsupport::resetProcessState(7);
        engine::Paths::setDataDir(dir.path());
        scene = std::make_unique<engine::Scene>();
        bootGame();
        run(1);
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(gd().music, on);
        EXPECT_EQ(gd().sound, on);
        ASSERT_NE(music(), nullptr);
        EXPECT_EQ(music()->mute(), !on);
        EXPECT_EQ(effects()->mute(), !on);
        EXPECT_EQ(menu()->MusicX->visible(), !on);
        EXPECT_EQ(menu()->SoundX->visible(), !on);
    }
}

// Coming back to the menu builds a fresh one whose crosses show the
// switches as they are now.
TEST_F(MenuPageTest, ANewMenuShowsCrossesThatMatchTheSwitches) {
    for (auto [music, sound] : {std::pair{false, true}, {true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(std::to_string(music) + std::to_string(sound));
        gd().music = music;
        gd().sound = sound;
        // The reference does not keep the menu alive, so it can show later that the page is gone.
        engine::Ref<MenuPage> old = menu();
        stage->Pages.push_back(stage->Pages[0]);  // a second page to leave for
        stage->GoToPage(2);
        // Longer than the slide of 0.6 s, so the page left is disposed before the next navigation.
        run(0.7);
        stage->BackToPage(1);
        run(0.7);
        stage->Pages.pop_back();
        MenuPage* fresh = menu();
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(old) << "the menu left was disposed";
        // A cross is shown when its switch is off, hence the negation.
        EXPECT_EQ(fresh->MusicX->visible(), !music);
        EXPECT_EQ(fresh->SoundX->visible(), !sound);
    }
}

}  // namespace

namespace {

// Each menu tries the recommended app 6 times in 10 and the rating pop-up
// 4 times in 10; here both always pass their own draw and gates, so every
// menu opens exactly one of them.
TEST_F(MenuPageTest, EachMenuDrawsBetweenTheRecommendedAppAndTheRating) {
    duolink::GameConfig::Platform = duolink::Constant::IPHONE;
    gd().NetAvailable = true;
    gd().tujian_icon = "app7";
    gd().tujian_appId = "com.example.app7";
    gd().RateAppId = "12345";
    // At 10 both pop-ups pass their own draw; at 0 neither would open unasked.
    gd().tuijian_Rate = 10;
    // The icon must be in the local store, or the first call would fetch it instead of opening the
    // pop-up. An empty file is enough.
    ASSERT_TRUE(duolink::UHttp::SaveImageToLocal("app7.png", {}));
    int recommended = 0, rating = 0;
    constexpr int kMenus = 200;
    for (int i = 0; i < kMenus; ++i) {
        // Without this the time stored by an earlier menu would close the gate for the following
        // ones.
        engine::Prefs::instance().deleteKey("LastPopTuiTimes");
        engine::Prefs::instance().deleteKey("LastPopRateTimes");
        engine::Node* n = stage->Pages[0].instantiate(nullptr);
        auto* m = n->getComponent<MenuPage>();
        stage->addChild(m);
        // OnInit comes before OnShow, as in a real navigation, but without the slide.
        m->OnInit(1);
        m->OnShow({});
        ASSERT_TRUE(m->PopupObj) << "menu " << i;
        // A pop-up stores the time under its own key when it passes its gate, so a value above
        // zero tells which one opened.
        recommended += duolink::Util::ReadIntPrefs("LastPopTuiTimes", 0) > 0;
        rating += duolink::Util::ReadIntPrefs("LastPopRateTimes", 0) > 0;
        m->Dispose();
        frame();
    }
    EXPECT_EQ(recommended + rating, kMenus);
    // About 120 of 200 are expected, give or take 20. For independent draws the standard deviation
    // is the root of 200 x 0.6 x 0.4 = 48, about 7, so the margin is nearly three of them.
    EXPECT_NEAR(recommended, kMenus * 6 / 10, kMenus / 10);
}

}  // namespace
