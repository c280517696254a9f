/*
 * Draws the sections of the component gallery off screen and measures the resulting pictures.
 * SetUp builds the view, the scene, the stage and a gallery page on it; a test calls show, lets
 * time run, then takes a shot. show also photographs the bare page into base, so changed() against
 * base needs show first. Pictures are 1200 x 720 while the boxes in the tests are in design px of
 * an 800 x 480 stage, a factor of 1.5. The PNG files stay in the output folder after the run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "content/Gallery.h"
#include "content/StageScene.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameData.h"
#include "engine/app/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Image.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/render/Renderer.h"
#include "platform/FlowAds.h"
#include "windows/PopupRows.h"
#include "support/HeadlessView.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using duolink::content::GallerySection;

// Every component of the gallery drawn at 1200 x 720 on the real stage and
// art. The pictures are written for a look (DUOLINK_SCREENSHOT_DIR, else a
// temporary folder); the checks make sure each one drew something where it
// belongs.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetProcessState(42);
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
        engine::Paths::setDataDir(dir.path());
        view = std::make_unique<testsupport::HeadlessView>(1200, 720);
        ASSERT_TRUE(view->ok());
        scene = std::make_unique<engine::Scene>();
        duolink::GameData::getInstance().InitAry();
        stage = duolink::content::buildStage();
        page = engine::Node::create("GalleryPage")->addComponent<duolink::content::GalleryPage>();
        stage->addChild(page);
        frame();
        const char* env = std::getenv("DUOLINK_SCREENSHOT_DIR");
        shots = env ? fs::path(env) : fs::temp_directory_path() / "duolink-gallery";
        fs::create_directories(shots);
    }
    void TearDown() override {
        // The scene is released before the view, the reverse of SetUp, so that nodes and what they
        // draw with go while the view still exists. stage and page point into the scene and are
        // dead from here on.
        scene.reset();
        view.reset();
        testsupport::resetProcessState(42);
        engine::Paths::reset();
    }
    void frame() {
        engine::runFrame(*scene);
    }
    void runFor(double seconds) {
        // The small slack absorbs rounding: with steps of 0.05 s, three steps can add up to just
        // under an end of 0.15 s, and without it a fourth frame would run.
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-9) frame();
    }
    engine::Image shot(const std::string& name) {
        engine::Image img = view->frame(*scene);
        engine::savePng(img, (shots / ("gallery-" + name + ".png")).string());
        return img;
    }
    // Pixels (every other one) in a design-px box that differ from the bare
    // backdrop by more than a shade.
    int changed(const engine::Image& img, const engine::Image& base, int x0, int y0, int x1, int y1) const {
        // At k = 1.5 a design box from 100 to 360 covers image columns 150 to 539; with a stride
        // of 2 that is 195 samples a row, so the limits in the tests count about a quarter of the
        // pixels.
        const float k = static_cast<float>(img.width) / 800;
        int n = 0;
        for (int y = static_cast<int>(y0 * k); y < static_cast<int>(y1 * k); y += 2)
            for (int x = static_cast<int>(x0 * k); x < static_cast<int>(x1 * k); x += 2) {
                const std::uint8_t *p = img.pixel(x, y), *q = base.pixel(x, y);
                // The comparison yields 0 or 1, and that is what is added. The three channel
                // differences are summed first: 20 in each makes 60 and does not count, 21 in each
                // does.
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            }
        return n;
    }
    // Pixels (every other one) of the panels' cream face in a design-px box.
    static int cream(const engine::Image& img, int x0, int y0, int x1, int y1) {
        const float k = static_cast<float>(img.width) / 800;
        int n = 0;
        for (int y = static_cast<int>(y0 * k); y < static_cast<int>(y1 * k); y += 2)
            for (int x = static_cast<int>(x0 * k); x < static_cast<int>(x1 * k); x += 2) {
                const std::uint8_t* p = img.pixel(x, y);
                n += p[0] > 235 && p[1] > 215 && p[2] > 170 && p[2] < 245;
            }
        return n;
    }
    void show(GallerySection s) {
        // Taken before the section is shown; afterwards there is no bare page left to compare
        // with.
        base = view->frame(*scene);
        duolink::content::showGallery(*page, s);
    }

    TempDir dir;
    std::unique_ptr<testsupport::HeadlessView> view;
    std::unique_ptr<engine::Scene> scene;
    Corvane::Core::Display::Stage* stage = nullptr;
    Corvane::Core::Display::DisplayObjectContainer* page = nullptr;
    fs::path shots;
    engine::Image base;
};

TEST_F(GalleryTest, WindowsMidEntranceAndAtRest) {
    show(GallerySection::Windows);
    runFor(0.15);
    engine::Image mid = shot("windows-entrance");
    runFor(0.6);
    engine::Image rest = shot("windows-rest");
    // At rest both panels fill their boxes; mid-entrance they are smaller.
    EXPECT_GT(changed(rest, base, 100, 150, 360, 330), 8000);
    EXPECT_GT(changed(rest, base, 470, 140, 710, 340), 8000);
    // Halfway in, the panel must show less than half of its final cream area: 6000 samples at rest
    // allow at most 2999 here.
    EXPECT_LT(cream(mid, 440, 110, 740, 370) * 2, cream(rest, 440, 110, 740, 370));
    EXPECT_GT(cream(rest, 100, 150, 360, 330), 5000);
}

TEST_F(GalleryTest, TwoRowTip) {
    show(GallerySection::Tip);
    runFor(0.6);
    engine::Image img = shot("tip");
    EXPECT_GT(changed(img, base, 250, 200, 550, 280), 3000);
    EXPECT_LT(changed(img, base, 0, 0, 800, 120), 50);
}

TEST_F(GalleryTest, CompositePopup) {
    show(GallerySection::Popup);
    runFor(0.6);
    engine::Image img = shot("popup");
    EXPECT_GT(changed(img, base, 300, 150, 500, 330), 6000);
}

TEST_F(GalleryTest, RecommendedAppPopupWithItsIcon) {
    show(GallerySection::Recommended);
    auto* row = page->node()->getComponentsInChildren<duolink::winImageload>().front();
    auto* r = row->Images->node()->getComponent<engine::SpriteRenderer>();
    // The icon arrives from outside the frame loop, so frames run while the sleep gives it real
    // time; frames alone could use up the tries too soon. The limit, at least two seconds, keeps a
    // failed load from hanging the test.
    for (int i = 0; i < 2000 && !r->material().mainTexture; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(r->material().mainTexture, nullptr);
    runFor(0.6);
    engine::Image img = shot("popup-recommended");
    // The icon's orange disc in the middle of the pop-up.
    const std::uint8_t* p = img.pixel(600, 360);
    // (600, 360) is the stage centre (400, 240) times 1.5; orange is strong in red and weak in
    // blue.
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[2], 120);
    // The rows stack here on half pixels; down the cream face beside the
    // icon and the buttons no hairline of the veil shows between them.
    const float k = static_cast<float>(img.width) / 800;
    // Rows are walked without a stride, unlike in changed(), because a one-pixel line could fall
    // between the samples.
    for (int y = static_cast<int>(152 * k); y < static_cast<int>(325 * k); ++y) {
        const std::uint8_t* q = img.pixel(static_cast<int>(300 * k), y);
        EXPECT_GT(q[0] + q[1] + q[2], 500) << "row " << y;
    }
}

TEST_F(GalleryTest, AllFiveDigitSets) {
    show(GallerySection::Digits);
    frame();
    engine::Image img = shot("digits");
    // The boxes are 120 px wide around their centres: 90 to 210 for 150.
    for (int x : {150, 400, 650}) EXPECT_GT(changed(img, base, x - 60, 95, x + 60, 125), 100) << x;
    EXPECT_GT(changed(img, base, 200, 250, 300, 330), 300);
    EXPECT_GT(changed(img, base, 530, 255, 570, 285), 30);
}

TEST_F(GalleryTest, CounterMidCount) {
    show(GallerySection::Counter);
    runFor(0.35);
    engine::Image img = shot("counter");
    EXPECT_GT(changed(img, base, 300, 195, 500, 245), 300);
}

TEST_F(GalleryTest, Fireworks) {
    show(GallerySection::Fireworks);
    runFor(0.7);
    engine::Image img = shot("fireworks");
    EXPECT_GT(changed(img, base, 0, 0, 800, 480), 3000);
}

TEST_F(GalleryTest, BlastAndScoreEffects) {
    show(GallerySection::Blast);
    runFor(0.25);
    engine::Image img = shot("blast");
    EXPECT_GT(changed(img, base, 100, 180, 400, 220), 500);
    EXPECT_GT(changed(img, base, 580, 60, 620, 380), 200);
}

TEST_F(GalleryTest, BannerWithItsTicker) {
    show(GallerySection::Banner);
    auto* ads = page->node()->getComponentsInChildren<duolink::FlowAds>().front();
    // The banner, too, loads while frames run; ShowFlowAds is called after loadAds has turned
    // true.
    for (int i = 0; i < 2000 && !ads->loadAds; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads->loadAds);
    ads->ShowFlowAds(400, 240);
    runFor(1.0);
    engine::Image img = shot("banner");
    EXPECT_GT(changed(img, base, 310, 215, 490, 265), 2000);
    // The ticker stays inside its 120 x 25 window.
    EXPECT_LT(changed(img, base, 492, 200, 560, 280), 20);
}

}  // namespace

