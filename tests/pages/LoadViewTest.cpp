/*
 * Drives the loading spinner and the update view through real frames and checks the rotation, the
 * closing delay and what a level file download leaves behind. The spinner tests put a view on a
 * booted stage and watch its angle, timer and events. The download tests answer from a local HTTP
 * server, then read the kept version, the cached file and the journal of native calls. The final
 * fixture renders the update view to an image and samples its pixels.
 */
#include <array>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <thread>

#include "content/PageTemplates.h"
#include "core/display/Stage.h"
#include "core/events/Event.h"
#include "data/Constant.h"
#include "data/Util.h"
#include "engine/host/NativeHost.h"
#include "engine/io/Files.h"
#include "pages/LoadView.h"
#include "pages/UpdateView.h"
#include "platform/UHttp.h"
#include "support/DisplayFixture.h"
#include "support/HeadlessView.h"
#include "support/HttpTestServer.h"
#include "support/PageFixture.h"

namespace {

using duolink::GameData;
using duolink::LoadView;
using duolink::UpdateView;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

class LoadViewTest : public PageFixture {
protected:
    // Start-up gets a second to finish, so that its own work does not mix with the view a test
    // adds.
    void SetUp() override {
        PageFixture::SetUp();
        bootGame();
        run(1);
    }
    // The view joins the stage before init, so init already finds a stage. The plain pointer does
    // not tell whether the view still exists; tests in which it may go away keep an engine::Ref
    // beside it.
    LoadView* spinner(const engine::Table* table) {
        auto* v = duolink::content::loadViewTemplate().instantiate(nullptr)->getComponent<LoadView>();
        stage->addChild(v);
        v->init(400, 240, table);
        return v;
    }
    static GameData& gd() { return GameData::getInstance(); }
};

TEST_F(LoadViewTest, WithoutATableItSpinsForeverWithoutACaption) {
    LoadView* v = spinner(nullptr);
    engine::Ref<LoadView> alive = v;
    EXPECT_FALSE(v->TxtHolder);
    EXPECT_FALSE(v->timer);
    std::vector<int> angles;
    for (int i = 0; i < 400; ++i) {
        frame();
        angles.push_back(v->angle);
    }
    ASSERT_TRUE(alive);
    // 12 degrees a frame event, kept within a turn.
    int steps = 0;
    for (size_t i = 1; i < angles.size(); ++i) {
        // Some frames may leave the angle as it was, so equal neighbours are skipped and only real
        // steps are counted.
        if (angles[i] == angles[i - 1]) continue;
        ++steps;
        // Adding 360 covers the wrap: from 360 to 12 the difference is -348, and (-348 + 360) %
        // 360 is 12 again.
        EXPECT_EQ((angles[i] - angles[i - 1] + 360) % 360, 12);
        EXPECT_GT(angles[i], 0);
        EXPECT_LE(angles[i], 360);
    }
    EXPECT_GT(steps, 100);
    // Clockwise on screen: the node turns the other way about the viewing axis.
    const float z = v->Load_mc->node()->localEulerAngles().z;
    // The node holds the negated angle up to whole turns. With an angle of 24, z is -24 or 336,
    // the sum is 0 or 360, and fmod gives 0 for both.
    EXPECT_NEAR(std::fmod(z + static_cast<float>(v->angle), 360.f), 0, 1e-3) << "the picture turns clockwise";
}

TEST_F(LoadViewTest, ADelayOfZeroOrLessMakesNoTimer) {
    for (float delay : {0.f, -1.f}) {
        engine::Table t{{"delayDel", delay}, {"showTxt", "Loading"}};
        LoadView* v = spinner(&t);
        EXPECT_FALSE(v->timer);
        EXPECT_TRUE(v->TxtHolder) << "the caption is there";
        EXPECT_FLOAT_EQ(v->TxtHolder->y(), 100);
        // Two seconds without closing show that such a delay means no limit rather than closing at
        // once.
        run(2);
        EXPECT_FALSE(v->deleted());
        v->Dispose();
    }
}

// With endSendEvent false the view closes itself and sends nothing; with true it sends the event
// once and stays until someone disposes it.
TEST_F(LoadViewTest, AfterItsDelayItClosesOrOnlyReports) {
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        engine::Table t{{"delayDel", 0.5f}, {"endSendEvent", report}};
        LoadView* v = spinner(&t);
        engine::Ref<LoadView> alive = v;
        EventLog log;
        log.listen(v, LoadView::EVENT_LOADVIEWCLOSE);
        ASSERT_TRUE(v->timer);
        // The two runs bracket the delay of 0.5 s: 0.4 s lies before it, 0.7 s in total lies after
        // it.
        run(0.4);
        EXPECT_TRUE(alive);
        EXPECT_TRUE(log.names.empty());
        run(0.3);
        if (report) {
            ASSERT_TRUE(alive) << "it stays and leaves closing to the listener";
            EXPECT_FALSE(alive->deleted());
            EXPECT_EQ(log.names, std::vector<std::string>{LoadView::EVENT_LOADVIEWCLOSE});
            EXPECT_FALSE(alive->timer);
            // A further second would reveal a timer that fires repeatedly.
            run(1);
            EXPECT_EQ(log.names.size(), 1u);
            alive->Dispose();
        } else {
            // Either state counts as closed: the object is destroyed and the reference empty, or
            // it still exists but is marked deleted.
            EXPECT_TRUE(!alive || alive->deleted());
            EXPECT_TRUE(log.names.empty());
        }
    }
}

