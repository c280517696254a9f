// The game's own sync and download code against the real duolink-server,
// over HTTP on loopback.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "content/BannerTemplates.h"
#include "core/display/AnimScale.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "core/events/EventData.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/MoveImageTxt.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/app/Frame.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "platform/FlowAds.h"
#include "platform/SyncService.h"
#include "platform/UHttp.h"
#include "support/GameDataFixture.h"
#include "support/ServerProcess.h"

namespace {

using duolink::Constant;
using duolink::GameConfig;
using duolink::LevelConfig;
using duolink::UHttp;
using duolink::Util;
using engine::WebRequest;
using testsupport::ServerProcess;
namespace fs = std::filesystem;

// Every test here gets its own server process, started once the game-data fixture is up and ended
// before that fixture is torn down.
class ServerEndToEndTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        server = std::make_unique<ServerProcess>();
        // A server that did not start ends SetUp here. GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(server->error().empty()) << server->error();
    }
    void TearDown() override {
        server.reset();
        GameDataFixture::TearDown();
    }
    // Start-up on this data folder, pointed at the server, with a device id.
    duolink::AndroidInterface* bootHere(const std::string& deviceId) {
        // The boot comes first, so that the host and device id set below replace whatever start-up
        // put in the game data.
        auto* gi = boot();
        gd().ServerHost = server->syncUrl();
        gd().Phone_UUID = deviceId;
        duolink::SyncService::SetPorts(server->syncPorts());
        Constant::SetContentServer(server->contentUrl());
        return gi;
    }
    // Returns false when a request is still open after cap frames. The sleep gives the server
    // process real time to answer; without it the loop could use up its frames before a reply
    // arrives.
    bool settle(int cap = 5000) {
        for (int i = 0; i < cap && WebRequest::activeCount() > 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WebRequest::activeCount() == 0;
    }
    // Past the request spacing.
    static void later() {
        // One six-second step covers the five-second spacing even when the time of the last
        // request was rounded up by almost a second. The normal step is put back at once, so later
        // frames advance as usual.
        engine::Time::setManualStep(6);
        engine::Time::beginFrame();
        engine::Time::setManualStep(engine::Time::kManualStep);
    }
    // A failing command is recorded with its output but does not stop the test; the output is
    // returned for the caller to search.
    std::string admin(const std::vector<std::string>& args) {
        auto r = server->admin(args);
        EXPECT_EQ(r.code, 0) << r.out;
        return r.out;
    }
    // Builds a progress table as the game saves it: n entries with bars between them and none at
    // the end. Levels without a value are 0, so tableOf({1, 1}, 4) gives "1|1|0|0".
    static std::string tableOf(const std::vector<int>& values, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) s += '|';
            s += std::to_string(i < int(values.size()) ? values[size_t(i)] : 0);
        }
        return s;
    }

    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerEndToEndTest, ActivationBackupAndRestore) {
    // Both values must be on the server before the first launch, because the reply that activates
    // the install is also the one that carries them.
    admin({"config", "set", "Gems", "4"});
    admin({"config", "set", "iosid", "rate-75"});

    // First launch: the progress fetch activates the install and grants the gems.
    bootHere("dev-e2e-1");
    // Fetches only while the install is not activated, which is why the same call after the
    // restart below must send nothing.
    gd().RequestSceneData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gd().activate_bool, 1);
    EXPECT_EQ(GameConfig::GEMNUM, 4);
    EXPECT_EQ(prefs().getInt("GemNum"), 4);
    EXPECT_EQ(gd().RateAppId, "rate-75");
    EXPECT_TRUE(gd().NetAvailable);

    // Restarts do not fetch again.
    restart();
    // The restart begins with new game data, so the server address and device id are set again.
    // The activation itself has to come from the saved prefs.
    gd().ServerHost = server->syncUrl();
    duolink::SyncService::SetPorts(server->syncPorts());
    gd().Phone_UUID = "dev-e2e-1";
    // The journal grows as soon as a request is sent, so an equal size proves that nothing went
    // out, without waiting for a reply.
    size_t before = WebRequest::journal().size();
    gd().RequestSceneData();
    EXPECT_EQ(WebRequest::journal().size(), before) << "an activated install does not fetch progress";

    // Five improvements: the fifth uploads.
    loadLevels(20);
    later();
    std::vector<int> scores = {300, 320, 340, 360, 380};
    for (int level = 1; level <= 4; ++level) gd().SaveLeveStarAndScore(level, 1, scores[size_t(level - 1)]);
    // The score table would begin with "300|" if any of the first four wins had reached the
    // server.
    EXPECT_EQ(admin({"device", "show", "dev-e2e-1"}).find("300|"), std::string::npos) << "nothing uploaded yet";
    gd().SaveLeveStarAndScore(5, 1, 380);
    ASSERT_TRUE(settle());
    std::string shown = admin({"device", "show", "dev-e2e-1"});
    // The upload goes out while the fifth score is saved, before its star.
    EXPECT_NE(shown.find("stars         " + tableOf({1, 1, 1, 1}, 20)), std::string::npos) << shown;
    EXPECT_NE(shown.find("level scores  " + tableOf(scores, 20)), std::string::npos) << shown;
    // The sum of the five level scores: 300 + 320 + 340 + 360 + 380.
    EXPECT_NE(shown.find("score         1700"), std::string::npos) << shown;
    EXPECT_NE(shown.find("gems          4"), std::string::npos) << shown;

    // A fetch forced after that upload grants nothing more: the server
    // repeats a grant (whose first reply may have been lost) only until
    // the device's first upload.
    later();
    // With the flag cleared the game would accept gems again, so an unchanged count shows that the
    // server offered none.
    gd().activate_bool = 0;
    gd().GameInterface->RequestGameData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(GameConfig::GEMNUM, 4) << "no gems once the device has uploaded";

    // A sixth win is pending; quitting uploads it (the stage's quit step).
    later();
    gd().SaveLeveStarAndScore(6, 1, 400);
    // One win after an upload is too few to send by itself; it only sets the pending flag, which
    // SaveDataToServer then acts on and clears.
    ASSERT_TRUE(gd().CanSubmitToServer[0]);
    gd().SaveDataToServer();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(gd().CanSubmitToServer[0]);
    scores.push_back(400);
    shown = admin({"device", "show", "dev-e2e-1"});
    EXPECT_NE(shown.find("level scores  " + tableOf(scores, 20)), std::string::npos) << shown;
    // The earlier 1700 plus the 400 of level six.
    EXPECT_NE(shown.find("score         2100"), std::string::npos) << shown;

    // A fresh data folder with the same device id gets it all back.
    scene.reset();
    // The scene is gone before the shared state is reset, and the data folder is switched before
    // the next boot, so start-up finds an empty store.
    resetAll();
    TempDir fresh;
    engine::Paths::setDataDir(fresh.path());
    scene = std::make_unique<engine::Scene>();
    bootHere("dev-e2e-1");
    // Nothing is unlocked before the fetch, so the 7 checked below can only come from the server's
    // reply.
    ASSERT_EQ(LevelConfig::unlock_level, 1);
    gd().RequestSceneData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(prefs().getString("levelScoreString"), tableOf(scores, 20));
    // The star of level five, too late for the first upload, went out with the second.
    EXPECT_EQ(prefs().getString("levelStarString"), tableOf({1, 1, 1, 1, 1, 1}, 20));
    // Six levels with a star open the seventh.
    EXPECT_EQ(LevelConfig::unlock_level, 7);
    EXPECT_EQ(prefs().getInt("HIGHSCORES_0"), 2100);
    EXPECT_EQ(GameConfig::GEMNUM, 0) << "the restored device was granted its gems before";
    EXPECT_EQ(gd().activate_bool, 1);
    // The temporary folder ends with this test body, before TearDown runs, so the path goes back
    // to the fixture's own folder.
    engine::Paths::setDataDir(dir.path());
}

