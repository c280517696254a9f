// Every page and window the keys and taps reach, in every language, at the
// smallest and the default window size: no text's box leaves its holder
// (the button under it, else its window's panel, else the screen). With
// larger text, every text is also at least 1.25 times its usual height.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "i18n/Language.h"
#include "support/ScriptTest.h"

namespace {

using nlohmann::json;
using testsupport::Game;

class LayoutTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-layout"; }

    std::unique_ptr<Game> launchAt(const std::string& size) {
        // Each size starts afresh, in English with the settings untouched.
        return std::make_unique<Game>(std::vector<std::string>{"--headless", "--size", size, "--data-dir",
                                                               (dir / ("data-" + size)).string(), "--script", "-"},
                                      dir);
    }

    // The texts of the snapshot that stick out of their holders. A glyph's
    // box runs the font's whole line with outline and shadow, above and
    // below the letters, so it may pass the holder's top and bottom by a
    // little; across, only by the soft edge.
    static std::vector<std::string> outside(const json& s, const std::string& where) {
        std::vector<std::string> bad;
        if (!s.contains("texts")) return {where + ": no texts in the snapshot"};
        for (const json& t : s["texts"]) {
            const json& b = t["box"];
            const json& h = t["holder"];
            const double across = 2, up = 10;
            if (b[0].get<double>() < h[0].get<double>() - across || b[1].get<double>() < h[1].get<double>() - up ||
                b[2].get<double>() > h[2].get<double>() + across || b[3].get<double>() > h[3].get<double>() + up)
                bad.push_back(where + ": \"" + t["text"].get<std::string>() + "\" " + b.dump() + " leaves " + h.dump());
        }
        return bad;
    }

    // The sizes (letter heights, whatever the rows) of each text in a
    // snapshot, lowest first.
    using Heights = std::map<std::string, std::vector<double>>;
    static Heights heights(const json& s) {
        Heights h;
        for (const json& t : s["texts"]) {
            // Rows break elsewhere at another size: the text is the same.
            std::string text = t["text"].get<std::string>();
            std::erase_if(text, [](char c) { return c == '@' || c == ' '; });
            h[text].push_back(t["size"].get<double>());
        }
        for (auto& [text, list] : h) std::sort(list.begin(), list.end());
        return h;
    }

    // The texts of `larger` less than 1.25 times as tall as the same texts
    // at the usual size; a text found only in one of them is not compared.
    // Baked labels round their size to whole pixels, hence the margin.
    static std::vector<std::string> notGrown(const Heights& usual, const Heights& larger, const std::string& where) {
        std::vector<std::string> bad;
        for (const auto& [text, list] : larger) {
            auto u = usual.find(text);
            if (u == usual.end()) continue;
            for (size_t i = 0; i < std::min(list.size(), u->second.size()); ++i)
                if (list[i] < u->second[i] * 1.25 - 1)
                    bad.push_back(where + ": \"" + text + "\" " + std::to_string(list[i]) + " high, usually " +
                                  std::to_string(u->second[i]));
        }
        return bad;
    }
};

TEST_F(LayoutTest, NoTextLeavesItsHolderInAnyLanguageOrSize) {
    for (const std::string size : {"800x480", "1200x720"}) {
        SCOPED_TRACE(size);
        auto g = launchAt(size);
        ASSERT_TRUE(g->started());
        json s = step(*g, "wait 1.5\nkey F2\nwait 1.5\n");
        ASSERT_EQ(s["page"], "SettingsPage");
        std::vector<std::string> bad;
        // Each place's texts at the usual size, by language and place.
        std::map<std::string, Heights> usual;
        // From the settings page round every page and window, back to it.
        auto visit = [&](const std::string& lang, bool larger) {
            const std::string at = size + (larger ? " larger " : " ") + lang + " ";
            auto look = [&](const std::string& where) {
                for (const std::string& b : outside(s, at + where)) bad.push_back(b);
                if (!larger)
                    usual[lang + where] = heights(s);
                else
                    for (const std::string& b : notGrown(usual[lang + where], heights(s), at + where))
                        bad.push_back(b);
            };
            look("settings");
            auto check = [&](const std::string& cmds, const std::string& where, const char* page) {
                s = step(*g, cmds);
                EXPECT_EQ(s["page"], page) << at << where;
                look(where);
            };
            check("tapname ResetProgressBtn\nwait 1\n", "reset window", "SettingsPage");
            EXPECT_EQ(s["windows"], json::array({"ResetProgressWin"})) << at;
            check("key Escape\nwait 1\nkey Escape\nwait 1.5\n", "menu", "MenuPage");
            check("key F1\nwait 1.5\n", "help", "HelpPage");
            check("key Escape\nwait 1.5\ntapname ArcadeButton\nwait 1.5\n", "endless start", "EndlessLevelPage");
            check("tapname NewButton\nwait 1\n", "new game window", "EndlessLevelPage");
            check("key Escape\nwait 1\ntapname BackButton\nwait 1.5\ntapname AdventureButton\nwait 1.5\ntaplevel 1\nwait 1.8\n",
                  "prepare window", "MainPage");
            check("tapname PlayBtn\nwait 2\ntapname PausedBtn\nwait 1\n", "pause window", "MainPage");
            EXPECT_EQ(s["windows"], json::array({"PausedWin"})) << at;
            // Free play and the leaderboard in the two languages larger text
            // is tried in: their lines are laid out by hand for it.
            if (lang == "de" || lang == "zh_CN") {
                check("tapname MenuBtn\nwait 2\ntapname FreePlayButton\nwait 1.5\n", "free play", "FreePlayPage");
                check("tapname StatsButton\nwait 1.5\n", "free play records", "HighPage");
                check("key Escape\nwait 1.5\nkey Escape\nwait 1.5\ntapname RankBtn\nwait 1.5\n", "leaderboard",
                      "LeaderboardPage");
                check("key Escape\nwait 1.5\nkey F2\nwait 1.5\n", "settings again", "SettingsPage");
            } else {
                check("tapname MenuBtn\nwait 2\nkey F2\nwait 1.5\n", "settings again", "SettingsPage");
            }
        };
        auto choose = [&](const std::string& code) {
            // The language button steps through the languages in order.
            for (int i = 0; i < 10 && s["settings"]["language"] != code; ++i)
                s = step(*g, "tapname LanguageBtn\nwait 0.6\n");
            EXPECT_EQ(s["settings"]["language"], code);
            return s["language"] == code;
        };
        for (const duolink::i18n::Language& lang : duolink::i18n::languages()) {
            ASSERT_TRUE(choose(lang.code));
            visit(lang.code, false);
        }
        // Larger text grows every text and its holder with it, in the
        // widest language and in the one without spaces.
        s = step(*g, "tapname LargerTextBtn\nwait 0.6\n");
        ASSERT_EQ(s["settings"]["largerText"], true);
        for (const char* code : {"zh_CN", "de"}) {
            ASSERT_TRUE(choose(code));
            visit(code, true);
        }
        for (const std::string& b : bad) ADD_FAILURE() << b;
        g->send("quit\n");
    }
}

}  // namespace
