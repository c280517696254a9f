#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"
#include "support/PairBot.h"

// Scenario scripts through the real executable: a fixture that launches the
// game on a pipe in a temporary data folder, sends commands and reads the
// snapshot after them, and a bot that plays the shown round from the
// "board" snapshot with the pair search of PairBot.h.
namespace testsupport {

using nlohmann::json;

class ScriptTest : public ::testing::Test {
protected:
    // Names the test's temporary folder.
    virtual std::string prefix() const { return "duolink-script"; }
    void SetUp() override {
        dir = fs::temp_directory_path() / (prefix() + "-" + std::to_string(getpid()) + "-" +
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
    // pairs until `leave` tiles are left; the number of pairs taken.
    int bot(Game& g, int leave = 0) {
        int pairs = 0;
        json s = step(g, "");
        while (s["board"].is_object() && tilesLeft(s["board"]) > leave) {
            auto p = findPair(cellsOf(s["board"]));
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

}  // namespace testsupport