class UpdateViewTest : public LoadViewTest {
protected:
    // Shows the update view as start-up does when a newer file is announced.
    UpdateView* show(HttpTestServer& server) {
        // Server address and versions are set before the view is shown, so it meets them when it
        // starts; 4 against 2 makes the announced file the newer one.
        duolink::Constant::SetContentServer(server.url("/"));
        gd().web_config_version = 4;
        gd().local_config_version = 2;
        stage->ShowloadConfigView();
        return dynamic_cast<UpdateView*>(stage->updateView_object.get());
    }
    // Runs frames until the stage lets go of the view, at most 3000 of them. The sleep gives the
    // HTTP exchange real time, which simulated frames alone would not. False means the limit was
    // reached first.
    bool settle() {
        for (int i = 0; i < 3000 && stage->updateView_object; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !stage->updateView_object;
    }
    // Counts over the whole journal, so a dialog from any moment since it was last cleared is
    // included.
    static size_t dialogs() {
        size_t n = 0;
        for (auto& e : engine::NativeHost::current().journal())
            if (e.first == "ShowWindows") ++n;
        return n;
    }
};

TEST_F(UpdateViewTest, ADownloadedLevelFileIsCachedAndItsVersionKept) {
    const std::string levels = R"({"NORMAL": [], "ENDLESS": []})";
    HttpTestServer server([&](const HttpRequest& r) {
        // Only the exact path yields the file. A request for another address gets a 404 and would
        // fail the version checks below.
        return r.path == "/GameConfig/Hollowmere/levels.txt" ? HttpReply(200, levels) : HttpReply(404);
    });
    UpdateView* v = show(server);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(stage->mouseChildren()) << "input under the view is off";
    EXPECT_TRUE(v->Loading_object);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(stage->mouseChildren());
    // Both copies of the version matter: the one in memory serves this run, the stored one
    // outlasts it.
    EXPECT_EQ(gd().local_config_version, 4);
    EXPECT_EQ(engine::Prefs::instance().getInt("local_config_version", 0), 4);
    auto cached = engine::Files::readText(duolink::UHttp::GetLocalDataPath() + "levels.txt");
    ASSERT_TRUE(cached);
    EXPECT_NE(cached->find("NORMAL"), std::string::npos);
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(UpdateViewTest, AFailedDownloadKeepsTheVersionAndShowsTheDialogOnce) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(404); });
    // show() sets only the version in memory, so the stored one is given its starting value here
    // to make an unwanted change visible.
    engine::Prefs::instance().setInt("local_config_version", 2);
    UpdateView* v = show(server);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(settle());
    // The extra second gives a retry or a second dialog the chance to appear before they are
    // counted.
    run(1);
    EXPECT_TRUE(stage->mouseChildren());
    EXPECT_EQ(gd().local_config_version, 2);
    EXPECT_EQ(engine::Prefs::instance().getInt("local_config_version", 0), 2);
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(engine::NativeHost::current().journal().back(),
              (engine::NativeHost::Entry{"ShowWindows",
                                         "Network Error|Please open the network to Update More game levels!"}));
    EXPECT_EQ(server.requestCount(), 1u) << "no retry during the run";
}

}  // namespace

namespace {

// The update view over the menu at 1200 x 720, as a player sees it while a
// newer level file comes (kept in DUOLINK_SCREENSHOT_DIR when set).
class UpdateViewPictureTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        view = std::make_unique<testsupport::HeadlessView>(1200, 720);
        bootGame();
    }
    void TearDown() override {
        // The page fixture is torn down while the view still exists; the view is released last.
        PageFixture::TearDown();
        view.reset();
    }
    std::unique_ptr<testsupport::HeadlessView> view;
};

TEST_F(UpdateViewPictureTest, TheViewCoversTheMenuWithItsPanelAndSpinner) {
    ASSERT_TRUE(view->ok());
    // The delayed reply keeps the download unfinished while the picture is taken; an immediate one
    // could close the view first.
    HttpTestServer server([](const HttpRequest&) { return HttpReply(200, "{}").delayed(5); });
    duolink::Constant::SetContentServer(server.url("/"));
    run(1);
    stage->ShowloadConfigView();
    run(0.5);
    engine::Image img = view->frame(*scene);
    ASSERT_EQ(img.width, 1200);
    const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
    const std::filesystem::path dir = env ? env : std::filesystem::temp_directory_path();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::encodePng(img, png));
    engine::Files::writeBytes((dir / "update-view.png").string(), png);
    auto px = [&](int x, int y) {
        const std::uint8_t* p = img.pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto panel = px(600, 420), corner = px(40, 40);
    EXPECT_GT(panel[0], 200) << "cream panel in the middle";
    EXPECT_GT(panel[1], 180);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 200) << "the page under the veil is dimmed";
    // The spinner's orange dots above the caption, around (600, 210).
    int warm = 0;
    // Every second pixel is sampled in both directions, 70 x 60 = 4200 points. The dots fill
    // little of that area, so a small count is enough.
    for (int y = 150; y < 270; y += 2)
        for (int x = 530; x < 670; x += 2) {
            auto c = px(x, y);
            if (c[0] > 200 && c[1] > 90 && c[1] < 200 && c[2] < 100) ++warm;
        }
    EXPECT_GT(warm, 20);
    server.stop();
}

}  // namespace
