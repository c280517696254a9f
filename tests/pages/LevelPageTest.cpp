#include "core/display/AnimRotation.h"
#include "core/display/AnimUpDown.h"
#include "effects/GameScoreScript.h"
#include "pages/LevelIcon.h"
#include "pages/LevelLock.h"
#include "pages/LevelSelectThume.h"
#include "support/ClassicFixture.h"
#include "support/DrawnBox.h"

namespace {

using duolink::GameData;
using duolink::LevelConfig;
using duolink::LevelPage;

class LevelPageTest : public ClassicFixture {
protected:
    // Wins levels 1..n in order, as rounds would record them.
    static void won(int n) {
        for (int l = 1; l <= n; ++l) GameData::getInstance().SaveLeveStarAndScore(l, 1, 100 * l);
    }
    engine::Vec3 markerAt() const { return map()->marker()->node()->worldPosition(); }
    engine::Vec3 aboveButton(int level) const {
        return map()->buttonOf(level)->node()->worldPosition() + engine::Vec3{0, 0.4f, 0};
    }
    static float distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).length(); }
    // The box around every sprite drawn under `root`.
    static testsupport::Rect boxOf(const engine::Node* root) {
        testsupport::Rect all{1e9f, 1e9f, -1e9f, -1e9f};
        for (auto* r : const_cast<engine::Node*>(root)->getComponentsInChildren<engine::SpriteRenderer>()) {
            if (!r->enabled() || !r->node()->activeInHierarchy() || !r->material().mainTexture) continue;
            const testsupport::Rect b = testsupport::drawnBox(*r);
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        }
        return all;
    }
    static duolink::LevelLock* lockOf(duolink::LevelPage* p) {
        auto* page = p->curentpageObject.get();
        if (!page) return nullptr;
        for (auto& [name, child] : page->container_childsList)
            if (auto* l = dynamic_cast<duolink::LevelLock*>(child.get())) return l;
        return nullptr;
    }
    static bool hasLock(duolink::LevelPage* p) {
        auto* page = p->curentpageObject.get();
        if (!page) return false;
        for (auto& [name, child] : page->container_childsList)
            if (dynamic_cast<duolink::LevelLock*>(child.get())) return true;
        return false;
    }
};

// After the first win of level 3 the marker stands on 3, waits a second
// and walks over the dots to 4; then the walk is done for good.
TEST_F(LevelPageTest, MarkerWalksFromTheWonLevelToTheNextAfterASecond) {
    openMap();
    won(3);
    ASSERT_EQ(LevelConfig::before_level, 3);
    tap(map()->BackButton.get());
    run(1.4);
    openMap();
    ASSERT_NE(map(), nullptr);
    EXPECT_TRUE(map()->walking());
    EXPECT_FALSE(map()->flipReady);
    EXPECT_EQ(map()->markerLevel(), 3);
    const float step = distance(aboveButton(3), aboveButton(4));
    EXPECT_LT(distance(markerAt(), aboveButton(3)), 0.05f);
    // The map came in 0.6 s after the tap, 1.2 s ago; the walk waits 1 s.
    run(0.3);
    EXPECT_LT(distance(markerAt(), aboveButton(3)), 0.05f) << "moved before its second";
    run(0.15);
    const float left = distance(markerAt(), aboveButton(4));
    EXPECT_GT(left, 0.05f);
    EXPECT_LT(left, step - 0.05f);
    shot("map-marker-walk");
    run(1.5);
    EXPECT_FALSE(map()->walking());
    EXPECT_TRUE(map()->flipReady);
    EXPECT_EQ(map()->markerLevel(), 4);
    EXPECT_LT(distance(markerAt(), aboveButton(4)), 0.05f);
    EXPECT_EQ(LevelConfig::before_level, 4);
    EXPECT_TRUE(dynamic_cast<duolink::LevelSelectThume*>(map()->buttonOf(4))->pulsing());
}

// The first win of 15 opens the map on 16-30, the marker on 16, no walk.
TEST_F(LevelPageTest, FirstWinOfFifteenOpensTheSecondPage) {
    openMap();
    won(15);
    tap(map()->BackButton.get());
    run(1.4);
    openMap();
    EXPECT_EQ(map()->map_id, 1);
    EXPECT_EQ(map()->start_id, 16);
    EXPECT_EQ(map()->end_id, 30);
    EXPECT_EQ(map()->markerLevel(), 16);
    EXPECT_FALSE(map()->walking());
    EXPECT_TRUE(map()->prevEnable);
    EXPECT_TRUE(map()->flipPrev->visible());
    EXPECT_FALSE(hasLock(map()));
    shot("map-second-page");
}

