// The update view against the real duolink-server: the level file it
// downloads is the one published there, and the local version follows.

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/net/WebRequest.h"
#include "platform/UHttp.h"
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