TEST_F(ServerEndToEndTest, ConfigurationBannerLevelFileAndStatistics) {
    fs::path work = server->dataDir();
    std::string levels = R"({"NORMAL":[{"id":1,"findNum":1,"riffleNum":1,"bombNum":1,"gameTime":180,"winScore":200,)"
                         R"("findCard":1,"reffleCard":0,"bombCard":0,"diffNum":11}],"ENDLESS":[]})";
    std::ofstream(work / "new-levels.txt") << levels;
    // The width of 4 is checked again after the download, to show that the image was decoded and
    // not just stored.
    engine::Image icon(4, 3);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::encodePng(icon, png));
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the publish command reads it.
    std::ofstream(work / "flow-7.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                std::streamsize(png.size()));
    // Published twice with the same content: the version counts publications, not differences, and
    // ends at 2.
    admin({"levels", "publish", (work / "new-levels.txt").string()});
    admin({"levels", "publish", (work / "new-levels.txt").string()});
    admin({"icon", "publish", (work / "flow-7.png").string()});
    for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"IAd_Show", "0"}, {"IAd_Unit", "unit-9"}, {"TuiRate", "3"}, {"TuiIcon", "rec-2"},
             {"TuiAppId", "com.maker.rec"}, {"FlowAppInfo", "Try Pairgrove"}, {"FlowTuiIcon", "flow-7"},
             {"FlowTuiAppleId", "com.maker.flow"}})
        admin({"config", "set", k, v});

    // A later launch asks for the configuration.
    Util::SaveIntPrefs("activate", 1);
    // The activate mark is saved before this boot because start-up reads it; an activated install
    // may ask for the configuration.
    auto* gi = bootHere("dev-e2e-2");
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gd().IAd_Show, 0);
    EXPECT_EQ(gd().IAd_Unit, "unit-9");
    EXPECT_EQ(gd().tuijian_Rate, 3);
    EXPECT_EQ(gd().tujian_icon, "rec-2");
    EXPECT_EQ(gd().tujian_appId, "com.maker.rec");
    EXPECT_EQ(gd().flowAppInfo, "Try Pairgrove");
    EXPECT_EQ(gd().flowtujian_icon, "flow-7");
    EXPECT_EQ(gd().flowtui_appleId, "com.maker.flow");
    EXPECT_EQ(gd().updateVersion, 9) << "eight changes on top of version 1";
    EXPECT_EQ(gd().web_config_version, 2) << "two published level files";
    // Applied values are also saved, so the next launch has them without a request.
    EXPECT_EQ(prefs().getString("flowtujian_icon"), "flow-7");

    // The level file and the banner's icon come from the content port, as
    // the update view and the banner load them.
    struct Probe {
        // Counts both outcomes, so that a repeated event would show up as a number other than 1.
        int done = 0, failed = 0;
        std::string text;
        void onDone(Corvane::Core::Events::Event& e) {
            ++done;
            if (auto* d = e.dataAs<Corvane::Core::Events::EventData>()) text = d->str_data;
        }
        void onError() { ++failed; }
    };
    // Loads one file the way the views do and steps frames until either event arrives. The
    // listeners are added before Read, so an early event is not missed. They hold the address of
    // the probe, which therefore has to outlive the load.
    auto load = [&](Probe& p, const std::string& name, int kind, bool check, const std::string& path) {
        UHttp* http = UHttp::Create(nullptr);
        http->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                               Corvane::Core::Events::DataEventHandlerFunction(&p, &Probe::onDone));
        http->addEventListener(UHttp::EVENT_HTTP_ERROR, Corvane::Core::Events::EventHandlerFunction(&p, &Probe::onError));
        http->Read(name, kind, check, false, path);
        for (int i = 0; i < 5000 && p.done + p.failed == 0; ++i) {
            engine::runFrame(*scene);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return http;
    };
    Probe text;
    load(text, gd().config_json_name, UHttp::json, false, Constant::TxtServiceHost + gd().ConfigFilePath);
    EXPECT_EQ(text.done, 1);
    // The text must match the published file exactly, not merely parse to the same levels.
    EXPECT_EQ(text.text, levels);
    EXPECT_TRUE(UHttp::CheckLocalFile("levels.txt"));
    Probe image;
    UHttp* http = load(image, gd().flowtujian_icon + ".png", UHttp::image, true,
                       Constant::ImageServiceHost + Constant::image_Path);
    EXPECT_EQ(image.done, 1);
    ASSERT_TRUE(http->texture);
    EXPECT_EQ(http->texture->width(), 4);
    EXPECT_TRUE(UHttp::CheckLocalFile("flow-7.png"));
    // A file the server does not have must end in the error event; if neither event came, the loop
    // would run to its cap and failed would stay 0.
    Probe missing;
    load(missing, "no-such-icon.png", UHttp::image, true, Constant::ImageServiceHost + Constant::image_Path);
    EXPECT_EQ(missing.failed, 1);

    // A press on the banner is counted.
    gi->SubmitStatistics(gd().flowtui_appleId, Constant::FlowTuiType);
    // The second report follows at once, since statistics are not subject to the request spacing,
    // and both must be counted.
    gi->SubmitStatistics(gd().flowtui_appleId, Constant::FlowTuiType);
    ASSERT_TRUE(settle());
    std::string stats = admin({"stats"});
    // The padding between the columns is part of the text searched for, so a change to the
    // server's table layout breaks this check.
    EXPECT_NE(stats.find("com.maker.flow                  banner  2"), std::string::npos) << stats;
}

}  // namespace

