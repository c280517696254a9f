#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/GameProcess.h"
#include "support/PairBot.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Cell;
using testsupport::Game;

// The real game driven by key presses only, as a player at a keyboard.
class KeyboardScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("duolink-keys-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
        shots = env ? fs::path(env) : dir;
        game = std::make_unique<Game>(std::vector<std::string>{"--headless", "--size", "1200x720", "--data-dir",
                                                               (dir / "data").string(), "--script", "-"},
                                      dir);
        ASSERT_TRUE(game->started());
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(dir);
    }
    json step(const std::string& cmds) {
        // Appended rather than "s" + ...: GCC 12's restrict check misreads
        // the literal-plus-temporary form in optimised builds.
        std::string name = "s";
        name += std::to_string(++n);
        name += ".json";
        fs::path f = dir / name;
        game->send(cmds + "state " + f.string() + "\n");
        if (!testsupport::appears(*game, f)) {
            ADD_FAILURE() << "no state after: " << cmds << "\n" << game->err();
            return json::object();
        }
        return json::parse(testsupport::slurp(f));
    }
    static std::string keys(const std::vector<std::string>& names) {
        std::string s;
        for (auto& k : names) s += "key " + k + "\n";
        return s;
    }
    // Menu -> map -> level 1's prepare window -> the round, with Return.
    json intoRound() {
        json s = step("wait 2\nkey Return\nwait 2\n");
        EXPECT_EQ(s["page"], "LevelPage");
        s = step("key Return\nwait 2\n");
        EXPECT_EQ(s["windows"], json::array({"PrepareUI"}));
        s = step("key Return\nwait 3\n");
        EXPECT_EQ(s["page"], "MainPage");
        EXPECT_EQ(s["windows"], json::array());
        EXPECT_EQ(s["board"]["paused"], false);
        return s;
    }
    // Moves the cursor onto a tile (cells from 0) with arrows; the snapshot.
    json cursorTo(const json& board, Cell to) {
        json s = step("");
        const Cell at{s["cursor"][0].get<int>() - 1, s["cursor"][1].get<int>() - 1};
        const auto path = testsupport::arrowsBetween(testsupport::cellsOf(board), at, to);
        s = step(keys(path));
        EXPECT_EQ(s["cursor"], json::array({to.first + 1, to.second + 1})) << "from " << at.first << "," << at.second;
        return s;
    }
    // Picks a pair with the cursor and Return; true when it went.
    bool takePair(const json& board, Cell a, Cell b) {
        const int before = testsupport::tilesLeft(board);
        cursorTo(board, a);
        step("key Return\nframes 2\n");
        cursorTo(board, b);
        json s = step("key Return\nframes 32\n");
        return !s["board"].is_object() || testsupport::tilesLeft(s["board"]) == before - 2;
    }

    fs::path dir, shots;
    std::unique_ptr<Game> game;
    int n = 0;
};

TEST_F(KeyboardScriptTest, AWholeClassicRoundIsWonWithKeysOnly) {
    json s = intoRound();
    // The first arrow shows the cursor on the top-left tile.
    s = step("key Right\n");
    ASSERT_TRUE(s["cursor"].is_array());
    game->send("screenshot " + (shots / "keyboard-cursor.png").string() + "\n");
    // H shows a pair (the hint's cells come up selected); take that one.
    ASSERT_TRUE(s["buttons"].contains("FindBtn"));
    s = step("key H\nframes 2\n");
    ASSERT_EQ(s["board"]["selected"].size(), 2u);
    const Cell a{s["board"]["selected"][0][0].get<int>() - 1, s["board"]["selected"][0][1].get<int>() - 1};
    const Cell b{s["board"]["selected"][1][0].get<int>() - 1, s["board"]["selected"][1][1].get<int>() - 1};
    ASSERT_TRUE(takePair(s["board"], a, b));
    // Then pair after pair with the arrows and Return.
    s = step("");
    int guard = 200;
    while (s["board"].is_object() && testsupport::tilesLeft(s["board"]) > 0 && --guard > 0) {
        auto p = testsupport::findPair(testsupport::cellsOf(s["board"]));
        ASSERT_TRUE(p) << "no pair left to take";
        ASSERT_TRUE(takePair(s["board"], p->first, p->second)) << "a linkable pair was not removed";
        s = step("");
    }
    s = step("wait 3\n");
    EXPECT_EQ(s["windows"], json::array({"LevelWin"}));
    EXPECT_GE(s["unlockLevel"].get<int>(), 2);
}

