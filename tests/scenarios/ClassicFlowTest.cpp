/*
 * Takes one classic level from the map to the win window through the fixture's helpers, saving a
 * picture at each stop. Each step relies on the screen the previous one left open.
 */
#include "support/ClassicFixture.h"

#include "screens/LevelWin.h"
#include "screens/PrepareUI.h"

namespace {

using duolink::Data;
using duolink::LevelConfig;

class ClassicFlowTest : public ClassicFixture {};

TEST_F(ClassicFlowTest, MapToWinToNextLevel) {
    openMap();
    EXPECT_EQ(Data::gameMode, Data::NORMAL);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(LevelConfig::total_level, 60);
    shot("map-first-page");
    playLevel(1);
    ASSERT_NE(game(), nullptr);
    ASSERT_NE(game()->prepare(), nullptr);
    shot("game-prepare");
    tap(game()->prepare()->PlayBtn.get());
    run(0.7);
    EXPECT_EQ(game()->prepare(), nullptr);
    ASSERT_NE(board(), nullptr);
    EXPECT_FALSE(board()->pause);
    shot("game-deal");
    // Ten pairs go first for the mid-round picture; the call without a count must empty the board.
    clearPairs(10);
    shot("game-mid");
    int n = clearPairs();
    EXPECT_TRUE(tiles().empty()) << n << " pairs, " << tiles().size() << " left";
    run(0.8);
    ASSERT_TRUE(game()->LevelWin_Object);
    shot("game-win");
}

}  // namespace
