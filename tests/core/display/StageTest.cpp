/*
 * Exercises the stage as the root of the display tree: it hands out nodes from templates, writes
 * trace lines, runs the start-up sequence, disposes its children and places them on screen. The
 * tests share static state, namely the framework flags and the start-up hook, so a test sets what
 * it depends on. The last test follows a position all the way from design coordinates through the
 * camera to the pixels of a rendered frame.
 */
#include <memory>

#include "support/DisplayFixture.h"
#include "core/display/GameStage.h"
#include "core/events/Event.h"
#include "data/GameData.h"
#include "engine/io/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/HeadlessView.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::Event;
using Corvane::Core::Utils::FrameworkFlags;

namespace {

class StageTest : public DisplayFixture {
protected:
    // The start-up hook is static and would otherwise stay set for whichever test runs next.
    void TearDown() override {
        Stage::InitSequence = nullptr;
        DisplayFixture::TearDown();
    }
    // The lambda keeps its own copy of the name, so the template stays usable after the argument
    // is gone.
    static engine::Template named(const std::string& name) {
        return engine::Template(name,
                                [name](engine::Node* parent) { return engine::Node::create(name, parent); });
    }
};

// A type name picks one of the stage's template links. "Page" matches none of them and gives null,
// as does a link that holds an empty template.
TEST_F(StageTest, TemplatesByTypeName) {
    stage->emptyObject_link = named("empty");
    stage->ImageText_link = named("font");
    stage->Tip_link = named("tip");
    stage->PopAd_link = named("popad");
    stage->Graphics_link = named("graphics");
    struct Case {
        const char* type;
        const char* node;
    };
    const Case cases[] = {{"Object", "empty"}, {"Font", "font"},         {"Tip", "tip"},
                          {"PopAd", "popad"},  {"Graphics", "graphics"}, {"Page", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine::Node* n = stage->GetInstantiateObject(c.type);
        if (!c.node) {
            EXPECT_EQ(n, nullptr);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->name(), c.node);
        EXPECT_EQ(n->parent(), nullptr);  // detached: the caller adopts it
    }
    // Two calls build two separate nodes; the template is not handed out as a shared instance.
    engine::Node* a = stage->GetObject();
    engine::Node* b = stage->GetObject();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "empty");

    stage->emptyObject_link = {};
    EXPECT_EQ(stage->GetObject(), nullptr);
}

// An index past the end or below zero gives an empty template, which tests as false, so callers
// can check the result instead of the range.
TEST_F(StageTest, PageTemplatesByIndex) {
    stage->Pages = {named("menu"), named("levels")};
    EXPECT_EQ(stage->getPageTemplates(1).name(), "levels");
    EXPECT_FALSE(stage->getPageTemplates(2));
    EXPECT_FALSE(stage->getPageTemplates(-1));
}

// A line is written when debugPrint equals IsDebug. An ordinary line, with debugPrint false, is
// therefore dropped while debugging.
TEST_F(StageTest, TraceWritesWhenTheDebugFlagMatches) {
    struct Case {
        bool debug, debugPrint, written;
    };
    const Case cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        logLines.clear();
        FrameworkFlags::IsDebug = c.debug;
        Stage::Trace("line", c.debugPrint);
        EXPECT_EQ(logged("line"), c.written) << c.debug << c.debugPrint;
    }
}

// Both classes refer to the same storage, so a write through either is seen through the other, and
// resetting the game data also clears the framework's flags.
TEST_F(StageTest, GameDataAliasesTheFrameworkFlags) {
    auto& data = duolink::GameData::getInstance();
    duolink::GameData::IsDebug = true;
    EXPECT_TRUE(FrameworkFlags::IsDebug);
    FrameworkFlags::ShowMainAd = true;
    EXPECT_TRUE(data.ShowMainAd);
    data.AdaptionMain = true;
    EXPECT_TRUE(FrameworkFlags::AdaptionMain);
    data.reset();
    EXPECT_FALSE(FrameworkFlags::IsDebug || FrameworkFlags::ShowMainAd || FrameworkFlags::AdaptionMain);
}

int g_inits = 0;

TEST_F(StageTest, GameStageRunsTheStartUpSequenceWhenTheSceneStarts) {
    g_inits = 0;
    Stage::InitSequence = [](Stage& s) {
        ++g_inits;
        EXPECT_NE(s.node(), nullptr);
    };
    auto* game = make<GameStage>("GameStage");
    // Creating the component does not run the hook. It runs with the first frames, and once only,
    // although three frames pass.
    EXPECT_EQ(g_inits, 0);
    frames(3);
    EXPECT_EQ(g_inits, 1);
    (void)game;
}

// Disposal reaches down through the page to the leaf, a grandchild, whose REMOVED event still gets
// to its listener.
TEST_F(StageTest, DisposingTheStageDisposesEverything) {
    auto* page = make<Sprite>("page");
    stage->addChild(page);
    auto* leaf = make<DisplayObject>();
    page->addChild(leaf);
    EventLog log;
    log.listen(leaf, Event::REMOVED);
    log.listen(stage, Event::REMOVED, "stage.");
    stage->Dispose();
    // The stage drops its own handlers before it disposes.
    EXPECT_EQ(log.names, (std::vector<std::string>{Event::REMOVED}));
    EXPECT_TRUE(stage->deleted());
    EXPECT_TRUE(page->deleted());
}

// Renders through a headless window: a red square placed at the design
// centre under the stage lands in the middle of the frame.
TEST_F(StageTest, StageChildAtTheDesignCentreIsDrawnInTheMiddle) {
    testsupport::HeadlessView view;
    ASSERT_TRUE(view.ok());
    engine::RenderSystem& system = view.system;
    const int w = view.w, h = view.h;

    engine::Image red(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Only the first and the last channel are set, which makes the pixels opaque red.
            auto* p = red.pixel(x, y);
            p[0] = 255;
            p[3] = 255;
        }
    auto* obj = make<DisplayObject>("square");
    auto* sprite = obj->node()->addComponent<engine::SpriteRenderer>();
    sprite->size = {0.4f, 0.4f};  // 40 design px
    sprite->material().mainTexture = engine::Texture::fromImage(std::move(red));
    stage->addChild(obj);
    obj->SetFlashPostion(400, 240);
    frame();

    system.render(scene, engine::Camera::main());
    engine::Image shot = system.readPixels();
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    auto rgb = [&](int x, int y) {
        auto* p = shot.pixel(x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The square reaches 20 design pixels from its centre. The offset of 15 falls inside it and
    // the offset of 30 outside, where the background is black.
    EXPECT_EQ(rgb(w / 2, h / 2), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(w / 2 + 15, h / 2 - 15), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(w / 2 + 30, h / 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(10, 10), (std::vector<int>{0, 0, 0}));

    // Moved to the top-left quarter's centre, it follows.
    obj->SetFlashPostion(200, 120);
    // No frame runs between the move and this render, so the new position must already be on the
    // node.
    system.render(scene, engine::Camera::main());
    shot = system.readPixels();
    EXPECT_EQ(rgb(w / 4, h / 4), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(w / 2, h / 2), (std::vector<int>{0, 0, 0}));
    // The scene outlives the view, which is local to this test. Clearing it here releases the
    // square and its texture while the render system still exists.
    scene.clear();
}

}  // namespace
