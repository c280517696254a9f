#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/ScriptTest.h"

namespace {

using nlohmann::json;
using testsupport::Game;

// Rules on the start page, in the order its rule button steps through them.
constexpr int kRules = 9;

class FreePlayScriptTest : public testsupport::ScriptTest {
protected:
    std::string prefix() const override { return "duolink-freeplay-script"; }

    json openStart(Game& g) { return step(g, "wait 1\ntapname FreePlayButton\nwait 1.5\n"); }
    json tapPair(Game& g, const std::pair<testsupport::Cell, testsupport::Cell>& p) {
        auto cell = [](testsupport::Cell c) {
            return "tapcell " + std::to_string(c.first + 1) + " " + std::to_string(c.second + 1) + "\n";
        };
        return step(g, cell(p.first) + "frames 2\n" + cell(p.second) + "frames 32\n");
    }
    void quit(Game& g) {
        g.send("quit\n");
        EXPECT_EQ(g.exitCode(), 0) << g.err();
    }

    // Clears the shown free-play round pair by pair; every few pairs it
    // undoes two (by button and by key) and checks the board is the one of
    // two pairs back, then redoes them and checks it is the same again.
    json clearWithUndo(Game& g, json s) {
        // The board at each undo depth; a re-deal of a stuck board is a step too.
        std::map<int, json> at{{0, s["board"]["cells"]}};
        int pairs = 0;
        while (s["board"].is_object() && testsupport::tilesLeft(s["board"]) > 0) {
            auto p = testsupport::findPair(testsupport::cellsOf(s["board"]));
            if (!p) {
                // The page offers the shuffle only when no pair is left.
                EXPECT_EQ(s["freeplay"]["pairs"], 0);
                s = step(g, "tapname ShuffleBtn\nframes 32\n");
                if (!testsupport::findPair(testsupport::cellsOf(s["board"]))) {
                    ADD_FAILURE() << "no pair after a shuffle";
                    break;
                }
                at[s["freeplay"]["undo"].get<int>()] = s["board"]["cells"];
                continue;
            }
            const int before = testsupport::tilesLeft(s["board"]);
            s = tapPair(g, *p);
            if (!s["board"].is_object()) break;
            if (testsupport::tilesLeft(s["board"]) != before - 2) {
                ADD_FAILURE() << "a linkable pair was not removed";
                break;
            }
            const int depth = s["freeplay"]["undo"];
            at[depth] = s["board"]["cells"];
            if (++pairs % 9 == 0 && testsupport::tilesLeft(s["board"]) > 0 && at.count(depth - 2)) {
                const json now = s["board"]["cells"];
                json u = step(g, "tapname UndoBtn\nframes 20\nkey u\nframes 32\n");
                EXPECT_EQ(u["freeplay"]["undo"], depth - 2);
                EXPECT_EQ(u["freeplay"]["redo"], 2);
                EXPECT_EQ(u["board"]["cells"], at[depth - 2]);
                s = step(g, "tapname RedoBtn\nframes 20\ntapname RedoBtn\nframes 32\n");
                EXPECT_EQ(s["freeplay"]["undo"], depth);
                EXPECT_EQ(s["board"]["cells"], now);
            }
        }
        return step(g, "wait 1\n");
    }
};

// Every size with every sliding rule, chosen on the start page and played
// to the clear through the real game; the snapshot names what was chosen
// and the win window comes up with the time.
class FreePlayEverySize : public FreePlayScriptTest, public ::testing::WithParamInterface<int> {};

TEST_P(FreePlayEverySize, ClearsEveryRuleUsingUndoAndRedo) {
    const int size = GetParam();
    const char* sizes[] = {"Small 10 x 6", "Medium 14 x 7", "Large 18 x 8"};
    auto g = launch();
    json s = openStart(*g);
    ASSERT_EQ(s["page"], "FreePlayPage") << s.dump();
    // The start page opens on the medium board; the size button steps on.
    for (int i = 0; i < (size + 2) % 3; ++i) s = step(*g, "tapname SizeBtn\nwait 0.5\n");
    std::string lastRule;
    for (int rule = 0; rule < kRules; ++rule) {
        SCOPED_TRACE(rule);
        if (rule > 0) s = step(*g, "tapname RuleBtn\nwait 0.5\n");
        s = step(*g, "tapname PlayButton\nwait 1.5\n");
        ASSERT_EQ(s["page"], "FreePlayMain") << s.dump();
        ASSERT_TRUE(s["freeplay"].is_object());
        EXPECT_EQ(s["freeplay"]["size"], sizes[size]);
        EXPECT_NE(s["freeplay"]["rule"], lastRule);
        lastRule = s["freeplay"]["rule"];
        EXPECT_EQ(s["freeplay"]["undo"], 0);
        EXPECT_GT(s["freeplay"]["pairs"], 0);
        if (size == 2 && rule == 1) shot(*g, "freeplay-large-up");
        s = clearWithUndo(*g, s);
        EXPECT_TRUE(s["freeplay"]["cleared"]);
        EXPECT_GT(s["freeplay"]["clock"], 0.0);
        ASSERT_TRUE(s["windows"].dump().find("FreePlayWin") != std::string::npos) << s["windows"].dump();
        s = step(*g, "tapname MenuBtn\nwait 1.5\n");
        ASSERT_EQ(s["page"], "FreePlayPage") << s.dump();
    }
    quit(*g);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreePlayEverySize, ::testing::Values(0, 1, 2));

// Today's deal is the same board for two players (two processes, two data
// folders); the first clear of the day is kept, a second one is practice.
TEST_F(FreePlayScriptTest, TodaysDealIsTheSameForEveryoneAndCountsOnce) {
    json boards[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        if (i == 1) {
            std::filesystem::remove_all(dir / "data");
            std::filesystem::create_directories(dir / "data");
        }
        auto g = launch();
        json s = openStart(*g);
        s = step(*g, "tapname DailyButton\nwait 1.5\n");
        ASSERT_EQ(s["page"], "FreePlayMain") << s.dump();
        ASSERT_TRUE(s["freeplay"]["daily"].is_object()) << s.dump();
        EXPECT_EQ(s["freeplay"]["size"], "Medium 14 x 7");
        EXPECT_EQ(s["freeplay"]["rule"], "Up");
        EXPECT_FALSE(s["freeplay"]["daily"]["done"]);
        boards[i] = s["board"]["cells"];
        if (i == 0) {
            s = clearWithUndo(*g, s);
            EXPECT_TRUE(s["freeplay"]["daily"]["done"]);
            const std::string date = s["freeplay"]["daily"]["date"];
            s = step(*g, "wait 1\n");
            EXPECT_NE(s["texts"].dump().find("kept"), std::string::npos) << s["texts"].dump();
            // Again from the start page: the same deal, now practice.
            s = step(*g, "tapname MenuBtn\nwait 1.5\ntapname DailyButton\nwait 1.5\n");
            EXPECT_EQ(s["board"]["cells"], boards[0]);
            s = clearWithUndo(*g, s);
            EXPECT_NE(s["texts"].dump().find("Practice"), std::string::npos) << s["texts"].dump();
            EXPECT_EQ(s["freeplay"]["daily"]["date"], date);
        }
        quit(*g);
    }
    EXPECT_EQ(boards[0], boards[1]);
}

// A scripted run (seed 1 unless told) deals the same boards again in a
// fresh data folder, and a new deal within the run is another board.
TEST_F(FreePlayScriptTest, AScriptedRunDealsTheSameBoardsAgain) {
    json first[2], second[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        auto g = launch();
        openStart(*g);
        json s = step(*g, "tapname PlayButton\nwait 1.5\n");
        ASSERT_EQ(s["page"], "FreePlayMain") << s.dump();
        first[i] = s["board"]["cells"];
        second[i] = step(*g, "tapname NewBtn\nwait 1.5\n")["board"]["cells"];
        quit(*g);
    }
    EXPECT_EQ(first[0], first[1]);
    EXPECT_EQ(second[0], second[1]);
    EXPECT_NE(first[0], second[0]);
}

// A round left half-way is there after a restart of the game: Continue
// brings back its board, its clock and its undo history.
TEST_F(FreePlayScriptTest, ALeftRoundIsContinuedInTheNextRun) {
    json before;
    {
        auto g = launch();
        json s = openStart(*g);
        EXPECT_FALSE(s["buttons"].contains("ContinueButton"));
        s = step(*g, "tapname PlayButton\nwait 2.5\n");
        for (int i = 0; i < 3; ++i) s = tapPair(*g, *testsupport::findPair(testsupport::cellsOf(s["board"])));
        before = s["freeplay"];
        before["cells"] = s["board"]["cells"];
        ASSERT_EQ(before["undo"], 3);
        s = step(*g, "tapname PausedBtn\nwait 1\ntapname MenuBtn\nwait 2\n");
        EXPECT_EQ(s["page"], "FreePlayPage");
        quit(*g);
    }
    auto g = launch();
    json s = openStart(*g);
    ASSERT_TRUE(s["buttons"].contains("ContinueButton")) << s["buttons"].dump();
    s = step(*g, "tapname ContinueButton\nwait 1.5\n");
    ASSERT_EQ(s["page"], "FreePlayMain");
    EXPECT_EQ(s["freeplay"]["undo"], 3);
    EXPECT_EQ(s["board"]["cells"], before["cells"]);
    EXPECT_GE(s["freeplay"]["clock"], before["clock"]);
    s = step(*g, "tapname UndoBtn\nframes 30\n");
    EXPECT_EQ(s["freeplay"]["undo"], 2);
    quit(*g);
}

}  // namespace