// Flips slide the map; a flip asked for during a slide is ignored; a page
// whose levels are all locked carries the lock; a locked level ignores taps.
TEST_F(LevelPageTest, FlipsLockedPagesAndLockedLevels) {
    openMap();
    EXPECT_FALSE(map()->flipPrev->visible());
    EXPECT_TRUE(map()->flipNext->visible());
    EXPECT_FALSE(hasLock(map()));
    tap(map()->buttonOf(2));
    run(1.5);
    EXPECT_EQ(pageShown(), duolink::GameConfig::LEVEL_INDEX);

    map()->NextPage();
    EXPECT_FALSE(map()->flipReady);
    map()->NextPage();
    run(0.7);
    EXPECT_EQ(map()->map_id, 1);
    EXPECT_EQ(map()->start_id, 16);
    EXPECT_TRUE(hasLock(map()));
    EXPECT_EQ(map()->markerLevel(), -1);
    shot("map-locked-page");
    tap(map()->flipPrev.get());
    run(0.7);
    EXPECT_EQ(map()->map_id, 0);
    EXPECT_EQ(map()->markerLevel(), 1);
}

// The map's pieces keep clear of each other: five-digit best scores stay
// inside their plates, the marker's light on a top-row level stays below
// the title, and a locked page's padlock is clear of every level button.
TEST_F(LevelPageTest, ScoresLockAndMarkerLightKeepClear) {
    for (int l = 1; l <= 2; ++l) GameData::getInstance().SaveLeveStarAndScore(l, 1, l == 1 ? 12480 : 99999);
    openMap();
    run(2.5);  // the walk from 2, and the light grown back
    ASSERT_FALSE(map()->walking());
    ASSERT_EQ(map()->markerLevel(), 3);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        auto* b = dynamic_cast<duolink::LevelSelectThume*>(map()->buttonOf(level));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->ScoreBG && b->ScoreNum);
        const testsupport::Rect plate = boxOf(b->ScoreBG->node()), digits = boxOf(b->ScoreNum->node());
        EXPECT_GT(digits.x1 - digits.x0, 30) << "five digits shown";
        EXPECT_TRUE(plate.contains(digits)) << digits.x0 << "," << digits.y0 << " .. " << digits.x1 << ","
                                            << digits.y1 << " in " << plate.x0 << "," << plate.y0 << " .. "
                                            << plate.x1 << "," << plate.y1;
    }
    const testsupport::Rect title = boxOf(map()->YouHighTxt->node()), total = boxOf(map()->levelHighScore->node());
    const testsupport::Rect light = boxOf(map()->marker()->light->node()), marker = boxOf(map()->marker()->node());
    EXPECT_GT(title.x1 - title.x0, 100);
    EXPECT_LT(light.x0, title.x1) << "the light stands under the title";
    // Whole pictures, their clear margins included: the pin's may meet the
    // title's, the light keeps a gap.
    for (const testsupport::Rect& top : {title, total}) {
        EXPECT_GE(light.y0, top.y1 + 4);
        EXPECT_GE(marker.y0, top.y1);
    }
    shot("map-marker-top-row");

    map()->NextPage();
    run(0.7);
    ASSERT_EQ(map()->start_id, 16);
    duolink::LevelLock* lock = lockOf(map());
    ASSERT_TRUE(lock && lock->MoveLock);
    const testsupport::Rect padlock = boxOf(lock->MoveLock->node());
    EXPECT_GT(padlock.y1 - padlock.y0, 50);
    for (int level = 16; level <= 30; ++level)
        EXPECT_FALSE(padlock.overlaps(boxOf(map()->buttonOf(level)->node()))) << level;
    EXPECT_LE(padlock.y1, 480);
}

// Two unlocked levels tapped within the first one's shake: the first is
// played, and the game stays on it.
TEST_F(LevelPageTest, TheFirstOfTwoQuickLevelTapsIsPlayed) {
    won(2);
    restart();
    openMap();
    ASSERT_NE(map(), nullptr);
    const engine::Vec2 first = screenOf(map()->buttonOf(1)), second = screenOf(map()->buttonOf(2));
    tapAt(first);
    tapAt(second);
    run(3);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->level(), 1);
    EXPECT_EQ(pageShown(), duolink::GameConfig::MAIN_INDEX);
    EXPECT_EQ(duolink::Data::currentLevel, 1);
}

// A level file that cannot be read leaves an empty map without flips.
TEST_F(LevelPageTest, UnreadableLevelFileLeavesAnEmptyMap) {
    LevelConfig::SetLevelFileOverride(dir.path() + "/missing-levels.txt");
    openMap();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(LevelConfig::total_level, 0);
    EXPECT_TRUE(map()->SelectObj_ary.empty());
    EXPECT_FALSE(map()->flipPrev->visible());
    EXPECT_FALSE(map()->flipNext->visible());
    LevelConfig::SetLevelFileOverride("");
}

}  // namespace