namespace {

// The game binary, headless, driven by a script, on its own data folder.
nlohmann::json playHeadless(const ServerProcess& server, const std::string& dataDir) {
    std::string stateFile = dataDir + "/state.json";
    // The script "-" is read from standard input, where runProgram supplies the lines given below.
    std::vector<std::string> args{DUOLINK_BINARY, "--headless", "--script", "-", "--data-dir", dataDir};
    for (auto& a : server.gameArgs()) args.push_back(a);
    auto r = testsupport::runProgram(args,
                                     // The launch's exchange goes out 0.6 s after start.
                                     "wait 0.7\nwaitnet 10\nstate " + stateFile + "\nquit\n");
    EXPECT_EQ(r.code, 0) << r.out;
    auto text = engine::Files::readText(stateFile);
    // Parsing without exceptions gives a discarded value for broken text, and a missing file gives
    // null. Neither is an object, so callers can test is_object().
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// Posts to one of the sync ports, with their forms' first field.
std::vector<nlohmann::json> posts(const nlohmann::json& state, int port) {
    // Matches on the end of the URL, which works because the sync addresses carry no path after
    // the port.
    std::vector<nlohmann::json> out;
    for (auto& r : state["http"])
        if (r["method"] == "POST" && r["url"].get<std::string>().ends_with(":" + std::to_string(port))) out.push_back(r["form"]);
    return out;
}

// A form is a list of name and value pairs, so f[0] is the field's name.
bool hasField(const nlohmann::json& form, const std::string& name) {
    for (auto& f : form)
        if (f[0] == name) return true;
    return false;
}

}  // namespace

TEST_F(ServerEndToEndTest, TheHeadlessGameActivatesOnceTakesTheConfigurationAndRestores) {
    // Seven changes on top of version 1 make the updateVersion of 8 expected after the second
    // launch.
    for (auto [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"Gems", "4"}, {"IAd_Show", "0"}, {"TuiRate", "3"}, {"TuiAppId", "com.maker.rec"},
             {"FlowAppInfo", "Try Pairgrove"}, {"FlowTuiIcon", "flow-7"}, {"FlowTuiAppleId", "com.maker.flow"}})
        admin({"config", "set", k, v});
    TempDir first;

