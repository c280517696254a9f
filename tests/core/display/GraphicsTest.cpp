/*
 * Checks the drawing surface a sprite creates on demand from templates held by the stage. Lines
 * are drawn in one of two modes: a single renderer that gains a vertex per point, or group mode,
 * with one segment object per pair of points, which clear moves to a pool for later lines. Fills
 * add a separate mesh node per call. Expected vertices are scene positions in units of 100 pixels
 * around the stage centre (400, 240), with lines at depth -1. The last test renders real art
 * offscreen and reads the pixels back.
 */
#include <set>

#include "support/DisplayFixture.h"
#include "content/art/UiArt.h"
#include "core/display/Graphics.h"
#include "core/display/GraphicsLine.h"
#include "core/display/MovieClip.h"
#include "core/display/Sprite.h"
#include "engine/io/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/HeadlessView.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::Point;
using LineType = DisplayObject::GraphicsLineType;

namespace {

// Supplies each test with a stage whose templates are wired up and a sprite placed away from the
// origin.
class GraphicsTest : public DisplayFixture {
protected:
    // The base set-up runs first because the stage is used below. The templates are then built
    // from the inside out, since each outer one captures copies of the inner ones.
    void SetUp() override {
        DisplayFixture::SetUp();
        texture = engine::Texture::fromImage(engine::Image(4, 4), "line");
        // The closure captures this local copy rather than the fixture member. Both share one
        // texture object, which is why tests can compare pointers and swap its contents later.
        auto tex = texture;
        lineLink = engine::Template("Line", [tex](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Line", parent);
            n->addComponent<engine::LineRenderer>()->material().mainTexture = tex;
            return n;
        });
        auto line = lineLink;
        segmentLink = engine::Template("GraphicsLine", [line](engine::Node* parent) {
            engine::Node* n = engine::Node::create("GraphicsLine", parent);
            n->addComponent<GraphicsLine>()->lineRenderer_link = line;
            return n;
        });
        quadLink = engine::Template("EmptyQuat", [](engine::Node* parent) {
            engine::Node* n = engine::Node::create("EmptyQuat", parent);
            n->addComponent<engine::MeshRenderer>();
            return n;
        });
        auto seg = segmentLink, quad = quadLink;
        // Must be in place before the first graphics() call, because the surface is made from it
        // at that moment.
        stage->Graphics_link = engine::Template("Graphics", [line, seg, quad](engine::Node* parent) {
            engine::Node* n = engine::Node::create("Graphics", parent);
            auto* g = n->addComponent<Graphics>();
            g->lineRenderer_link = line;
            g->GraphicsLine_link = seg;
            g->EmptyQuat_Link = quad;
            return n;
        });
        owner = make<Sprite>("owner");
        stage->addChild(owner);
        // The offset keeps the sprite's own frame distinct from the stage frame, so a mix-up of
        // the two changes the expected numbers.
        owner->SetFlashPostion(100, 50);
    }

    Graphics* surface() { return owner->graphics(); }
    // Copies the entries out in order as typed pointers, so a test can still reach the segments
    // after clear has emptied the array. The pointers do not own the segments.
    std::vector<GraphicsLine*> segments(const Corvane::Core::Utils::Array& a) {
        std::vector<GraphicsLine*> out;
        for (auto& v : a.My) out.push_back(v.objectAs<GraphicsLine>());
        return out;
    }
    // The tolerance of 1e-4 units is a hundredth of a pixel.
    static void expectNear(engine::Vec3 a, engine::Vec3 b, const std::string& what = {}) {
        EXPECT_NEAR(a.x, b.x, 1e-4) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4) << what;
    }

    std::shared_ptr<engine::Texture> texture;
    engine::Template lineLink, segmentLink, quadLink;
    Sprite* owner = nullptr;
};

TEST_F(GraphicsTest, SpriteGraphicsIsMadeOnceFromTheStageTemplateAndAdopted) {
    Graphics* g = surface();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(surface(), g);
    EXPECT_EQ(g->parent(), owner);
    EXPECT_TRUE(owner->contains(g));
    EXPECT_EQ(g->node()->parent(), owner->node());
    EXPECT_TRUE(static_cast<bool>(g->GraphicsLine_link));

    // Watches the surface without a raw pointer: disposing the owner must take the surface with it
    // by the end of the frame.
    engine::Ref<Graphics> ref(g);
    owner->Dispose();
    frame();
    EXPECT_FALSE(ref);
}

