#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/Data.h"
#include "board/GameManager.h"
#include "board/IBoardRoot.h"
#include "board/LevelConfig.h"
#include "content/BoardTemplates.h"
#include "content/StageScene.h"
#include "core/display/DisplayObjectContainer.h"
#include "core/display/GameStage.h"
#include "core/utils/CoordinateSystem.h"
#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/app/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Image.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessView.h"
#include "support/PictureCompare.h"
#include "support/PictureRoot.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

using duolink::Data;

using testsupport::PictureRoot;

struct Pictures {
    engine::Image triangles, rectangles;
    size_t scaledCopies = 0;
    // The first frame drawn is already the picture later frames show.
    bool firstIsSettled = false;
};

// A full 14 x 7 board (level 21) on the real stage and art after its deal
// has settled, drawn through triangles as every quad was drawn before and
// through the rectangle path (with copies at the drawn size).
Pictures boardPictures(int w, int h) {
    Pictures out;
    testsupport::resetProcessState(7);
    Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    TempDir dir;
    engine::Paths::setDataDir(dir.path());
    testsupport::HeadlessView view(w, h);
    if (!view.ok() || !duolink::LevelConfig::LoadLevelFile(duolink::LevelConfig::LevelFilePath())) return out;
    {
        engine::Scene scene;
        auto* stage = duolink::content::buildStage();
        auto* root = engine::Node::create("GamePage")->addComponent<PictureRoot>();
        stage->addChild(root);
        Data::gameMode = Data::NORMAL;
        Data::currentLevel = 21;
        Data::time = 1000;
        auto gm = std::make_unique<duolink::GameManager>();
        gm->init(root);
        gm->initData();
        gm->pause = false;
        gm->turnFront();
        for (int i = 0; i < 90; ++i) {
            engine::runFrame(scene);
        }
        view.system.rectanglePath = false;
        out.triangles = view.frame(scene);
        view.system.rectanglePath = true;
        engine::Image first = view.frame(scene);
        out.rectangles = view.frame(scene);
        out.firstIsSettled = first.rgba == out.rectangles.rgba;
        out.scaledCopies = view.system.scaledCopies();
        if (const char* at = std::getenv("DUOLINK_SCREENSHOT_DIR")) {
            std::string tag = std::to_string(w) + "x" + std::to_string(h);
            engine::savePng(out.triangles, std::string(at) + "/board-triangles-" + tag + ".png");
            engine::savePng(out.rectangles, std::string(at) + "/board-rectangles-" + tag + ".png");
        }
        gm.reset();
    }
    testsupport::resetProcessState(7);
    engine::Paths::reset();
    return out;
}

// At the design size the backdrop is copied pixel for pixel and the tiles
// are halved from their 2x art: against triangles (nearest texels) only
// edges move. Larger windows show the same picture scaled (the triangles'
// own texture walk drifts between the two halves of a stretched quad, so
// they are no reference there), and a wider window the same picture
// between bars.
TEST(BoardPicture, RectanglePathKeepsTheBoardPictureAtEveryWindowSize) {
    Pictures design = boardPictures(800, 480);
    ASSERT_FALSE(design.rectangles.empty());
    testsupport::PictureDiff d = testsupport::comparePictures(design.triangles, design.rectangles);
    EXPECT_LT(d.offEdge, d.pixels / 2000) << "800x480: " << d;
    EXPECT_LT(d.meanError, 8.0) << "800x480: " << d;

    EXPECT_TRUE(design.firstIsSettled);

    Pictures large = boardPictures(1200, 720);
    ASSERT_FALSE(large.rectangles.empty());
    EXPECT_GT(large.scaledCopies, 0u);
    EXPECT_TRUE(large.firstIsSettled) << "copies at the drawn size are made in the first frame";
    engine::Image scaled = engine::scaleArea(design.rectangles, 0, 0, 800, 480, 1200, 720);
    d = testsupport::comparePictures(scaled, large.rectangles);
    EXPECT_LT(d.offEdge, d.pixels / 2000) << "1200x720: " << d;
    EXPECT_LT(d.meanError, 8.0) << "1200x720: " << d;

    Pictures wide = boardPictures(1000, 480);
    ASSERT_FALSE(wide.rectangles.empty());
    engine::Image middle(800, 480);
    for (int y = 0; y < 480; ++y)
        std::copy_n(wide.rectangles.pixel(100, y), 800 * 4, middle.pixel(0, y));
    d = testsupport::comparePictures(design.rectangles, middle);
    EXPECT_EQ(d.offEdge, 0) << "1000x480: " << d;
    EXPECT_LT(d.meanError, 1.0) << "1000x480: " << d;
}

}  // namespace
