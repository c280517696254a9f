/*
 * Boots the whole stage and checks what start-up, focus changes and quitting cause, by reading the
 * journals of commands sent to the native host and of web requests made. Preferences and flags
 * that start-up reads have to be set before bootGame, and the stage and scene are used after it.
 * Time moves only as frames are run, so moments such as the first server exchange are measured in
 * game time.
 */
#include <algorithm>

#include "board/LevelConfig.h"
#include "core/display/Stage.h"
#include "core/utils/Timer.h"
#include "data/GameConfig.h"
#include "data/Util.h"
#include "engine/host/NativeHost.h"
#include "engine/io/PlatformInfo.h"
#include "engine/net/WebRequest.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "platform/PhoneInterface.h"
#include "support/PageFixture.h"

namespace {

using duolink::GameData;
using duolink::PageEffectsManager;

class StageStartUpTest : public PageFixture {
protected:
    static GameData& gd() { return GameData::getInstance(); }
    // The cast gives null when the stage holds no page manager of this type, so a test asserts on
    // it before going further.
    PageEffectsManager* manager() const { return dynamic_cast<PageEffectsManager*>(stage->pageManager.get()); }
    static size_t sentCount(const std::string& command) {
        const auto& j = engine::NativeHost::current().journal();
        return static_cast<size_t>(std::count_if(j.begin(), j.end(), [&](auto& e) { return e.first == command; }));
    }
    // Matches the colon and port anywhere in the address, so a port whose digits begin another
    // port would be counted together with it.
    static size_t requestsTo(const std::string& port) {
        const auto& j = engine::WebRequest::journal();
        return static_cast<size_t>(
            std::count_if(j.begin(), j.end(), [&](auto& e) { return e.url.find(":" + port) != std::string::npos; }));
    }
};

TEST_F(StageStartUpTest, TheGameStartsOnTheMenuWithItsHostObjectBeforeTheFirstFrame) {
    bootGame();
    engine::Node* receiver = scene->findNode("AndroidManager");
    ASSERT_NE(receiver, nullptr) << "host callbacks reach the game from the start";
    EXPECT_EQ(gd().GameInterface.get(), receiver->getComponent<duolink::PhoneInterface>());
    EXPECT_TRUE(gd().Init);
    EXPECT_EQ(gd().Phone_UUID, engine::PlatformInfo::deviceId());
    ASSERT_NE(manager(), nullptr);
    ASSERT_NE(manager()->CurGameView.get(), nullptr);
    EXPECT_EQ(manager()->CurGameView->PageName, "MenuPage");
    EXPECT_FALSE(manager()->transitioning()) << "the menu comes without a slide";
    EXPECT_EQ(sentCount("ShowAds"), 1u) << "the menu's banner ad";
    EXPECT_NE(stage->DelayTimer.get(), nullptr);
    EXPECT_EQ(stage->updateView_object.get(), nullptr) << "no newer level file is announced";

    // The flag stays false until the host reports, so the change after the callback can only come
    // from the delivered "1".
    EXPECT_FALSE(gd().NetAvailable);
    EXPECT_TRUE(engine::NativeHost::deliver("CallBackNetState", "1"));
    EXPECT_TRUE(gd().NetAvailable);
}

TEST_F(StageStartUpTest, WithTheDebugFlagTheDeviceIdIsTheFixedDebugId) {
    GameData::IsDebug = true;
    bootGame();
    EXPECT_EQ(gd().Phone_UUID, GameData::debugDeviceId);
}

// The delay timer of 0.3 s with one repeat completes one interval after its
// tick: the first server exchange starts 0.6 s after start.
TEST_F(StageStartUpTest, TheFirstServerExchangeStartsSixTenthsOfASecondAfterStart) {
    bootGame();
    // A negative time means the timer is still there. The loop stops at the first frame that finds
    // it gone, or after 90 frames, which is 1.5 s at 60 frames a second.
    double at = -1;
    for (int i = 0; i < 90 && at < 0; ++i) {
        frame();
        if (!stage->DelayTimer) at = engine::Time::time();
    }
    ASSERT_GE(at, 0) << "the delay timer never completed";
    // The end is seen only on a frame boundary, so one frame either way is allowed, about 0.583 to
    // 0.617 s, plus a little for rounding.
    EXPECT_NEAR(at, 0.6, 1.0 / 60 + 1e-9);
    // Not yet activated: the saved progress is fetched instead of the
    // configuration, and the host is asked for the network state.
    EXPECT_EQ(requestsTo(duolink::SyncService::ports().progress), 1u);
    EXPECT_EQ(requestsTo(duolink::SyncService::ports().config), 0u);
    EXPECT_EQ(sentCount("GetNetWork"), 1u);
}

TEST_F(StageStartUpTest, AnActivatedInstallAsksForTheOnlineConfiguration) {
    duolink::Util::SaveIntPrefs("activate", 1);
    bootGame();
    // Just past the 0.6 s at which the first exchange starts.
    run(0.7);
    EXPECT_EQ(requestsTo(duolink::SyncService::ports().progress), 0u);
    EXPECT_EQ(requestsTo(duolink::SyncService::ports().config), 1u);
}

// Progress goes to the server at quit and at focus loss when something is
// pending, never at focus gain.
TEST_F(StageStartUpTest, LeavingUploadsPendingProgressAndRegainingFocusNever) {
    struct Case {
        const char* what;
        bool pending, gemChange;
        int event;  // 0 focus lost, 1 focus gained, 2 quit
        size_t uploads;
    };
    const Case cases[] = {
        {"focus lost, nothing pending", false, false, 0, 0},
        {"focus gained, pending", true, false, 1, 0},
        {"focus lost, pending", true, false, 0, 1},
        {"quit, pending", true, false, 2, 1},
        {"focus lost, leaderboard change", false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets up and tears down once around the whole test, so each case ends the
        // previous game and starts a fresh one. The last game is left to the framework.
        TearDown();
        SetUp();
        bootGame();
        run(7);  // past the start-up exchange and the request spacing
        duolink::LevelConfig::total_level = duolink::LevelConfig::min_level = 10;
        gd().ReInitLevelStarAry();
        gd().ReInitLevelScoreAry();
        // Either of these two flags makes progress pending: the submit flag of the current mode,
        // or GEMCHANGE alone as in the last case.
        gd().CanSubmitToServer[static_cast<size_t>(gd().levelMode_Index)] = c.pending;
        duolink::GameConfig::GEMCHANGE = c.gemChange;
        // The start-up exchange has already used the progress port, so only the requests added by
        // the event are counted.
        const size_t before = requestsTo(duolink::SyncService::ports().progress);
        if (c.event == 2)
            scene->broadcastQuit();
        else
            scene->broadcastFocus(c.event == 1);
        EXPECT_EQ(requestsTo(duolink::SyncService::ports().progress) - before, c.uploads);
    }
}

}  // namespace