TEST_F(GraphicsTest, PolylineGrowsByOneVertexPerPointAndClearEmptiesIt) {
    Graphics* g = surface();
    g->lineStyle({0, 0, 1, 0.5f}, LineType::graphicsbitmapLine, 0.04f, 1, "Effects", 7);
    // In this mode the style call already creates the renderer. The pointer is kept so that
    // drawing, clearing and restyling can be shown to use the same one.
    engine::LineRenderer* l = g->lineRenderer.get();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->material().mainTexture, texture);
    EXPECT_FALSE(l->useWorldSpace);
    EXPECT_EQ(l->sortingLayerName, "Effects");
    EXPECT_EQ(l->sortingOrder, 7);
    EXPECT_FLOAT_EQ(l->startWidth, 0.04f);
    EXPECT_FLOAT_EQ(l->endWidth, 0.04f);
    // The colour's own alpha gives way to the alpha argument.
    EXPECT_EQ(l->startColor, (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(l->endColor, (engine::Color{0, 0, 1, 1}));

    g->lineTo(0, 0);
    g->lineTo(50, 0);
    g->lineTo(50, 50);
    EXPECT_EQ(g->lineRenderer.get(), l);
    EXPECT_EQ(l->positions.size(), 3u);
    EXPECT_EQ(g->lineCount, 3);
    // Clearing empties the vertices and resets the count but keeps the renderer for the next line.
    g->clear();
    EXPECT_TRUE(l->positions.empty());
    EXPECT_EQ(g->lineCount, 0);

    // Restyling updates the same line.
    g->lineStyle({1, 0, 0, 1}, LineType::graphicsbitmapLine, 0.1f, 0.25f);
    EXPECT_EQ(g->lineRenderer.get(), l);
    EXPECT_EQ(l->startColor, (engine::Color{1, 0, 0, 0.25f}));
    EXPECT_FLOAT_EQ(l->startWidth, 0.1f);
}

TEST_F(GraphicsTest, PointsConvertByTheFlagsAndLineVerticesReadAsScenePositions) {
    Graphics* g = surface();
    struct Case {
        const char* what;
        bool world, scene;
        engine::Vec3 expected;
    };
    // The owner stands at design (100, 50): (10, 20) of its own frame is
    // stage (110, 70), scene ((110 - 400) / 100, (240 - 70) / 100).
    const Case cases[] = {
        {"own frame", false, false, {-2.9f, 1.7f, -1}},
        {"stage frame", true, false, {-3.9f, 2.2f, -1}},
        {"scene", false, true, {10, 20, -1}},
        {"both flags", true, true, {10, 20, -1}},
    };
    for (const Case& k : cases) {
        g->clear();
        // The stage frame gives ((10 - 400) / 100, (240 - 20) / 100) = (-3.9, 2.2). With the scene
        // flag the numbers pass through unchanged, and that flag wins when both are set.
        g->lineTo(10, 20, k.world, k.scene);
        engine::LineRenderer* l = g->lineRenderer.get();
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->positions.size(), 1u) << k.what;
        expectNear(l->positions[0], k.expected, k.what);
        // The line's node must add no transform of its own, even though the owner is shifted.
        // Otherwise the stored vertex and its scene position would differ.
        expectNear(l->node()->localToWorld(l->positions[0]), k.expected, k.what);
        // The last argument is the depth: 0 here, where lineTo used -1.
        expectNear(g->toScene(10, 20, k.world, k.scene, 0), {k.expected.x, k.expected.y, 0}, k.what);
    }
}

