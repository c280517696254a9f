/*
 * Plays classic mode from outside by sending text commands to a launched game and checking the
 * JSON state that comes back after each step. A step's commands run in order, and its waits give
 * windows and pages time to change before the state is read. State carries on from step to step,
 * so each block of checks depends on the taps before it. Saved progress also outlives the process,
 * which the first test uses by launching twice.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ScriptTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Game;

// The controls by their field names, as a script names them.
constexpr const char* kPlay = "tapname PlayBtn\n";
// Every command ends in a newline, so these can be joined with waits and further taps into one
// script.
constexpr const char* kNext = "tapname NextBtn\n";
constexpr const char* kAgain = "tapname AgainBtn\n";
constexpr const char* kPause = "tapname PausedBtn\n";
constexpr const char* kRestart = "tapname ReStartBtn\n";
constexpr const char* kMenu = "tapname MenuBtn\n";
constexpr const char* kClassic = "tapname AdventureButton\n";

class ClassicScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-classic-script"; }
};

// Menu, map, level 1 won by the bot, on to level 2, paused and restarted,
// paused and back to the menu; a second launch finds level 2 unlocked and
// level 1's best score on its button.
TEST_F(ClassicScriptTest, MapLevelWinNextPauseRestartMenuAndProgressAfterRestart) {
    auto g = launch();
    ASSERT_TRUE(g->started());
    json s = step(*g, "wait 1\n");
    EXPECT_EQ(s["page"], "MenuPage");
    EXPECT_TRUE(s["map"].is_null());
    EXPECT_TRUE(s["level"].is_null());

    // The first piece is made a std::string because two plain character pointers cannot be added
    // with +.
    s = step(*g, std::string(kClassic) + "wait 1.5\n");
    ASSERT_TRUE(s["map"].is_object()) << s.dump();
    EXPECT_EQ(s["page"], "LevelPage");
    EXPECT_EQ(s["map"]["mapId"], 0);
    EXPECT_EQ(s["map"]["startId"], 1);
    EXPECT_EQ(s["map"]["endId"], 15);
    EXPECT_EQ(s["map"]["marker"], 1);
    EXPECT_EQ(s["map"]["walking"], false);
    // The page covers levels 1 to 15 and only level 1 is open at first, which leaves 14 locked.
    EXPECT_EQ(s["map"]["locked"].size(), 14u);
    EXPECT_EQ(s["mode"], "NORMAL");
    shot(*g, "script-map");

    s = step(*g, "taplevel 1\nwait 1.8\n");
    EXPECT_TRUE(s["map"].is_null());
    EXPECT_EQ(s["page"], "MainPage");
    EXPECT_EQ(s["windows"], json::array({"PrepareUI"}));
    EXPECT_EQ(s["level"], 1);
    ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
    EXPECT_EQ(s["prepare"]["level"], 1);
    // The clock is a pair of minutes and seconds: 3 and 0 here match the board's timeLimit of 180
    // once play starts.
    EXPECT_EQ(s["prepare"]["clock"], json::array({3, 0}));
    EXPECT_EQ(s["prepare"]["props"], json({{"find", 1}, {"bomb", 1}, {"riffle", 1}}));
    EXPECT_EQ(s["props"], json({{"find", 1}, {"bomb", 1}, {"riffle", 1}}));
    // The board already exists behind the prepare window but stays paused until play is tapped.
    EXPECT_EQ(s["board"]["paused"], true);
    shot(*g, "script-prepare");

    s = step(*g, std::string(kPlay) + "wait 0.8\n");
    EXPECT_TRUE(s["prepare"].is_null());
    EXPECT_EQ(s["board"]["paused"], false);
    EXPECT_EQ(s["board"]["timeLimit"], 180);

    EXPECT_GT(bot(*g), 0);
    s = step(*g, "wait 1\n");
    EXPECT_TRUE(s["board"]["paused"]);
    EXPECT_GT(s["score"].get<int>(), 0);
    // This is the first win, so its score is also the best score.
    EXPECT_EQ(s["highScore"], s["score"]);
    EXPECT_EQ(s["unlockLevel"], 2);
    EXPECT_EQ(s["windows"], json::array({"LevelWin"}));
    // Kept to compare with the score the map shows after the second launch.
    const int won = s["score"];
    shot(*g, "script-win");

    s = step(*g, std::string(kNext) + "wait 1\n");
    EXPECT_EQ(s["level"], 2);
    ASSERT_TRUE(s["prepare"].is_object());
    EXPECT_EQ(s["prepare"]["level"], 2);
    EXPECT_EQ(s["score"], 0);

    s = step(*g, std::string(kPlay) + "wait 2.2\n" + kPause + "wait 0.8\n");
    EXPECT_EQ(s["board"]["paused"], true);
    EXPECT_EQ(s["windows"], json::array({"PausedWin"}));
    // A couple of seconds off the limit of three minutes.
    EXPECT_EQ(s["clock"][0], 2);
    // About 2.2 seconds pass between play and pause, leaving roughly 2:57; a floor of 55 tolerates
    // a few seconds more.
    EXPECT_GE(s["clock"][1].get<int>(), 55);
    shot(*g, "script-pause");
    s = step(*g, std::string(kRestart) + "wait 1.2\n");
    ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
    EXPECT_EQ(s["level"], 2);
    EXPECT_EQ(s["clock"], json::array({0, 0}));

    s = step(*g, std::string(kPlay) + "wait 0.8\n" + kPause + "wait 0.8\n" + kMenu + "wait 1.5\n");
    EXPECT_EQ(s["page"], "MenuPage") << s.dump();
    EXPECT_TRUE(s["level"].is_null());
    EXPECT_TRUE(s["map"].is_null());
    EXPECT_TRUE(s["board"].is_null());
    EXPECT_EQ(s["windows"], json::array());
    // The first game has to be gone before the second launch reads the progress it saved.
    g->send("quit\n");
    EXPECT_EQ(g->exitCode(), 0) << g->err();

    auto again = launch();
    s = step(*again, std::string("wait 1\n") + kClassic + "wait 1.5\n");
    ASSERT_TRUE(s["map"].is_object()) << s.dump();
    EXPECT_EQ(s["map"]["marker"], 2);
    // Levels 1 and 2 are now open, so 15 - 2 = 13 remain locked.
    EXPECT_EQ(s["map"]["locked"].size(), 13u);
    EXPECT_EQ(s["map"]["scores"]["1"], won);
    shot(*again, "script-map-after-restart");
    again->send("quit\n");
    EXPECT_EQ(again->exitCode(), 0) << again->err();
}

// A round left to run out: the lose window, then "again" deals the level
// anew behind a fresh prepare window.
TEST_F(ClassicScriptTest, RoundLostOnTimeThenAgain) {
    auto g = launch();
    // Waiting 190 seconds outlasts the 180 second limit with ten to spare for the lose window to
    // open.
    json s = step(*g, std::string("wait 1\n") + kClassic + "wait 1.5\ntaplevel 1\nwait 1.8\n" + kPlay + "wait 190\n");
    EXPECT_EQ(s["board"]["paused"], true);
    EXPECT_EQ(s["clock"], json::array({0, 0}));
    EXPECT_EQ(s["unlockLevel"], 1);
    EXPECT_EQ(s["windows"], json::array({"GameLostWin"}));
    shot(*g, "script-lost");
    s = step(*g, std::string(kAgain) + "wait 1.2\n");
    ASSERT_TRUE(s["prepare"].is_object()) << s.dump();
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["board"]["paused"], true);
    // Zero time used shows a new round, not the lost one resumed.
    EXPECT_EQ(s["board"]["timeUsed"], 0);
    g->send("quit\n");
    EXPECT_EQ(g->exitCode(), 0) << g->err();
}

}  // namespace

namespace {

// taplevel refuses a locked level and one the shown map page does not
// hold, as a failing line: its number on standard error and exit code 2.
TEST_F(ClassicScriptTest, TapLevelRefusesLockedAndUnshownLevels) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Level 2 is on the first page but locked, level 20 lies past that page's last level, 15, and
    // x is not a number.
    for (const Case c : {Case{"taplevel 2", "level 2 is locked"},
                         Case{"taplevel 20", "level 20 is not on the shown map page"},
                         Case{"taplevel x", "usage: taplevel N"}}) {
        // Each case needs its own launch because a failing line ends the game.
        auto g = launch();
        g->send(std::string("wait 1\n") + kClassic + "wait 1.5\n" + c.line + "\n");
        EXPECT_EQ(g->exitCode(), 2) << c.line;
        EXPECT_NE(g->err().find(":4:"), std::string::npos) << c.line << ": " << g->err();
        EXPECT_NE(g->err().find(c.says), std::string::npos) << c.line << ": " << g->err();
    }
}

}  // namespace
