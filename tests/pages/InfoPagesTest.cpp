#include <algorithm>
#include <cmath>
#include <string>

#include "core/fonts/ImageText.h"
#include "effects/GameScoreScript.h"
#include "engine/base/Automation.h"
#include "engine/io/Prefs.h"
#include "freeplay/Store.h"
#include "pages/HelpPage.h"
#include "support/DrawnBox.h"
#include "pages/HighPage.h"
#include "content/art/WindowArt.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/input/Input.h"
#include "screens/ClassicAutomation.h"
#include "screens/DesktopKeys.h"
#include "support/ClassicFixture.h"

namespace {

using duolink::GameConfig;
using duolink::GameData;
using duolink::HelpPage;
using duolink::HighPage;
using duolink::LevelConfig;

class InfoPagesTest : public ClassicFixture {
protected:
    template <class P>
    P* open(int index) {
        stage->GoToPage(index);
        run(1.2);
        auto* m = dynamic_cast<duolink::PageEffectsManager*>(stage->pageManager.get());
        return m ? dynamic_cast<P*>(m->CurGameView.get()) : nullptr;
    }
    HighPage* high() { return open<HighPage>(GameConfig::HIGH_INDEX); }
    HelpPage* help() { return open<HelpPage>(GameConfig::HELP_INDEX); }
    void clearJournal() { engine::NativeHost::current().clearJournal(); }
    // Host commands other than the banner ad's.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (auto& c : hostCommands())
            if (c != "ShowAds" && c != "HideAds") out.push_back(c);
        return out;
    }
};

// The high-score page shows the endless record as the data store keeps it:
// the best board cleared, 0 before any.
TEST_F(InfoPagesTest, HighPageShowsTheEndlessRecord) {
    for (int record : {0, 7, 123}) {
        engine::Prefs::instance().setInt("HIGHSCORES_1", record);
        restart();
        HighPage* p = high();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PageName, "HighPage");
        EXPECT_EQ(p->shownRecord(), record);
        EXPECT_EQ(p->HighNum->currentScore, record);
        if (record == 7) shot("high-page");
    }
    // A board cleared in this run raises it.
    GameData& gd = GameData::getInstance();
    gd.saveHighSore(gd.scoreMode_Index, 130, false);
    stage->BackToPage(GameConfig::MENU_INDEX);
    run(1.2);
    EXPECT_EQ(high()->HighNum->currentScore, 130);
}

// Opened for free play, the page shows the store's best times and
// statistics instead of the endless record, reports them in the snapshot,
// and goes back to the page it was opened from.
TEST_F(InfoPagesTest, HighPageShowsFreePlayRecord) {
    duolink::freeplay::Stats stats;
    for (int i = 0; i < 4; ++i) stats.begun();
    stats.cleared(duolink::freeplay::recordKeyFor(2, 1), 140.25);  // large, "Up"
    stats.cleared(duolink::freeplay::recordKeyFor(0, 0), 75);       // small, no sliding
    stats.abandoned();
    stats.cleared(duolink::freeplay::recordKeyFor(2, 1), 150);  // slower: the best stays
    duolink::freeplay::save(engine::Prefs::instance(), {}, stats, nullptr);
    duolink::registerClassicAutomation();
    auto snapshot = [] {
        nlohmann::json out = nlohmann::json::object();
        engine::Automation::fillState(out);
        return out["highScore"];
    };

    ASSERT_NE(help(), nullptr);
    stage->GoToPage(GameConfig::HIGH_INDEX, engine::Table{{"freeplay", true}});
    run(1.2);
    HighPage* p = HighPage::current();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->showsFreePlay());
    EXPECT_TRUE(p->FreeBack->visible());
    using Shown = Corvane::Core::Display::DisplayObject*;
    for (Shown classic : std::initializer_list<Shown>{p->HighNum.get(), p->PlayButton.get(), p->BackButtom.get(),
                                                      p->MoreButton.get()})
        EXPECT_FALSE(classic->visible());
    EXPECT_GT(p->FreeRows->node()->children().size(), 40u);
    shot("freeplay-statistics");

    const auto fp = snapshot()["freeplay"];
    ASSERT_TRUE(fp.is_object()) << snapshot().dump();
    EXPECT_EQ(fp["best"][1]["rule"], "Up");
    EXPECT_EQ(fp["best"][1]["times"], nlohmann::json({"-", "-", "2:20.3"}));
    EXPECT_EQ(fp["best"][0]["times"], nlohmann::json({"1:15.0", "-", "-"}));
    EXPECT_EQ(fp["best"][2]["times"], nlohmann::json({"-", "-", "-"}));
    EXPECT_EQ(fp["stats"], nlohmann::json({{"Rounds", "4"},
                                           {"Clears", "3"},
                                           {"Best time", "1:15.0"},
                                           {"Average time", "2:01.8"},
                                           {"Current streak", "1"},
                                           {"Best streak", "2"}}));
    EXPECT_EQ(fp["back"], GameConfig::HELP_INDEX);

    // The hidden classic buttons take no taps: play stays put.
    tap(p->PlayButton.get());
    run(1.2);
    EXPECT_EQ(pageShown(), GameConfig::HIGH_INDEX);
    tap(p->FreeBack.get());
    run(1.2);
    EXPECT_EQ(pageShown(), GameConfig::HELP_INDEX);
    // Escape leaves the same way.
    stage->node()->addComponent<duolink::DesktopKeys>();
    stage->GoToPage(GameConfig::HIGH_INDEX, engine::Table{{"freeplay", true}});
    run(1.2);
    ASSERT_EQ(pageShown(), GameConfig::HIGH_INDEX);
    engine::Input::key("Escape");
    run(1.2);
    EXPECT_EQ(pageShown(), GameConfig::HELP_INDEX);

    // Opened plainly it is the endless record again.
    HighPage* plain = high();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->showsFreePlay());
    EXPECT_FALSE(plain->FreeBack->visible());
    EXPECT_TRUE(plain->HighNum->visible());
    EXPECT_TRUE(snapshot().is_null());
}

