/*
 * Drives the sync client against a local HTTP server whose replies are too long, out of range or
 * redirected, and checks what the game kept. A typical test points gd().ServerHost at that server,
 * calls RequestGameData, steps frames until no web request is active, then reads the game data,
 * GameConfig::GEMNUM and the prefs. The last test skips the network and hands a parsed reply
 * straight to SaveKeyValue.
 */
#include <chrono>
#include <thread>

#include "engine/app/Frame.h"
#include "engine/io/Files.h"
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
    // Requests advance while frames run, so this steps the scene until none is active. With
    // nothing started it returns true at once, so the request must come first; 3000 frames with 1
    // ms sleeps give up after at least three seconds.
    bool settle(int cap = 3000) {
        for (int i = 0; i < cap && WebRequest::activeCount() > 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WebRequest::activeCount() == 0;
    }
};

TEST_F(SyncRepliesTest, AReplyBeyondItsCapIsRefusedWhole) {
    // Spaces before the closing brace keep the JSON valid, so length alone can be the reason for
    // refusal. The fields stand ahead of the padding, where a reader that merely cut the body at
    // the cap would still meet them.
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

namespace {

TEST_F(SyncRepliesTest, NumbersFromTheServerStayInTheRangeTheGameUses) {
    struct Case {
        const char* gems;
        int expected;
    };
    // Gems are granted once at activation; a grant outside 0..kMaxGemGrant
    // is refused, and the balance never wraps.
    const Case cases[] = {{"7", 12}, {"-50", 5}, {"2147483647", 5}, {"1e9", 5}};
    for (const Case& c : cases) {
        restart();
        prefs().deleteAll();
        // Stored before bootOn so the game starts with 5 gems: a grant of 7 gives 12, while a
        // refused one leaves 5.
        prefs().setInt("GemNum", 5);
        HttpTestServer server([&](const HttpRequest&) {
            return HttpReply(200, std::string(R"({"state":"success","type":2,"Gems":)") + c.gems +
                                      R"(,"score":"1","LevelScoreString":"2000000000|2000000000|0|0|0|0",)"
                                      R"("LevelStarString":"1|1|0|0|0|0"})");
        });
        auto* gi = bootOn(server);
        loadLevels(6);
        gi->RequestGameData();
        ASSERT_TRUE(settle()) << c.gems;
        // A refused gem count does not void the reply: activation still happens and the scores are
        // still taken.
        EXPECT_EQ(gd().activate_bool, 1) << c.gems;
        EXPECT_EQ(GameConfig::GEMNUM, c.expected) << c.gems;
        EXPECT_EQ(prefs().getInt("GemNum"), c.expected) << c.gems;
        // The classic total of two huge level scores saturates.
        EXPECT_EQ(gd().getHighScore(gd().levelMode_Index), INT_MAX) << c.gems;
    }
}

}  // namespace

namespace {

TEST_F(SyncRepliesTest, SyncRequestsNeverReadLocalFilesNorFollowRedirects) {
    TempDir local;
    ASSERT_TRUE(engine::Files::writeText(local.file("reply.json"),
                                         R"({"state":"success","type":2,"Gems":500,"iosid":"x"})"));
    HttpTestServer elsewhere;
    HttpTestServer server([&](const HttpRequest&) {
        HttpReply r(307);
        r.headers.push_back({"Location", elsewhere.url("/collect")});
        return r;
    });
    // The trailing "#" turns whatever is appended to the host into a fragment, so the file address
    // would still name reply.json.
    for (const std::string& base : {"file://" + local.file("reply.json") + "#", server.url("/s/")}) {
        auto* gi = restart();
        gd().ServerHost = base;
        gi->RequestGameData();
        ASSERT_TRUE(settle()) << base;
        EXPECT_EQ(GameConfig::GEMNUM, 0) << base;
        EXPECT_EQ(gd().activate_bool, 0) << base;
        EXPECT_EQ(gd().RateAppId, "") << base;
    }
    // Only the second base reaches this server, once. A 307 keeps method and body, so following it
    // would repeat the whole request at the other server.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty()) << "the device id went to another origin";
}

}  // namespace

namespace {

TEST_F(SyncRepliesTest, ReplyValuesBeyondWhatTheirFieldNeedsAreRefused) {
    boot();
    const std::string id(300, 'i'), info(5000, 'f');
    const std::string text = R"({"iosid":")" + id + R"(","TuiAppId":")" + id + R"(","IAd_Unit":")" + id +
                             R"(","FlowAppInfo":")" + info + R"(","TuiIcon":"icon-1"})";
    auto reply = engine::Json::parse(text);
    for (const char* key : {"iosid", "TuiAppId", "IAdUnit", "FlowAppInfo", "TuiIcon"})
        SyncService::SaveKeyValue(key, text, reply);
    EXPECT_EQ(gd().RateAppId, "");
    EXPECT_EQ(gd().tujian_appId, "");
    EXPECT_EQ(gd().IAd_Unit, "");
    EXPECT_EQ(gd().flowAppInfo, "");
    EXPECT_EQ(gd().tujian_icon, "icon-1") << "a field that fits is still taken";
    for (const char* key : {"RateAppId", "tujian_appId", "IAdUnit", "flowAppInfo"}) EXPECT_FALSE(prefs().has(key));
}

}  // namespace
