/*
 * Checks how pop-ups lay out their rows, take touches, load an icon over HTTP, report their
 * closing and grow with larger text. The fixture puts a page on an 800 x 480 stage, and each test
 * builds a real pop-up on it from a list of row descriptions. Nothing moves by itself: tests step
 * engine frames until the entry or exit has played, then read positions or the names the page
 * recorded. Tests that wait for a download also let real time pass.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/PopupTemplates.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/SimpleButton.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "data/Constant.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/io/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/app/Frame.h"
#include "settings/Settings.h"
#include "support/GameDataFixture.h"
#include "support/HttpTestServer.h"
#include "windows/IPopupOwner.h"
#include "windows/Popup.h"
#include "windows/PopupRows.h"

namespace {

using Corvane::Core::Display::DisplayObject;
using duolink::Popup;
using duolink::poppara;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

// A page that records what its pop-ups report.
class RecordingPage : public Corvane::Core::Display::DisplayObjectContainer, public duolink::IPopupOwner {
public:
    bool isPage() const override { return true; }
    // Names are kept in order and not merged, so a pop-up that reported twice would fail the
    // comparison with a single name.
    void PopUpCloseHandle(const std::string& name) override { closed.push_back(name); }
    std::vector<std::string> closed;
};

class PopupTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        stage = engine::Node::create("Stage")->addComponent<Corvane::Core::Display::Stage>();
        page = engine::Node::create("Page")->addComponent<RecordingPage>();
        stage->addChild(page);
        page->SetFlashPostion(400, 240);
    }
    // The first number of a row picks its class, as the casts in the tests show: 0 is wintop, 1
    // wintopMess, 3 winButtomButton and 4 winImageload. The pop-up joins the page before Init
    // builds its rows.
    Popup* popup(const std::vector<poppara>& rows) {
        auto* p = duolink::content::popupTemplate().instantiate(nullptr)->getComponent<Popup>();
        page->addChild(p);
        p->Init(rows);
        return p;
    }
    void frame() {
        engine::runFrame(*scene);
    }
    void runFor(double seconds) {
        // Measured on the engine's clock. The small tolerance in the loop keeps rounding in the
        // summed frame times from costing an extra frame.
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    static engine::Vec2 screenAt(float x, float y) {
        // Stage pixels to world units: 100 pixels to a unit, origin at the stage's middle, y
        // turned upward. (50, 50) becomes (-3.5, 1.9).
        return engine::Camera::main().worldToScreenPoint({(x - 400) / 100, (240 - y) / 100, 0});
    }
    // Steps frames (and real time) until `done` or a cap.
    template <class F>
    void settle(F done) {
        // Giving up after 3000 rounds is silent, so the caller must check the condition itself
        // where it matters. The sleep gives the test server time to answer.
        for (int i = 0; i < 3000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Corvane::Core::Display::Stage* stage = nullptr;
    RecordingPage* page = nullptr;
};

TEST_F(PopupTest, RowsStackByHeightAndCentreOnThePopup) {
    Popup* p = popup({{0, 0, "", ""}, {1, 1, "", ""}, {3, 2, "close", ""}});
    ASSERT_EQ(p->ObjAry.size(), 3u);
    EXPECT_FLOAT_EQ(p->init_y, 122);
    // The stack is 122 high and starts at half of that above the middle, -61. The first row takes
    // 42 and the second 40, giving -19 and 21; the last 40 end at 61.
    const float ys[] = {-61, -19, 21};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(p->ObjAry[i]->y(), ys[i]) << i;
        EXPECT_FLOAT_EQ(p->ObjAry[i]->x(), -110) << i;
    }
    // Each row shows its picture in the pop-up's middle (seen at rest).
    runFor(0.6);
    auto* title = dynamic_cast<duolink::wintop*>(p->ObjAry[0].get());
    ASSERT_TRUE(title && title->picture);
    EXPECT_NEAR(title->picture->worldX(), 400, 0.01);
    // The pop-up's middle, plus the row's top, plus the picture's offset within its row: 240 - 61
    // + 28 = 207.
    EXPECT_NEAR(title->picture->worldY(), 240 - 61 + 28, 0.01);
    auto* mess = dynamic_cast<duolink::wintopMess*>(p->ObjAry[1].get());
    ASSERT_TRUE(mess && mess->picture);
    EXPECT_NEAR(mess->picture->worldY(), 240 - 19 + 26, 0.01);
    // The collider covers the visible clip.
    auto* box = p->node()->getComponent<engine::BoxCollider2D>();
    // 8 x 4.8 units is 800 x 480 pixels at 100 to the unit.
    EXPECT_FLOAT_EQ(box->size.x, 8);
    EXPECT_FLOAT_EQ(box->size.y, 4.8f);
    EXPECT_TRUE(duolink::WindowsBase::ContainWindow(p));
}

TEST_F(PopupTest, UnknownRowKindsAddNothingAndKeepTheCursor) {
    Popup* p = popup({{0, 0, "", ""}, {7, 0, "", ""}, {2, 0, "like", ""}});
    ASSERT_EQ(p->ObjAry.size(), 2u);
    // 42 for the title and 35 for the button; kind 7 adds no height, just as it adds no row.
    EXPECT_FLOAT_EQ(p->init_y, 77);
    // Half of 77 is 38.5, but the stack is expected to start at the whole pixel -39, which puts
    // the second row at 3.
    EXPECT_FLOAT_EQ(p->ObjAry[1]->y(), 42 - 39);
}

TEST_F(PopupTest, ReleasedButtonClosesWithItsNameAfterTheExit) {
    Popup* p = popup({{0, 0, "", ""}, {1, 1, "", ""}, {3, 2, "close", ""}});
    runFor(0.6);
    auto* row = dynamic_cast<duolink::winButtomButton*>(p->ObjAry[2].get());
    ASSERT_TRUE(row && row->ButtonBG);
    EXPECT_EQ(row->ButtonName, "close");
    // Read after the entry has played, since the touches below are aimed at this resting place.
    const float bx = row->ButtonBG->worldX(), by = row->ButtonBG->worldY();
    EXPECT_NEAR(by, 240 + 21 + 20, 0.01);
    // A touch on the pop-up away from its buttons goes nowhere else.
    engine::Input::pointerDown(screenAt(50, 50));
    frame();
    engine::Input::pointerUp(screenAt(50, 50));
    frame();
    EXPECT_TRUE(page->closed.empty());
    engine::Input::pointerDown(screenAt(bx, by));
    frame();
    engine::Input::pointerUp(screenAt(bx, by));
    frame();
    // Reported only once the exit has played.
    EXPECT_TRUE(page->closed.empty());
    runFor(0.6);
    EXPECT_EQ(page->closed, (std::vector<std::string>{"close"}));
    // The page disposes it: rows go with it and the id comes back.
    engine::Ref<Popup> alive(p);
    // The Ref turns false when the pop-up is gone, which the raw pointer cannot show; p must not
    // be used after this.
    p->Dispose();
    frame();
    EXPECT_FALSE(alive);
    EXPECT_EQ(duolink::WindowsBase::GetWinNum(), 0);
}

TEST_F(PopupTest, ImageRowShowsTheDownloadedIconOnItsOwnLayer) {
    engine::Image icon(4, 4);
    for (auto& b : icon.rgba) b = 200;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(engine::encodePng(icon, bytes));
    // Any other path gets a 404, so a wrongly built address would leave the row without a texture.
    // The handler reads bytes by reference, so bytes is declared before the server.
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.path != "/images/icon/other.png") return HttpReply(404);
        HttpReply rep(200, std::string(bytes.begin(), bytes.end()));
        rep.contentType = "image/png";
        return rep;
    });
    // The host and the icon name are set before the pop-up is built; together they must give
    // /images/icon/other.png.
    duolink::Constant::ImageServiceHost = server.url("/");
    gd().tujian_icon = "other";
    Popup* p = popup({{0, 2, "", ""}, {4, 0, "", ""}, {2, 3, "view", ""}, {3, 2, "close", ""}});
    auto* row = dynamic_cast<duolink::winImageload*>(p->ObjAry[1].get());
    ASSERT_TRUE(row && row->Images);
    auto* r = row->Images->node()->getComponent<engine::SpriteRenderer>();
    settle([&] { return r->material().mainTexture != nullptr; });
    ASSERT_NE(r->material().mainTexture, nullptr);
    EXPECT_EQ(r->material().mainTexture->width(), 4);
    EXPECT_EQ(r->sortingLayerName, "winAd");
    EXPECT_EQ(r->sortingOrder, 1);
    EXPECT_EQ(server.requests().at(0).path, "/images/icon/other.png");
}

TEST_F(PopupTest, FailedIconLeavesTheRowBlankAndThePopupWorking) {
    HttpTestServer server([](const HttpRequest&) { return HttpReply(404); });
    duolink::Constant::ImageServiceHost = server.url("/");
    gd().tujian_icon = "missing";
    Popup* p = popup({{0, 2, "", ""}, {4, 0, "", ""}, {3, 2, "close", ""}});
    settle([&] { return server.requestCount() > 0; });
    // A counted request does not mean its reply has reached the row, so further frames are run
    // before checking that no texture appeared.
    for (int i = 0; i < 100; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto* row = dynamic_cast<duolink::winImageload*>(p->ObjAry[1].get());
    auto* r = row->Images->node()->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->material().mainTexture, nullptr);
    p->DoButtonHandle("close");
    runFor(0.6);
    EXPECT_EQ(page->closed, (std::vector<std::string>{"close"}));
}

// Larger text grows the pop-up as a whole: every row's text at least 1.25
// times its usual height and still in the middle, and the grown stack still
// on the 800 x 480 stage.
TEST_F(PopupTest, LargerTextGrowsTheRowsAndKeepsThemOnTheStage) {
    const std::vector<std::vector<poppara>> popups = {
        {{0, 0, "", ""}, {1, 0, "", ""}, {2, 0, "like", ""}, {2, 1, "nolike", ""}, {3, 2, "close", ""}},
        {{0, 2, "", ""}, {4, 0, "", ""}, {2, 3, "view", ""}, {3, 2, "close", ""}}};
    // Placed as a page places its pop-up: the page at the origin, the
    // pop-up at the screen's centre.
    page->SetFlashPostion(0, 0);
    for (size_t i = 0; i < popups.size(); ++i) {
        SCOPED_TRACE(i);
        std::map<std::string, float> usual;
        // The usual size must come first: it fills the map of heights that the larger pass looks
        // up by texture name.
        for (bool larger : {false, true}) {
            duolink::settings::Settings s = duolink::settings::current();
            s.largerText = larger;
            duolink::settings::change(s);
            auto* p = duolink::content::popupTemplate().instantiate(nullptr)->getComponent<Popup>();
            page->addChild(p);
            p->SetFlashPostion(400, 240);
            p->Init(popups[i]);
            runFor(0.6);
            int texts = 0;
            for (const engine::SpriteRenderer* r : p->node()->getComponentsInChildren<engine::SpriteRenderer>()) {
                if (r->node() == p->node() || !r->material().mainTexture) continue;  // the veil
                const engine::Vec2 sz = r->drawnSize();
                // Opposite corners of the drawn sprite, measured from its pivot: a width of 2 with
                // pivot 0.5 runs from -1 to 1 before the node's transform.
                const engine::Vec3 a = r->node()->localToWorld({-sz.x * r->pivot.x, -sz.y * r->pivot.y, 0}),
                                   b = r->node()->localToWorld({sz.x * (1 - r->pivot.x), sz.y * (1 - r->pivot.y), 0});
                // The stage's edges in world units: half of 800 and of 480 pixels, at 100 to the
                // unit.
                EXPECT_GE(std::min(a.x, b.x), -4.0f) << r->node()->name();
                EXPECT_LE(std::max(a.x, b.x), 4.0f) << r->node()->name();
                EXPECT_GE(std::min(a.y, b.y), -2.4f) << r->node()->name();
                EXPECT_LE(std::max(a.y, b.y), 2.4f) << r->node()->name();
                const std::string& name = r->material().mainTexture->name();
                if (name.rfind("text:", 0) != 0) continue;
                ++texts;
                // Each text stands in the pop-up's middle.
                EXPECT_NEAR((a.x + b.x) / 2, 0, 0.02) << name;
                const float h = std::abs(b.y - a.y);
                // A text 0.40 high at the usual size must reach at least 0.49 when larger, the
                // 0.01 being tolerance.
                if (!larger)
                    usual[name] = h;
                else
                    EXPECT_GE(h, usual.at(name) * 1.25f - 0.01f) << name;
            }
            // One text for each row, except the icon row of the second pop-up: 5 for the first, 4
            // - 1 = 3 for the second.
            EXPECT_EQ(texts, static_cast<int>(popups[i].size()) - (i == 1 ? 1 : 0));
            p->Dispose();
            frame();
        }
    }
    // Puts the usual text size back, so that later tests in the same process do not measure grown
    // rows.
    duolink::settings::Settings s = duolink::settings::current();
    s.largerText = false;
    duolink::settings::change(s);
}

}  // namespace
