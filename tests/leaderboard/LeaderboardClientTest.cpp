// The game's leaderboard exchange against the real duolink-server on
// loopback, and what it keeps when no server takes a result.

#include <chrono>
#include <thread>

#include "engine/app/Frame.h"
#include "leaderboard/LeaderboardClient.h"
#include "support/GameDataFixture.h"
#include "support/ServerProcess.h"

namespace {

using duolink::LeaderboardClient;
using engine::WebRequest;
using testsupport::ServerProcess;

// Each test gets a server process of its own, and device() then plays one player after another in
// this single test process. The usual order is device(), keep results, request(), settle(), then
// read the client's state and tables.
class LeaderboardClientTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        server = std::make_unique<ServerProcess>();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server->error().empty()) << server->error();
    }
    void TearDown() override {
        server.reset();
        GameDataFixture::TearDown();
    }
    // A device of its own: a new process, on `folder` when given.
    duolink::AndroidInterface* device(const std::string& id, const std::string& url, const TempDir* folder = nullptr) {
        // The order matters: the data folder is chosen before boot() so the game starts on it,
        // while host, ports and id are written afterwards into the booted game's data. Without
        // `folder` the call sets no data folder, which lets a second call continue as the same
        // player.
        newProcess();
        if (folder) engine::Paths::setDataDir(folder->path());
        auto* gi = boot();
        gd().ServerHost = url;
        duolink::SyncService::SetPorts(server->syncPorts());
        gd().Phone_UUID = id;
        return gi;
    }
    // Runs frames until no web request is active and tells whether that was reached. With 5000
    // rounds of at least 1 ms each, it gives up after five seconds or more instead of hanging, so
    // callers assert the result.
    bool settle() {
        for (int i = 0; i < 5000 && WebRequest::activeCount() > 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WebRequest::activeCount() == 0;
    }
    std::vector<std::string> boards() const {
        return {LeaderboardClient::kClassic, LeaderboardClient::kEndless, LeaderboardClient::dailyBoard(today)};
    }

    std::unique_ptr<ServerProcess> server;
    // Read once per test, so the kept result and the daily board's name use the same day.
    std::string today = LeaderboardClient::today();
};

TEST_F(LeaderboardClientTest, TwoDevicesSeeEachOtherAndAKeptDailyIsSentOnce) {
    auto* a = device("dev-lb-a", server->syncUrl());
    // The first entry is the classic score, the second the endless board: Ann's 5200 and 3 come
    // back below as her classic value and as the endless rank ahead of 2.
    gd().HIGHSCORE = {5200, 3};
    std::string why;
    // The blanks around the name are dropped: the other device reads it back as "Ann".
    ASSERT_TRUE(LeaderboardClient::setPlayerName("  Ann ", why)) << why;
    ASSERT_TRUE(LeaderboardClient::keepDailyResult(today, 95000));
    EXPECT_FALSE(LeaderboardClient::keepDailyResult(today, 60000)) << "the day's first clear is the one kept";
    LeaderboardClient ca;
    ASSERT_TRUE(ca.request(*a, engine::Ref<engine::Object>(a), boards()));
    EXPECT_EQ(ca.state(), LeaderboardClient::State::Loading);
    ASSERT_TRUE(settle());
    ASSERT_EQ(ca.state(), LeaderboardClient::State::Online) << ca.problem();
    EXPECT_TRUE(LeaderboardClient::keptDailies().empty()) << "the server took it";

    TempDir other;
    // The separate folder keeps Ann's stored name and daily mark away from this device, so its own
    // result for the same day is accepted below.
    auto* b = device("dev-lb-b", server->syncUrl(), &other);
    gd().HIGHSCORE = {6100, 2};
    gd().Phone_Name = "bea";
    ASSERT_TRUE(LeaderboardClient::keepDailyResult(today, 80000));
    LeaderboardClient cb;
    ASSERT_TRUE(cb.request(*b, engine::Ref<engine::Object>(b), boards()));
    ASSERT_TRUE(settle());
    ASSERT_EQ(cb.state(), LeaderboardClient::State::Online) << cb.problem();
    const auto* classic = cb.table(LeaderboardClient::kClassic);
    ASSERT_TRUE(classic);
    ASSERT_EQ(classic->top.size(), 2u);
    EXPECT_EQ(classic->top[0].name, "bea") << "the host's user name when none was chosen";
    EXPECT_TRUE(classic->top[0].you);
    EXPECT_EQ(classic->top[1].name, "Ann");
    EXPECT_EQ(classic->top[1].value, 5200);
    const auto* endless = cb.table(LeaderboardClient::kEndless);
    ASSERT_TRUE(endless && endless->you);
    EXPECT_EQ(endless->you->rank, 2) << "board 2 behind board 3";
    const auto* daily = cb.table(LeaderboardClient::dailyBoard(today));
    ASSERT_TRUE(daily);
    ASSERT_EQ(daily->top.size(), 2u);
    // Daily times rank upwards, unlike scores: 80000 stands before Ann's 95000.
    EXPECT_EQ(daily->top[0].value, 80000) << "the shorter time first";

    // A second official result for the day (the store lost its mark) is
    // refused, changes nothing on the server and is not kept for retries.
    std::string before = server->admin({"leaderboard", "show", LeaderboardClient::dailyBoard(today)}).out;
    // With the mark emptied, the game accepts another result for the same day. Its 70000 would
    // beat the stored 80000, so an unchanged board proves the server refused it.
    prefs().setString("DailyDone", "");
    ASSERT_TRUE(LeaderboardClient::keepDailyResult(today, 70000));
    LeaderboardClient again;
    auto later = [] {
        // One frame of six seconds moves game time past the sync spacing without waiting. The
        // normal step is put back at once, so the frames settle() runs are ordinary ones.
        engine::Time::setManualStep(6);
        engine::Time::beginFrame();
        engine::Time::setManualStep(engine::Time::kManualStep);
    };
    later();
    ASSERT_TRUE(again.request(*b, engine::Ref<engine::Object>(b), boards()));
    ASSERT_TRUE(settle());
    // A refusal by a reachable server also ends as Offline; what differs from a failed connection
    // is that the kept result is dropped.
    EXPECT_EQ(again.state(), LeaderboardClient::State::Offline);
    EXPECT_TRUE(LeaderboardClient::keptDailies().empty());
    EXPECT_EQ(server->admin({"leaderboard", "show", LeaderboardClient::dailyBoard(today)}).out, before);
}

