/*
 * Plays classic level 1 in a separate game process driven by script text and compares two JSON
 * snapshots of its state. A table of cases supplies the situations: each setup brings the round to
 * a critical moment, stores one snapshot and returns the taps still to be made. The shared loop at
 * the end sends those taps, takes the second snapshot and passes both to the case's check. Taps
 * are built from an earlier snapshot, so they can aim at something that a window has since
 * covered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ScriptTest.h"

namespace {

using nlohmann::json;
using testsupport::Game;

class RoundIntegrityScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-round-integrity"; }

    // Classic level 1 behind its prepare window.
    json toPrepare(Game& g) {
        return step(g, "wait 1\ntapname AdventureButton\nwait 1.5\ntaplevel 1\nwait 1.8\n");
    }
    // Level 1 in play with one pair left; the snapshot after.
    json toLastPair(Game& g) {
        toPrepare(g);
        step(g, "tapname PlayBtn\nwait 0.8\n");
        // Leaves two tiles, so a single further match wins the level.
        bot(g, 2);
        return step(g, "");
    }
    // Frame by frame until `window` is the top one (at most `limit` frames).
    json untilWindow(Game& g, const std::string& window, int limit) {
        // The empty script advances nothing, so a window that is already on top is found before
        // any frame is spent.
        json s = step(g, "");
        // Steps one frame at a time so that the returned snapshot is from the first frame with the
        // window on top, while it may still be opening.
        for (int i = 0; i < limit && !(s["windows"].is_array() && !s["windows"].empty() && s["windows"].back() == window); ++i)
            s = step(g, "frames 1\n");
        EXPECT_EQ(s["windows"].back(), window);
        return s;
    }
    // The tap on a control where it was last seen taking inpu
    static std::string tapAt(const json& s, const std::string& field) {
        // Snapshot positions can be fractional and are rounded to whole points: [664.6, 448.2]
        // becomes "tap 665 448".
        const json& p = s["buttons"][field];
        if (!p.is_array()) {
            ADD_FAILURE() << field << " not shown: " << s["buttons"].dump();
            return "";
        }
        return "tap " + std::to_string(std::lround(p[0].get<double>())) + " " +
               std::to_string(std::lround(p[1].get<double>())) + "\n";
    }
    static std::string tapCells(const json& board) {
        auto p = testsupport::findPair(testsupport::cellsOf(board));
        if (!p) {
            ADD_FAILURE() << "no pair on " << board.dump();
            return "";
        }
        // Cells count from 0 in the snapshot but from 1 in the script, so the pair (0,2) and (3,2)
        // becomes "tapcell 1 3" and "tapcell 4 3".
        auto cell = [](testsupport::Cell c) {
            return "tapcell " + std::to_string(c.first + 1) + " " + std::to_string(c.second + 1) + "\n";
        };
        return cell(p->first) + cell(p->second);
    }
};

// Taps that reach a round which is paused, opening a window, or already
// over, and what the round must look like after them: nothing of it moves.
TEST_F(RoundIntegrityScriptTest, InputBeneathAnOpeningWindowOrOnAnEndedRoundChangesNothing) {
    struct Case {
        const char* name;
        // Brings the round to the moment of the taps; returns the taps.
        std::function<std::string(Game&, json& before)> setUp;
        std::function<void(const json& before, const json& after)> check;
    };
    const Case cases[] = {
        {"the last pair tapped just after the round was lost",
         [this](Game& g, json& before) {
             json s = toLastPair(g);
             const json& b = s["board"];
             // Whole seconds still on the clock: a limit of 100 with 12 used gives "wait 88". The
             // frame steps that follow absorb the remainder up to the loss.
             const int left = b["timeLimit"].get<int>() - b["timeUsed"].get<int>();
             step(g, "wait " + std::to_string(left) + "\n");
             before = untilWindow(g, "GameLostWin", 240);
             // The pair comes from the snapshot taken before time ran out; matching it now would
             // clear the board of a lost round.
             return tapCells(s["board"]);
         },
         [](const json& before, const json& after) {
             EXPECT_EQ(after["windows"], json::array({"GameLostWin"}));
             EXPECT_EQ(testsupport::tilesLeft(after["board"]), 2);
             EXPECT_EQ(after["board"]["pairScore"], before["board"]["pairScore"]);
             // A win would have unlocked level 2 and saved a score, so both are checked along with
             // the tiles.
             EXPECT_EQ(after["unlockLevel"], 1);
             EXPECT_FALSE(after["prefs"].contains("levelScoreString")) << after["prefs"].dump();
         }},
        {"the pause button tapped as the win window opens",
         [this](Game& g, json& before) {
             json s = toLastPair(g);
             // Read while the round is still in play, because the tap must land on the button's
             // place after the win window has covered it.
             const std::string pause = tapAt(s, "PausedBtn");
             step(g, tapCells(s["board"]));
             before = untilWindow(g, "LevelWin", 10);
             return pause + "wait 1\n";
         },
         [](const json& before, const json& after) {
             EXPECT_EQ(after["windows"], json::array({"LevelWin"}));
             // The won board is itself paused, so this flag can't reveal a stray pause; the window
             // list above does.
             EXPECT_EQ(after["board"]["paused"], true);
             EXPECT_EQ(after["score"], before["score"]);
         }},
        {"the bomb tapped just after the round was lost",
         [this](Game& g, json& before) {
             json s = toPrepare(g);
             s = step(g, "tapname PlayBtn\nwait 0.8\n");
             const std::string bomb = tapAt(s, "BombBtn");
             // Waits the full limit although some of it is already used; overshooting is harmless,
             // as the lost window stays on top until it is looked for.
             step(g, "wait " + std::to_string(s["board"]["timeLimit"].get<int>()) + "\n");
             before = untilWindow(g, "GameLostWin", 240);
             return bomb;
         },
         [](const json& before, const json& after) {
             EXPECT_EQ(after["props"]["bomb"], 1);
             EXPECT_EQ(testsupport::tilesLeft(after["board"]), testsupport::tilesLeft(before["board"]));
             EXPECT_EQ(after["board"]["pairScore"], 0);
         }},
        {"a tile and the bomb tapped while the prepare window grows in",
         [this](Game& g, json& before) {
             // Stops right after the level tap, unlike toPrepare, whose extra 1.8 seconds would
             // let the window finish growing.
             step(g, "wait 1\ntapname AdventureButton\nwait 1.5\ntaplevel 1\n");
             before = untilWindow(g, "PrepareUI", 120);
             return tapCells(before["board"]) + "tap 665 448\n";
         },
         [](const json& before, const json& after) {
             EXPECT_EQ(after["windows"], before["windows"]);
             EXPECT_EQ(after["props"]["bomb"], 1);
             EXPECT_EQ(after["board"]["cells"], before["board"]["cells"]);
             EXPECT_EQ(after["board"]["pairScore"], 0);
             EXPECT_EQ(after["board"]["timeUsed"], 0);
             EXPECT_EQ(after["board"]["selected"], json::array());
         }},
        {"a tile tapped in the frame after the pause button",
         [this](Game& g, json& before) {
             toPrepare(g);
             step(g, "tapname PlayBtn\nwait 0.8\n");
             // No wait follows the pause tap, so the tile tap arrives before the pause window has
             // had time to open.
             before = step(g, "tapname PausedBtn\n");
             return std::string("tapcell 1 1\n");
         },
         [](const json&, const json& after) {
             EXPECT_EQ(after["windows"].back(), "PausedWin");
             EXPECT_EQ(after["board"]["paused"], true);
             EXPECT_EQ(after["board"]["selected"], json::array());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own process, so a round lost or won in one can't affect the next.
        auto g = launch();
        json before;
        const std::string taps = c.setUp(*g, before);
        ASSERT_FALSE(taps.empty());
        // Taps and frames go in one script, leaving no gap before the taps; the three frames let
        // their effects reach the snapshot.
        const json after = step(*g, taps + "frames 3\n");
        ASSERT_TRUE(after["board"].is_object()) << after.dump();
        c.check(before, after);
        g->send("quit\n");
        EXPECT_EQ(g->exitCode(), 0) << g->err();
    }
}

}  // namespace
