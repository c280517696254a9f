/*
 * Checks the sync protocol field by field against a small HTTP server inside the test, whose
 * replies each test writes itself. A typical test boots the game on that server, triggers a
 * request, steps frames until it is answered, and then compares the received form, the game data,
 * the saved prefs and the completion events. Progress and configuration requests share one clock
 * that keeps them five seconds apart, so tests that send several either advance the game time or
 * set lastConnectTime to -1. Tests of single reply fields need no server and call
 * SyncService::SaveKeyValue with the key, the raw reply text and the parsed reply.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "core/events/EventData.h"
#include "support/GameDataFixture.h"
#include "engine/base/Json.h"
#include "platform/SyncService.h"
#include "support/HttpTestServer.h"
#include "engine/app/Frame.h"

namespace {

using duolink::GameConfig;
using duolink::LevelConfig;
using duolink::SyncService;
using duolink::Util;
using engine::Json;
using engine::WebRequest;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Adds a boot against a test server and a record of the completion events to the game-data
// fixture.
class SyncProtocolTest : public GameDataFixture {
protected:
    // The server base carries a path, so the port text the protocol appends
    // lands in the path: "/s:7538" and so on, all on the one test server
    // (these are the protocol's ports, not ones served here).
    duolink::AndroidInterface* bootOn(HttpTestServer& server) {
        auto* gi = boot();
        // The trailing slash is dropped when the port is appended, so "/s/" and 7538 become
        // "/s:7538", a path that shows which port was meant.
        gd().ServerHost = server.url("/s/");
        // An empty set of ports selects the protocol's own numbers, which the expected paths below
        // rely on.
        SyncService::SetPorts({});
        // The listener belongs to the interface of this boot, so each new boot has to add it
        // again.
        gi->addEventListener(
            SyncService::EVENT_UPDATE_COMPLETE,
            Corvane::Core::Events::DataEventHandlerFunction(this, &SyncProtocolTest::onComplete));
        return gi;
    }
    // Keeps the code and text of each event in order of arrival. An event without the expected
    // data fails the test and is not recorded.
    void onComplete(Corvane::Core::Events::Event& e) {
        auto* d = e.dataAs<Corvane::Core::Events::EventData>();
        ASSERT_NE(d, nullptr);
        completions.emplace_back(d->int_data, d->str_data);
    }

    // Steps frames until every request has been answered; capped in frames.
    bool settle(int cap = 3000) {
        for (int i = 0; i < cap && WebRequest::activeCount() > 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WebRequest::activeCount() == 0;
    }
    // Moves the game clock in a single step without running a frame of the scene, so no reply is
    // handled meanwhile. The normal step is restored for the frames that follow.
    static void advance(double seconds) {
        engine::Time::setManualStep(seconds);
        engine::Time::beginFrame();
        engine::Time::setManualStep(engine::Time::kManualStep);
    }
    static Json reply(const std::string& text) { return Json::parse(text); }

    // Not cleared between requests, so the sizes expected in a test are running totals.
    std::vector<std::pair<int, std::string>> completions;
};

// Exactly one slash goes: a base ending in two keeps the first, and an empty base leaves just the
// colon and port.
TEST_F(SyncProtocolTest, AdaptationHostDropsOneTrailingSlash) {
    struct Case {
        const char* base;
        const char* port;
        const char* want;
    } cases[] = {
        {"http://sync.example/", "7539", "http://sync.example:7539"},
        {"http://sync.example", "7539", "http://sync.example:7539"},
        {"http://sync.example//", "7538", "http://sync.example/:7538"},
        {"", "7540", ":7540"},
    };
    for (auto& c : cases) EXPECT_EQ(SyncService::adaptationHost(c.base, c.port), c.want) << c.base;
}

TEST_F(SyncProtocolTest, UploadWaitsForTheLevelFileAndPostsTheFormInOrder) {
    // The reply has no state at all; the id in it is still applied after an upload.
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, R"({"iosid":"rate-42"})"); });
    bootOn(server);
    gd().Phone_UUID = "dev-1";
    gd().PhoneRatio = "1200x720";
    gd().Phone_Name = "Ann";
    gd().UserEmails = "ann@example.org";
    GameConfig::GEMNUM = 7;
    gd().CanSubmitToServer[0] = true;

    // This attempt must not use up the spacing either: the upload below goes out at the same game
    // time and would otherwise be dropped.
    gd().SaveDataToServer();
    EXPECT_TRUE(WebRequest::journal().empty()) << "no level file yet: nothing is uploaded";
    EXPECT_TRUE(gd().CanSubmitToServer[0]);

    loadLevels(20);
    gd().SaveLeveStarAndScore(1, 1, 500);
    gd().SaveDataToServer();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requestCount(), 1u);
    HttpRequest got = server.requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/s:7538");
    // Only level one has been played, so both tables hold one value followed by nineteen zeros.
    std::string stars = table(1, 20), scores = table(500, 20);
    // The fields are compared as a list, so their order counts as well as their values. Numbers
    // such as the gems travel as text.
    EXPECT_EQ(got.form(), (Fields{{"synctype", "updatedata"},
                                  {"appId", "75"},
                                  {"phoneType", "android"},
                                  {"phoneId", "dev-1"},
                                  {"gems", "7"},
                                  {"score", "500"},
                                  {"lStarString", stars},
                                  {"lScoreString", scores},
                                  {"Ratio", "1200x720"},
                                  {"PName", "Ann"},
                                  {"Emails", "ann@example.org"}}));
    EXPECT_FALSE(gd().CanSubmitToServer[0]);
    EXPECT_EQ(gd().RateAppId, "rate-42");
    // The id has to reach the prefs too, or it would be lost at the next start.
    EXPECT_EQ(prefs().getString("RateAppId"), "rate-42");
    EXPECT_FALSE(gd().NetAvailable) << "uploads leave the network flag alone";
}

TEST_F(SyncProtocolTest, OneSpacingClockForAllRequestsRoundedUp) {
    HttpTestServer server;
    auto* gi = bootOn(server);
    loadLevels(20);
    // Counts all requests to the progress and configuration ports, fetches included; statistics
    // use another port and are left out.
    auto uploads = [] {
        size_t n = 0;
        for (auto& e : WebRequest::journal())
            n += e.url.ends_with(":" + SyncService::ports().progress) || e.url.ends_with(":" + SyncService::ports().config);
        return n;
    };

    gd().CanSubmitToServer[0] = true;
    gd().SaveDataToServer();  // t = 0
    EXPECT_EQ(uploads(), 1u);
    // No frame has run since the call, so the flag is cleared when the upload is sent, not when it
    // is answered.
    EXPECT_FALSE(gd().CanSubmitToServer[0]);
    EXPECT_EQ(gi->lastConnectTime, 0);

    advance(3);
    gd().CanSubmitToServer[0] = true;
    gd().SaveDataToServer();
    EXPECT_EQ(uploads(), 1u) << "3 s after the last request: dropped";
    EXPECT_TRUE(gd().CanSubmitToServer[0]) << "a dropped upload stays pending";
    // Both calls come within the same five seconds as the upload and must be dropped, although
    // they are other kinds of request.
    gi->UpdateOnlineConfig();
    gi->RequestGameData();
    EXPECT_EQ(uploads(), 1u) << "the spacing is shared by every request kind";

    advance(2);  // t = 5
    // Exactly five seconds are enough. The flag is still set from the dropped attempt, so the
    // upload needs no new result.
    gd().SaveDataToServer();
    EXPECT_EQ(uploads(), 2u);
    EXPECT_FALSE(gd().CanSubmitToServer[0]);

    advance(0.5);  // t = 5.5, kept as 6
    EXPECT_FALSE(gi->enableConnectService());
    advance(5.0);  // t = 10.5
    // This is 5.5 s after the request at 5. A granted call also stores the current time, rounded
    // up, so 10.5 becomes 11.
    EXPECT_TRUE(gi->enableConnectService());
    EXPECT_EQ(gi->lastConnectTime, 11);
    advance(5.0);  // t = 15.5: only 4.5 s after the rounded-up 11
    EXPECT_FALSE(gi->enableConnectService());

    size_t before = WebRequest::journal().size();
    // The clock has just refused a request, so both statistics going out shows that they do not
    // ask it.
    gi->SubmitStatistics("com.other.app", duolink::Constant::FlowTuiType);
    gi->SubmitTuiStatistics("com.other.app", duolink::Constant::WinsTuiType);
    EXPECT_EQ(WebRequest::journal().size(), before + 2) << "statistics are never spaced";
    EXPECT_TRUE(settle());
}

// Statistics go to the third port and carry the promoted app and the kind of advert, but no
// progress.
TEST_F(SyncProtocolTest, StatisticsPostTheirFormToTheirPort) {
    HttpTestServer server;
    auto* gi = bootOn(server);
    gd().Phone_UUID = "dev-9";
    gi->SubmitStatistics("com.promo.app", duolink::Constant::FlowTuiType);
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requestCount(), 1u);
    auto got = server.requests()[0];
    EXPECT_EQ(got.path, "/s:7540");
    EXPECT_EQ(got.form(), (Fields{{"appId", "75"},
                                  {"phoneType", "android"},
                                  {"phoneId", "dev-9"},
                                  {"packinfo", "com.promo.app"},
                                  {"adType", "2"},
                                  {"isvalid", "2"}}));
}

TEST_F(SyncProtocolTest, ProgressFetchActivatesOnAnyStateAndGrantsGemsOnce) {
    // The handler reads this string by reference, so the test can change the answer between
    // requests. The error state is deliberate: activation depends on getting a reply object, not
    // on its state.
    std::string body = R"({"state":"error","Gems":5})";
    HttpTestServer server([&](const HttpRequest&) { return HttpReply(200, body); });
    auto* gi = bootOn(server);
    gd().Phone_UUID = "dev-2";
    GameConfig::GEMNUM = 3;

    gd().RequestSceneData();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requestCount(), 1u);
    auto got = server.requests()[0];
    EXPECT_EQ(got.path, "/s:7538");
    // The same synctype as an upload, but without the gems, score and level lists.
    EXPECT_EQ(got.form(), (Fields{{"synctype", "updatedata"},
                                  {"appId", "75"},
                                  {"phoneType", "android"},
                                  {"phoneId", "dev-2"},
                                  {"Ratio", gd().PhoneRatio},
                                  {"PName", ""},
                                  {"Emails", ""}}));
    EXPECT_FALSE(gd().needUpdateOnline);
    EXPECT_TRUE(gd().NetAvailable);
    EXPECT_EQ(gd().activate_bool, 1);
    EXPECT_EQ(prefs().getInt("activate"), 1);
    // The 3 gems already held plus the 5 granted.
    EXPECT_EQ(GameConfig::GEMNUM, 8);
    EXPECT_EQ(prefs().getInt("GemNum"), 8);

    // Lets the next request go at once, although no game time has passed since the last one.
    gi->lastConnectTime = -1;
    gi->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(GameConfig::GEMNUM, 8) << "gems are granted at activation only";

    // A reply without the word activates without a grant.
    restart();
    // The restart loaded the saved activation, so it is undone both in memory and in the prefs.
    gd().activate_bool = 0;
    Util::SaveIntPrefs("activate", 0);
    body = R"({"state":"error"})";
    gd().ServerHost = server.url("/s/");
    gd().GameInterface->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gd().activate_bool, 1);
    // The 8 gems survived the restart through the prefs, and a reply without Gems adds nothing.
    EXPECT_EQ(GameConfig::GEMNUM, 8);
}

TEST_F(SyncProtocolTest, FailedFetchesClearTheNetworkFlagAndApplyNothing) {
    // Two kinds of failure: an error status whose body would be valid, and a good status with an
    // empty body.
    for (auto reply : {HttpReply(500, R"({"state":"success","Gems":5})"), HttpReply(200, "")}) {
        HttpTestServer server([&](const HttpRequest&) { return reply; });
        auto* gi = bootOn(server);
        auto before = prefs().all();
        // Set to true first, so that the failed request has something to clear. The same is done
        // again before the configuration request.
        gd().NetAvailable = true;
        gi->RequestGameData();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(gd().NetAvailable);
        gi->lastConnectTime = -1;
        gd().NetAvailable = true;
        gi->UpdateOnlineConfig();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(gd().NetAvailable);
        // The whole store is compared, so an unexpected new key fails as well as a changed value.
        EXPECT_EQ(prefs().all(), before);
        EXPECT_EQ(gd().activate_bool, 0);
        EXPECT_TRUE(completions.empty()) << "a failed configuration request sends no event";
        // The game is reset while this round's server is still alive; the next round boots against
        // a new one.
        newProcess();
    }
}

TEST_F(SyncProtocolTest, ConfigurationReplies) {
    std::string body;
    HttpTestServer server([&](const HttpRequest&) { return HttpReply(200, body); });
    auto* gi = bootOn(server);
    // Sent as "ver" in the request form, which tells the server which configuration the game
    // already has.
    gd().updateVersion = 4;

    // "type" 0: only the level-file version, and still the success event.
    body = R"({"state":"success","type":0,"CongfigVersion":6,"updateVer":9,"TuiRate":3,"iosid":"x"})";
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    auto got = server.requests().back();
    EXPECT_EQ(got.path, "/s:7539");
    EXPECT_EQ(got.form(),
              (Fields{{"synctype", "branddata"}, {"appId", "75"}, {"phoneType", "android"}, {"ver", "4"}}));
    EXPECT_EQ(gd().web_config_version, 6);
    EXPECT_EQ(prefs().getInt("web_config_version"), 6);
    // The reply offers 9, but with type 0 the field is passed over and the old 4 stays.
    EXPECT_EQ(gd().updateVersion, 4);
    EXPECT_EQ(gd().tuijian_Rate, 0);
    EXPECT_EQ(gd().RateAppId, "");
    EXPECT_EQ(completions, (std::vector<std::pair<int, std::string>>{{1, "success"}}));

    // "type" 1: every field, and a lower level-file version is not taken.
    body = R"({"state":"success","type":1,"CongfigVersion":2,"iosid":"rate-7","updateVer":11,
              "Submit_Cha":30,"InAdShow":2,"TuiRate":4,"TuiIcon":"icon-a","TuiAppId":"com.a",
              "IAd_Show":0,"IAd_Unit":"unit-1","FlowAppInfo":"Try it","FlowTuiIcon":"flow-b",
              "FlowTuiAppleId":"com.b"})";
    gi->lastConnectTime = -1;
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    // The reply's 2 is lower than the stored 6, and the level-file version only goes up.
    EXPECT_EQ(gd().web_config_version, 6);
    // One expected pref. An empty text means that the number is compared instead. The keys are the
    // names in the prefs, which often differ from those in the reply: Submit_Cha is saved as
    // updateTimeCha.
    struct Saved {
        const char* key;
        std::string text;
        int number;
    } saved[] = {
        {"RateAppId", "rate-7", 0},       {"updateVersion", "", 11},
        {"updateTimeCha", "", 30},        {"InAdShow", "", 2},
        {"tuijian_Rate", "", 4},          {"tujian_icon", "icon-a", 0},
        {"tujian_appId", "com.a", 0},     {"IAdShow", "", 0},
        {"IAdUnit", "unit-1", 0},         {"flowAppInfo", "Try it", 0},
        {"flowtujian_icon", "flow-b", 0}, {"flowtui_appleId", "com.b", 0},
    };
    for (auto& s : saved) {
        // Checked apart from the value because IAdShow is expected to be 0, which a missing key
        // could also look like.
        ASSERT_TRUE(prefs().has(s.key)) << s.key;
        if (s.text.empty())
            EXPECT_EQ(prefs().getInt(s.key, -1), s.number) << s.key;
        else
            EXPECT_EQ(prefs().getString(s.key), s.text) << s.key;
    }
    EXPECT_EQ(gd().updateVersion, 11);
    EXPECT_EQ(gd().update_time_cha, 30);
    EXPECT_EQ(gd().IAd_Show, 0);
    EXPECT_EQ(gd().flowtui_appleId, "com.b");
    EXPECT_EQ(completions.size(), 2u);

    // "error": the reply's code with "error"; nothing but the version applies.
    body = R"({"state":"error","error_type":3,"CongfigVersion":8,"updateVer":99})";
    gi->lastConnectTime = -1;
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(completions.back(), (std::pair<int, std::string>{3, "error"}));
    // The level-file version is taken even from an error reply, since 8 is above 6; the updateVer
    // of 99 beside it is not.
    EXPECT_EQ(gd().web_config_version, 8);
    EXPECT_EQ(gd().updateVersion, 11);

    // Any other state: nothing, not even an event.
    body = R"({"state":"busy","type":1,"updateVer":50})";
    gi->lastConnectTime = -1;
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    // Still the three events from before: the unknown state added none.
    EXPECT_EQ(completions.size(), 3u);
    EXPECT_EQ(gd().updateVersion, 11);
}

TEST_F(SyncProtocolTest, ANewPromotedAppClearsTheOldMarks) {
    Util::SaveStringPrefs("tujian_appId", "com.old");
    Util::SaveIntPrefs("com.old_tui", 1);
    Util::SaveIntPrefs("LastPopTuiTimes", 12345);
    Util::SaveStringPrefs("flowtui_appleId", "com.oldflow");
    Util::SaveIntPrefs("com.oldflow_flowtui", 1);
    boot();
    // The boot must have loaded the saved app, because the comparison below is between the app in
    // the reply and the current one.
    ASSERT_EQ(gd().tujian_appId, "com.old");

    std::string same = R"({"TuiAppId":"com.old","FlowTuiAppleId":"com.oldflow"})";
    // The key, the raw text and the parsed reply are all passed, because the presence of a word is
    // judged on the text and its value taken from the parsed object.
    SyncService::SaveKeyValue("TuiAppId", same, reply(same));
    SyncService::SaveKeyValue("FlowTuiAppleId", same, reply(same));
    EXPECT_EQ(prefs().getInt("com.old_tui"), 1) << "the same app keeps its mark";
    EXPECT_EQ(prefs().getInt("LastPopTuiTimes"), 12345);

    std::string fresh = R"({"TuiAppId":"com.new","FlowTuiAppleId":"com.newflow"})";
    SyncService::SaveKeyValue("TuiAppId", fresh, reply(fresh));
    SyncService::SaveKeyValue("FlowTuiAppleId", fresh, reply(fresh));
    // The default of -1 shows that the mark was written as 0 and not removed. The mark's key is
    // built from the old app id, so it must be cleared for the old app and not the new one.
    EXPECT_EQ(prefs().getInt("com.old_tui", -1), 0);
    EXPECT_EQ(prefs().getInt("LastPopTuiTimes", -1), 0);
    EXPECT_EQ(prefs().getString("tujian_appId"), "com.new");
    EXPECT_EQ(gd().tujian_appId, "com.new");
    EXPECT_EQ(prefs().getInt("com.oldflow_flowtui", -1), 0);
    EXPECT_EQ(prefs().getString("flowtui_appleId"), "com.newflow");
}

TEST_F(SyncProtocolTest, PresenceAndChangeRules) {
    boot();
    // These start values make the cases with "unit-0" and version 5 equal to what is already held,
    // so neither counts as a change.
    gd().IAd_Unit = "unit-0";
    gd().web_config_version = 5;
    auto before = prefs().all();
    // Each of these applies nothing: the word is absent from the reply text,
    // the value is not an improvement, or it is empty.
    struct Case {
        // The key is the name SaveKeyValue knows, which can differ from the field in the reply:
        // IAdUnit reads IAd_Unit.
        const char* key;
        const char* text;
    } cases[] = {
        {"iosid", R"({"IOSID":"x"})"},
        {"CongfigVersion", R"({"CongfigVersion":5})"},
        {"CongfigVersion", R"({"CongfigVersion":-2})"},
        {"Submit_Cha", R"({"Submit_Cha":0})"},
        {"IAdUnit", R"({"IAd_Unit":""})"},
        {"IAdUnit", R"({"IAd_Unit":"unit-0"})"},
        {"InAdShow", R"({"InAdShow":0})"},
        {"score", R"({"score":"0"})"},
        {"score", R"({"score":"12abc"})"},
        {"NoSuchKey", R"({"NoSuchKey":1})"},
    };
    // The cases share one store without a reset in between, which works because none of them may
    // change it. "IOSID" shows that the word is matched with its case, and "12abc" that a partly
    // numeric score is refused whole, not read as 12.
    for (auto& c : cases) {
        SyncService::SaveKeyValue(c.key, c.text, reply(c.text));
        EXPECT_EQ(prefs().all(), before) << c.key << " " << c.text;
    }
    EXPECT_EQ(gd().IAd_Unit, "unit-0");
    EXPECT_EQ(gd().web_config_version, 5);
}

TEST_F(SyncProtocolTest, ConfigurationNumbersOutsideTheirMeaningAreRefused) {
    using Field = int duolink::GameBaseData::*;
    struct Case {
        const char* key;    // as SaveKeyValue names it
        const char* reply;  // the field and value
        Field field;
        int kept;  // the value afterwards, from a start value of 0, 1, 0
    };
    // Pointers to members let one loop check three different fields of the game data.
    const Field version = &duolink::GameBaseData::updateVersion, iad = &duolink::GameBaseData::IAd_Show,
                rate = &duolink::GameBaseData::tuijian_Rate;
    // Each limit is tried from both sides: a rate of 10 is taken and 11 refused, and IAd_Show
    // accepts 0 but neither -1 nor 2.
    const Case cases[] = {
        {"updateVersion", R"({"updateVer":-2147483648})", version, 0},
        {"updateVersion", R"({"updateVer":12})", version, 12},
        {"IAdShow", R"({"IAd_Show":-1})", iad, 1},
        {"IAdShow", R"({"IAd_Show":2})", iad, 1},
        {"IAdShow", R"({"IAd_Show":0})", iad, 0},
        {"TuiRate", R"({"TuiRate":-1})", rate, 0},
        {"TuiRate", R"({"TuiRate":11})", rate, 0},
        {"TuiRate", R"({"TuiRate":10})", rate, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The store is emptied between two restarts, so the second one starts from the default
        // values and no case sees the result of the one before.
        restart();
        prefs().deleteAll();
        restart();
        SyncService::SaveKeyValue(c.key, c.reply, reply(c.reply));
        EXPECT_EQ(gd().*c.field, c.kept);
    }
}

TEST_F(SyncProtocolTest, ServerScoreOnlyRaisesTheClassicBest) {
    boot();
    loadLevels(20);
    // Gives the game a best of its own, 400, which the server's score then has to beat.
    gd().SaveLeveStarAndScore(1, 1, 400);
    ASSERT_EQ(prefs().getInt("HIGHSCORES_0"), 400);

    // The score arrives as text, unlike most numbers in a configuration reply.
    std::string up = R"({"score":"1200"})";
    SyncService::SaveKeyValue("score", up, reply(up));
    EXPECT_EQ(gd().HIGHSCORE[0], 1200);
    EXPECT_EQ(gd().SubmitHighScore[0], 1200);
    EXPECT_EQ(prefs().getInt("HIGHSCORES_0"), 1200);
    EXPECT_EQ(gd().getHighScore(0), 1200);

    // Lower than the current 1200, so neither the memory nor the prefs may follow it.
    std::string down = R"({"score":"300"})";
    SyncService::SaveKeyValue("score", down, reply(down));
    EXPECT_EQ(gd().HIGHSCORE[0], 1200);
    EXPECT_EQ(prefs().getInt("HIGHSCORES_0"), 1200);
}

TEST_F(SyncProtocolTest, ServerListsAreMergedLevelByLevelAndNeverLowerProgress) {
    // Every entry ends in a bar, so a value can be appended directly: zeros(9998) + "5" puts the 5
    // at level 9999.
    auto zeros = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "0|";
        return s;
    };
    // The saved state before the start, the server's reply, and what must be left after the merge.
    struct Case {
        const char* name;
        std::string stars, scores;  // saved before the start
        int best;                   // saved HIGHSCORES_0
        int levels;                 // level file read before the reply; 0: not yet
        std::string replyStars, replyScores, replyScore;
        std::string wantStars, wantScores;  // saved afterwards
        int wantUnlock, wantBest;
    };
    // In the second case each level keeps the better side: stars 3, 3, 2 and scores 900, 500, 300,
    // so the best is 1700 and level 4 is open. In the third, the 5 at level 9999 is stored but not
    // added to the best, and the unlock stops at 7, one past the six levels. In the last, 9 stars
    // are cut to 3 and the negative values are ignored.
    const std::vector<Case> cases{
        {"a reply of ones lowers nothing", "3|3|2|1|1|1", "900|800|700|600|500|400", 3900, 6, "1|1|1|1|1|1",
         "1|1|1|1|1|1", "6", "3|3|2|1|1|1", "900|800|700|600|500|400", 7, 3900},
        {"better results of either side are kept", "3|1|0|0|0|0", "900|100|0|0|0|0", 1000, 6, "1|3|2|0|0|0",
         "10|500|300|0|0|0", "800", "3|3|2|0|0|0", "900|500|300|0|0|0", 4, 1700},
        {"a far entry raises no unlock past the level file", "3|3|0|0|0|0", "900|800|0|0|0|0", 1700, 6,
         "1|1|1|1|1|1", zeros(9998) + "5", "1", "3|3|1|1|1|1", "900|800|0|0|0|0|" + zeros(9992) + "5", 7, 1700},
        {"before the level file, the saved best stays", "3|3|0|0|0|0", "6440|6420|0|0|0|0", 12860, 0,
         "1|1|0|0|0|0", "7|7|0|0|0|0", "14", "3|3|0|0|0|0", "6440|6420|0|0|0|0", 3, 12860},
        {"negative and oversized entries mean nothing", "1|0|0|0|0|0", "50|0|0|0|0|0", 50, 6, "9|-1|0|0|0|0",
         "-100|-5|0|0|0|0", "-3", "3|0|0|0|0|0", "50|0|0|0|0|0", 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newProcess();
        prefs().deleteAll();
        // Written before bootOn, because start-up reads the saved tables and best.
        prefs().setString("levelStarString", c.stars);
        prefs().setString("levelScoreString", c.scores);
        prefs().setInt("HIGHSCORES_0", c.best);
        std::string body = R"({"state":"success","type":2,"score":")" + c.replyScore +
                           R"(","LevelScoreString":")" + c.replyScores + R"(","LevelStarString":")" +
                           c.replyStars + R"("})";
        HttpTestServer server([&](const HttpRequest&) { return HttpReply(200, body); });
        auto* gi = bootOn(server);
        if (c.levels) loadLevels(c.levels);
        gi->RequestGameData();
        ASSERT_TRUE(settle());
        // For the case where the reply comes first, the level file is read only now; this late
        // load must not lower the best either.
        if (!c.levels) loadLevels(6);
        // A rewritten table is as long as the list (20 at start-up): the
        // trailing unplayed levels do not count.
        auto played = [](std::string t) {
            while (t.ends_with("|0")) t.resize(t.size() - 2);
            return t;
        };
        EXPECT_EQ(played(prefs().getString("levelStarString")), played(c.wantStars));
        EXPECT_EQ(played(prefs().getString("levelScoreString")), played(c.wantScores));
        EXPECT_EQ(LevelConfig::unlock_level, c.wantUnlock);
        EXPECT_EQ(gd().getHighScore(0), c.wantBest);
        EXPECT_EQ(prefs().getInt("HIGHSCORES_0"), c.wantBest);
    }

    // A success of another type carries no progress.
    std::string body = R"({"state":"success","type":1,"LevelScoreString":"5|5|5|5|5|5|5|5|5|5"})";
    HttpTestServer server([&](const HttpRequest&) { return HttpReply(200, body); });
    restart();
    auto* gi = bootOn(server);
    // Read after the boot, so that only the reply could cause a difference.
    const std::string before = prefs().getString("levelScoreString");
    gi->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(prefs().getString("levelScoreString"), before);
}

TEST_F(SyncProtocolTest, GarbledRepliesLeaveTheStoreUnchanged) {
    std::string body;
    HttpTestServer server([&](const HttpRequest&) { return HttpReply(200, body); });
    auto* gi = bootOn(server);
    loadLevels(20);
    gd().SaveLeveStarAndScore(1, 1, 100);
    // Takes back the activation in the prefs and in memory, so that an unwanted one would show.
    Util::SaveIntPrefs("activate", 0);
    gd().activate_bool = 0;

    // A valid object with a success state, in which each setting has a type the game does not
    // expect. It tests the fields one by one, where the other replies fail as a whole.
    const std::string wrongTypes =
        R"({"state":"success","type":1,"iosid":5,"updateVer":"9","Submit_Cha":"x","InAdShow":[1],
            "TuiRate":{},"TuiIcon":3,"TuiAppId":true,"IAd_Show":"1","IAd_Unit":7,"FlowAppInfo":1,
            "FlowTuiIcon":null,"FlowTuiAppleId":2,"CongfigVersion":"9"})";
    const std::string wrongProgress =
        R"({"state":"success","type":2,"iosid":[],"score":1200,"LevelScoreString":5,"LevelStarString":[1]})";
    // A reply cut off in the middle, an array around a good object, a page of HTML, and the object
    // with wrong types.
    const std::string garbled[] = {R"({"state":"success","type":1,"iosid":"abc","updateVer":)",
                                   R"([{"state":"success","type":1,"updateVer":9}])", "<html>oops</html>",
                                   wrongTypes};
    // Separates the replies that may activate: any object does, even one with useless fields, so
    // the progress fetch below is tried only with the others.
    auto isObject = [](const std::string& t) { return Json::parse(t).isObject(); };

    // An upload answered with success may clear the mark of an unsent
    // result; every other value must stay.
    prefs().deleteKey(duolink::GameData::kUploadPendingKey);
    // Taken after the pending mark is removed, since an upload may clear that mark and the
    // comparison would then fail for a good reason.
    auto before = prefs().all();
    for (const auto& text : garbled) {
        body = text;
        gi->lastConnectTime = -1;
        gi->UpdateOnlineConfig();
        ASSERT_TRUE(settle());
        EXPECT_EQ(prefs().all(), before) << text;
        if (!isObject(text)) {
            gi->lastConnectTime = -1;
            gi->RequestGameData();
            ASSERT_TRUE(settle());
            EXPECT_EQ(prefs().all(), before) << "a reply that is no object does not activate: " << text;
        }
        gi->lastConnectTime = -1;
        // Set by hand in each round, because without a pending result SaveDataToServer would have
        // nothing to send.
        gd().CanSubmitToServer[0] = true;
        gd().SaveDataToServer();
        ASSERT_TRUE(settle());
        EXPECT_EQ(prefs().all(), before) << text;
    }
    EXPECT_EQ(gd().activate_bool, 0);
    EXPECT_EQ(gd().updateVersion, 0);
    EXPECT_EQ(gd().RateAppId, "");
    EXPECT_TRUE(loggedContaining("is not a string"));
    EXPECT_TRUE(loggedContaining("not a JSON object"));
    // That one is the configuration request answered with the wrong types; uploads and fetches
    // send no such event.
    EXPECT_EQ(completions.size(), 1u) << "only the object with state success completes";

    // Wrong types in a progress reply: the install is acknowledged (a valid
    // object), but no list, best or id is touched.
    body = wrongProgress;
    gi->lastConnectTime = -1;
    gi->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gd().activate_bool, 1);
    auto after = prefs().all();
    // The activation is the one change allowed here, so its key is removed from both copies before
    // they are compared.
    after.erase("activate");
    before.erase("activate");
    EXPECT_EQ(after, before);
    EXPECT_EQ(gd().getScoreOflevel(1), 100);
    // The reply's 1200 is a number where the protocol has text, so it does not raise the best.
    EXPECT_EQ(gd().HIGHSCORE[0], 100);
}

}  // namespace
