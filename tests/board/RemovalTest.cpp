/*
 * Plays pairs of tiles off small known boards and checks what a removal leaves behind: where the
 * other tiles slide, the score, the drawn line, the pop-ups, the win and the reshuffle. Boards are
 * built from rows of numbers, 0 meaning an empty cell. Some tests empty cells by hand and call
 * moveCard themselves, others click two tiles and let oneClick run the whole chain. Results are
 * read from the grid, the tiles' tween targets and the page's counters. Tile pointers belong to
 * one board, so they are fetched again after gm is reset.
 */
#include <algorithm>
#include <map>
#include <random>

#include "support/BoardFixture.h"
#include "support/ShiftOracle.h"

using duolink::Data;
using duolink::GameConfig;

class Removal : public BoardFixture {
protected:
    // A full board of unique ids for the level's size (never given to delCard:
    // no id has a twin).
    GameManager& uniqueBoard(int level) {
        const int rows = level <= 10 ? 6 : 7, cols = level <= 10 ? 10 : level <= 20 ? 12 : 14;
        std::vector<std::string> text;
        for (int r = 0; r < rows; ++r) {
            std::string line;
            // Row-major numbering from 100 keeps the ids distinct: on 10 columns r = 2, c = 3
            // gives 123, and the largest, on 14 columns, is 100 + 6 * 14 + 13 = 197.
            for (int c = 0; c < cols; ++c) line += std::to_string(100 + r * cols + c) + " ";
            text.push_back(line);
        }
        return layout(level, text);
    }
    // Takes a tile off without clicks or score. Rows and columns count from 1 and the cell must
    // hold a tile, since the pointer is used unchecked. Dispose comes first because clearing the
    // cell loses the way to the tile.
    void removeAt(GameManager& g, int r, int c) {
        g.cardAt(r, c)->Dispose();
        g.setCard(r, c, nullptr);
    }
};

TEST_F(Removal, EveryShiftDigitPacksItsRegionsOnBothBoardSizes) {
    std::mt19937 pick(5);
    for (int base : {0, 20}) {  // 10 x 6 boards, then 14 x 7 boards
        for (int digit = 0; digit <= 9; ++digit) {
            // The last digit of the level picks the shift, so digit 0 is tested with level 10 or
            // 30; digit 7 in the second round is level 27.
            const int level = base + (digit == 0 ? 10 : digit);
            for (int trial = 0; trial < 4; ++trial) {
                GameManager& g = uniqueBoard(level);
                const int L = GameManager::LINE, C = GameManager::COL;
                SCOPED_TRACE(testing::Message() << "level " << level << " trial " << trial);
                std::uniform_int_distribution<int> row(1, L), col(1, C);
                int r1 = row(pick), c1 = col(pick), r2 = r1, c2 = c1;
                // Neighbouring holes come first, turning back at the edge: column 10 of 10 pairs
                // with column 9. The later trials redraw until the cells differ, as a second
                // removeAt on the same cell would meet a null tile.
                if (trial == 0)
                    c2 = c1 < C ? c1 + 1 : c1 - 1;  // row neighbours
                else if (trial == 1)
                    r2 = r1 < L ? r1 + 1 : r1 - 1;  // column neighbours
                else
                    while (r2 == r1 && c2 == c1) r2 = row(pick), c2 = col(pick);
                removeAt(g, r1, c1);
                removeAt(g, r2, c2);
                // The copy is taken with both holes still open, and the oracle packs it without
                // moveCard.
                Grid expected = cells();
                for (const auto& z : testsupport::shiftRegions(digit, L, C)) testsupport::pack(expected, z);
                g.moveCard();
                g.moveCard();
                ASSERT_EQ(cells(), expected);
                for (int r = 1; r <= L; ++r)
                    for (int c = 1; c <= C; ++c)
                        if (MyCard* t = g.cardAt(r, c)) {
                            ASSERT_TRUE(g.getPosition(t).equals({float(r), float(c)})) << r << "," << c;
                        }
                gm.reset();
                frame();
            }
        }
    }
}

TEST_F(Removal, ShiftCasesThatMatter) {
    // Digit 7 on 14 columns: column 8 belongs to the right half.
    {
        GameManager& g = uniqueBoard(27);
        MyCard* right = g.cardAt(3, 8);
        // Holes on both sides of the tile make the direction visible: it goes to column 9 if it
        // belongs to the right half and to column 7 if to the left.
        removeAt(g, 3, 9);
        removeAt(g, 3, 7);
        g.moveCard();
        g.moveCard();
        EXPECT_EQ(g.cardAt(3, 9), right);
        EXPECT_TRUE(right->isTween);
        // The target is set as soon as the tile moves in the grid, before a frame has run: 9 * 53
        // = 477.
        EXPECT_EQ(right->targetX, 9 * 53.f);
        gm.reset();
    }
    // Digit 2 with 7 rows: rows 1..3 pack up, rows 4..7 pack down.
    {
        GameManager& g = uniqueBoard(22);
        MyCard* top = g.cardAt(3, 1);
        MyCard* low = g.cardAt(4, 2);
        removeAt(g, 2, 1);
        removeAt(g, 5, 2);
        g.moveCard();
        g.moveCard();
        EXPECT_EQ(g.cardAt(2, 1), top);
        EXPECT_EQ(g.cardAt(3, 1), nullptr);
        EXPECT_EQ(g.cardAt(5, 2), low);
        EXPECT_EQ(g.cardAt(4, 2), nullptr);
        gm.reset();
    }
    // Digit 3: the two top tiles of a column go and the rest slide two cells
    // within the one removal.
    {
        GameManager& g = layout(3, {"1 2 3", "1 3 2", "4 5 6", "4 6 5"});
        MyCard* third = g.cardAt(3, 1);
        MyCard* fourth = g.cardAt(4, 1);
        g.oneClick(g.cardAt(1, 1));
        g.oneClick(g.cardAt(2, 1));
        EXPECT_EQ(g.cardAt(1, 1), third);
        EXPECT_EQ(g.cardAt(2, 1), fourth);
        EXPECT_EQ(g.cardAt(3, 1), nullptr);
        EXPECT_EQ(third->targetY, 53.f);
        EXPECT_EQ(fourth->targetY, 2 * 53.f);
        frames(40);  // the tweens arrive
        EXPECT_EQ(third->y(), 53.f);
        EXPECT_EQ(fourth->y(), 2 * 53.f);
        EXPECT_FALSE(third->isTween);
    }
}

