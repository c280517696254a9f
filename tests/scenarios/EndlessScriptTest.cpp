#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>

#include "engine/io/Prefs.h"
#include "support/ScriptTest.h"

namespace {

using nlohmann::json;
using testsupport::Game;

json props(int find, int bomb, int riffle) { return {{"find", find}, {"bomb", bomb}, {"riffle", riffle}}; }

class EndlessScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-endless-script"; }

    // Writes saved keys into the data folder's preference store before a
    // launch, as an earlier run would have left them.
    void seed(const std::map<std::string, int>& keys) {
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.open((dir / "data").string()));
        for (auto& [k, v] : keys) prefs.setInt(k, v);
        prefs.close();
    }
    // From the menu to the endless start page.
    json openStart(Game& g, const std::string& before = "wait 1\n") {
        return step(g, before + "tapname ArcadeButton\nwait 1.5\n");
    }
    static json savedEndless(const json& s) {
        const json& p = s["prefs"];
        return {{"DoneArcadeLevel", p.value("DoneArcadeLevel", -1)},
                {"find", p.value("endless_findNum", -1)},
                {"bomb", p.value("endless_bombNum", -1)},
                {"riffle", p.value("endless_riffleNum", -1)}};
    }
    void quit(Game& g) {
        g.send("quit\n");
        EXPECT_EQ(g.exitCode(), 0) << g.err();
    }
};

// A fresh install: record 1 and board 1 on the start page; continue starts
// board 1 with one prop of each kind, saved as such.
TEST_F(EndlessScriptTest, FreshInstallShowsBoardOneAndStartsItWithOneOfEach) {
    auto g = launch();
    json s = openStart(*g);
    EXPECT_EQ(s["page"], "EndlessLevelPage");
    EXPECT_EQ(s["endless"], json({{"record", 1}, {"continue", 1}}));
    EXPECT_EQ(s["mode"], "ENDLESS");
    shot(*g, "endless-start");

    s = step(*g, "tapname LevelButton\nwait 1.5\n");
    EXPECT_EQ(s["page"], "EndlessMain");
    EXPECT_TRUE(s["endless"].is_null());
    EXPECT_EQ(s["level"], 1);
    ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
    EXPECT_EQ(s["prepare"]["level"], 1);
    EXPECT_EQ(s["prepare"]["props"], props(1, 1, 1));
    EXPECT_EQ(s["props"], props(1, 1, 1));
    EXPECT_EQ(savedEndless(s), json({{"DoneArcadeLevel", -1}, {"find", 1}, {"bomb", 1}, {"riffle", 1}}));
    EXPECT_EQ(s["board"]["rows"], 6);
    EXPECT_EQ(s["board"]["cols"], 10);
    quit(*g);
}

// Board 5 cleared with 3 hints, 0 bombs and 2 shuffles left (2 / 1 / 1 at
// the start, the board's hint and shuffle pairs matched, the bomb spent):
// the counts and the board are saved, the record rises, and after leaving,
// and again after a new process, continue starts board 6 with exactly those.
TEST_F(EndlessScriptTest, ClearedBoardFiveCarriesItsPropsToBoardSixAcrossARestart) {
    seed({{"DoneArcadeLevel", 4}, {"endless_findNum", 2}, {"endless_bombNum", 1}, {"endless_riffleNum", 1},
          {"HIGHSCORES_1", 4}});
    auto g = launch();
    json s = openStart(*g);
    EXPECT_EQ(s["endless"], json({{"record", 5}, {"continue", 5}}));
    s = step(*g, "tapname LevelButton\nwait 1.5\n");
    EXPECT_EQ(s["prepare"]["level"], 5);
    EXPECT_EQ(s["prepare"]["props"], props(2, 1, 1));
    s = step(*g, "tapname PlayBtn\nwait 0.8\ntapname BombBtn\nframes 40\n");
    EXPECT_EQ(s["props"], props(2, 0, 1));
    EXPECT_FALSE(s["buttons"].contains("BombBtn")) << "no bomb left: the button takes no input";

    EXPECT_GT(bot(*g), 0);
    s = step(*g, "wait 1\n");
    EXPECT_EQ(s["windows"], json::array({"EndLessLevelWin"}));
    EXPECT_EQ(s["props"], props(3, 0, 2));
    EXPECT_EQ(savedEndless(s), json({{"DoneArcadeLevel", 5}, {"find", 3}, {"bomb", 0}, {"riffle", 2}}));
    EXPECT_EQ(s["prefs"]["HIGHSCORES_1"], 5);
    shot(*g, "endless-cleared");

    s = step(*g, "tapname MenuBtn\nwait 1.5\n");
    EXPECT_EQ(s["page"], "MenuPage");
    s = openStart(*g, "");
    EXPECT_EQ(s["endless"], json({{"record", 6}, {"continue", 6}}));
    s = step(*g, "tapname LevelButton\nwait 1.5\n");
    EXPECT_EQ(s["prepare"]["level"], 6);
    EXPECT_EQ(s["prepare"]["props"], props(3, 0, 2));
    EXPECT_EQ(s["props"], props(3, 0, 2));
    quit(*g);

    auto again = launch();
    s = openStart(*again);
    EXPECT_EQ(s["endless"], json({{"record", 6}, {"continue", 6}}));
    s = step(*again, "tapname LevelButton\nwait 1.5\n");
    EXPECT_EQ(s["level"], 6);
    EXPECT_EQ(s["prepare"]["props"], props(3, 0, 2));
    EXPECT_EQ(s["props"], props(3, 0, 2));
    quit(*again);
}

