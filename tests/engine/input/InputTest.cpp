/*
 * Tests how a pointer press finds its collider and which components then hear about it. A screen
 * position is mapped to the world by the camera, the top-most collider there is picked by drawing
 * order, and components on its node get the down, drag and up calls when input is dispatched. The
 * pressed collider is remembered until release, so later calls follow it and not the pointer.
 * Camera and input are shared by the process, and the fixture resets them around its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/input/Collider.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Shared by all recorders, so calls on different nodes end up in one ordered list.
std::vector<std::string> g_calls;

// Notes each pointer call under its tag, which tells apart several recorders on the same node.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void onPointerDown() override { g_calls.push_back(tag_ + ".down"); }
    void onPointerUp() override { g_calls.push_back(tag_ + ".up"); }
    void onPointerDrag() override { g_calls.push_back(tag_ + ".drag"); }

private:
    std::string tag_;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::main().reset();
        // At this size 100 pixels make one world unit, with the world's origin at pixel (400,
        // 240).
        Camera::main().setScreenSize(800, 480);
        Input::reset();
        g_calls.clear();
    }
    void TearDown() override {
        scene.clear();
        Input::reset();
        Camera::main().reset();
    }
    // Builds a node with a collider and no renderer; tests add one when drawing order matters. The
    // position is relative to the parent, if there is one.
    BoxCollider2D* box(const std::string& name, Vec3 at, Vec2 size, Node* parent = nullptr) {
        Node* n = Node::create(name, parent);
        n->setLocalPosition(at);
        auto* c = n->addComponent<BoxCollider2D>();
        c->size = size;
        return c;
    }
    static Vec2 screenOf(Vec3 world) { return Camera::main().worldToScreenPoint(world); }
    // Runs the input part of one frame and returns the calls it made.
    std::vector<std::string> frame() {
        g_calls.clear();
        // Calls are made during dispatch, from the pointer events queued before it. Nodes
        // destroyed by a handler are removed after that.
        Input::dispatch();
        scene.flushDestroyed();
        return g_calls;
    }
    Scene scene;
};

TEST_F(InputTest, OverlapPointPicksTheTopMostByDrawingOrder) {
    box("a", {0, 0, 0}, {2, 2})->node()->addComponent<SpriteRenderer>()->sortingOrder = 0;
    BoxCollider2D* b = box("b", {0, 0, 0}, {1, 1});
    b->node()->addComponent<SpriteRenderer>()->sortingOrder = 3;
    // No renderer of its own: stacks with its parent b; newer wins the tie.
    box("c", {0.5f, 0, 0}, {0.4f, 0.4f}, b->node());
    // No renderer anywhere: below everything drawn.
    box("d", {-0.8f, 0.8f, 0}, {0.2f, 0.2f});
    // The disabled collider e and the inactive node f lie over a and must be passed by, even
    // though f has the highest sorting order; both points hit a.
    box("e", {0.9f, -0.9f, 0}, {0.4f, 0.4f})->setEnabled(false);
    BoxCollider2D* f = box("f", {0, -0.7f, 0}, {0.4f, 0.4f});
    f->node()->addComponent<SpriteRenderer>()->sortingOrder = 10;
    f->node()->setActive(false);
    // Offset and size scale with the node.
    BoxCollider2D* g = box("g", {3, 0, 0}, {1, 1});
    // Scale 2 puts the centre at 3 + 0.5 * 2 = 4 and makes the box 2 wide. It reaches from 3 to 5,
    // so x = 4.9 hits and x = 2.5 misses.
    g->offset = {0.5f, 0};
    g->node()->setLocalScale({2, 2, 1});
    box("lonely", {-3, -2, 0}, {0.5f, 0.5f});

    struct Case {
        Vec2 p;
        const char* want;  // null: nothing
    };
    const Case cases[] = {
        {{0, 0}, "b"},     {{0.5f, 0}, "c"}, {{0.8f, 0.8f}, "a"},  {{-0.8f, 0.8f}, "a"}, {{0.9f, -0.9f}, "a"},
        {{0, -0.7f}, "a"}, {{4.9f, 0}, "g"}, {{2.5f, 0}, nullptr}, {{-3, -2}, "lonely"}, {{10, 10}, nullptr},
    };
    for (auto& c : cases) {
        BoxCollider2D* hit = Physics2D::overlapPoint(c.p);
        if (!c.want)
            EXPECT_EQ(hit, nullptr) << c.p.x << "," << c.p.y;
        else
            EXPECT_TRUE(hit && hit->node()->name() == c.want)
                << c.p.x << "," << c.p.y << " hit " << (hit ? hit->node()->name() : "nothing") << ", want "
                << c.want;
    }
}

TEST_F(InputTest, EqualDrawingOrderGoesToTheNewestCollider) {
    // Both boxes share place and order, so age alone decides between them.
    for (const char* name : {"old", "new"}) {
        auto* c = box(name, {0, 0, 0}, {1, 1});
        c->node()->addComponent<SpriteRenderer>()->sortingOrder = 1;
    }
    BoxCollider2D* hit = Physics2D::overlapPoint({0, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->node()->name(), "new");
}

// The scene's collider list is kept between queries: a collider made,
// destroyed or added to a node since the last query must count in the next,
// and another scene's colliders never.
TEST_F(InputTest, QueriesFollowCollidersComingAndGoing) {
    auto at = [](Vec2 p) {
        BoxCollider2D* hit = Physics2D::overlapPoint(p);
        return hit ? hit->node()->name() : std::string("nothing");
    };
    EXPECT_EQ(at({0, 0}), "nothing");
    BoxCollider2D* a = box("a", {0, 0, 0}, {1, 1});
    EXPECT_EQ(at({0, 0}), "a");
    box("b", {0, 0, 0}, {1, 1});
    EXPECT_EQ(at({0, 0}), "b") << "the newer of two";
    Node* plain = Node::create("plain");
    plain->setLocalPosition({3, 0, 0});
    EXPECT_EQ(at({3, 0}), "nothing");
    plain->addComponent<BoxCollider2D>();
    EXPECT_EQ(at({3, 0}), "plain") << "a collider added to a node";
    // The newer box b lies on top at this point, so the query is a way to get at its node.
    Node* b = Physics2D::overlapPoint({0, 0})->node();
    b->destroy();
    // Destroying a node takes effect with the flush, so the query comes after it.
    scene.flushDestroyed();
    EXPECT_EQ(at({0, 0}), "a") << "the newer one destroyed";
    a->destroy();
    scene.flushDestroyed();
    EXPECT_EQ(at({0, 0}), "nothing");
    {
        // A new scene becomes the current one, so the box goes into it and queries see it. When it
        // ends, the first scene is current again.
        Scene other;
        box("elsewhere", {0, 0, 0}, {1, 1});
        EXPECT_EQ(at({0, 0}), "elsewhere");
    }
    EXPECT_EQ(at({0, 0}), "nothing") << "back in the first scene";
    EXPECT_EQ(at({3, 0}), "plain");
}

TEST_F(InputTest, ReleaseAndDragGoToThePressedColliderWherever) {
    BoxCollider2D* a = box("a", {-2, 0, 0}, {1, 1});
    a->node()->addComponent<Recorder>("a1");
    a->node()->addComponent<Recorder>("a2");
    box("b", {2, 0, 0}, {1, 1})->node()->addComponent<Recorder>("b");

    Input::pointerDown(screenOf({-2, 0, 0}));
    // A press gives the down calls alone. Both components on the node are called, in the order
    // they were added.
    EXPECT_EQ(frame(), (std::vector<std::string>{"a1.down", "a2.down"}));
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pressed(), a);
    // Holding is enough for a drag call each frame; the pointer need not move.
    EXPECT_EQ(frame(), (std::vector<std::string>{"a1.drag", "a2.drag"}));
    // The pointer is now over b, but drag and release still go to a, where the press began.
    Input::pointerMove(screenOf({2, 0, 0}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a1.drag", "a2.drag"}));
    // World x = 2 is 2 * 100 pixels right of the centre at 400.
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 600);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 240);
    Input::pointerUp(screenOf({2, 0, 0}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a1.up", "a2.up"}));
    // The release is used up by one frame and the pressed collider is forgotten.
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(Input::pressed(), nullptr);

    // Pressing empty space reaches nobody, not even on release over b.
    Input::pointerDown(screenOf({0, 2, 0}));
    EXPECT_TRUE(frame().empty());
    Input::pointerUp(screenOf({2, 0, 0}));
    EXPECT_TRUE(frame().empty());
}

TEST_F(InputTest, PressedNodeDestroyedWhileHeldGetsNoRelease) {
    BoxCollider2D* a = box("a", {0, 0, 0}, {1, 1});
    a->node()->addComponent<Recorder>("a");
    Input::pointerDown(screenOf({0, 0, 0}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"a.down"}));
    // The collider goes away while it is held. Neither drag nor release may reach its component
    // afterwards, and the release must still end the hold.
    a->node()->destroy();
    scene.flushDestroyed();
    EXPECT_TRUE(frame().empty());
    Input::pointerUp(screenOf({0, 0, 0}));
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST(CameraMapping, LetterboxedScreenToWorldAndBack) {
    struct Case {
        int w, h;
        Vec2 screen;  // origin bottom-left
        Vec2 world;
    };
    // A window of another shape shows the 800 x 480 stage centred between bars. At 1000 x 480 they
    // are 100 pixels wide, so x = 100 is the left edge at -4, and x = 50 lies in the bar at -4.5.
    // At 800 x 800 the bars are 160 pixels high. At 1600 x 960 one unit is 200 pixels, so x = 1200
    // gives (1200 - 800) / 200 = 2.
    const Case cases[] = {
        {800, 480, {400, 240}, {0, 0}},     {800, 480, {0, 0}, {-4, -2.4f}},
        {1000, 480, {100, 0}, {-4, -2.4f}}, {1000, 480, {900, 480}, {4, 2.4f}},
        {1000, 480, {500, 240}, {0, 0}},    {800, 800, {0, 160}, {-4, -2.4f}},
        {800, 800, {800, 640}, {4, 2.4f}},  {1600, 960, {1200, 720}, {2, 1.2f}},
        {1200, 720, {600, 360}, {0, 0}},    {1000, 480, {50, 240}, {-4.5f, 0}},
    };
    Camera& cam = Camera::main();
    for (auto& c : cases) {
        cam.reset();
        cam.setScreenSize(c.w, c.h);
        Vec3 w = cam.screenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.w << "x" << c.h;
        // The way back must return the starting pixel, also for points inside the bars.
        Vec2 back = cam.worldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(back.x, c.screen.x, 1e-3);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
    }
    // A moved camera shifts the world under the same pixel.
    cam.reset();
    cam.setScreenSize(800, 480);
    // The screen centre shows the camera's own position, so the middle pixel now reads y = -4.8.
    cam.position = {0, -4.8f, -10};
    EXPECT_NEAR(cam.screenToWorldPoint({400, 240}).y, -4.8f, 1e-4);
    auto vp = cam.viewport();
    EXPECT_FLOAT_EQ(vp.w, 800);
    cam.reset();
}

}  // namespace
