/*
 * Exercises the native host from both sides: commands the game sends through onEvent, and
 * callbacks that come back to a manager component by method name. The fixture replaces the browser
 * launcher and the message box with recorders, and gives the test its own data folder, so a second
 * host on that folder acts as a later run of the game. Replies arrive on a later frame, so tests
 * run frames before they look at what the manager received. Clock, web requests, log sink,
 * automation and current host are shared by the whole process and are reset around the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Automation.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostToast.h"
#include "engine/base/Log.h"
#include "engine/host/RecordingHost.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/net/WebRequest.h"
#include "support/HttpTestServer.h"
#include "engine/app/Frame.h"

using namespace engine;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

namespace {

// Stands in for the game's platform interface object.
class Manager : public Component {
public:
    // Maps callback names to methods, with the base class table as parent. The names must match
    // the strings the host delivers, since a name that is not found makes deliver return false.
    static const CallTable& calls() {
        static const CallTable t{&Callable::calls(),
                                 {{"CallBackNetState", CallTable::method(&Manager::NetState)},
                                  {"LoadStarDataCallBack", CallTable::method(&Manager::Stars)},
                                  {"LoadScoreDataCallBack", CallTable::method(&Manager::Scores)}}};
        return t;
    }
    const CallTable& callTable() const override { return calls(); }
    void NetState(const std::string& s) { got.emplace_back("CallBackNetState", s); }
    void Stars(const std::string& s) { got.emplace_back("LoadStarDataCallBack", s); }
    void Scores(const std::string& s) { got.emplace_back("LoadScoreDataCallBack", s); }
    // Callbacks in order of arrival, as method name and argument, so tests can check the sequence
    // as well as the values.
    std::vector<std::pair<std::string, std::string>> got;
};

class HostTest : public ::testing::Test {
protected:
    // Shared state is reset before the manager is created. The fixture's scene, a member, already
    // exists by then and receives the node.
    void SetUp() override {
        Time::useManualClock();
        Time::reset();
        WebRequest::reset();
        NativeHost::reset();
        static int n = 0;
        // The process id keeps parallel test runs apart, and the counter keeps the tests of one
        // run apart, so no test finds a store left by another.
        dir = (std::filesystem::temp_directory_path() /
               ("duolink_host_" + std::to_string(::getpid()) + "_" + std::to_string(++n)))
                  .string();
        std::filesystem::create_directories(dir);
        manager = Node::create("AndroidManager")->addComponent<Manager>();
    }
    void TearDown() override {
        HostToast::setTextScale(1);
        NativeHost::reset();
        WebRequest::reset();
        Automation::reset();
        // A test may install a sink that captures its own local variables, so the sink must not
        // stay in place for later tests.
        Log::setSink({});
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<DesktopHost> makeHost() {
        auto h = std::make_unique<DesktopHost>(dir);
        // Records the command line in place of starting a program; returning true tells the host
        // that the browser was started. Both lambdas capture the fixture, so a host made here must
        // not outlive it.
        h->setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        h->setMessageBox([this](const std::string& t, const std::string& c) { dialogs.emplace_back(t, c); });
        return h;
    }
    // Runs whole engine frames. On the manual clock each one advances game time by 1/60 s, however
    // long it really takes.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::runFrame(scene);
        }
    }
    template <class F>
    bool framesUntil(F done) {
        // The limit is measured in real time because the awaited replies come from real sockets,
        // which the manual clock does not speed up. The short sleep keeps the loop from spinning.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The condition is asked once more, so a result that came with the last frame before the
        // limit still counts.
        return done();
    }

    Scene scene;
    std::string dir;
    // Owned by its node: the pointer is dangling once that node has been destroyed and flushed.
    Manager* manager = nullptr;
    std::vector<std::vector<std::string>> launched;
    std::vector<std::pair<std::string, std::string>> dialogs;
};

// Nothing is set by default: feedback and the store open no page (no web
// search for a word), and the player is told; so is a browser that cannot
// be started.
TEST_F(HostTest, WithoutAPageOrABrowserThePlayerIsToldInAToast) {
    auto host = makeHost();
    for (const char* command : {"FeedBack", "OpenGooglePlay", "MoreGame"}) {
        host->onEvent(command, "com.corv.link");
        EXPECT_EQ(host->toastText(), DesktopHost::kNoPage) << command;
        EXPECT_TRUE(host->toastVisible());
    }
    EXPECT_TRUE(launched.empty());
    // Now a page exists but the launcher reports failure, which must give a different message from
    // a missing page.
    host->settings().pages["FeedBack"] = "https://example.org/feedback";
    host->setLauncher([](const std::vector<std::string>&) { return false; });
    host->onEvent("FeedBack", "corv");
    EXPECT_EQ(host->toastText(), DesktopHost::kNoBrowser);
    // In the player's language, through the catalogue the game hands over.
    DesktopHost::setTranslator([](const char* msgid) { return std::string("[") + msgid + "]"; });
    host->onEvent("FeedBack", "corv");
    EXPECT_EQ(host->toastText(), std::string("[") + DesktopHost::kNoBrowser + "]");
    // The translator is static and outlives this host, so it is cleared before other tests compare
    // untranslated texts.
    DesktopHost::setTranslator(nullptr);
}

TEST_F(HostTest, PagesOpenOnlyWebAddressesAndStoreIds) {
    auto host = makeHost();
    host->settings().pages["FeedBack"] = "https://example.org/feedback";
    host->settings().pages["Twitter"] = "ftp://example.org/";  // misconfigured: refused
    const std::string search = "https://store.example.org/?q=";
    // The argument takes the place of {id}, so \"com.corv.link\" opens the search address followed
    // by com.corv.link. Commands with a page of their own, such as FeedBack, ignore the argument.
    host->settings().storeUrlPattern = search + "{id}";
    struct Case {
        const char* command;
        std::string argument;
        std::string opens;  // empty: refused
    };
    const Case cases[] = {
        {"OpenGooglePlay", "com.corv.link", search + "com.corv.link"},
        {"OpenGooglePlay", "https://example.org/app?id=1&x=2", "https://example.org/app?id=1&x=2"},
        {"OpenGooglePlay", "HTTP://Example.org/", "HTTP://Example.org/"},
        {"MoreGame", "corv", search + "corv"},
        {"FaceBook", "corv", search + "corv"},
        {"FeedBack", "corv", "https://example.org/feedback"},
        {"Share", "http://example.org/share", "http://example.org/share"},
        {"OpenGooglePlay", "market://details?id=com.x", ""},
        {"OpenGooglePlay", "file:///etc/passwd", ""},
        {"OpenGooglePlay", "javascript:alert(1)", ""},
        {"OpenGooglePlay", "--help", ""},
        {"OpenGooglePlay", "com.x; rm -rf ~", ""},
        {"OpenGooglePlay", "$(reboot)", ""},
        {"OpenGooglePlay", "", ""},
        {"OpenGooglePlay", "http://", ""},
        {"OpenGooglePlay", "http:///etc/passwd", ""},
        {"OpenGooglePlay", "https://exa mple.org/", ""},
        {"OpenGooglePlay", "https://example.org/\nx", ""},
        {"Twitter", "corv", ""},
    };
    int warnings = 0;
    // Counts warnings alone, so that the total can be compared with the number of refused
    // commands.
    Log::setSink([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warn; });
    std::vector<std::vector<std::string>> expected;
    int refused = 0;
    for (auto& c : cases) {
        // pageFor works out the address without opening it, and onEvent then acts on the same
        // input. An empty result means refused, which must leave no entry in launched.
        EXPECT_EQ(host->pageFor(c.command, c.argument), c.opens) << c.command << " " << c.argument;
        host->onEvent(c.command, c.argument);
        if (c.opens.empty())
            ++refused;
        else
            expected.push_back({"xdg-open", c.opens});
    }
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(host->openedPages().size(), expected.size());
    EXPECT_EQ(warnings, refused);
    // Refused commands are journalled too, so all 19 cases show up here.
    EXPECT_EQ(host->journal().size(), std::size(cases));
}

TEST_F(HostTest, DialogsAndToastsShowTheirTexts) {
    auto host = makeHost();
    // The text splits at the first bar: what precedes it is the title, and later bars stay in the
    // body. Without a bar the body is empty.
    host->onEvent("ShowWindows", "Title|Body|with a bar");
    host->onEvent("ShowWindows", "Only a title");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], (std::pair<std::string, std::string>{"Title", "Body|with a bar"}));
    EXPECT_EQ(dialogs[1], (std::pair<std::string, std::string>{"Only a title", ""}));

    host->onEvent("TostMessage", "Hi");
    Node* first = scene.findNode("HostToast");
    ASSERT_TRUE(first);
    // The width is read now because the next message replaces this toast, after which the pointer
    // must not be used.
    int shortWidth = first->getComponent<SpriteRenderer>()->material().mainTexture->width();
    host->onEvent("TostMessage", "Network is not available, please try again");
    // Lets the replaced toast be removed, so that the lookups below find just the new one.
    frames(1);
    EXPECT_EQ(host->toastText(), "Network is not available, please try again");
    EXPECT_TRUE(host->toastVisible());
    Node* toast = scene.findNode("HostToast");
    ASSERT_TRUE(toast);
    auto* sprite = toast->getComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->material().mainTexture);
    // The text is drawn: a longer text makes a wider panel.
    EXPECT_GT(sprite->material().mainTexture->width(), shortWidth);
    // The last sorting layer is drawn on top, so game sprites in earlier layers cannot cover the
    // toast.
    EXPECT_EQ(sprite->sortingLayerName, SortingLayers::order().back());
    EXPECT_EQ(scene.findObjectsOfType<HostToast>().size(), 1u);  // the new toast replaced the old
    // With the frame above this makes 119 frames, or about 1.98 s, and the toast still shows.
    // Three more make 122 frames, or about 2.03 s, and it is gone, so its life is about two
    // seconds.
    frames(118);
    EXPECT_TRUE(host->toastVisible());
    frames(3);
    EXPECT_FALSE(host->toastVisible());
    EXPECT_EQ(scene.findNode("HostToast"), nullptr);
}

// The height of the rows holding the toast's light letters.
static int inkHeight(const Image& img) {
    // Starting values are chosen so that the first light pixel sets both. An image without one
    // gives minus its height, which fails the check for more than 10 rows in the caller.
    int top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[0] > 160) top = std::min(top, y), bottom = std::max(bottom, y);
    return bottom - top + 1;
}

TEST_F(HostTest, LargerTextGrowsToastsAndKeepsThemOnTheStage) {
    const std::string texts[] = {DesktopHost::kNoPage,
                                 "Network is not available, please try again. Your scores are kept and sent "
                                 "to the leaderboard when the game is back online"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        HostToast::setTextScale(1);
        const Image usual = HostToast::render(text);
        HostToast::setTextScale(1.25f);
        const Image larger = HostToast::render(text);
        // Guards the comparison below: if no letters were found, a ratio of heights would prove
        // nothing.
        ASSERT_GT(inkHeight(usual), 10);
        // Letters at least 1.25 times as tall, whole pixels aside.
        EXPECT_GE(inkHeight(larger), inkHeight(usual) * 1.25 - 1);
        EXPECT_GE(larger.height, usual.height * 1.25 - 1);

        // Shown, the grown panel stays inside the 800 x 480 stage.
        Camera::main().reset();
        // Half the stage height in world units. At 800 x 480 half the width is 2.4 * 800 / 480 =
        // 4, which gives the limits of 4 and 2.4 used below.
        Camera::main().orthographicSize = 2.4f;
        HostToast* toast = HostToast::show(text, 2);
        auto* r = toast->node()->getComponent<SpriteRenderer>();
        const Vec3 at = toast->node()->worldPosition();
        // Half of the drawn size on either side of the node's position gives the panel's edges.
        const Vec2 half = r->drawnSize() * 0.5f;
        EXPECT_LE(at.x + half.x, 4.0f);
        EXPECT_GE(at.x - half.x, -4.0f);
        EXPECT_GE(at.y - half.y, -2.4f);
        toast->node()->destroy();
        // A frame completes the removal, so the next text starts without the old toast.
        frames(1);
    }
}

TEST_F(HostTest, LeaderboardKeepsTheBestValuesInTheDataFolder) {
    {
        // This host is gone before the second one is made, so the values read later must come from
        // the data folder.
        auto host = makeHost();
        host->onEvent("SubmitScoreModeAuto", "120");
        // A lower score leaves 120 in place, and so do text that is not a number and a negative
        // value.
        host->onEvent("SubmitScoreModeAuto", "80");
        host->onEvent("SubmitScoreModeAuto", "abc");
        host->onEvent("SubmitScoreModeAuto", "-5");
        host->onEvent("SubmitLevelScoreModeAuto", "3000");
        EXPECT_EQ(host->best("SubmitScoreModeAuto"), 120);
        EXPECT_EQ(host->best("SubmitLevelScoreModeAuto"), 3000);
    }
    auto host = makeHost();
    EXPECT_EQ(host->best("SubmitScoreModeAuto"), 120);
    host->onEvent("ShowLeaderBoard", "corv");
    // Level scores are listed as Classic and the others as Endless, each with its best value.
    EXPECT_NE(host->toastText().find("Classic: 3000"), std::string::npos) << host->toastText();
    EXPECT_NE(host->toastText().find("Endless: 120"), std::string::npos) << host->toastText();
    EXPECT_TRUE(scene.findNode("HostToast"));
}

TEST_F(HostTest, NetworkStateComesFromARealProbeOnALaterFrame) {
    // The server answers the probe with 404 on purpose: any reply proves that the network is up,
    // so the state is still \"1\".
    HttpTestServer server(
        [](const HttpRequest& r) { return HttpReply(r.path == "/" ? 404 : 200, "no page"); });
    auto host = makeHost();
    WebRequest::setDefaultServer(server.url("/"));
    host->onEvent("GetNetWork", "corv");
    // The probe runs in the background, so nothing may be delivered inside the onEvent call.
    EXPECT_TRUE(manager->got.empty());
    ASSERT_TRUE(framesUntil([&] { return !manager->got.empty(); }));
    EXPECT_EQ(manager->got[0], (std::pair<std::string, std::string>{"CallBackNetState", "1"}));
    EXPECT_EQ(server.requestCount(), 1u);

    manager->got.clear();
    // Nothing listens on this port, so the connection itself fails, which is what counts as
    // offline and gives \"0\".
    WebRequest::setDefaultServer("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/");
    host->onEvent("GetNetWork", "corv");
    ASSERT_TRUE(framesUntil([&] { return !manager->got.empty(); }));
    EXPECT_EQ(manager->got[0], (std::pair<std::string, std::string>{"CallBackNetState", "0"}));
}

TEST_F(HostTest, GameDataIsAnsweredFromTheKeptCopies) {
    {
        auto host = makeHost();
        host->onEvent("RequestGameData", "corv");
        // Without kept data the request stays unanswered; the manager is not called with empty
        // strings.
        frames(2);
        EXPECT_TRUE(manager->got.empty());  // nothing kept yet
        host->onEvent("SaveStarString", "3|2|1");
        host->onEvent("SaveScoreString", "900|800|700");
    }
    auto host = makeHost();  // a later run
    host->onEvent("RequestGameData", "corv");
    EXPECT_TRUE(manager->got.empty());  // answered on the next frame, not inside the call
    frames(1);
    using P = std::pair<std::string, std::string>;
    // One request brings both callbacks, stars before scores, with the strings exactly as they
    // were saved.
    EXPECT_EQ(manager->got,
              (std::vector<P>{{"LoadStarDataCallBack", "3|2|1"}, {"LoadScoreDataCallBack", "900|800|700"}}));
}

TEST_F(HostTest, AnUnreadableStoreIsMovedAsideNotLost) {
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the host reads the folder.
    std::ofstream(dir + "/nativehost.json") << "{not json";
    auto host = makeHost();
    EXPECT_EQ(host->best("SubmitScoreModeAuto"), 0);
    bool kept = false;
    for (auto& e : std::filesystem::directory_iterator(dir))
        kept = kept || e.path().filename().string().rfind("nativehost.json.bad-", 0) == 0;
    EXPECT_TRUE(kept);
    host->onEvent("SubmitScoreModeAuto", "7");
    // The first host is still alive here, so the score must have been written when it was
    // submitted and not when the host goes away.
    EXPECT_EQ(makeHost()->best("SubmitScoreModeAuto"), 7);
}

TEST_F(HostTest, CallbacksReachTheManagerByName) {
    EXPECT_TRUE(NativeHost::deliver("LoadStarDataCallBack", "1|2"));
    EXPECT_FALSE(NativeHost::deliver("NoSuchCallback", "x"));
    ASSERT_EQ(manager->got.size(), 1u);
    EXPECT_EQ(manager->got[0].second, "1|2");

    NativeHost::registerAutomation();
    const Automation::CommandFn* cmd = Automation::command("host");
    ASSERT_TRUE(cmd);
    std::string error;
    EXPECT_TRUE((*cmd)({"CallBackNetState"}, error));
    // Words after the callback name are joined with spaces into one argument. A name alone
    // delivers an empty string.
    EXPECT_TRUE((*cmd)({"LoadScoreDataCallBack", "10|20", "and", "more"}, error));
    // Missing arguments and an unknown callback both fail, and neither adds to the manager's list,
    // which stays at three entries.
    EXPECT_FALSE((*cmd)({}, error));
    EXPECT_FALSE((*cmd)({"Nope", "x"}, error));
    EXPECT_NE(error, "");
    ASSERT_EQ(manager->got.size(), 3u);
    EXPECT_EQ(manager->got[1], (std::pair<std::string, std::string>{"CallBackNetState", ""}));
    EXPECT_EQ(manager->got[2].second, "10|20 and more");

    manager->node()->destroy();
    // Destruction is completed by the flush. With no manager left, deliver reports false and does
    // not touch the old object.
    scene.flushDestroyed();
    EXPECT_FALSE(NativeHost::deliver("LoadStarDataCallBack", "1|2"));
}

TEST_F(HostTest, RecordingHostJournalsAndAnswersWhatTheTestAsks) {
    // Held by shared pointer because the test goes on reading the host after handing it over as
    // the current one.
    auto host = std::make_shared<RecordingHost>();
    NativeHost::setCurrent(host);
    // Prepares a canned reply: when GetNetWork arrives, the manager gets CallBackNetState with
    // \"0\" on the next frame. The other commands have none and are just recorded.
    host->respond("GetNetWork", "CallBackNetState", "0");
    NativeHost::current().onEvent("ShowAds", "corv");
    NativeHost::current().onEvent("GetNetWork", "corv");
    NativeHost::current().onEvent("SubmitLevelScoreModeAuto", "42");
    EXPECT_TRUE(manager->got.empty());
    frames(1);
    ASSERT_EQ(manager->got.size(), 1u);
    EXPECT_EQ(manager->got[0].second, "0");
    EXPECT_EQ(host->argumentsOf("SubmitLevelScoreModeAuto"), std::vector<std::string>{"42"});
    EXPECT_TRUE(host->inject("LoadStarDataCallBack", "s"));

    NativeHost::registerAutomation();
    nlohmann::json state;
    // The automation state lists commands in the order they came. The callback injected above is
    // not among them, since it went to the game and not to the host.
    Automation::fillState(state);
    EXPECT_EQ(state["host"], nlohmann::json::parse(R"([["ShowAds","corv"],["GetNetWork","corv"],
                                                      ["SubmitLevelScoreModeAuto","42"]])"));
}

}  // namespace
