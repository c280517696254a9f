// The update view against the real duolink-server: the level file it
// downloads is the one published there, and the local version follows.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/display/SimpleButton.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/Prefs.h"
#include "engine/net/WebRequest.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "platform/FlowAds.h"
#include "platform/SyncService.h"
#include "platform/UHttp.h"
#include "support/HeadlessView.h"
#include "support/PageFixture.h"
#include "support/ServerProcess.h"

namespace {

class UpdateViewServerTest : public PageFixture {
protected:
    // Frames with real time for the requests in flight.
    bool settle(int cap = 5000) {
        for (int i = 0; i < cap && engine::WebRequest::activeCount() > 0; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return engine::WebRequest::activeCount() == 0;
    }
    static engine::Prefs& prefs() { return engine::Prefs::instance(); }
};

TEST_F(UpdateViewServerTest, APublishedLevelFileIsDownloadedAndTheLocalVersionFollows) {
    testsupport::ServerProcess server;
    ASSERT_TRUE(server.error().empty()) << server.error();
    const std::string levels = R"({"NORMAL":[{"id":1,"gameTime":150}],"ENDLESS":[]})";
    std::string file = server.dataDir() + "/levels-new.txt";
    std::ofstream(file) << levels;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(server.admin({"levels", "publish", file}).code, 0);

    // A launch after activation asks for the configuration, which announces
    // level file 2.
    duolink::Util::SaveIntPrefs("activate", 1);
    duolink::Util::SaveStringPrefs("ServerHost", server.syncUrl());
    duolink::SyncService::SetPorts(server.syncPorts());
    duolink::Constant::SetContentServer(server.contentUrl());
    bootGame();
    run(1);
    ASSERT_TRUE(settle());
    auto& gd = duolink::GameData::getInstance();
    EXPECT_EQ(gd.web_config_version, 2);
    EXPECT_EQ(prefs().getInt("local_config_version", -1), -1) << "nothing downloaded yet";

    // Start-up shows the view when the game is set to take new level files
    // (this configuration is not); the view itself and its hand-back run
    // here as they would.
    stage->ShowloadConfigView();
    ASSERT_TRUE(stage->updateView_object);
    ASSERT_TRUE(settle());
    frames(2);
    EXPECT_FALSE(stage->updateView_object) << "the view is gone after the download";
    EXPECT_EQ(gd.local_config_version, 2);
    EXPECT_EQ(prefs().getInt("local_config_version"), 2);
    auto cached = engine::Files::readText(duolink::UHttp::GetLocalDataPath() + "levels.txt");
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, levels + "\n");
}

}  // namespace

namespace {

// The menu as a player sees it once the server's banner has loaded: the
// icon from the content port and its ticker, at the menu's banner spot.
TEST_F(UpdateViewServerTest, TheMenuShowsTheBannerTheServerNames) {
    testsupport::HeadlessView view;
    ASSERT_TRUE(view.ok());
    testsupport::ServerProcess server;
    ASSERT_TRUE(server.error().empty()) << server.error();
    engine::Image icon(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            auto* p = icon.pixel(x, y);
            p[0] = 230, p[1] = 40, p[2] = 200, p[3] = 255;
        }
    ASSERT_TRUE(engine::savePng(icon, server.dataDir() + "/flow-5.png"));
    ASSERT_EQ(server.admin({"icon", "publish", server.dataDir() + "/flow-5.png"}).code, 0);
    for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"FlowTuiIcon", "flow-5"}, {"FlowTuiAppleId", "com.maker.five"}, {"FlowAppInfo", "Five new boards"}})
        ASSERT_EQ(server.admin({"config", "set", k, v}).code, 0);

    duolink::Util::SaveIntPrefs("activate", 1);
    duolink::Util::SaveStringPrefs("ServerHost", server.syncUrl());
    duolink::SyncService::SetPorts(server.syncPorts());
    duolink::Constant::SetContentServer(server.contentUrl());
    bootGame();
    run(1);
    ASSERT_TRUE(settle());
    auto& gd = duolink::GameData::getInstance();
    ASSERT_TRUE(gd.NetAvailable);
    ASSERT_EQ(gd.flowtujian_icon, "flow-5");

    // The menu asks again on its next visit; the first ask loads the icon.
    auto* menu = dynamic_cast<duolink::PageEffectsManager&>(*stage->pageManager).CurGameView.get();
    ASSERT_NE(menu, nullptr);
    menu->ShowBanner(120, 200);
    ASSERT_TRUE(settle());
    frames(2);
    auto* banner = dynamic_cast<duolink::FlowAds*>(stage->FlowAdsObject());
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->loadAds) << "the icon came from the content port";
    menu->ShowBanner(120, 200);
    frames(3);
    EXPECT_TRUE(banner->Btn->visible());

    engine::Image shot = view.frame(*scene);
    if (const char* dir = std::getenv("DUOLINK_SCREENSHOT_DIR"))
        engine::savePng(shot, std::string(dir) + "/menu-with-server-banner.png");
    // The icon's colour is on screen near the menu's banner spot (120, 200).
    int found = 0;
    for (int y = 120; y < 280; ++y)
        for (int x = 40; x < 200; ++x) {
            const auto* p = shot.pixel(x * view.w / 800, y * view.h / 480);
            found += p[0] > 200 && p[1] < 80 && p[2] > 170;
        }
    EXPECT_GT(found, 200) << "the banner's icon is drawn";
}

}  // namespace
