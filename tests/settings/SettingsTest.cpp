/*
 * Checks how settings and progress survive a restart, and what a reset removes. Tests store values
 * through settings::change() or GameData, or write raw keys into the prefs, then reload and
 * compare what comes back. The prefs are the shared state: they outlive newProcess() and
 * restart(), while values held in memory, such as the language, do not. A reload therefore has to
 * come before any check of what was stored.
 */
#include <optional>
#include <string>

#include "i18n/Language.h"
#include "pages/SettingsPage.h"
#include "settings/Settings.h"
#include "support/GameDataFixture.h"

namespace {

using duolink::settings::Settings;
namespace settings = duolink::settings;

class SettingsTest : public GameDataFixture {
protected:
    engine::Prefs& prefs() { return engine::Prefs::instance(); }
    duolink::GameData& gd() { return duolink::GameData::getInstance(); }
};

TEST_F(SettingsTest, EveryValueIsKeptBetweenRunsAndAppliesTheLanguage) {
    int told = 0;
    settings::setListener([&](const Settings&) { ++told; });
    Settings s;
    s.musicVolume = 40;
    s.effectVolume = 0;
    s.language = "ru";
    s.largerText = true;
    s.highContrast = true;
    s.reducedMotion = true;
    s.reducedMotionChosen = true;
    settings::change(s);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(duolink::i18n::language(), "ru");
    EXPECT_EQ(settings::textScale(), 1.25f);

    newProcess();
    EXPECT_EQ(duolink::i18n::language(), "en") << "a new process starts in English";
    // The argument says the desktop allows animations, yet s has reduced motion on by choice, so
    // the equality below also shows that a stored choice outranks the desktop.
    settings::load(true);
    EXPECT_EQ(settings::current(), s);
    EXPECT_EQ(duolink::i18n::language(), "ru");
}

TEST_F(SettingsTest, ReducedMotionFollowsTheDesktopUntilThePlayerChooses) {
    struct Case {
        std::optional<bool> desktopAnimations;
        std::optional<bool> chosen;
        bool reduced;
    };
    // Columns are the desktop's answer, the player's choice and the expected result; nullopt means
    // not known or not chosen. In {false, false, false} the desktop wants no animations, but the
    // player's choice keeps full motion.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {true, std::nullopt, false}, {false, std::nullopt, true},
        {false, false, false},               {true, true, true},          {std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopAnimations.value_or(-1) << " " << c.chosen.value_or(-1));
        newProcess();
        if (c.chosen) {
            Settings s;
            s.reducedMotion = *c.chosen;
            s.reducedMotionChosen = true;
            settings::change(s);
        } else {
            // Prefs outlive newProcess(), so a choice left in them would make this case count as
            // chosen.
            prefs().deleteAll();
        }
        settings::load(c.desktopAnimations);
        EXPECT_EQ(settings::current().reducedMotion, c.reduced);
        EXPECT_EQ(settings::current().reducedMotionChosen, c.chosen.has_value());
    }
}

TEST_F(SettingsTest, StoredValuesOutOfRangeReadAsTheNearestGoodOnes) {
    // Written past settings::change(), so load() itself has to bring the values into range.
    prefs().setInt(settings::kPrefMusicVolume, 250);
    prefs().setInt(settings::kPrefEffectVolume, -3);
    prefs().setString(settings::kPrefLanguage, "../../etc");
    prefs().setString(settings::kPrefTileSet, "no such set");
    settings::load(std::nullopt);
    EXPECT_EQ(settings::current().musicVolume, 100);
    EXPECT_EQ(settings::current().effectVolume, 0);
    EXPECT_EQ(settings::current().language, "");
    EXPECT_EQ(settings::current().tileSet, "fruit");
}

// The reset takes the stars, scores, high scores and the endless board
// reached, and leaves everything else (gems, settings, the window).
TEST_F(SettingsTest, ResetProgressTakesTheProgressAndNothingElse) {
    boot();
    loadLevels(3);
    gd().SaveLeveStarAndScore(1, 3, 900);
    gd().saveHighSore(0, 1200, false);
    prefs().setInt("DoneArcadeLevel", 7);
    prefs().setInt("GemNum", 5);
    prefs().setInt("window.width", 1000);
    prefs().setInt(settings::kPrefMusicVolume, 60);
    // Without these checks the "gone" loop below would also pass if the keys had never been
    // written.
    ASSERT_TRUE(prefs().has("levelStarString"));
    ASSERT_TRUE(prefs().has("HIGHSCORES_0"));

    duolink::SettingsPage::ResetProgress();
    for (const char* gone : {"levelStarString", "levelScoreString", "DoneArcadeLevel", "HIGHSCORES_0"})
        EXPECT_FALSE(prefs().has(gone)) << gone;
    for (const char* kept : {"GemNum", "window.width", settings::kPrefMusicVolume})
        EXPECT_TRUE(prefs().has(kept)) << kept;
    // Removing the keys is not enough: GameData's arrays in memory must be cleared too. Level 1
    // sits at index 0.
    EXPECT_EQ(gd().levelStarAry[0], 0);
    EXPECT_EQ(gd().levelScoreAry[0], 0);
    EXPECT_EQ(gd().getHighScore(0), 0);

    restart();
    loadLevels(3);
    EXPECT_EQ(gd().levelStarAry[0], 0) << "nothing comes back with the next start";
    EXPECT_EQ(gd().getHighScore(0), 0);
}

}  // namespace