TEST_F(Removal, ARemovalScoresDrawsTheLineAndPlaysTheEffects) {
    GameManager& g = layout(1, {"1 2 2 1", "3 4 4 3"});
    countSound(GameConfig::DismissClip);
    const int before = g._cardCon->numChildren();
    g.oneClick(g.cardAt(1, 1));
    g.oneClick(g.cardAt(1, 4));
    EXPECT_EQ(g._totalScore, 100);
    EXPECT_EQ(page->scores, std::vector<int>{100});
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(g.cardAt(1, 1), nullptr);
    EXPECT_EQ(g.cardAt(1, 4), nullptr);
    // Two tiles gone; one line and two bursts added.
    EXPECT_EQ(g._cardCon->numChildren(), before - 2 + 3);
    ASSERT_EQ(g._paintArr.size(), 1u);
    auto* line = g._paintArr[0].get();
    ASSERT_NE(line->graphics(), nullptr);
    EXPECT_TRUE(line->graphics()->GroupGraphics());
    EXPECT_EQ(line->graphics()->linesortinglayername, "GroundLayer");
    EXPECT_EQ(line->graphics()->linesortingorder, 3);
    // The line fades 0.1 a step and goes on its tenth.
    for (int i = 0; i < 9; ++i) g.lineDis();
    ASSERT_EQ(g._paintArr.size(), 1u);
    g.lineDis();
    EXPECT_TRUE(g._paintArr.empty());
}

TEST_F(Removal, APropPairGrantsItsPropAndShowsTheBonus) {
    struct Case {
        int type;
        int index;
    };
    for (Case c : {Case{39, 1}, Case{40, 2}, Case{38, 0}}) {
        SCOPED_TRACE(c.type);
        std::string t = std::to_string(c.type);
        GameManager& g = layout(1, {t + " 0 " + t, "5 6 6 5"});
        // Counters are compared by difference, so earlier rounds do not matter: a pair of 39s must
        // raise finds by one and leave the other two alone.
        const int finds = page->finds, bombs = page->bombs, riffles = page->riffles, views = page->bonusViews;
        MyCard* second = g.cardAt(1, 3);
        // Read now, because the click below removes this tile and the pop-up must appear where it
        // stood.
        const float sx = second->x(), sy = second->y();
        g.oneClick(g.cardAt(1, 1));
        g.oneClick(second);
        EXPECT_EQ(page->bonusViews, views + 1);
        EXPECT_EQ(page->finds - finds, c.type == 39 ? 1 : 0);
        EXPECT_EQ(page->riffles - riffles, c.type == 40 ? 1 : 0);
        EXPECT_EQ(page->bombs - bombs, c.type == 38 ? 1 : 0);
        EXPECT_EQ(g._totalScore, 100);
        duolink::PopBounsView* pop = nullptr;
        for (auto& [k, child] : g._cardCon->container_childsList)
            if (auto p = dynamic_cast<duolink::PopBounsView*>(child.get())) pop = p;
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->x(), sx);
        EXPECT_EQ(pop->y(), sy);
        EXPECT_TRUE(pop->msgObject);
        engine::Ref<duolink::PopBounsView> alive(pop);
        frames(120);  // pop in, drift, shrink, gone
        EXPECT_FALSE(alive);
        gm.reset();
        frame();
    }
}

TEST_F(Removal, RemovingTheLastPairWinsBeforeAnyShuffle) {
    GameManager& g = layout(1, {"7 0 7"});
    countSound(GameConfig::RifrushClip);
    g.oneClick(g.cardAt(1, 1));
    g.oneClick(g.cardAt(1, 3));
    EXPECT_TRUE(g.checkPass());
    EXPECT_TRUE(g.pause);
    EXPECT_EQ(page->wins.size(), 1u);
    EXPECT_EQ(plays(), 0);
}

TEST_F(Removal, ABlockedBoardIsShuffledUntilAPairLinks) {
    // After the 1s go, the 2x2 block holds its twins on the diagonals only.
    GameManager& g = layout(1, {"2 3 1", "3 2 1"});
    countSound(GameConfig::RifrushClip);
    g.oneClick(g.cardAt(1, 3));
    g.oneClick(g.cardAt(2, 3));
    // Going round the 2x2 block takes four straight runs and three corners, too many for a link. A
    // shuffle may land on a blocked pattern again, so more than one is allowed.
    EXPECT_GE(plays(), 1);
    EXPECT_TRUE(g.findOnePair());
    std::map<int, int> n;
    for (auto& row : cells())
        for (int t : row)
            if (t) ++n[t];
    EXPECT_EQ(n, (std::map<int, int>{{2, 2}, {3, 2}}));
    // cells() counts from 0, so these are the places of the removed 1s: tiles swap among occupied
    // places and gaps stay gaps.
    EXPECT_EQ(cells()[0][2], 0);
    EXPECT_EQ(cells()[1][2], 0);
}