TEST_F(LeaderboardClientTest, WithoutAServerTheResultIsKeptForLater) {
    // Port 1 on loopback stands for a server that does not answer, so the request starts but
    // cannot succeed.
    auto* a = device("dev-lb-c", "http://127.0.0.1:1/");
    ASSERT_TRUE(LeaderboardClient::keepDailyResult(today, 99000));
    LeaderboardClient c;
    ASSERT_TRUE(c.request(*a, engine::Ref<engine::Object>(a), boards()));
    EXPECT_FALSE(c.request(*a, engine::Ref<engine::Object>(a), boards())) << "the sync spacing holds";
    ASSERT_TRUE(settle());
    EXPECT_EQ(c.state(), LeaderboardClient::State::Offline);
    EXPECT_FALSE(c.problem().empty());
    ASSERT_EQ(LeaderboardClient::keptDailies().size(), 1u);
    EXPECT_EQ(LeaderboardClient::keptDailies()[0].second, 99000);

    // The next start sends it.
    a = device("dev-lb-c", server->syncUrl());
    // No result is entered again after the restart: the 99000 that reaches the board comes from
    // what the first run stored.
    LeaderboardClient next;
    ASSERT_TRUE(next.request(*a, engine::Ref<engine::Object>(a), boards()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(next.state(), LeaderboardClient::State::Online) << next.problem();
    EXPECT_TRUE(LeaderboardClient::keptDailies().empty());
    ASSERT_TRUE(next.table(LeaderboardClient::dailyBoard(today)));
    EXPECT_EQ(next.table(LeaderboardClient::dailyBoard(today))->you->value, 99000);
}

// Needs no fixture, since readReply() works on the text alone. One bad part refuses the whole
// reply.
TEST(LeaderboardReplyTest, OnlyWellFormedBoundedRepliesAreKept) {
    struct Case {
        const char* what;
        std::string reply;
        bool kept;
    } cases[] = {
        {"a board", R"({"state":"success","type":3,"boards":[{"board":"classic","rows":1,"top":[{"rank":1,"name":"A","value":5,"you":true}],"you":{"rank":1,"name":"A","value":5,"you":true}}]})", true},
        {"an error", R"({"state":"error","error_type":6})", false},
        {"no boards", R"({"state":"success"})", false},
        {"a row without a rank", R"({"state":"success","boards":[{"board":"classic","top":[{"name":"A","value":5}]}]})", false},
        {"a rank of 0", R"({"state":"success","boards":[{"board":"classic","top":[{"rank":0,"name":"A","value":5}]}]})", false},
        {"a name of another type", R"({"state":"success","boards":[{"board":"classic","top":[{"rank":1,"name":7,"value":5}]}]})", false},
        {"five boards", R"({"state":"success","boards":[{"board":"a","top":[]},{"board":"b","top":[]},{"board":"c","top":[]},{"board":"d","top":[]},{"board":"e","top":[]}]})", false},
        {"not JSON", "<html>proxy</html>", false},
    };
    for (auto& c : cases) {
        // A new client for each case, so nothing read earlier can affect the next result.
        LeaderboardClient client;
        EXPECT_EQ(client.readReply(c.reply), c.kept) << c.what;
    }
    std::string rows;
    // The comma goes before every row but the first, so the 51 rows form valid JSON and the
    // refusal is not a parse error.
    for (int i = 0; i < 51; ++i) rows += std::string(i ? "," : "") + R"({"rank":1,"name":"A","value":1})";
    LeaderboardClient many;
    EXPECT_FALSE(many.readReply(R"({"state":"success","boards":[{"board":"classic","top":[)" + rows + "]}]}"))
        << "more rows than a page shows";
    LeaderboardClient odd;
    // In the raw string the escape reaches the JSON parser untouched and becomes a right-to-left
    // override character. The reply is still accepted; only the name is replaced.
    ASSERT_TRUE(odd.readReply(R"({"state":"success","boards":[{"board":"classic","top":[{"rank":1,"name":"\u202Eevil","value":1}]}]})"));
    EXPECT_EQ(odd.table("classic")->top[0].name, "?") << "a server's name is held to the game's rules";
}

}  // namespace
