#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/LevelConfig.h"
#include "pages/LevelMap.h"

using duolink::LevelConfig;
using duolink::LevelMap;

namespace {

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        LevelConfig::reset();
        LevelConfig::init();
        LevelConfig::total_level = 38;
        LevelConfig::SetMapLength();
        progress(1, 1, -1);
    }
    void TearDown() override { LevelConfig::reset(); }

    static void progress(int unlock, int current, int before) {
        LevelConfig::unlock_level = unlock;
        LevelConfig::current_level = current;
        LevelConfig::before_level = before;
    }
    static std::vector<int> buttons(const LevelMap::Page& p) {
        std::vector<int> out;
        for (const auto& o : p.objects)
            if (o.button) out.push_back(o.level);
        return out;
    }
    static int markerLevel(const LevelMap::Page& p) {
        return p.marker < 0 ? -1 : p.objects[std::size_t(p.marker)].level;
    }
    // 1-based position of a level's button in the page's object list.
    static int posOf(const LevelMap::Page& p, int level) {
        for (std::size_t i = 0; i < p.objects.size(); ++i)
            if (p.objects[i].button && p.objects[i].level == level) return int(i) + 1;
        return -1;
    }
};

TEST_F(LevelMapTest, MapInfoWalksThePagesAndFallsBackToPageZero) {
    EXPECT_EQ(LevelConfig::map.size(), 3u);
    EXPECT_EQ(LevelMap::getMapInfo(1), "0|1|15");
    EXPECT_EQ(LevelMap::getMapInfo(15), "0|1|15");
    EXPECT_EQ(LevelMap::getMapInfo(17), "1|16|30");
    EXPECT_EQ(LevelMap::getMapInfo(38), "2|31|45");
    EXPECT_EQ(LevelMap::getMapInfo(39), "2|31|45");
    EXPECT_EQ(LevelMap::getMapInfo(46), "0|31|45");
    EXPECT_EQ(LevelMap::getMapInfo(0), "0|31|45");
}

// A fresh install with 38 levels: three pages, the first with its marker
// on level 1 and no way back, the last showing 31-38 behind the page lock.
TEST_F(LevelMapTest, FreshInstallOfThirtyEightLevels) {
    LevelMap::Page first = LevelMap::build(LevelMap::getMapInfo(LevelConfig::current_level), 80);
    std::vector<int> expect;
    for (int l = 1; l <= 15; ++l) expect.push_back(l);
    EXPECT_EQ(buttons(first), expect);
    EXPECT_FALSE(first.prevEnable);
    EXPECT_TRUE(first.nextEnable);
    EXPECT_FALSE(first.pageLock);
    EXPECT_EQ(markerLevel(first), 1);
    EXPECT_TRUE(first.faceShow);
    EXPECT_FALSE(first.walks());
    // Buttons sit at their slot moved by the landscape offset and 40 up;
    // two dots lead to the next button of the row, none at the row end.
    EXPECT_FLOAT_EQ(first.objects[0].x, 165);
    EXPECT_FLOAT_EQ(first.objects[0].y, 125);
    ASSERT_FALSE(first.objects[1].button);
    EXPECT_EQ(first.objects[1].level, 2);
    EXPECT_FLOAT_EQ(first.objects[1].x, 215);
    EXPECT_EQ(posOf(first, 6) - posOf(first, 5), 1);
    EXPECT_EQ(first.objects.size(), 15u + 2 * 12);

    LevelMap::Page middle = LevelMap::build(LevelMap::getMapInfo(16), 80);
    EXPECT_TRUE(middle.prevEnable);
    EXPECT_TRUE(middle.nextEnable);
    EXPECT_TRUE(middle.pageLock);
    EXPECT_EQ(markerLevel(middle), -1);

    LevelMap::Page last = LevelMap::build(LevelMap::getMapInfo(31), 80);
    expect.clear();
    for (int l = 31; l <= 38; ++l) expect.push_back(l);
    EXPECT_EQ(buttons(last), expect);
    EXPECT_TRUE(last.prevEnable);
    EXPECT_FALSE(last.nextEnable);
    EXPECT_TRUE(last.pageLock);
    // The last level ends the page: no dots after it.
    EXPECT_TRUE(last.objects.back().button);
    EXPECT_EQ(last.objects.back().level, 38);
}

// Where the marker stands and whether it walks after a first win, as
// GameData leaves the counters.
TEST_F(LevelMapTest, MarkerPlacementAndWalkAfterAWin) {
    struct Case {
        const char* what;
        int unlock, current, before;
        const char* page;
        int marker;
        bool walks;
    };
    const Case cases[] = {
        {"won 3: starts on 3, walks to 4", 4, 4, 3, "0|1|15", 3, true},
        {"won 15: opens 16-30 on 16, no walk", 16, 16, 15, "1|16|30", 16, false},
        {"won the last level: stands on it", 39, 39, 38, "2|31|45", 38, false},
        {"all finished after a restart: no marker", 39, 39, -1, "2|31|45", -1, false},
        {"after the walk the marker stands on the new level", 4, 4, 4, "0|1|15", 4, false},
        {"replaying an old level moves nothing", 10, 10, -1, "0|1|15", 10, false},
    };
    for (const Case& c : cases) {
        progress(c.unlock, c.current, c.before);
        const std::string info = LevelMap::getMapInfo(c.current);
        EXPECT_EQ(info, c.page) << c.what;
        LevelMap::Page p = LevelMap::build(info, 80);
        EXPECT_EQ(markerLevel(p), c.marker) << c.what;
        EXPECT_EQ(p.walks(), c.walks) << c.what;
        if (c.walks) {
            EXPECT_EQ(p.before_pos, posOf(p, c.before)) << c.what;
            EXPECT_EQ(p.current_pos, posOf(p, c.current)) << c.what;
            // The path runs over the two dots between the buttons.
            EXPECT_EQ(p.current_pos - p.before_pos + 1, 4) << c.what;
        }
    }
}

TEST_F(LevelMapTest, PageLockFollowsTheUnlockedLevel) {
    progress(15, 15, -1);
    EXPECT_TRUE(LevelMap::build("1|16|30", 80).pageLock);
    progress(16, 16, -1);
    EXPECT_FALSE(LevelMap::build("1|16|30", 80).pageLock);
    EXPECT_TRUE(LevelMap::build("2|31|45", 80).pageLock);
}

TEST_F(LevelMapTest, PortraitUsesTheClipOffsetsAndBadPositionsEndTheList) {
    LevelMap::Page p = LevelMap::build("0|1|15", 80, true, 10, 20);
    EXPECT_FLOAT_EQ(p.objects[0].x, 75);
    EXPECT_FLOAT_EQ(p.objects[0].y, 105);
    EXPECT_EQ(LevelMap::readPosition("10|20|x|5"), (std::vector<float>{10, 20}));
    EXPECT_TRUE(LevelMap::readPosition("").empty());
    // A map page with no level file read shows nothing.
    LevelConfig::total_level = 0;
    EXPECT_TRUE(LevelMap::build("0|1|15", 80).objects.empty());
}

}  // namespace
