// The settings page with the keys alone, and what it sets kept for the next
// start.
#include <string>

#include "support/ScriptTest.h"

namespace {

using nlohmann::json;

class SettingsScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-settings-script"; }
};

TEST_F(SettingsScriptTest, KeysAloneChangeSettingsThatApplyAtOnceAndAreKept) {
    auto g = launch();
    ASSERT_TRUE(g->started());
    json s = step(*g, "wait 1.5\nkey F2\nwait 1.5\n");
    ASSERT_EQ(s["page"], "SettingsPage");
    EXPECT_EQ(s["settings"]["language"], "");
    // The focus starts on the back button, then reads the rows in order;
    // after a press it stays on the button pressed.
    s = step(*g, "key Tab\nkey Tab\nkey Return\nwait 0.6\n");
    EXPECT_EQ(s["focus"], "MusicBtn");
    EXPECT_EQ(s["settings"]["music"], false);
    EXPECT_EQ(s["switches"]["music"], false) << "the menu's switch is the same setting";
    EXPECT_EQ(s["prefs"]["music"], 0) << "kept under the switch's own key";
    s = step(*g, "key Down\nkey Down\nkey Return\nwait 0.6\n");
    EXPECT_EQ(s["focus"], "MusicVolumeBtn");
    EXPECT_EQ(s["settings"]["musicVolume"], 0);
    s = step(*g, "key Down\nkey Down\nkey Down\nkey Return\nwait 0.6\nkey Return\nwait 0.6\nkey Return\nwait 0.6\n");
    EXPECT_EQ(s["focus"], "LanguageBtn");
    EXPECT_EQ(s["settings"]["language"], "fr") << "System, English, German, then French";
    EXPECT_EQ(s["language"], "fr");
    s = step(*g, "tapname ReducedMotionBtn\nwait 0.6\ntapname LargerTextBtn\nwait 0.6\n");
    EXPECT_EQ(s["settings"]["reducedMotion"], true);
    EXPECT_EQ(s["settings"]["largerText"], true);
    // Escape leaves for the menu; with reduced motion the page is there at once.
    s = step(*g, "key Escape\nframes 2\n");
    EXPECT_EQ(s["page"], "MenuPage");
    EXPECT_EQ(s["transition"], false);
    g->send("quit\n");
    g.reset();

    auto again = launch();
    ASSERT_TRUE(again->started());
    s = step(*again, "wait 1.5\n");
    EXPECT_EQ(s["language"], "fr");
    EXPECT_EQ(s["settings"]["musicVolume"], 0);
    EXPECT_EQ(s["settings"]["reducedMotion"], true);
    EXPECT_EQ(s["settings"]["largerText"], true);
}

}  // namespace