TEST_F(GraphicsTest, GroupModeDrawsSegmentsAndReusesThemAfterClear) {
    Graphics* g = surface();
    g->GroupGraphics(true);
    g->lineStyle({0, 0, 1, 1}, LineType::graphicsbitmapLine, 0.04f, 1, "Effects", 3);
    // In group mode the style is only remembered. Each segment gets its own renderer when it is
    // drawn.
    EXPECT_FALSE(g->lineRenderer);
    // The first point only marks the start, so three points make two segments.
    g->lineTo(0, 0, true);
    g->lineTo(100, 0, true);
    g->lineTo(100, 100, true);
    std::vector<GraphicsLine*> first = segments(g->GroupLineArrs);
    ASSERT_EQ(first.size(), 2u);
    for (GraphicsLine* s : first) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->parent(), g);
        ASSERT_TRUE(s->lineRenderer);
        EXPECT_EQ(s->lineRenderer->positions.size(), 2u);
        EXPECT_EQ(s->lineRenderer->material().mainTexture, texture);
        EXPECT_EQ(s->lineRenderer->sortingLayerName, "Effects");
        EXPECT_FLOAT_EQ(s->lineRenderer->startWidth, 0.04f);
    }
    // Consecutive segments share their joining point.
    EXPECT_EQ(first[0]->lineRenderer->positions[1], first[1]->lineRenderer->positions[0]);
    expectNear(first[0]->lineRenderer->positions[0], {-4, 2.4f, -1});
    expectNear(first[1]->lineRenderer->positions[1], {-3, 1.4f, -1});

    g->clear();
    // Both segments move from the list in use to the pool, with their vertices emptied. The next
    // lineTo counts as a first point again.
    EXPECT_EQ(g->GroupLineArrs.Count(), 0);
    EXPECT_EQ(g->GroupLinePool.Count(), 2);
    EXPECT_TRUE(g->GroupBeginIsZero);
    for (GraphicsLine* s : first) EXPECT_TRUE(s->lineRenderer->positions.empty());
    // A second clear finds nothing in use, so it must not put the same segments into the pool
    // twice.
    g->clear();
    EXPECT_EQ(g->GroupLinePool.Count(), 2);

    // Pooled segments stay children of the surface, so reusing them must leave this count
    // unchanged.
    int children = g->numChildren();
    g->lineTo(0, 0, true);
    g->lineTo(0, 100, true);
    g->lineTo(100, 100, true);
    std::vector<GraphicsLine*> second = segments(g->GroupLineArrs);
    // Compared as sets because the order in which the pool hands segments back does not matter
    // here.
    EXPECT_EQ(std::set<GraphicsLine*>(second.begin(), second.end()),
              std::set<GraphicsLine*>(first.begin(), first.end()));
    EXPECT_EQ(g->GroupLinePool.Count(), 0);
    EXPECT_EQ(g->numChildren(), children);

    // More segments than ever before makes new ones.
    g->lineTo(200, 100, true);
    // The pool was empty, so the third segment had to be made and added as a new child.
    EXPECT_EQ(g->GroupLineArrs.Count(), 3);
    EXPECT_EQ(g->numChildren(), children + 1);
}

TEST_F(GraphicsTest, CircleIsSixtyFourPointsOrSixtyThreeSegments) {
    Graphics* g = surface();
    // The centre is taken in stage coordinates here: (400, 240) is the scene origin and radius 100
    // is one unit. In the owner's frame the circle would be shifted by (100, 50).
    g->drawCircle(400, 240, 100);
    engine::LineRenderer* l = g->lineRenderer.get();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->positions.size(), 64u);
    expectNear(l->positions.front(), {1, 0, -1});
    // The last point repeats the first to close the ring, so 64 points span 63 steps, which is
    // also the segment count in group mode.
    expectNear(l->positions.back(), {1, 0, -1});
    for (auto& p : l->positions) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-4);

    Graphics* grouped = make<Graphics>("grouped");
    grouped->GroupGraphics(true);
    grouped->drawCircle(0.5f, 0.5f, 0.2f, true);
    EXPECT_EQ(grouped->GroupLineArrs.Count(), 63);
}

// Triangles are cut alternately from the low and the high end of the point list. Five points give
// (0,1,4), then (1,3,4) as the high end steps in, then (1,2,3). The result is always two triangles
// fewer than there are points.
TEST_F(GraphicsTest, FillsTriangulateFromBothEndsAndStay) {
    struct Case {
        int points;
        std::vector<int> triangles;
    };
    const Case cases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 3, 1, 2, 3}},
        {5, {0, 1, 4, 1, 3, 4, 1, 2, 3}},
        {6, {0, 1, 5, 1, 4, 5, 1, 2, 4, 2, 3, 4}},
    };
    Graphics* g = surface();
    std::set<engine::Node*> faces;
    for (const Case& k : cases) {
        std::vector<Point> pts;
        // The points lie on one straight line, which is enough because the expected indices depend
        // only on the number of points. Point 1, at 500, becomes scene x = 1.
        for (int i = 0; i < k.points; ++i) pts.emplace_back(400 + 100 * static_cast<float>(i), 240);
        g->BeginFill(pts, true);
        engine::Node* face = g->FaceObject.get();
        ASSERT_NE(face, nullptr);
        faces.insert(face);
        auto* r = face->getComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->mesh.triangles, k.triangles) << k.points;
        ASSERT_EQ(r->mesh.vertices.size(), static_cast<size_t>(k.points));
        expectNear(r->mesh.vertices[1], {1, 0, 0});
        expectNear(face->localToWorld(r->mesh.vertices[1]), {1, 0, 0});
    }
    // Each fill made its own node, and the earlier faces stay attached to the surface.
    EXPECT_EQ(faces.size(), 4u);
    for (engine::Node* f : faces) EXPECT_EQ(f->parent(), g->node());

    FrameworkFlags::IsDebug = true;
    engine::Node* last = g->FaceObject.get();
    // Two points cannot form a triangle: the call logs and leaves the previous face current.
    g->BeginFill({{0, 0}, {1, 1}});
    EXPECT_TRUE(logged("point number must max than 3"));
    EXPECT_EQ(g->FaceObject.get(), last);
}

