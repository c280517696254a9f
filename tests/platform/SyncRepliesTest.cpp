#include <chrono>
#include <thread>

#include "platform/SyncService.h"
#include "support/GameDataFixture.h"
#include "support/HttpTestServer.h"

// What a hostile or broken sync server can make the game keep.
namespace {

using duolink::GameConfig;
using duolink::SyncService;
using engine::WebRequest;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

class SyncRepliesTest : public GameDataFixture {
protected:
    duolink::AndroidInterface* bootOn(HttpTestServer& server) {
        auto* gi = boot();
        gd().ServerHost = server.url("/s/");
        return gi;
    }
    bool settle(int cap = 3000) {
        for (int i = 0; i < cap && WebRequest::activeCount() > 0; ++i) {
            engine::Time::beginFrame();
            scene->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WebRequest::activeCount() == 0;
    }
};

TEST_F(SyncRepliesTest, AReplyBeyondItsCapIsRefusedWhole) {
    std::string padding(SyncService::kReplyCap, ' ');
    HttpTestServer server([&](const HttpRequest&) {
        return HttpReply(200, R"({"state":"success","type":2,"iosid":"rate-1","Gems":5)" + padding + "}");
    });
    auto* gi = bootOn(server);
    gi->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(gd().NetAvailable);
    EXPECT_EQ(gd().activate_bool, 0);
    EXPECT_EQ(GameConfig::GEMNUM, 0);
    EXPECT_EQ(gd().RateAppId, "");
}

}  // namespace