// Back, more games, leaderboard, feedback and the two switches of the
// high-score page.
TEST_F(InfoPagesTest, HighPageButtons) {
    HighPage* p = high();
    ASSERT_NE(p, nullptr);
    clearJournal();
    tap(p->MoreButton.get());
    run(0.4);
    tap(p->FeedBackBtn.get());
    run(0.4);
    EXPECT_EQ(commands(), (std::vector<std::string>{"MoreGame", "FeedBack"}));

    EXPECT_FALSE(p->MusicX->visible());
    tap(p->MusicBtn.get());
    run(0.4);
    EXPECT_FALSE(GameData::getInstance().music);
    EXPECT_TRUE(p->MusicX->visible());
    tap(p->SoundBtn.get());
    run(0.4);
    EXPECT_FALSE(GameData::getInstance().sound);
    EXPECT_TRUE(p->SoundX->visible());
    EXPECT_EQ(pageShown(), GameConfig::HIGH_INDEX);

    tap(p->BackButtom.get());
    run(1.2);
    EXPECT_EQ(pageShown(), GameConfig::MENU_INDEX);
    // The switches stay as set; the new menu shows them.
    HighPage* again = high();
    EXPECT_TRUE(again->MusicX->visible());
    EXPECT_TRUE(again->SoundX->visible());
    // The trophy opens the leaderboard page, not the host's.
    clearJournal();
    tap(again->RankBtn.get());
    run(1.2);
    EXPECT_EQ(pageShown(), GameConfig::LEADERBOARD_INDEX);
    EXPECT_TRUE(commands().empty());
}

// The play button starts the player's current classic level; before the
// level file is read in this run it opens the map, which reads it.
TEST_F(InfoPagesTest, HighPagePlayStartsTheCurrentClassicLevel) {
    ASSERT_EQ(LevelConfig::total_level, 0);
    tap(high()->PlayButton.get());
    run(1.4);
    EXPECT_EQ(pageShown(), GameConfig::LEVEL_INDEX);
    EXPECT_EQ(duolink::Data::gameMode, "NORMAL");
    ASSERT_GT(LevelConfig::total_level, 0);

    LevelConfig::unlock_level = LevelConfig::current_level = 3;
    duolink::Data::gameMode = duolink::Data::ENDLESS;
    tap(high()->PlayButton.get());
    run(1.4);
    EXPECT_EQ(pageShown(), GameConfig::MAIN_INDEX);
    EXPECT_EQ(duolink::Data::gameMode, "NORMAL");
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->level(), 3);

    // With every level done the marker points past the last one.
    LevelConfig::current_level = LevelConfig::total_level + 1;
    EXPECT_EQ(HighPage::playLevel(), LevelConfig::total_level);
}

