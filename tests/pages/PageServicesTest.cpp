/*
 * Boots the game against a settable clock and drives one page's own services directly: the gates
 * and draws that decide whether a pop-up may open, the icon download, the handling of a pressed
 * pop-up button, the shake and the tips. The fixture keeps the current page in `page`, and the
 * tests call its methods rather than tapping the screen, then read the result from the window
 * pool, the stored preferences, the host and web journals or the automation state. Game data,
 * preferences and the window pool are shared, so each test first sets the values it depends on.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "core/display/SimpleButton.h"
#include "core/utils/CoordinateSystem.h"
#include "data/Constant.h"
#include "effects/PageShake.h"
#include "effects/PageTimer.h"
#include "engine/input/Collider.h"
#include "engine/scene/Node.h"
#include "data/GameConfig.h"
#include "data/Util.h"
#include "engine/base/Automation.h"
#include "engine/host/NativeHost.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/net/WebRequest.h"
#include "pages/PageAutomation.h"
#include "pages/PageEffectsManager.h"
#include "pages/PageInterface.h"
#include "platform/UHttp.h"
#include "support/HttpTestServer.h"
#include "support/PageFixture.h"
#include "windows/Popup.h"
#include "windows/PopupRows.h"
#include "windows/WindowsBase.h"

namespace {

using Corvane::Core::Utils::Geom::CoordinateSystem;
using duolink::Constant;
using duolink::GameConfig;
using duolink::GameData;
using duolink::PageInterface;
using duolink::Util;
using duolink::WindowsBase;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::HttpTestServer;

// Takes a month counted from 1 and shifts it to the 0-based `tm_mon`; years count from 1900. So
// at(5, 10, 12) is noon on 10 May 2026, with `tm_mon` 4 and `tm_year` 126.
std::tm at(int month, int day, int hour) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    return t;
}

// Encodes a real 4x4 PNG for the test server to send. The loop walks the pixels row by row, so i =
// 6 is column 2, row 1, and sets only channel 3, the alpha.
std::string iconPng() {
    engine::Image img(4, 4);
    for (int i = 0; i < 16; ++i) img.pixel(i % 4, i / 4)[3] = 255;
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(engine::encodePng(img, out));
    return {out.begin(), out.end()};
}

class PageServicesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        now = at(5, 10, 12);
        // The lambda reads `now` on each call, so later() moves the game's time without installing
        // a new clock. It is in place before the boot, so nothing started there sees the real
        // date.
        Util::SetClock([this] { return now; });
        bootGame();
        duolink::registerPageAutomation();
        run(1);
        page = dynamic_cast<duolink::PageEffectsManager&>(*stage->pageManager).CurGameView.get();
        ASSERT_NE(page, nullptr);
    }
    static GameData& gd() { return GameData::getInstance(); }
    // A recommended app and a rating id are configured; both draws pass.
    void configurePopups(bool iconCached) {
        gd().NetAvailable = true;
        gd().tujian_icon = "app7";
        gd().tujian_appId = "com.example.app7";
        gd().RateAppId = "12345";
        gd().tuijian_Rate = 10;
        if (iconCached) {
            // An empty file is enough here: these tests need the icon to be present in the cache,
            // not to hold a picture. A failed ASSERT returns from this helper only, not from the
            // calling test.
            ASSERT_TRUE(duolink::UHttp::SaveImageToLocal("app7.png", {}));
        }
    }
    // The pool holds tips as well as pop-ups, so entries are picked by type and an open tip is not
    // counted.
    static int openPopups() {
        int n = 0;
        for (auto& w : WindowsBase::_winpool())
            if (dynamic_cast<duolink::Popup*>(w.get())) ++n;
        return n;
    }
    void closePopup() {
        if (auto* p = page->PopupObj.get()) p->Dispose();
        page->PopupObj.reset();
        frame();
    }
    static nlohmann::json state() {
        nlohmann::json j = nlohmann::json::object();
        engine::Automation::fillState(j);
        return j;
    }
    // Works on a copy and lets mktime carry the overflow: 90 added to 12:00:00 becomes 12:01:30,
    // and larger steps roll into hours and days.
    void later(int units) {
        std::tm t = now;
        t.tm_sec += units;
        std::mktime(&t);
        now = t;
    }

    std::tm now{};
    // Not owned: the page manager holds the page, so this pointer is good only while the game
    // stays on it.
    PageInterface* page = nullptr;
};

// Calling a gate is not a plain query, since a pass also stores the current time under its key.
// The order of the calls is therefore part of the test. Each gate has its own key, so the second
// starts from nothing stored although the clock has already moved on.
TEST_F(PageServicesTest, EachTimeGatePassesOnceAndOnlyWithTheNetwork) {
    struct Gate {
        const char* key;
        std::function<bool()> pass;
    };
    const Gate gates[] = {{"LastPopRateTimes", [this] { return page->EnablePopRate(); }},
                          {"LastPopTuiTimes", [this] { return page->EnablePopTui(); }}};
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.key);
        gd().NetAvailable = false;
        EXPECT_FALSE(g.pass());
        EXPECT_EQ(Util::ReadIntPrefs(g.key, 0), 0) << "a closed gate stores nothing";
        gd().NetAvailable = true;
        EXPECT_TRUE(g.pass());
        EXPECT_EQ(Util::ReadIntPrefs(g.key, 0), Util::GetTimes());
        EXPECT_FALSE(g.pass()) << "the first stored the current time";
        // One short of the interval is refused and the exact interval passes. The refused calls
        // must not store a new time, or the wait would start again and the last call would fail.
        later(Constant::PopRateTime - 1);
        EXPECT_FALSE(g.pass());
        later(1);
        EXPECT_TRUE(g.pass());
    }
}

TEST_F(PageServicesTest, WithTuijianRateZeroNeitherPopUpShowsUnlessAskedFor) {
    configurePopups(true);
    // The rating pop-up exists on this platform only; elsewhere it would stay away for that reason
    // and the zero rate would prove nothing.
    GameConfig::Platform = Constant::IPHONE;
    gd().tuijian_Rate = 0;
    for (int i = 0; i < 20; ++i) {
        page->ShowPopUpRate(false);
        page->showTuijianApp(false);
    }
    EXPECT_EQ(openPopups(), 0);
    EXPECT_EQ(Util::ReadIntPrefs("LastPopRateTimes", 0), 0) << "the draw fails before the gate";
    page->ShowPopUpRate(true);
    EXPECT_EQ(openPopups(), 1);
    // A page holds one pop-up at a time, so the rating must go before the recommended app can
    // open.
    closePopup();
    page->showTuijianApp(true);
    EXPECT_EQ(openPopups(), 1);
}

TEST_F(PageServicesTest, TheRatingPopUpIsForIosOnlyAndNeverForARatedGame) {
    configurePopups(true);
    page->ShowPopUpRate(true);
    EXPECT_EQ(openPopups(), 0) << "Android";
    // From here one condition changes at a time: the platform is now right and only `Rated`
    // blocks, then nothing does.
    GameConfig::Platform = Constant::IPHONE;
    gd().Rated = 1;
    page->ShowPopUpRate(true);
    EXPECT_EQ(openPopups(), 0);
    gd().Rated = 0;
    page->ShowPopUpRate(true);
    ASSERT_EQ(openPopups(), 1);
    page->ShowPopUpRate(true);
    page->ShowThanksPop();
    EXPECT_EQ(openPopups(), 1) << "one pop-up per page";
}

// Without a cached icon the pop-up waits: the icon is fetched (and cached)
// and nothing shows; the next call shows it.
TEST_F(PageServicesTest, TheRecommendedAppFirstFetchesItsIconThenShows) {
    const std::string png = iconPng();
    // The handler captures `png` by reference, so the string is declared first and outlives the
    // server.
    HttpTestServer server([&](const HttpRequest& r) {
        if (r.path != "/images/icon/app7.png") return HttpReply(404);
        HttpReply reply(200, png);
        reply.contentType = "image/png";
        return reply;
    });
    Constant::SetContentServer(server.url("/"));
    configurePopups(false);
    page->showTuijianApp(false);
    EXPECT_EQ(openPopups(), 0);
    ASSERT_TRUE(page->DownLoadHttp);
    // Asked again while the loader is still held; the request count below shows that this starts
    // no second download.
    page->showTuijianApp(false);
    // Frames let the game pick up the result, while the sleep gives the real transfer time. The
    // limit of 3000 rounds makes a lost reply fail instead of hanging.
    for (int i = 0; i < 3000 && page->DownLoadHttp; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(page->DownLoadHttp) << "the loader is released after the result";
    EXPECT_EQ(server.requestCount(), 1u) << "one download at a time";
    EXPECT_TRUE(duolink::UHttp::CheckLocalFile("app7.png"));
    EXPECT_EQ(openPopups(), 0);
    page->showTuijianApp(false);
    EXPECT_EQ(openPopups(), 1);
    EXPECT_EQ(state()["windows"], nlohmann::json::array({"Popup"}));
}

TEST_F(PageServicesTest, APressedPopUpButtonIsActedOn) {
    configurePopups(true);
    engine::NativeHost::current().clearJournal();
    // The button name is passed straight to the handler with no pop-up open. The opened app is
    // remembered under its id plus "_tui", which is what enableTuijian() then refuses.
    page->PopUpCloseHandle("view");
    EXPECT_EQ(Util::ReadIntPrefs("com.example.app7_tui", 0), 1);
    EXPECT_FALSE(page->enableTuijian()) << "an opened app is not recommended again";
    ASSERT_FALSE(engine::NativeHost::current().journal().empty());
    EXPECT_EQ(engine::NativeHost::current().journal().back(),
              (engine::NativeHost::Entry{"OpenGooglePlay", "com.example.app7"}));
    const auto& http = engine::WebRequest::journal();
    ASSERT_FALSE(http.empty());
    EXPECT_NE(http.back().url.find(":" + duolink::SyncService::ports().statistics), std::string::npos) << "the press is reported";

    page->PopUpCloseHandle("nolike");
    EXPECT_EQ(gd().Rated, 1);
    EXPECT_EQ(Util::ReadIntPrefs("Rated", 0), 1);
    EXPECT_EQ(openPopups(), 1) << "the thanks pop-up";
    page->PopUpCloseHandle("close");
    frame();
    EXPECT_EQ(openPopups(), 0);
    EXPECT_FALSE(page->PopupObj);
}

// A page's pop-up opens in the middle of the screen with all of its
// buttons on it, and from its first frame, while it still grows in, no
// touch anywhere reaches the page beneath it.
TEST_F(PageServicesTest, APopUpOpensCentredAndHoldsTheWholeScreenFromItsFirstFrame) {
    configurePopups(true);
    page->showTuijianApp(true);
    auto* pop = dynamic_cast<duolink::Popup*>(page->PopupObj.get());
    ASSERT_NE(pop, nullptr);
    frame();
    const float w = CoordinateSystem::Scene_Clip_Width, h = CoordinateSystem::Scene_Clip_Height;
    // Points are fractions of the clip measured from its centre, so -0.49 lies one hundredth of
    // the width or height inside an edge. The topmost collider at each must belong to the pop-up.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {-0.49f, -0.49f}, {0.49f, 0.49f}, {-0.17f, -0.12f}}) {
        const engine::BoxCollider2D* top = engine::Physics2D::overlapPoint({x * w, y * h});
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->node() == pop->node() || top->node()->isDescendantOf(pop->node()))
            << "(" << x << ", " << y << ") of the clip reaches " << top->node()->name();
    }
    // Sizes are measured only after the pop-up has had time to grow in.
    run(1);
    int buttons = 0;
    for (auto& r : pop->ObjAry) {
        auto* row = dynamic_cast<duolink::wincenterbutton*>(r.get());
        const engine::BoxCollider2D* box = row && row->ButtonBG ? row->ButtonBG->collider2D() : nullptr;
        if (!box) continue;
        ++buttons;
        const engine::Vec2 c = box->worldCenter(), s = box->worldSize();
        EXPECT_LE(std::abs(c.x) + s.x / 2, w / 2) << row->ButtonName;
        EXPECT_LE(std::abs(c.y) + s.y / 2, h / 2) << row->ButtonName;
        EXPECT_LT(std::abs(c.x), 0.05f) << row->ButtonName << " is not centred";
    }
    // Rows without a button collider are skipped above, so this count keeps the loop from passing
    // with nothing checked.
    EXPECT_EQ(buttons, 2);
}

// The page's shake hooks: one shake controller, made on first use as the
// page's child, that puts the page back where it was.
TEST_F(PageServicesTest, ThePageShakesWithOneControllerAndComesBack) {
    const float x = page->x(), y = page->y();
    page->StopShake();  // nothing to stop yet
    page->StartShake();
    ASSERT_TRUE(page->_pageShake);
    duolink::PageShake* shake = page->_pageShake.get();
    EXPECT_EQ(shake->node()->parent(), page->node());
    EXPECT_EQ(shake->node()->name(), "pageShakeMc");
    frames(3);
    // Restarted in mid-shake, when the page may be displaced. Taking that place as the new rest
    // position would leave the page off its start, which the checks after the shake has run out
    // would catch.
    page->StartShake();
    EXPECT_EQ(page->_pageShake.get(), shake);
    frames(20);
    EXPECT_FLOAT_EQ(page->x(), x);
    EXPECT_FLOAT_EQ(page->y(), y);
    page->StartShake();
    frames(2);
    // Stopping early must restore the position at once; no frame runs before the checks.
    page->StopShake();
    EXPECT_FLOAT_EQ(page->x(), x);
    EXPECT_FLOAT_EQ(page->y(), y);
    EXPECT_EQ(&page->pageTimer(), &duolink::PageTimer::getInstance());
}

TEST_F(PageServicesTest, TipsKeepOnePerTypeUnlessReplaced) {
    page->ShowTip("font1", "New record");
    ASSERT_TRUE(page->TipContainer);
    EXPECT_EQ(page->TipContainer->name(), "TipContainer");
    EXPECT_FLOAT_EQ(page->TipContainer->y(), -280);
    EXPECT_TRUE(WindowsBase::ContainWindow(WindowsBase::TipWindow_Id));
    page->ShowTip("font1", "Ignored");
    EXPECT_EQ(state()["tips"], nlohmann::json::array({"New record"}));
    // Without `isReplace` a second tip of the same type is dropped, as "Ignored" was; with it the
    // new text takes the old one's place, so the list still has one entry.
    page->ShowTip("font1", "Replaced", nullptr, engine::Table{{"isReplace", true}});
    frame();
    EXPECT_EQ(state()["tips"], nlohmann::json::array({"Replaced"}));
    // Type 26 differs from the type used when none is given, so this tip stands beside the first
    // instead of being dropped.
    page->ShowTip("font1", "Other type", nullptr, engine::Table{{"tipType", 26}});
    EXPECT_EQ(state()["tips"], nlohmann::json::array({"Replaced", "Other type"}));
    EXPECT_EQ(state()["windows"], nlohmann::json::array({"Tip", "Tip"}));
}

}  // namespace