// Props spent on board 6 and the board lost on time: "again" deals board 6
// anew with the counts saved when board 5 was cleared.
TEST_F(EndlessScriptTest, AgainAfterALossRestoresTheCountsOfTheLastClearedBoard) {
    seed({{"DoneArcadeLevel", 5}, {"endless_findNum", 3}, {"endless_bombNum", 0}, {"endless_riffleNum", 2}});
    auto g = launch();
    openStart(*g);
    json s = step(*g, "tapname LevelButton\nwait 1.5\ntapname PlayBtn\nwait 0.8\n"
                      "tapname FindBtn\nframes 10\ntapname FrushBtn\nframes 40\n");
    EXPECT_EQ(s["props"], props(2, 0, 1));
    EXPECT_EQ(s["board"]["timeLimit"], 120);
    s = step(*g, "wait 125\n");
    EXPECT_EQ(s["windows"], json::array({"GameLostWin"}));
    EXPECT_EQ(s["board"]["paused"], true);
    EXPECT_EQ(savedEndless(s), json({{"DoneArcadeLevel", 5}, {"find", 3}, {"bomb", 0}, {"riffle", 2}}));

    s = step(*g, "tapname AgainBtn\nwait 1.2\n");
    ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
    EXPECT_EQ(s["level"], 6);
    EXPECT_EQ(s["prepare"]["props"], props(3, 0, 2));
    EXPECT_EQ(s["props"], props(3, 0, 2));
    EXPECT_EQ(s["board"]["timeUsed"], 0);
    quit(*g);
}

