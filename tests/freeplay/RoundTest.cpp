/*
 * Plays free-play deals without any display and checks that undo, redo, saving and loading give
 * back exactly the same boards. Played builds a history together with a copy of the board after
 * each step, and the history tests compare against those copies. The round tests drive the same
 * operations through Round, which adds the clock, hints and the rules for when a move is allowed.
 * The statistics test checks bests, streaks and the repair of odd records. Fixed seeds keep the
 * deals and picks repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freeplay/DealBuilder.h"
#include "freeplay/History.h"
#include "freeplay/Round.h"
#include "freeplay/Stats.h"

namespace {

using namespace duolink::freeplay;
using duolink::BoardGrid;

std::string cellsText(const BoardGrid& g) { return cellsOf(g).dump(); }

// A deal on the sliding rule "Up" played half way with a shuffle in the
// middle: the boards after each step, the first being the deal.
struct Played {
    Played() {
        // The 3 stands for the slide rule and has to be the same in the deal, the re-deal, the
        // removals and the later History::fromJson call, or the tiles would slide differently on
        // replay.
        auto deal = buildDeal(7, 14, 3, 11);
        boards.push_back(deal->grid);
        history.start(deal->grid);
        BoardGrid g = deal->grid;
        Rng rng(2);
        for (int i = 0; i < 20; ++i) {
            // Step 10 is the shuffle, with ten takes before it and nine after, so undo and redo
            // have to cross it in both directions.
            if (i == 10) {
                g = reDeal(g, 3, rng)->grid;
                history.record({Step::Kind::Shuffle, {}, {}}, g);
            } else {
                auto pairs = takeablePairs(g);
                const auto [a, b] =
                    pairs[static_cast<size_t>(rng.range(0, static_cast<int>(pairs.size()) - 1))];
                removePair(g, a, b, 3);
                // The history is given the board as it stands after the step, so the removal has
                // to come first.
                history.record({Step::Kind::Take, a, b}, g);
            }
            // boards ends with 21 entries: boards[i] is the board before step i and boards[i + 1]
            // the one after it.
            boards.push_back(g);
        }
        grid = g;
    }
    std::vector<BoardGrid> boards;
    History history;
    BoardGrid grid;
};

TEST(FreePlayHistory, UndoAndRedoAreExactThroughSlidesAndShuffles) {
    Played p;
    ASSERT_EQ(p.history.depth(), 20);
    // i is both the step being undone and the index of the board it has to lead back to: undoing
    // step 19 gives boards[19].
    for (int i = 19; i >= 0; --i) {
        auto step = p.history.undo(p.grid);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->kind == Step::Kind::Shuffle, i == 10);
        EXPECT_EQ(cellsText(p.grid), cellsText(p.boards[static_cast<size_t>(i)])) << i;
    }
    EXPECT_FALSE(p.history.undo(p.grid));
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(p.history.redo(p.grid));
        EXPECT_EQ(cellsText(p.grid), cellsText(p.boards[static_cast<size_t>(i)])) << i;
    }
    EXPECT_FALSE(p.history.redo(p.grid));
    // A new step after undoing drops what could have been redone.
    p.history.undo(p.grid);
    p.history.undo(p.grid);
    auto pair = takeablePairs(p.grid).front();
    removePair(p.grid, pair.first, pair.second, 3);
    p.history.record({Step::Kind::Take, pair.first, pair.second}, p.grid);
    // 20 steps less 2 undone, plus the new one, makes 19.
    EXPECT_EQ(p.history.depth(), 19);
    EXPECT_EQ(p.history.redoDepth(), 0);
}

TEST(FreePlayHistory, SavedRecordReplaysAndRefusesForgeries) {
    Played p;
    // Two steps are undone before saving, so the record has to carry its position, 18, as well as
    // the steps that can still be redone.
    p.history.undo(p.grid);
    p.history.undo(p.grid);
    const nlohmann::json saved = p.history.toJson();
    auto back = History::fromJson(nlohmann::json::parse(saved.dump()), 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->depth(), 18);
    EXPECT_EQ(back->redoDepth(), 2);
    EXPECT_EQ(cellsText(back->current()), cellsText(p.boards[18]));
    // redo changes the board passed to it, so it works here on a copy of the restored one.
    BoardGrid g = back->current();
    back->redo(g);
    back->redo(g);
    EXPECT_EQ(cellsText(g), cellsText(p.boards[20]));

    struct Forgery {
        const char* what;
        void (*edit)(nlohmann::json&);
    };
    const Forgery forgeries[] = {
        {"cursor past the end", [](nlohmann::json& j) { j["at"] = 21; }},
        {"take of an empty cell",
         [](nlohmann::json& j) {
             j["steps"][0]["take"] = {0, 0, 1, 1};
         }},
        {"two takes swapped", [](nlohmann::json& j) { std::swap(j["steps"][0], j["steps"][15]); }},
        {"shuffle that changes a tile",
         [](nlohmann::json& j) {
             auto& cells = j["steps"][10]["shuffle"];
             for (auto& c : cells)
                 if (c.get<int>() > 0) {
                     // Type 5 becomes 6 and 37 becomes 1, so the tile always changes while its
                     // type stays within 1 to 37. The cells then no longer hold the same tiles as
                     // before the shuffle.
                     c = c.get<int>() % 37 + 1;
                     break;
                 }
         }},
        {"deal of the wrong length", [](nlohmann::json& j) { j["deal"].erase(0); }},
        {"type out of range", [](nlohmann::json& j) { j["deal"][0] = 99; }},
        {"steps not a list", [](nlohmann::json& j) { j["steps"] = "x"; }},
    };
    for (const Forgery& f : forgeries) {
        // Each forgery edits a new copy, so a refusal comes from that one edit alone.
        nlohmann::json j = saved;
        f.edit(j);
        EXPECT_FALSE(History::fromJson(j, 3)) << f.what;
    }
    // Under another rule the removals slide elsewhere and do not replay.
    EXPECT_FALSE(History::fromJson(saved, 4));
}

TEST(FreePlayRound, PlaysRestartsAndKeepsTheClock) {
    Round round;
    ASSERT_TRUE(round.deal({2, 1, 5}, 42));
    EXPECT_EQ(round.grid().lines(), 8);
    EXPECT_EQ(round.grid().cols(), 18);
    EXPECT_EQ(round.digit(), 2);
    const std::string dealt = cellsText(round.grid());
    EXPECT_GT(round.pairsAvailable(), 0);
    EXPECT_FALSE(round.shuffle());  // pairs are left

    round.tick(3.5);
    // A negative step leaves the clock where it was.
    round.tick(-1);
    EXPECT_DOUBLE_EQ(round.clock(), 3.5);
    auto hint = round.hint();
    ASSERT_TRUE(hint);
    // Asking for a hint costs time at once, whether or not the pair is then taken.
    EXPECT_DOUBLE_EQ(round.clock(), 3.5 + Round::kHintPenalty);
    EXPECT_TRUE(round.canTake(hint->first, hint->second));

    // A cell cannot be paired with itself.
    EXPECT_FALSE(round.take({1, 1}, {1, 1}));
    ASSERT_TRUE(round.take(hint->first, hint->second));
    EXPECT_TRUE(round.begun());
    EXPECT_EQ(round.history().depth(), 1);
    ASSERT_TRUE(round.undo());
    EXPECT_EQ(cellsText(round.grid()), dealt);
    ASSERT_TRUE(round.redo());

    round.restart();
    EXPECT_EQ(cellsText(round.grid()), dealt);
    EXPECT_EQ(round.clock(), 0);
    EXPECT_EQ(round.history().depth(), 0);
    EXPECT_FALSE(round.begun());

    // Hints all the way clear the board: each one keeps it clearable.
    while (auto h = round.hint()) ASSERT_TRUE(round.take(h->first, h->second));
    EXPECT_TRUE(round.cleared());
    // A cleared round is final: it can no longer be undone and its clock stands still.
    EXPECT_FALSE(round.undo());
    const double stopped = round.clock();
    round.tick(5);
    EXPECT_EQ(round.clock(), stopped);
}

TEST(FreePlayRound, ResumesFromItsRecordAsItWas) {
    Round round;
    ASSERT_TRUE(round.deal({0, 0, 3}, 7));
    for (int i = 0; i < 5; ++i) {
        auto pairs = takeablePairs(round.grid());
        ASSERT_TRUE(round.take(pairs.back().first, pairs.back().second));
    }
    round.undo();
    // The hint's penalty is part of the clock, so the saved time has to include it along with the
    // ticks.
    round.hint();
    round.tick(12.25);
    // Going through text and back shows that the clock and cells survive being written out, not
    // just being copied.
    auto back = Round::fromJson(nlohmann::json::parse(round.toJson().dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->options(), round.options());
    EXPECT_EQ(cellsText(back->grid()), cellsText(round.grid()));
    EXPECT_DOUBLE_EQ(back->clock(), round.clock());
    EXPECT_EQ(back->history().depth(), 4);
    EXPECT_EQ(back->history().redoDepth(), 1);
    EXPECT_EQ(back->recordKey(), round.recordKey());
    // Redoing on both sides shows that the restored history still holds the undone step, not
    // merely its count.
    ASSERT_TRUE(back->redo());
    ASSERT_TRUE(round.redo());
    EXPECT_EQ(cellsText(back->grid()), cellsText(round.grid()));

    for (const char* key : {"size", "rule", "ms", "seed", "history"}) {
        nlohmann::json j = round.toJson();
        j.erase(key);
        EXPECT_FALSE(Round::fromJson(j)) << key;
    }
    nlohmann::json j = round.toJson();
    j["size"] = 2;  // the history is of a small board
    EXPECT_FALSE(Round::fromJson(j));
    EXPECT_FALSE(Round::fromJson(nlohmann::json::array()));
}

TEST(FreePlayStats, BestTimesStreaksAndSaneRecords) {
    Stats s;
    s.begun();
    // cleared returns true only for a new best under its key: 90 is the first, 95 is slower, 80 is
    // faster.
    EXPECT_TRUE(s.cleared("14x7/3", 90));
    s.begun();
    EXPECT_FALSE(s.cleared("14x7/3", 95));
    s.begun();
    EXPECT_TRUE(s.cleared("14x7/3", 80));
    s.begun();
    s.abandoned();
    s.begun();
    EXPECT_TRUE(s.cleared("18x8/0", 200));
    EXPECT_EQ(s.rounds, 5);
    EXPECT_EQ(s.clears, 4);
    // Three clears in a row set the best streak; the abandoned round breaks it and the last clear
    // starts again at 1.
    EXPECT_EQ(s.streak, 1);
    EXPECT_EQ(s.bestStreak, 3);
    EXPECT_DOUBLE_EQ(*s.bestFor("14x7/3"), 80);
    // The average runs over clears of all sizes and rules: 465 / 4 = 116.25.
    EXPECT_DOUBLE_EQ(*s.averageClear(), (90 + 95 + 80 + 200) / 4.0);
    EXPECT_FALSE(s.bestFor("10x6/3"));

    const Stats back = Stats::fromJson(nlohmann::json::parse(s.toJson().dump()));
    EXPECT_EQ(back.toJson(), s.toJson());
    // Odd values are repaired one by one: clears is cut to the 2 rounds, the negative streak
    // becomes 0, and of the best times only 12.5 stays, as the others are negative or not a
    // number.
    const Stats odd = Stats::fromJson(
        {{"rounds", 2}, {"clears", 9}, {"streak", -4}, {"best", {{"a", -1}, {"b", "x"}, {"c", 12.5}}}});
    EXPECT_EQ(odd.clears, 2);
    EXPECT_EQ(odd.streak, 0);
    EXPECT_EQ(odd.best.size(), 1u);
    EXPECT_EQ(Stats::fromJson("junk").rounds, 0);
}

}  // namespace
