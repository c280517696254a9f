#include <string>

#include "core/display/DisplayObject.h"
#include "core/display/ScreenAdaptation.h"
#include "core/display/Stage.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/render/Camera.h"
#include "support/GameDataFixture.h"

namespace {

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Display::ScreenAdaptation;
using Corvane::Core::Display::Stage;
using Corvane::Core::Utils::Geom::CoordinateSystem;

// Start-up as the game runs it, with nothing set by hand: the game data's
// start-up, then the camera fit (run by the page manager when it is made).
class StartUpGeometryTest : public GameDataFixture {};

TEST_F(StartUpGeometryTest, StageCoordinatesMapTheDesignAreaOnEveryLandscapeScreen) {
    struct Screen {
        const char* what;
        int w, h;
    };
    // 16:9 and the default window only set the aspect; 4:3 takes the
    // clipped branch, which at the game's ratio clips nothing.
    const Screen screens[] = {
        {"16:9", 1920, 1080}, {"default window", 1200, 720}, {"headless", 800, 480}, {"4:3 clipped", 1024, 768}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        scene.reset();
        resetAll();
        scene = std::make_unique<engine::Scene>();
        engine::Camera::main().setScreenSize(s.w, s.h);
        boot();
        engine::Node::create("Camera")->addComponent<ScreenAdaptation>()->Adaptation();

        EXPECT_EQ(CoordinateSystem::Flash_Clip_width, 800);
        EXPECT_EQ(CoordinateSystem::Flash_Clip_height, 480);
        EXPECT_FLOAT_EQ(CoordinateSystem::Scene_Clip_Width, 8);
        EXPECT_FLOAT_EQ(CoordinateSystem::Scene_Clip_Height, 4.8f);
        EXPECT_EQ(ScreenAdaptation::clip_flash_width, 0);
        EXPECT_FLOAT_EQ(engine::Camera::main().aspect, 800.f / 480);

        auto* stage = engine::Node::create("Stage")->addComponent<Stage>();
        struct Place {
            float x, y;
            engine::Vec3 scene;
        };
        const Place places[] = {{400, 240, {0, 0, 0}}, {0, 0, {-4, 2.4f, 0}}, {800, 480, {4, -2.4f, 0}}};
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            auto* obj = engine::Node::create("obj")->addComponent<DisplayObject>();
            stage->addChild(obj);
            obj->SetFlashPostion(p.x, p.y);
            engine::Vec3 at = obj->node()->localPosition();
            EXPECT_NEAR(at.x, p.scene.x, 1e-5);
            EXPECT_NEAR(at.y, p.scene.y, 1e-5);
            EXPECT_NEAR(obj->worldX(), p.x, 1e-3);
            EXPECT_NEAR(obj->worldY(), p.y, 1e-3);
            obj->Adapte();  // no clip offset: it stays
            EXPECT_EQ(obj->x(), p.x);
        }
    }
}

}  // namespace
