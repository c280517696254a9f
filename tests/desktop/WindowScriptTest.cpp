#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ClosedPorts.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::quoted;

std::string closedPorts() {
    std::string out;
    for (auto& a : testsupport::ClosedPorts::get().gameArgs()) out += testsupport::quoted(fs::path(a)) + " ";
    return out;
}

// The real game in a real (virtual) X display, so the window manager side
// of SDL runs: sizes, positions and the preference store between runs.
class WindowScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::haveTool("xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    }
    nlohmann::json run(const std::string& script, const std::string& extra = {}) {
        const fs::path d = dir.path();
        { std::ofstream(d / "script.txt") << script << "state state.json\n"; }
        const int rc = testsupport::shell(
            // The display libraries keep caches to the end (a sanitizer build
            // calls them leaks); the game's own leaks are checked headless.
            "cd " + quoted(d) + " && xvfb-run -a -s '-screen 0 1600x1000x24' env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
            "ASAN_OPTIONS=detect_leaks=0 " +
            quoted(DUOLINK_BINARY) + " --data-dir data --script - " + closedPorts() + " " + extra + " < script.txt > out.txt 2> err.txt");
        EXPECT_EQ(rc, 0) << testsupport::readFile(d / "err.txt");
        return nlohmann::json::parse(testsupport::readFile(d / "state.json"), nullptr, false);
    }
    TempDir dir;
};

TEST_F(WindowScriptTest, SizeAndPlaceAreRememberedAcrossARestart) {
    const auto first = run("wait 0.3\nresize 1000 620\nwait 0.3\n");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["window"]["width"], 1000);
    EXPECT_EQ(first["window"]["height"], 620);
    const auto second = run("wait 0.3\n");
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["window"]["width"], 1000);
    EXPECT_EQ(second["window"]["height"], 620);
    EXPECT_EQ(second["window"]["x"], first["window"]["x"]);
    EXPECT_EQ(second["window"]["y"], first["window"]["y"]);
    EXPECT_EQ(second["prefs"]["window.width"], 1000);
    EXPECT_EQ(second["prefs"]["window.fullscreen"], 0);
    // The picture fills the new size: the drawable follows the window.
    EXPECT_EQ(second["window"]["drawableWidth"], 1000);
}

// On a bare X server (no window manager to ask) fullscreen covers the
// display and comes back to the window as it was; the size kept for the
// next start is never the fullscreen one, nor larger than the display.
TEST_F(WindowScriptTest, FullscreenWithoutAWindowManagerCoversTheDisplayAndComesBack) {
    const auto on = run("wait 0.3\nresize 1000 620\nwait 0.2\nfullscreen\nwait 0.3\nstate on.json\n"
                        "fullscreen\nwait 0.3\n");
    ASSERT_FALSE(on.is_discarded());
    const auto full = nlohmann::json::parse(testsupport::readFile(fs::path(dir.path()) / "on.json"), nullptr, false);
    ASSERT_FALSE(full.is_discarded());
    EXPECT_EQ(full["window"]["fullscreen"], true);
    EXPECT_EQ(full["window"]["width"], 1600);
    EXPECT_EQ(full["window"]["height"], 1000);
    EXPECT_EQ(full["window"]["drawableWidth"], 1600) << "the picture fills the display";
    EXPECT_EQ(on["window"]["fullscreen"], false);
    EXPECT_EQ(on["window"]["width"], 1000);
    EXPECT_EQ(on["window"]["height"], 620);
    EXPECT_EQ(on["prefs"]["window.width"], 1000);

    // Left in fullscreen, the next start opens in fullscreen, and leaving
    // it gives the window back.
    run("wait 0.3\nfullscreen\nwait 0.3\n");
    const auto again = run("wait 0.3\nstate again.json\nfullscreen\nwait 0.3\n");
    const auto started =
        nlohmann::json::parse(testsupport::readFile(fs::path(dir.path()) / "again.json"), nullptr, false);
    EXPECT_EQ(started["window"]["fullscreen"], true);
    EXPECT_EQ(started["window"]["width"], 1600);
    EXPECT_EQ(again["window"]["width"], 1000);
    EXPECT_EQ(again["window"]["height"], 620);
}

TEST_F(WindowScriptTest, TheWindowKeepsAReadableMinimumAndAnExplicitSizeWins) {
    const auto small = run("wait 0.3\nresize 200 100\nwait 0.3\n");
    ASSERT_FALSE(small.is_discarded());
    EXPECT_GE(small["window"]["width"].get<int>(), 640);
    EXPECT_GE(small["window"]["height"].get<int>(), 384);
    const auto sized = run("wait 0.3\n", "--size 900x540");
    ASSERT_FALSE(sized.is_discarded());
    EXPECT_EQ(sized["window"]["width"], 900);
    EXPECT_EQ(sized["window"]["height"], 540);
}

TEST_F(WindowScriptTest, HeadlessRunsNeitherReadNorWriteTheWindowKeys) {
    run("wait 0.3\nresize 1000 620\nwait 0.3\n");
    const fs::path d = dir.path();
    { std::ofstream(d / "h.txt") << "wait 0.3\nstate h.json\n"; }
    ASSERT_EQ(testsupport::shell("cd " + quoted(d) + " && " + quoted(DUOLINK_BINARY) +
                                 " --headless --data-dir data --script - " + closedPorts() + " < h.txt > /dev/null 2>&1"),
              0);
    const auto h = nlohmann::json::parse(testsupport::readFile(d / "h.json"));
    EXPECT_EQ(h["window"]["width"], 800);
    EXPECT_EQ(h["window"]["height"], 480);
}

// Every frame of a scripted run in a real window is drawn on the software
// renderer: through the map, the prepare window, a round and the pause
// window the game keeps running and ends as the script says.
TEST_F(WindowScriptTest, ARoundIsDrawnFrameByFrameThroughItsWindows) {
    const auto s = run("wait 1.5\ntapname AdventureButton\nwait 1.5\ntaplevel 1\nwait 1.8\ntapname PlayBtn\n"
                       "wait 2\ntapname PausedBtn\nwait 1\n",
                       "--size 1200x720");
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["page"], "MainPage");
    EXPECT_EQ(s["windows"], nlohmann::json::array({"PausedWin"}));
}

}  // namespace