// A tap anywhere on the help page goes back to the menu; the strip's
// buttons do their own job and stay.
TEST_F(InfoPagesTest, HelpPageTapAnywhereGoesBack) {
    // This game's rules, not the groups of blocks the first text described.
    const std::string text = HelpPage::kHelpText;
    EXPECT_NE(text.find("two turns"), std::string::npos);
    EXPECT_EQ(text.find("blocks"), std::string::npos);
    HelpPage* p = help();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PageName, "HelpPage");
    // The rows of the help text break between words: the laid-out text is
    // the help text with each row break in place of a run of blanks.
    const Corvane::Core::Fonts::ImageText* helpText = nullptr;
    for (auto& [key, child] : p->HelpTxt1->container_childsList)
        if (auto* t = dynamic_cast<Corvane::Core::Fonts::ImageText*>(child.get())) helpText = t;
    ASSERT_NE(helpText, nullptr);
    const std::string laidOut = helpText->text;
    std::string words, expected;
    const auto breaks = std::count(laidOut.begin(), laidOut.end(), '@');
    EXPECT_GT(breaks, 0);
    // No row closed at the row width, that is inside a word.
    EXPECT_FLOAT_EQ(helpText->fontRows, static_cast<float>(breaks + 1));
    for (char c : laidOut) words += c == '@' ? ' ' : c;
    for (char c : std::string(HelpPage::kHelpText))
        if (c != ' ' || (!expected.empty() && expected.back() != ' ')) expected += c;
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(words, expected);
    // Dark brown on the cream panel: every glyph drawn from the plain face.
    EXPECT_EQ(helpText->fontName, "font3");
    size_t glyphs = 0;
    for (const auto& g : helpText->node()->children()) {
        EXPECT_EQ(g->name().rfind("font3_", 0), 0u) << g->name();
        ++glyphs;
    }
    EXPECT_GT(glyphs, 100u);
    shot("help-page");
    clearJournal();
    tap(p->MusicBtn.get());
    run(0.4);
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(GameData::getInstance().music);
    EXPECT_EQ(pageShown(), GameConfig::HELP_INDEX);
    for (auto [x, y] : {std::pair{400.f, 240.f}, {60.f, 60.f}}) {
        tapDesign(x, y);
        run(1.2);
        EXPECT_EQ(pageShown(), GameConfig::MENU_INDEX);
        p = help();
        ASSERT_NE(p, nullptr);
    }
}

}  // namespace

namespace {

using testsupport::drawnBox;
using testsupport::Rect;

// The banner the help and high-score pages show is on screen whole and
// lies over none of their panels, buttons or texts.
TEST_F(InfoPagesTest, TheBannerShowsWholeBesideThePagesParts) {
    const Rect banner{duolink::StripPage::kBannerX - duolink::content::kBannerWidth / 2.0f,
                      duolink::StripPage::kBannerY - duolink::content::kBannerHeight / 2.0f,
                      duolink::StripPage::kBannerX + duolink::content::kBannerWidth / 2.0f,
                      duolink::StripPage::kBannerY + duolink::content::kBannerHeight / 2.0f};
    EXPECT_GE(banner.x0, 0);
    EXPECT_GE(banner.y0, 0);
    EXPECT_LE(banner.x1, 800);
    EXPECT_LE(banner.y1, 480);
    for (int index : {GameConfig::HELP_INDEX, GameConfig::HIGH_INDEX}) {
        auto* p = open<duolink::PageInterface>(index);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(p->PageName);
        int parts = 0;
        for (auto* r : p->node()->getComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->enabled() || !r->node()->activeInHierarchy()) continue;
            const Rect b = drawnBox(*r);
            // The background and the tap-anywhere area span the page.
            if (b.x1 - b.x0 >= 800) continue;
            ++parts;
            EXPECT_FALSE(banner.overlaps(b)) << r->node()->name() << " at " << b.x0 << ", " << b.y0 << " .. " << b.x1
                                             << ", " << b.y1;
        }
        EXPECT_GT(parts, 4);
    }
}

}  // namespace