    // First launch: the progress fetch, which activates the install.
    const int progress = server->syncPorts()[0], config = server->syncPorts()[1];
    auto s1 = playHeadless(*server, first.path());
    ASSERT_TRUE(s1.is_object());
    auto fetches = posts(s1, progress);
    ASSERT_EQ(fetches.size(), 1u) << s1["http"].dump();
    // Uploads and fetches go to the same port with the same synctype; the score field tells them
    // apart.
    EXPECT_FALSE(hasField(fetches[0], "score")) << "a fetch, not an upload";
    EXPECT_TRUE(posts(s1, config).empty()) << "no configuration on the activating launch";
    EXPECT_EQ(s1["prefs"]["activate"], 1);
    EXPECT_EQ(s1["prefs"]["GemNum"], 4);
    EXPECT_EQ(s1["netAvailable"], true);
    bool probed = false;
    for (auto& r : s1["http"]) probed |= r["method"] == "GET" && r["url"] == "http://127.0.0.1:" + std::to_string(progress);
    EXPECT_TRUE(probed) << "the network check tries the server itself: " << s1["http"].dump();

    // Second launch: the configuration instead, and no second grant.
    auto s2 = playHeadless(*server, first.path());
    EXPECT_TRUE(posts(s2, progress).empty()) << s2["http"].dump();
    ASSERT_EQ(posts(s2, config).size(), 1u);
    auto& p = s2["prefs"];
    EXPECT_EQ(p["GemNum"], 4);
    EXPECT_EQ(p["IAdShow"], 0);
    EXPECT_EQ(p["tuijian_Rate"], 3);
    EXPECT_EQ(p["tujian_appId"], "com.maker.rec");
    EXPECT_EQ(p["flowAppInfo"], "Try Pairgrove");
    EXPECT_EQ(p["flowtujian_icon"], "flow-7");
    EXPECT_EQ(p["flowtui_appleId"], "com.maker.flow");
    EXPECT_EQ(p["updateVersion"], 8);

