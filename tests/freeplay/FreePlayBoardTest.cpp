/*
 * Plays whole free-play rounds through taps on the board and checks that the tiles, the board
 * model and the round's own grid stay the same. The fixture registers its mode under kModeName and
 * selects it; deal() then fills the round and starts the game. From there, taps go in through
 * GameManager, undo and redo through the mode, and the results are read from the round, the page
 * and the stats.
 */
#include "support/BoardFixture.h"

#include "board/RoundMode.h"
#include "freeplay/FreePlayMode.h"

namespace {

using namespace duolink::freeplay;

class FreePlayBoard : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        duolink::RoundMode::add(kModeName, &mode);
        duolink::Data::gameMode = kModeName;
    }
    // The registered pointer leads to a member of this fixture, so it is taken out before the
    // fixture is destroyed.
    void TearDown() override {
        BoardFixture::TearDown();
        duolink::RoundMode::add(kModeName, nullptr);
    }
    GameManager& deal(Options o, std::uint64_t seed) {
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // function must return one.
        EXPECT_TRUE(round.deal(o, seed));
        return start(1);
    }
    // The scene's tiles, their cells and the board model all show the round.
    void expectShows(GameManager& g) {
        // Stops here on a mismatch, before the cells are compared one by one.
        ASSERT_EQ(cellsOf(g.board), cellsOf(round.grid()));
        for (int r = 1; r <= GameManager::LINE; ++r)
            for (int c = 1; c <= GameManager::COL; ++c) {
                MyCard* t = g.cardAt(r, c);
                ASSERT_EQ(t != nullptr, round.grid().at(r, c) > 0) << r << "," << c;
                if (!t) continue;
                EXPECT_EQ(t->type(), round.grid().at(r, c));
                EXPECT_TRUE(g.getPosition(t).equals({float(r), float(c)})) << r << "," << c;
            }
    }
    void tap(GameManager& g, Cell a, Cell b) {
        g.oneClick(g.cardAt(a.row, a.col));
        g.oneClick(g.cardAt(b.row, b.col));
    }
    Round round;
    Stats stats;
    // Declared last because it is built from round and stats, which must exist first.
    FreePlayMode mode{round, stats};
};

// Every size: the board is the round's deal at its size, taps take pairs
// on both, undo and redo put tiles back through the slides, the clock
// counts up, and the clear reaches the statistics and the win window.
TEST_F(FreePlayBoard, PlaysUndoesAndClearsEverySize) {
    for (int size = 0; size < static_cast<int>(boardSizes().size()); ++size) {
        SCOPED_TRACE(size);
        // Reset for each size so that the check for 1 below counts this round alone; stats runs on
        // over all sizes.
        page->endlessWins = 0;
        GameManager& g = deal({size, 0, 1 + size * 3}, 100 + static_cast<std::uint64_t>(size));
        EXPECT_EQ(GameManager::LINE, sizeAt(size).lines);
        EXPECT_EQ(GameManager::COL, sizeAt(size).cols);
        expectShows(g);

        page->times.clear();
        g.timeCount();
        g.timeCount();
        EXPECT_EQ(page->times, (std::vector<int>{1, 2}));

        int steps = 0;
        while (auto pair = round.hint()) {
            const int before = round.history().depth();
            tap(g, pair->first, pair->second);
            // The last pair ends the round, so the checks on depth and undo are left out for it.
            if (round.cleared()) break;
            ASSERT_EQ(round.history().depth(), before + 1);
            expectShows(g);
            // Every seventh pair, two steps are undone and redone. With a depth of 6 before the
            // tap it is 7 after, and two undos lead back to the board at depth 5, which is before
            // - 1.
            if (++steps % 7 == 0) {
                const std::string now = cellsOf(round.grid()).dump();
                ASSERT_TRUE(mode.undo(g));
                ASSERT_TRUE(mode.undo(g));
                expectShows(g);
                EXPECT_EQ(cellsOf(round.grid()), cellsOf(round.history().boardBefore(before - 1)));
                ASSERT_TRUE(mode.redo(g));
                ASSERT_TRUE(mode.redo(g));
                expectShows(g);
                EXPECT_EQ(cellsOf(round.grid()).dump(), now);
            }
        }
        EXPECT_TRUE(round.cleared());
        EXPECT_TRUE(g.checkPass());
        EXPECT_EQ(page->endlessWins, 1);
        // A cleared round can no longer be undone.
        EXPECT_FALSE(mode.undo(g));
        gm.reset();
    }
    // One clear, one round and one best entry for each of the three sizes.
    EXPECT_EQ(stats.clears, 3);
    EXPECT_EQ(stats.rounds, 3);
    EXPECT_EQ(stats.best.size(), 3u);
}

}  // namespace
