#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Game;

// The controls by their field names, as a script names them.
constexpr const char* kPlay = "tapname PlayBtn\n";
constexpr const char* kNext = "tapname NextBtn\n";
constexpr const char* kAgain = "tapname AgainBtn\n";
constexpr const char* kPause = "tapname PausedBtn\n";
constexpr const char* kRestart = "tapname ReStartBtn\n";
constexpr const char* kMenu = "tapname MenuBtn\n";
constexpr const char* kClassic = "tapname AdventureButton\n";

// Whether two cells of the "board" snapshot join with at most two turns
// through empty cells, the ring outside the tiles included: the bot's own
// link search, independent of the game's.
bool linkable(const std::vector<std::vector<int>>& g, std::pair<int, int> a, std::pair<int, int> b) {
    const int rows = int(g.size()), cols = int(g[0].size());
    auto empty = [&](int r, int c) { return g[std::size_t(r)][std::size_t(c)] == 0; };
    // Padded grid: (r, c) of the snapshot is (r + 1, c + 1) here, the ring
    // is row/col 0 and rows + 1 / cols + 1.
    auto free = [&](int r, int c) {
        if (r < 0 || c < 0 || r > rows + 1 || c > cols + 1) return false;
        if (r == 0 || c == 0 || r == rows + 1 || c == cols + 1) return true;
        return empty(r - 1, c - 1);
    };
    const int ar = a.first + 1, ac = a.second + 1, br = b.first + 1, bc = b.second + 1;
    auto clearLine = [&](int r1, int c1, int r2, int c2) {
        if (r1 == r2) {
            for (int c = std::min(c1, c2) + 1; c < std::max(c1, c2); ++c)
                if (!free(r1, c)) return false;
            return true;
        }
        if (c1 == c2) {
            for (int r = std::min(r1, r2) + 1; r < std::max(r1, r2); ++r)
                if (!free(r, c1)) return false;
            return true;
        }
        return false;
    };
    if ((ar == br || ac == bc) && clearLine(ar, ac, br, bc)) return true;
    // One turn.
    for (auto [r, c] : {std::pair{ar, bc}, std::pair{br, ac}})
        if (free(r, c) && clearLine(ar, ac, r, c) && clearLine(r, c, br, bc)) return true;
    // Two turns, through a row or a column both tiles can reach.
    for (int r = 0; r <= rows + 1; ++r)
        if (r != ar && r != br && free(r, ac) && free(r, bc) && clearLine(ar, ac, r, ac) &&
            clearLine(r, ac, r, bc) && clearLine(r, bc, br, bc))
            return true;
    for (int c = 0; c <= cols + 1; ++c)
        if (c != ac && c != bc && free(ar, c) && free(br, c) && clearLine(ar, ac, ar, c) &&
            clearLine(ar, c, br, c) && clearLine(br, c, br, bc))
            return true;
    return false;
}

std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> findPair(const json& board) {
    std::vector<std::vector<int>> g = board["cells"].get<std::vector<std::vector<int>>>();
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < int(g.size()); ++r)
        for (int c = 0; c < int(g[r].size()); ++c)
            if (g[r][c]) cells.emplace_back(r, c);
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            if (g[cells[i].first][cells[i].second] == g[cells[j].first][cells[j].second] &&
                linkable(g, cells[i], cells[j]))
                return std::pair{cells[i], cells[j]};
    return std::nullopt;
}

int tilesLeft(const json& board) {
    int n = 0;
    for (auto& row : board["cells"])
        for (auto& v : row) n += v.get<int>() != 0;
    return n;
}

class ClassicScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / (std::string("duolink-classic-script-") + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
        shots = env ? fs::path(env) : dir;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<Game> launch() {
        return std::make_unique<Game>(std::vector<std::string>{"--headless", "--size", "1200x720", "--data-dir",
                                                               (dir / "data").string(), "--script", "-"},
                                      dir);
    }
    // Sends the commands, then a state line, and reads the snapshot.
    json step(Game& g, const std::string& cmds) {
        fs::path f = dir / (std::string("s") + std::to_string(++n) + ".json");
        g.send(cmds + "state " + f.string() + "\n");
        if (!testsupport::appears(g, f)) {
            ADD_FAILURE() << "no state after: " << cmds << "\n" << g.err();
            return json::object();
        }
        return json::parse(testsupport::slurp(f));
    }
    void shot(Game& g, const std::string& name) { g.send("screenshot " + (shots / (name + ".png")).string() + "\n"); }
    // Plays the shown round by reading the board and tapping linkable
    // pairs; the number of pairs taken.
    int bot(Game& g) {
        int pairs = 0;
        json s = step(g, "");
        while (s["board"].is_object() && tilesLeft(s["board"]) > 0) {
            auto p = findPair(s["board"]);
            if (!p) {
                ADD_FAILURE() << "the bot found no pair with " << tilesLeft(s["board"]) << " tiles left";
                break;
            }
            const int before = tilesLeft(s["board"]);
            s = step(g, std::string("tapcell ") + std::to_string(p->first.first + 1) + " " + std::to_string(p->first.second + 1) +
                            "\nframes 2\ntapcell " + std::to_string(p->second.first + 1) + " " +
                            std::to_string(p->second.second + 1) + "\nframes 32\n");
            if (!s["board"].is_object() || tilesLeft(s["board"]) != before - 2) {
                ADD_FAILURE() << "a linkable pair was not removed";
                break;
            }
            ++pairs;
        }
        return pairs;
    }

    fs::path dir, shots;
    int n = 0;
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

    s = step(*g, std::string(kClassic) + "wait 1.5\n");
    ASSERT_TRUE(s["map"].is_object()) << s.dump();
    EXPECT_EQ(s["page"], "LevelPage");
    EXPECT_EQ(s["map"]["mapId"], 0);
    EXPECT_EQ(s["map"]["startId"], 1);
    EXPECT_EQ(s["map"]["endId"], 15);
    EXPECT_EQ(s["map"]["marker"], 1);
    EXPECT_EQ(s["map"]["walking"], false);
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
    EXPECT_EQ(s["prepare"]["clock"], json::array({3, 0}));
    EXPECT_EQ(s["prepare"]["props"], json({{"find", 1}, {"bomb", 1}, {"riffle", 1}}));
    EXPECT_EQ(s["props"], json({{"find", 1}, {"bomb", 1}, {"riffle", 1}}));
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
    EXPECT_EQ(s["highScore"], s["score"]);
    EXPECT_EQ(s["unlockLevel"], 2);
    EXPECT_EQ(s["windows"], json::array({"LevelWin"}));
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
    g->send("quit\n");
    EXPECT_EQ(g->exitCode(), 0) << g->err();

    auto again = launch();
    s = step(*again, std::string("wait 1\n") + kClassic + "wait 1.5\n");
    ASSERT_TRUE(s["map"].is_object()) << s.dump();
    EXPECT_EQ(s["map"]["marker"], 2);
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
    for (const Case c : {Case{"taplevel 2", "level 2 is locked"},
                         Case{"taplevel 20", "level 20 is not on the shown map page"},
                         Case{"taplevel x", "usage: taplevel N"}}) {
        auto g = launch();
        g->send(std::string("wait 1\n") + kClassic + "wait 1.5\n" + c.line + "\n");
        EXPECT_EQ(g->exitCode(), 2) << c.line;
        EXPECT_NE(g->err().find(":4:"), std::string::npos) << c.line << ": " << g->err();
        EXPECT_NE(g->err().find(c.says), std::string::npos) << c.line << ": " << g->err();
    }
}

}  // namespace
