/*
 * Drives the cross-promotion banner against a loopback HTTP server, from loading its icon to
 * showing, pressing and retiring it. The fixture points the image and sync addresses at that
 * server and describes the app on offer; a test then sets the network flag and creates the banner.
 * Loading needs both frames and real time, so tests wait in settle until loadAds is set. A loaded
 * banner stays hidden until ShowFlowAds is called, and a press hides it, asks the host for the
 * store, reports to the server and marks the app as done in the preferences.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "content/BannerTemplates.h"
#include "content/StageScene.h"
#include "content/WindowTemplates.h"
#include "core/display/ISoundPlayer.h"
#include "core/display/Stage.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "core/display/AnimScale.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "core/events/MouseEvent.h"
#include "core/fonts/MoveImageTxt.h"
#include "core/utils/CoordinateSystem.h"
#include "data/Constant.h"
#include "data/GameConfig.h"
#include "engine/io/Image.h"
#include "engine/render/Renderer.h"
#include "platform/FlowAds.h"
#include "engine/app/Frame.h"
#include "support/GameDataFixture.h"
#include "support/HttpTestServer.h"

namespace {

using duolink::FlowAds;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

// A 6 by 6 image with every byte 180, alpha included. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
std::string png() {
    engine::Image img(6, 6);
    for (auto& b : img.rgba) b = 180;
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(engine::encodePng(img, out));
    return {out.begin(), out.end()};
}

// Stands for the stage's sound player: the ids it is asked for.
class HeardSounds : public engine::Component, public Corvane::Core::Display::ISoundPlayer {
public:
    void PlaySound(std::int32_t id, float, float, float) override { ids.push_back(id); }
    std::vector<int> ids;
};

// A banner against a loopback image and sync server; "app7" is the icon
// the server has.
class FlowAdsTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        // Any GET other than the app7 icon gets 404, which is how a test makes an icon fail: it
        // configures another name. Every POST is accepted with an empty JSON object.
        server.setHandler([this](const HttpRequest& r) {
            if (r.path == "/images/icon/app7.png") {
                HttpReply rep(200, icon);
                rep.contentType = "image/png";
                return rep;
            }
            return r.method == "POST" ? HttpReply(200, "{}") : HttpReply(404);
        });
        boot();
        // Comes after boot so that these values are the ones in place when a test creates its
        // banner.
        configure("app7", "com.maker.seven", "Try Seven now");
    }
    void configure(const std::string& iconName, const std::string& app, const std::string& info) {
        duolink::Constant::ImageServiceHost = server.url("/");
        // The port is appended to this base as text, so "/s" becomes the path "/s:7540" and the
        // report still reaches the loopback server.
        gd().ServerHost = server.url("/s");
        duolink::SyncService::SetPorts({});  // the protocol's, in the test server's path
        gd().flowtujian_icon = iconName;
        gd().flowtui_appleId = app;
        gd().flowAppInfo = info;
    }
    // The network flag must be set before this call if the banner is to begin loading in its first
    // frame. Otherwise loading waits for a ShowFlowAds call made while online.
    FlowAds* banner() {
        FlowAds* ads = duolink::content::addFlowAds();
        frame();  // its start
        return ads;
    }
    void frame() {
        engine::runFrame(*scene);
    }
    // Frames with a little real time for the loopback server.
    template <class F>
    bool settle(F done, int cap = 3000) {
        for (int i = 0; i < cap && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the loop, so a condition met in the very last frame still counts
        // as success.
        return done();
    }
    size_t iconRequests() const {
        size_t n = 0;
        for (auto& r : server.requests()) n += r.method == "GET";
        return n;
    }
    // Needs both parts visible and leaves out the ticker, so a banner without text can still count
    // as showing.
    static bool showing(FlowAds* a) { return a->Btn->visible() && a->ImageAnim->visible(); }
    void press(FlowAds* a) {
        // The button's release, as the pointer would deliver it.
        a->Btn->dispatchEvent(Corvane::Core::Events::MouseEvent::MOUSE_UP);
    }

    // Declared before the server and therefore destroyed after it, since the server's handler
    // reads this member.
    std::string icon = png();
    HttpTestServer server;
};

TEST_F(FlowAdsTest, LoadedBannerShowsAtThePageRequestWithItsTickerInsideTheMask) {
    gd().NetAvailable = true;
    FlowAds* a = banner();
    EXPECT_FALSE(showing(a));
    ASSERT_TRUE(settle([&] { return a->loadAds; }));
    EXPECT_FALSE(showing(a));  // hidden until asked
    auto* mask = a->appInfo->node()->getComponent<engine::RectMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_FLOAT_EQ(mask->size.x, 1.2f);
    EXPECT_FLOAT_EQ(mask->size.y, 0.25f);
    auto texts = a->appInfo->node()->getComponentsInChildren<Corvane::Core::Fonts::MoveImageTxt>();
    ASSERT_EQ(texts.size(), 1u);
    // The same width as the mask in other units: at 100 pixels to a unit, 120 pixels are 1.2.
    EXPECT_FLOAT_EQ(texts[0]->TextShowWidth, 120);
    auto* r = a->ImageAnim->node()->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerName, "FlowAd");
    ASSERT_NE(r->material().mainTexture, nullptr);

    a->ShowFlowAds(120, 200);
    EXPECT_TRUE(showing(a));
    EXPECT_TRUE(a->appInfo->visible());
    EXPECT_FLOAT_EQ(a->x(), 120);
    EXPECT_FLOAT_EQ(a->y(), 200);
    EXPECT_TRUE(a->ImageAnim->isRunAnim());
    a->HideFlowAds();
    EXPECT_FALSE(showing(a));
    EXPECT_FALSE(a->appInfo->visible());
}

TEST_F(FlowAdsTest, OfflineMakesNoLoaderAndEveryShowTriesAgain) {
    FlowAds* a = banner();
    EXPECT_FALSE(FlowAds::CanShow());
    EXPECT_FALSE(a->Http);
    a->ShowFlowAds(120, 200);
    EXPECT_FALSE(a->Http);
    EXPECT_FALSE(showing(a));
    gd().NetAvailable = true;
    // This call only creates the loader. The banner appears at a later call, once the icon is
    // there.
    a->ShowFlowAds(120, 200);
    ASSERT_TRUE(a->Http);
    ASSERT_TRUE(settle([&] { return a->loadAds; }));
    // Loaded on a request: still hidden until the next one.
    EXPECT_FALSE(showing(a));
    a->ShowFlowAds(60, 50);
    EXPECT_TRUE(showing(a));
}

TEST_F(FlowAdsTest, FailedIconHidesTheBannerForTheRun) {
    gd().NetAvailable = true;
    configure("gone", "com.maker.gone", "x");
    FlowAds* a = banner();
    // Waits only until the request has reached the server. The 200 frames that follow give the 404
    // time to come back and be handled.
    ASSERT_TRUE(settle([&] { return iconRequests() == 1; }));
    for (int i = 0; i < 200; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(a->loadAds);
    for (int i = 0; i < 3; ++i) a->ShowFlowAds(120, 200);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_FALSE(showing(a));
    // The three show calls made no second request: unlike being offline, a failed icon is not
    // tried again.
    EXPECT_EQ(iconRequests(), 1u);
}

TEST_F(FlowAdsTest, PressOpensTheStoreReportsAndRetiresTheAppAcrossARestart) {
    gd().NetAvailable = true;
    FlowAds* a = banner();
    ASSERT_TRUE(settle([&] { return a->loadAds; }));
    a->ShowFlowAds(120, 200);
    // Everything checked up to the preference happens within this call. Only the report to the
    // server needs frames and time, so it is awaited separately.
    press(a);
    EXPECT_FALSE(showing(a));
    EXPECT_FALSE(a->loadAds);
    bool opened = false;
    for (auto& e : sent()) opened |= e.first == "OpenGooglePlay" && e.second == "com.maker.seven";
    EXPECT_TRUE(opened);
    EXPECT_EQ(prefs().getInt("com.maker.seven_flowtui", 0), 1);
    ASSERT_TRUE(settle([&] {
        for (auto& r : server.requests())
            if (r.method == "POST") return true;
        return false;
    }));
    HttpRequest stat;
    for (auto& r : server.requests())
        if (r.method == "POST") stat = r;
    EXPECT_EQ(stat.path, "/s:7540");
    EXPECT_EQ(stat.field("packinfo"), "com.maker.seven");
    EXPECT_EQ(stat.field("adType"), "2");
    a->ShowFlowAds(120, 200);
    EXPECT_FALSE(showing(a));

    restart();
    configure("app7", "com.maker.seven", "Try Seven now");
    // With the network on and an icon configured, the refusal below can only come from the mark
    // saved before the restart.
    gd().NetAvailable = true;
    EXPECT_FALSE(FlowAds::CanShow());
    FlowAds* again = banner();
    again->ShowFlowAds(120, 200);
    EXPECT_FALSE(again->Http);
    // Another app is offered again.
    gd().flowtui_appleId = "com.maker.eight";
    // The mark's key contains the app id, so it blocks com.maker.seven and no other app.
    EXPECT_TRUE(FlowAds::CanShow());
}

TEST_F(FlowAdsTest, AWindowShowsTheBannerAboveItsVeilAndItTakesThePress) {
    engine::SortingLayers::setOrder(duolink::content::sortingLayerOrder());
    gd().NetAvailable = true;
    auto* stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
    auto* heard = engine::Node::create("Sound")->addComponent<HeardSounds>();
    stage->Sound = heard;
    auto* win = engine::Node::create("Window")->addComponent<Corvane::Core::Display::DisplayObjectContainer>();
    stage->addChild(win);
    win->SetFlashPostion(400, 240);
    duolink::content::addWindowFrame(*win, 300, 200, "Paused");
    FlowAds* a = banner();
    stage->addChild(a, false);
    ASSERT_TRUE(settle([&] { return a->loadAds; }));
    a->ShowFlowAds(120, 180);
    // Turns stage pixels, with the origin at the top left of 800 by 480, into world units centred
    // on the screen with y upwards: (120, 180) becomes (-2.8, 0.6). Press and release fall in
    // separate frames so that each is processed on its own.
    auto tapAt = [&](float x, float y) {
        const engine::Vec2 p = engine::Camera::main().worldToScreenPoint({(x - 400) / 100, (240 - y) / 100, 0});
        engine::Input::pointerDown(p);
        frame();
        engine::Input::pointerUp(p);
        frame();
    };
    auto opened = [&] {
        int n = 0;
        for (auto& e : sent()) n += e.first == "OpenGooglePlay";
        return n;
    };
    // A tap away from the banner must neither open the store nor play the button sound, which
    // shows that the later result comes from the banner itself.
    tapAt(700, 400);  // the veil
    EXPECT_EQ(opened(), 0);
    EXPECT_TRUE(heard->ids.empty());
    tapAt(120, 180);
    EXPECT_EQ(opened(), 1);
    EXPECT_EQ(heard->ids, std::vector<int>{duolink::GameConfig::ButtonClip});
}

TEST_F(FlowAdsTest, EmptyInfoGivesTheIconWithoutText) {
    gd().NetAvailable = true;
    configure("app7", "com.maker.seven", "");
    FlowAds* a = banner();
    ASSERT_TRUE(settle([&] { return a->loadAds; }));
    // With an empty info text no ticker object is made at all, rather than one with nothing to
    // show.
    EXPECT_TRUE(a->appInfo->node()->getComponentsInChildren<Corvane::Core::Fonts::MoveImageTxt>().empty());
    a->ShowFlowAds(120, 200);
    EXPECT_TRUE(showing(a));
}

}  // namespace