    // That device's progress, uploaded by the game's own code here...
    auto id = engine::Files::readText(first.path() + "/device-id");
    ASSERT_TRUE(id);
    // Only the first line is the id. Without a line break, find gives npos and substr keeps the
    // whole text.
    std::string deviceId = id->substr(0, id->find('\n'));
    // This process plays in the fixture's own folder and shares nothing but the device id with the
    // headless runs.
    bootHere(deviceId);
    loadLevels(20);
    // Three wins stay below the five that trigger an upload, so the explicit save after the loop
    // sends them all in one request.
    for (int level = 1; level <= 3; ++level) gd().SaveLeveStarAndScore(level, 1, 100 * level);
    gd().SaveDataToServer();
    ASSERT_TRUE(settle());

    // ...comes back to a fresh data folder with the same device id.
    TempDir second;
    // Only the id is copied; all progress seen in the third run must come from the server.
    fs::copy_file(first.path() + "/device-id", second.path() + "/device-id");
    auto s3 = playHeadless(*server, second.path());
    EXPECT_EQ(s3["prefs"]["levelScoreString"], tableOf({100, 200, 300}, 20));
    EXPECT_EQ(s3["prefs"]["levelStarString"], tableOf({1, 1, 1}, 20));
    EXPECT_EQ(s3["unlockLevel"], 4);
    EXPECT_EQ(s3["prefs"]["activate"], 1);
    // The key is absent, not 0: without a grant the gem count is never written in this folder.
    EXPECT_FALSE(s3["prefs"].contains("GemNum")) << "the device had its gems";
}

TEST_F(ServerEndToEndTest, TheBannerShowsTheServersAppAndItsPressIsCounted) {
    fs::path work = server->dataDir();
    engine::Image picture(8, 8);
    for (auto& b : picture.rgba) b = 200;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::encodePng(picture, png));
    std::ofstream(work / "flow-9.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                std::streamsize(png.size()));
    admin({"icon", "publish", (work / "flow-9.png").string()});
    admin({"config", "set", "FlowTuiIcon", "flow-9"});
    admin({"config", "set", "FlowTuiAppleId", "com.maker.nine"});
    admin({"config", "set", "FlowAppInfo", "Nine more puzzles"});

    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    Util::SaveIntPrefs("activate", 1);
    auto* gi = bootHere("dev-e2e-3");
    gi->UpdateOnlineConfig();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(gd().NetAvailable);

    duolink::FlowAds* ads = duolink::content::addFlowAds();
    // Waits for the banner's own flag. settle() could return before the icon request has even
    // begun.
    for (int i = 0; i < 5000 && !ads->loadAds; ++i) {
        engine::runFrame(*scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads->loadAds) << "the icon comes from the content port";
    EXPECT_TRUE(UHttp::CheckLocalFile("flow-9.png"));
    auto texts = ads->appInfo->node()->getComponentsInChildren<Corvane::Core::Fonts::MoveImageTxt>();
    ASSERT_EQ(texts.size(), 1u) << "the ticker";
    ads->ShowFlowAds(120, 200);
    EXPECT_TRUE(ads->Btn->visible());
    EXPECT_TRUE(ads->ImageAnim->visible());

    // The event is dispatched straight to the button, so no pointer position or hit test is
    // involved. The handler has to send the statistic and hide the banner.
    ads->Btn->dispatchEvent(Corvane::Core::Events::MouseEvent::MOUSE_UP);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(ads->Btn->visible()) << "a pressed banner retires";
    std::string stats = admin({"stats"});
    EXPECT_NE(stats.find("com.maker.nine                  banner  1"), std::string::npos) << stats;
}