TEST_F(KeyboardScriptTest, PPausesAndResumesAndTheClockStopsMeanwhile) {
    intoRound();
    json s = step("key P\nwait 0.5\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    EXPECT_EQ(s["board"]["paused"], true);
    const int used = s["board"]["timeUsed"];
    s = step("wait 3\n");
    EXPECT_EQ(s["board"]["timeUsed"], used);
    // The window's default button has the focus; a focused button on show.
    s = step("key Tab\nkey Tab\n");
    EXPECT_EQ(s["focus"], "ReStartBtn");
    // Round the three buttons and back.
    s = step("key Tab\nkey Tab\n");
    EXPECT_EQ(s["focus"], "ResumeBtn");
    game->send("screenshot " + (shots / "keyboard-focus.png").string() + "\n");
    s = step("key P\nwait 1\n");
    EXPECT_EQ(s["windows"], json::array());
    EXPECT_EQ(s["board"]["paused"], false);
    s = step("wait 3\n");
    EXPECT_GT(s["board"]["timeUsed"].get<int>(), used);
    // Escape pauses too, and resumes.
    s = step("key Escape\nwait 0.5\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    s = step("key Escape\nwait 1\n");
    EXPECT_EQ(s["windows"], json::array());
}

TEST_F(KeyboardScriptTest, EscapeGoesBackFromPrepareToMapToMenuAndQuitsThere) {
    json s = step("wait 2\nkey Return\nwait 2\nkey Return\nwait 2\n");
    ASSERT_EQ(s["windows"], json::array({"PrepareUI"}));
    s = step("key Escape\nwait 2\n");
    EXPECT_EQ(s["page"], "LevelPage");
    EXPECT_EQ(s["windows"], json::array());
    // The prepare window's close button does the same for the mouse.
    s = step("key Return\nwait 2\n");
    ASSERT_EQ(s["windows"], json::array({"PrepareUI"}));
    s = step("tapname CloseBtn\nwait 2\n");
    EXPECT_EQ(s["page"], "LevelPage");
    EXPECT_EQ(s["windows"], json::array());
    // Arrows move the focus over the map's buttons.
    s = step("key Right\n");
    EXPECT_EQ(s["focus"], "level 1");
    s = step("key Escape\nwait 2\n");
    EXPECT_EQ(s["page"], "MenuPage");
    s = step("key Down\nkey Right\n");
    EXPECT_EQ(s["focus"], "ArcadeButton");
    // Escape on the menu ends the game by itself, the script still open.
    game->send("key Escape\nwait 5\n");
    for (int i = 0; i < 100 && game->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(game->running());
    EXPECT_EQ(game->exitCode(), 0) << game->err();
}

// Desktop rule: leaving the window in a running round pauses it.
TEST_F(KeyboardScriptTest, FocusLostPausesTheRoundAndFocusGainedLeavesThePauseWindowOpen) {
    intoRound();
    json s = step("focus lost\nframes 2\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    EXPECT_EQ(s["board"]["paused"], true);
    const int used = s["board"]["timeUsed"];
    s = step("wait 3\nfocus gained\nwait 2\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    EXPECT_EQ(s["board"]["timeUsed"], used);
    s = step("key Return\nwait 1\n");  // the focused Resume
    EXPECT_EQ(s["windows"], json::array());
    EXPECT_EQ(s["board"]["paused"], false);
    // Away again while paused or between rounds: nothing more opens.
    s = step("key P\nwait 0.5\nfocus lost\nframes 2\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
}

}  // namespace

namespace {

// F1 opens the help page from the pages outside a round; it tells this
// game's rules, and Escape leads back to the page it was opened from.
TEST_F(KeyboardScriptTest, F1OpensHelpOutsideARoundOnly) {
    json s = step("wait 2\nkey F1\nwait 2\n");
    EXPECT_EQ(s["page"], "HelpPage");
    game->send("screenshot " + (shots / "keyboard-help.png").string() + "\n");
    s = step("key Escape\nwait 2\n");
    EXPECT_EQ(s["page"], "MenuPage");
    s = step("key Return\nwait 2\nkey F1\nwait 2\n");
    EXPECT_EQ(s["page"], "HelpPage");  // from the map too
    s = step("key Escape\nwait 2\n");
    EXPECT_EQ(s["page"], "LevelPage") << "back on the map, not the menu";
    s = step("key Escape\nwait 2\n");
    EXPECT_EQ(s["page"], "MenuPage");
    s = intoRound();
    s = step("key F1\nwait 2\n");
    EXPECT_EQ(s["page"], "MainPage");
    EXPECT_EQ(s["board"]["paused"], false);
}

// The endless mode plays with the keys as well, and pauses when away.
TEST_F(KeyboardScriptTest, EndlessRoundByKeysPausesWhenAway) {
    json s = step("wait 2\nkey Right\nkey Right\nkey Return\nwait 2\n");
    ASSERT_EQ(s["page"], "EndlessLevelPage");
    s = step("key Return\nwait 2\nkey Return\nwait 3\n");  // continue, then Play
    ASSERT_EQ(s["page"], "EndlessMain");
    ASSERT_EQ(s["board"]["paused"], false);
    s = step("key Down\nfocus lost\nframes 2\n");
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    EXPECT_TRUE(s["cursor"].is_null());  // not drawn under the window
    const int used = s["board"]["timeUsed"];
    s = step("wait 2\nfocus gained\nkey P\nwait 2\n");
    EXPECT_EQ(s["windows"], json::array());
    EXPECT_GT(s["board"]["timeUsed"].get<int>(), used);
    EXPECT_TRUE(s["cursor"].is_array());
}

}  // namespace