TEST_F(GraphicsTest, ColourLinesSitOnTheirOwnerWithAnAdditiveMaterial) {
    Graphics* g = surface();
    g->lineStyle({0, 1, 0, 1}, LineType::graphicscolorLine, 0.05f, 0.5f);
    engine::LineRenderer* l = g->lineRenderer.get();
    ASSERT_NE(l, nullptr);
    // A colour line puts its renderer on the surface's own node, with no texture and no use of the
    // line template.
    EXPECT_EQ(l->node(), g->node());
    EXPECT_TRUE(l->material().additive);
    EXPECT_EQ(l->material().mainTexture, nullptr);
    EXPECT_EQ(l->startColor, (engine::Color{0, 1, 0, 0.5f}));

    // A segment drawn without a style takes white at 0.02.
    auto* seg = make<GraphicsLine>("seg");
    seg->lineType = LineType::graphicscolorLine;
    seg->DrawLine({0, 0, -1}, {1, 1, -1});
    ASSERT_TRUE(seg->lineRenderer);
    EXPECT_EQ(seg->lineRenderer->node(), seg->node());
    EXPECT_TRUE(seg->lineRenderer->material().additive);
    EXPECT_EQ(seg->lineRenderer->startColor, engine::Color::white());
    EXPECT_FLOAT_EQ(seg->lineRenderer->startWidth, 0.02f);
    EXPECT_EQ(seg->lineRenderer->positions.size(), 2u);
}

TEST_F(GraphicsTest, DisposeTakesSegmentsInUseAndPooledWithIt) {
    Graphics* g = surface();
    g->GroupGraphics(true);
    // Four points make three segments and clear pools them all. The next two points take one back,
    // which leaves one in use and two pooled.
    for (float x : {0.f, 100.f, 200.f, 300.f}) g->lineTo(x, 0, true);
    g->clear();
    g->lineTo(0, 0, true);
    g->lineTo(0, 100, true);
    ASSERT_EQ(g->GroupLineArrs.Count(), 1);
    ASSERT_EQ(g->GroupLinePool.Count(), 2);
    std::vector<engine::Ref<GraphicsLine>> all;
    for (auto* s : segments(g->GroupLineArrs)) all.emplace_back(s);
    for (auto* s : segments(g->GroupLinePool)) all.emplace_back(s);
    // These segments draw through a renderer on a node of its own. The references are taken before
    // Dispose, while the segments can still be followed to those nodes.
    std::vector<engine::Ref<engine::Node>> lines;
    for (auto& s : all) lines.emplace_back(s->lineRenderer->node());
    engine::Ref<Graphics> ref(g);
    g->Dispose();
    frame();
    EXPECT_FALSE(ref);
    for (auto& s : all) EXPECT_FALSE(s);
    for (auto& n : lines) EXPECT_FALSE(n);
    EXPECT_FALSE(owner->contains(g));
}