// "no" closes the confirmation and gives the four buttons back; "yes"
// starts board 1 with one prop of each, saves the continue point 0 and
// keeps the record.
TEST_F(EndlessScriptTest, NewGameNoGivesTheButtonsBackAndYesResetsAllButTheRecord) {
    seed({{"DoneArcadeLevel", 5}, {"endless_findNum", 3}, {"endless_bombNum", 0}, {"endless_riffleNum", 2},
          {"HIGHSCORES_1", 5}});
    auto g = launch();
    json s = openStart(*g);
    EXPECT_EQ(s["endless"], json({{"record", 6}, {"continue", 6}}));
    const std::set<std::string> four = {"BackButton", "MoreButton", "LevelButton", "NewButton"};
    auto shown = [&](const json& st) {
        std::set<std::string> out;
        for (auto& [k, v] : st["buttons"].items())
            if (four.count(k)) out.insert(k);
        return out;
    };
    EXPECT_EQ(shown(s), four);

    s = step(*g, "tapname NewButton\nwait 1\n");
    EXPECT_EQ(s["windows"], json::array({"NewGameWin"}));
    EXPECT_TRUE(shown(s).empty()) << s["buttons"].dump();
    EXPECT_TRUE(s["buttons"].contains("YesBtn"));
    shot(*g, "endless-confirm");
    s = step(*g, "tapname NoBtn\nwait 1\n");
    EXPECT_EQ(s["windows"], json::array());
    EXPECT_EQ(shown(s), four);
    EXPECT_EQ(s["endless"], json({{"record", 6}, {"continue", 6}}));
    EXPECT_EQ(savedEndless(s)["DoneArcadeLevel"], 5);

    s = step(*g, "tapname NewButton\nwait 1\ntapname YesBtn\nwait 1.5\n");
    EXPECT_EQ(s["page"], "EndlessMain");
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["props"], props(1, 1, 1));
    EXPECT_EQ(s["prepare"]["props"], props(1, 1, 1));
    EXPECT_EQ(savedEndless(s), json({{"DoneArcadeLevel", 0}, {"find", 1}, {"bomb", 1}, {"riffle", 1}}));
    EXPECT_EQ(s["prefs"]["HIGHSCORES_1"], 5);

    s = step(*g, "tapname PlayBtn\nwait 0.8\ntapname PausedBtn\nwait 1\ntapname MenuBtn\nwait 1.5\n");
    EXPECT_EQ(s["page"], "MenuPage");
    s = openStart(*g, "");
    EXPECT_EQ(s["endless"], json({{"record", 6}, {"continue", 1}}));
    quit(*g);
}

// 150 saved hints start a board with 99 and save 99.
TEST_F(EndlessScriptTest, SavedCountsOfAHundredOrMoreStartAt99AndAreSavedSo) {
    seed({{"DoneArcadeLevel", 2}, {"endless_findNum", 150}, {"endless_bombNum", 1}, {"endless_riffleNum", 100}});
    auto g = launch();
    openStart(*g);
    json s = step(*g, "tapname LevelButton\nwait 1.5\n");
    EXPECT_EQ(s["level"], 3);
    EXPECT_EQ(s["props"], props(99, 1, 99));
    EXPECT_EQ(s["prepare"]["props"], props(99, 1, 99));
    EXPECT_EQ(savedEndless(s), json({{"DoneArcadeLevel", 2}, {"find", 99}, {"bomb", 1}, {"riffle", 99}}));
    quit(*g);
}

// Boards above 30 have no record: 14 x 7 tiles of up to 40 types with the
// prop tiles, and max(140 - 2n, 20) seconds, so board 40 gets 1:00 and
// board 31 1:18. A saved number past what the page shows (a damaged store)
// continues with the last board it shows, at the 20 s floor.
TEST_F(EndlessScriptTest, BoardsAboveThirtyTakeTheirTimeFromTheirNumber) {
    struct Case {
        int done, board, seconds;
    };
    for (const Case c : {Case{39, 40, 60}, Case{30, 31, 78}, Case{std::numeric_limits<int>::max(), 9999, 20}}) {
        const int board = c.board;
        const json clock = json::array({c.seconds / 60, c.seconds % 60});
        seed({{"DoneArcadeLevel", c.done}, {"endless_findNum", 1}, {"endless_bombNum", 1},
              {"endless_riffleNum", 1}});
        auto g = launch();
        openStart(*g);
        json s = step(*g, "tapname LevelButton\nwait 1.5\n");
        ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
        EXPECT_EQ(s["prepare"]["level"], board);
        EXPECT_EQ(s["prepare"]["clock"], clock);
        s = step(*g, "tapname PlayBtn\nwait 1\n");
        EXPECT_EQ(s["board"]["timeLimit"], c.seconds);
        EXPECT_EQ(s["board"]["rows"], 7);
        EXPECT_EQ(s["board"]["cols"], 14);
        // Every type in pairs, up to 40 types, the three prop tiles among them.
        std::map<int, int> count;
        for (auto& row : s["board"]["cells"])
            for (auto& v : row) ++count[v.get<int>()];
        EXPECT_EQ(count.count(0), 0u);
        EXPECT_LE(count.size(), 40u);
        for (auto [type, n] : count) EXPECT_EQ(n % 2, 0) << "type " << type;
        for (int prop : {38, 39, 40}) EXPECT_GE(count[prop], 4) << "type " << prop;
        if (board == 40) shot(*g, "endless-board-40");
        quit(*g);
    }
}

}  // namespace
