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

// Scenario scripts through the real executable: a fixture that launches the
// game on a pipe in a temporary data folder, sends commands and reads the
// snapshot after them, and a bot that plays the shown round from the
// "board" snapshot with a link search of its own.
namespace testsupport {

using nlohmann::json;

// Whether two cells of the "board" snapshot join with at most two turns
// through empty cells, the ring outside the tiles included: the bot's own
// link search, independent of the game's.
inline bool linkable(const std::vector<std::vector<int>>& g, std::pair<int, int> a, std::pair<int, int> b) {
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

inline std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> findPair(const json& board) {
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

inline int tilesLeft(const json& board) {
    int n = 0;
    for (auto& row : board["cells"])
        for (auto& v : row) n += v.get<int>() != 0;
    return n;
}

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

}  // namespace testsupport