TEST_F(GraphicsTest, WithoutTemplatesTheSurfaceStillDraws) {
    // Cleared before the first graphics() call, so the new surface has no line, segment or face
    // template and must build each by itself.
    stage->Graphics_link = {};
    auto* bare = make<Sprite>("bare");
    stage->addChild(bare);
    Graphics* g = bare->graphics();
    ASSERT_NE(g, nullptr);
    g->lineTo(0, 0);
    g->lineTo(10, 10);
    ASSERT_TRUE(g->lineRenderer);
    EXPECT_EQ(g->lineRenderer->positions.size(), 2u);
    // Switching modes starts a fresh line: the two points below give one segment, not joined to
    // the polyline drawn before.
    g->GroupGraphics(true);
    g->lineTo(0, 0);
    g->lineTo(10, 10);
    EXPECT_EQ(g->GroupLineArrs.Count(), 1);
    g->BeginFill({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(g->FaceObject);
}

// Real art on the offscreen renderer: a textured blue link line drawn
// in group mode, a burst clip on one of its cells and a button face sheet
// whose pressed cell differs from its released one.
TEST_F(GraphicsTest, LinkLineBurstAndFaceRenderHeadless) {
    testsupport::HeadlessView view;
    ASSERT_TRUE(view.ok());
    // The checks below use design coordinates as pixel positions, which holds only when the image
    // is 800 pixels wide.
    ASSERT_EQ(view.w, 800);
    engine::RenderSystem& system = view.system;

    // Replaces the contents of the same texture object, so the templates that captured it draw
    // with the real art.
    texture->replace(duolink::content::makeLineTexture());
    // Moves the owner to the origin, so points in its own frame equal stage pixels.
    owner->SetFlashPostion(0, 0);
    Graphics* g = surface();
    g->GroupGraphics(true);
    g->lineStyle(engine::Color::rgba8(40, 110, 255), LineType::graphicsbitmapLine, 0.04f, 1);
    g->lineTo(300, 100);
    g->lineTo(700, 100);
    g->lineTo(700, 400);

    // Builds a sprite node that shows one sheet, puts a clip on it and adds it to the stage. The
    // size is converted from pixels to units, and the returned pointer is not owned by the caller.
    auto sheetClip = [&](const char* name, engine::Image img, float x, float y, float w, float h) {
        engine::Node* n = engine::Node::create(name);
        auto* r = n->addComponent<engine::SpriteRenderer>();
        r->material().mainTexture = engine::Texture::fromImage(std::move(img), name);
        r->size = {w / 100, h / 100};
        auto* c = n->addComponent<MovieClip>();
        stage->addChild(c);
        c->SetFlashPostion(x, y);
        return c;
    };
    MovieClip* burst = sheetClip("burst", duolink::content::makeBurstSheet(), 150, 300,
                                 duolink::content::kBurstDesignSize, duolink::content::kBurstDesignSize);
    burst->init(1, duolink::content::kBurstFrames, false, false);
    burst->gotoAndStop(4);
    MovieClip* faceClip = sheetClip("face", duolink::content::makeButtonSheet(120, 48), 400, 300, 120, 48);
    faceClip->init(1, duolink::content::kButtonFrames, false, false);
    faceClip->gotoAndStop(1);

    // Renders the scene as it stands at the call, so calling it again after a frame change gives a
    // second, comparable image.
    auto render = [&] {
        system.render(scene, engine::Camera::main());
        return system.readPixels();
    };
    engine::Image up = render();
    // Images are written only when this variable is set. The checks themselves do not depend on
    // it.
    const char* dir = std::getenv("DUOLINK_SCREENSHOT_DIR");
    if (dir) engine::savePng(up, std::string(dir) + "/graphics-headless.png");

    auto px = [](const engine::Image& img, int x, int y) { return img.pixel(x, y); };
    // Across the 4 px wide line its brightest row is the line colour; well
    // beside it lies the black background.
    for (int x : {320, 500, 680}) {
        // The line is centred on y = 100 and 0.04 units is 4 pixels wide. Searching rows 97 to 103
        // for the strongest blue avoids depending on the exact row it lands on.
        int best = 97;
        for (int y = 97; y <= 103; ++y)
            if (px(up, x, y)[2] > px(up, x, best)[2]) best = y;
        const std::uint8_t* p = px(up, x, best);
        EXPECT_GT(p[2], 200) << x;
        // High blue alone would also fit white, so blue must exceed red by more than 100.
        EXPECT_GT(p[2], p[0] + 100) << x;
    }
    // These points lie 30 pixels below the horizontal part, 40 left of the vertical part and 50
    // before the start, all outside the two clips.
    for (auto [x, y] : {std::pair{500, 130}, std::pair{660, 250}, std::pair{250, 100}}) {
        const std::uint8_t* p = px(up, x, y);
        EXPECT_LT(p[0] + p[1] + p[2], 30) << x << "," << y;
    }
    // Counts pixels with some red or green in the 80 by 80 area around the burst's centre. The
    // blue channel is left out of the sum.
    int lit = 0;
    for (int y = 260; y < 340; ++y)
        for (int x = 110; x < 190; ++x) lit += px(up, x, y)[0] + px(up, x, y)[1] > 60 ? 1 : 0;
    EXPECT_GT(lit, 20);

    faceClip->gotoAndStop(2);
    engine::Image down = render();
    if (dir) engine::savePng(down, std::string(dir) + "/graphics-headless-down.png");
    // The area lies just inside the 120 by 48 face centred on (400, 300). Colour channels are
    // counted one by one, so a single pixel can add up to three.
    int changed = 0;
    for (int y = 280; y < 320; ++y)
        for (int x = 345; x < 455; ++x)
            for (int c = 0; c < 3; ++c) changed += px(up, x, y)[c] != px(down, x, y)[c] ? 1 : 0;
    EXPECT_GT(changed, 100);
}

}  // namespace
