#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/Window.h"
#include "support/PictureCompare.h"

using namespace engine;

namespace {

// Channels are cut to whole bytes, not rounded, so 0.5 becomes 127; the tolerance in expectNear()
// covers that.
std::shared_ptr<Texture> solid(int w, int h, Color c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = static_cast<std::uint8_t>(c.a * 255);
        }
    return Texture::fromImage(std::move(img));
}

// Design pixels (800x480, y down) to world units, as the game places things.
Vec3 design(float x, float y) { return {x / 100 - 4, 2.4f - y / 100, 0}; }

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { open(800, 480); }
    // The render system is built on the window's renderer, so it goes first. The lines after that
    // restore globals which would otherwise carry a camera size, a layer order or a debug line
    // into the next test.
    void TearDown() override {
        scene.clear();
        system.reset();
        window.reset();
        Camera::main().reset();
        SortingLayers::setOrder({"Default"});
        Debug::clear();
    }
    // Tests also call this to replace the window set up for them, hence the same release order as
    // in TearDown. The scene is left as it is, and the camera takes the window's real output size
    // rather than the size asked for.
    void open(int w, int h) {
        system.reset();
        window.reset();
        Window::Config cfg;
        cfg.headless = true;
        cfg.width = w;
        cfg.height = h;
        window = std::make_unique<Window>(cfg);
        ASSERT_TRUE(window->ok());
        system = std::make_unique<RenderSystem>(window->renderer());
        int ow = 0, oh = 0;
        window->outputSize(ow, oh);
        Camera::main().setScreenSize(ow, oh);
        Camera::main().backgroundColor = Color::rgba8(0, 0, 0);
    }
    // The returned pointer is good only as long as its node lives, so not past scene.clear(). With
    // a parent, the position is relative to it. A size of {0, 0} makes the sprite take its size
    // from the texture and pixelsPerUnit.
    SpriteRenderer* sprite(const std::string& name, Vec3 at, Vec2 size, std::shared_ptr<Texture> tex,
                           Node* parent = nullptr) {
        Node* n = Node::create(name, parent);
        n->setLocalPosition(at);
        auto* s = n->addComponent<SpriteRenderer>();
        s->size = size;
        s->material().mainTexture = std::move(tex);
        return s;
    }
    Image frame() {
        system->render(scene, Camera::main());
        return system->readPixels();
    }
    static Rgb at(const Image& img, int x, int y) {
        auto* p = img.pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // Allows 3 of 255 per channel, enough for rounding in texel bytes and in blending, where a
    // half channel may come out as 127 or 128. Probes belong well inside a shape, as pixels on its
    // edge may be mixed.
    static void expectNear(const Image& img, int x, int y, Rgb want, const char* what) {
        Rgb got = at(img, x, y);
        EXPECT_NEAR(got.r, want.r, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, 3) << what << " at " << x << "," << y;
    }

    Scene scene;
    // Declared before system, so that members destroyed in reverse order still end the render
    // system ahead of the window it draws into.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> system;
};

// Needs no window, as drawList() only sorts, and so runs without the fixture. The layer order is
// global and is put back by hand at the end.
TEST(DrawOrder, LayerThenOrderThenFartherZThenCreation) {
    Scene scene;
    SortingLayers::setOrder({"Back", "Default", "Front"});
    struct Case {
        const char* name;
        const char* layer;
        int order;
        float z;
    };
    const Case cases[] = {
        {"front", "Front", 0, 0}, {"back", "Back", 5, 0},         {"near", "Default", 1, 0},
        {"far", "Default", 1, 2}, {"nearLater", "Default", 1, 0}, {"unknownLayer", "Nope", 0, 0},
    };
    for (auto& c : cases) {
        Node* n = Node::create(c.name);
        n->setLocalPosition({0, 0, c.z});
        auto* r = n->addComponent<SpriteRenderer>();
        r->sortingLayerName = c.layer;
        r->sortingOrder = c.order;
    }
    // Neither this sprite nor the next may appear in the list: one is switched off by its
    // component, the other by its node.
    Node::create("disabled")->addComponent<SpriteRenderer>()->setEnabled(false);
    Node* off = Node::create("inactive");
    off->addComponent<SpriteRenderer>()->sortingOrder = 99;
    off->setActive(false);
    // A child inherits its parent's z.
    Node* parent = Node::create("parent");
    parent->setLocalPosition({0, 0, 5});
    Node::create("child", parent)->addComponent<SpriteRenderer>()->sortingOrder = 1;

    std::vector<std::string> names;
    for (Renderer* r : RenderSystem::drawList(scene)) names.push_back(r->node()->name());
    // Traced: back leads by its layer although its order is 5. unknownLayer ranks as Default and
    // comes first there with order 0. The entries of order 1 follow by falling z, child with 5,
    // far with 2, then near and nearLater at 0 in creation order. front ends the list by its
    // layer.
    EXPECT_EQ(names, (std::vector<std::string>{"back", "unknownLayer", "child", "far", "near", "nearLater",
                                               "front"}));
    SortingLayers::setOrder({"Default"});
}

TEST_F(RenderTest, SpritesSheetCellsTintAndLinesLandOnTheirPixels) {
    // 0.5 units are 50 pixels, so this covers x 175 to 225 and y 95 to 145: the probe at (180,
    // 100) is inside near a corner, and x 240 is outside.
    sprite("red", design(200, 120), {0.5f, 0.5f}, solid(2, 2, {1, 0, 0, 1}));

    // A 2x2 sheet of 2x2-pixel cells; rows top to bottom: red green / blue white.
    Image sheet(4, 4);
    const Rgb cells[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = sheet.pixel(x, y);
            Rgb c = cells[y / 2][x / 2];
            p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b), p[3] = 255;
        }
    auto sheetTex = Texture::fromImage(std::move(sheet));
    // Without smoothing, texels at a cell's border don't mix with the neighbouring cell, so probes
    // near the corners read pure colours.
    sheetTex->smooth = false;
    // v runs up from the bottom: offset (0.5, 0.5) is the top-right cell.
    auto* cell = sprite("cell", design(400, 240), {0, 0}, sheetTex);
    // With no size given, the drawn size comes from the texels in use: 4 across times a scale of
    // 0.5 is 2, and at 2 pixels per unit that makes 1 unit, or 100 pixels on screen.
    cell->pixelsPerUnit = 2;
    cell->material().textureOffset = {0.5f, 0.5f};
    cell->material().textureScale = {0.5f, 0.5f};
    EXPECT_FLOAT_EQ(cell->drawnSize().x, 1.f);
    auto* bottomLeft = sprite("cellBL", design(400, 400), {0.6f, 0.6f}, sheetTex);
    bottomLeft->material().textureOffset = {0, 0};
    bottomLeft->material().textureScale = {0.5f, 0.5f};

    // Yellow main colour times a half-transparent cyan slot: half green.
    auto* tinted = sprite("tinted", design(600, 120), {0.5f, 0.5f}, solid(2, 2, {1, 1, 1, 1}));
    tinted->material().color = {1, 1, 0, 1};
    // The two colours multiply to (0, 1, 0, 0.5), which over the black background leaves green
    // near 128.
    tinted->material().setColor("_TintColor", {0, 1, 1, 0.5f});

    Node* lineNode = Node::create("line");
    auto* line = lineNode->addComponent<LineRenderer>();
    line->positions = {design(100, 460), design(400, 460), design(700, 460)};
    line->startWidth = line->endWidth = 0.1f;
    // The gradient runs over the whole length of 600 pixels: its middle at x 400 is half red and
    // half blue, and 10 pixels in from an end that end's colour still holds about 98 percent,
    // above the 220 asked for.
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};

    Image img = frame();
    ASSERT_EQ(img.width, 800);
    expectNear(img, 200, 120, {255, 0, 0}, "red sprite");
    expectNear(img, 180, 100, {255, 0, 0}, "red sprite corner");
    expectNear(img, 240, 120, {0, 0, 0}, "beside the red sprite");
    expectNear(img, 360, 200, {0, 255, 0}, "sheet cell");
    expectNear(img, 440, 280, {0, 255, 0}, "sheet cell");
    expectNear(img, 400, 400, {0, 0, 255}, "bottom-left cell");
    expectNear(img, 600, 120, {0, 128, 0}, "tinted half-transparent sprite");
    expectNear(img, 400, 460, {128, 0, 128}, "line middle");
    EXPECT_GT(at(img, 110, 460).r, 220) << "line starts red";
    EXPECT_GT(at(img, 690, 460).b, 220) << "line ends blue";
    expectNear(img, 400, 440, {0, 0, 0}, "above the line");
}

TEST_F(RenderTest, OrderDecidesWhatShowsOnTopAndHiddenRenderersAreSkipped) {
    auto* top = sprite("top", {0, 0, 0}, {1, 1}, solid(1, 1, {0, 1, 0, 1}));
    top->sortingOrder = 2;
    sprite("under", {0, 0, 0}, {2, 2}, solid(1, 1, {1, 0, 0, 1}))->sortingOrder = 1;
    sprite("hidden", {0, 0, 0}, {1, 1}, solid(1, 1, {0, 0, 1, 1}))->sortingOrder = 3;
    // Its order 3 is the highest, so blue at the centre would show that an inactive node was
    // drawn.
    scene.findNode("hidden")->setActive(false);
    Image img = frame();
    expectNear(img, 400, 240, {0, 255, 0}, "higher order on top");
    // The top sprite covers x 350 to 450 and the lower one 300 to 500, so 475 lies on the lower
    // one alone.
    expectNear(img, 400 + 75, 240, {255, 0, 0}, "lower order around it");
}

// Under an opaque picture covering the whole view nothing is drawn; a
// cover that is translucent, faded, masked, short of an edge or has a
// single clear pixel hides nothing.
TEST_F(RenderTest, AnOpaqueFullViewCoverSkipsWhatLiesUnderIt) {
    struct Case {
        const char* what;
        Color texel;
        float tintAlpha;
        Vec2 size;
        bool masked, clearPixel;
        size_t drawn;
    };
    // Four sprites exist in each case. A cover that hides what lies under it leaves itself and the
    // one above, so 2 are drawn; otherwise it is 4. A size of 8 x 4.8 units fills 800x480 exactly,
    // while 7.98 is 798 pixels, one short on each side.
    const Case cases[] = {
        {"opaque cover", {0, 0, 1, 1}, 1, {8, 4.8f}, false, false, 2},
        {"larger than the view", {0, 0, 1, 1}, 1, {9, 6}, false, false, 2},
        {"translucent texels", {0, 0, 1, 0.5f}, 1, {8, 4.8f}, false, false, 4},
        {"faded by its tint", {0, 0, 1, 1}, 0.5f, {8, 4.8f}, false, false, 4},
        {"a pixel short", {0, 0, 1, 1}, 1, {7.98f, 4.8f}, false, false, 4},
        {"under a mask", {0, 0, 1, 1}, 1, {8, 4.8f}, true, false, 4},
        {"one clear pixel", {0, 0, 1, 1}, 1, {8, 4.8f}, false, true, 4},
    };
    for (const Case& c : cases) {
        sprite("under1", {0, 0, 0}, {2, 2}, solid(1, 1, {1, 0, 0, 1}))->sortingOrder = 0;
        sprite("under2", {1, 0, 0}, {1, 1}, solid(1, 1, {0, 1, 0, 1}))->sortingOrder = 1;
        Node* parent = nullptr;
        if (c.masked) {
            parent = Node::create("mask");
            // 7 units are 700 pixels, so the mask cuts a cover that would fill the view to x 50 to
            // 750.
            parent->addComponent<RectMask>()->size = {7, 4.8f};
        }
        auto tex = solid(4, 4, c.texel);
        if (c.clearPixel) {
            // This is a copy; the edited pixels count only once replace() hands them back to the
            // texture.
            Image img = tex->image();
            img.pixel(3, 3)[3] = 0;
            tex->replace(std::move(img));
        }
        auto* cover = sprite("cover", {0, 0, 0}, c.size, tex, parent);
        cover->sortingOrder = 2;
        cover->material().color.a = c.tintAlpha;
        sprite("over", {-2, 0, 0}, {1, 1}, solid(1, 1, {1, 1, 1, 1}))->sortingOrder = 3;
        Image shown = frame();
        EXPECT_EQ(system->drawnLastFrame(), c.drawn) << c.what;
        expectNear(shown, 200, 240, {255, 255, 255}, c.what);
        Rgb mid = at(shown, 400, 240);
        // With a short, masked or clear-pixel cover the centre shows blue whether or not the
        // sprites below were drawn, so there the count alone decides. A cover at half alpha leaves
        // about 127 of the red beneath it, well above 60.
        if (c.drawn == 2) {
            expectNear(shown, 400, 240, {0, 0, 255}, c.what);
        } else if (c.texel.a < 1 || c.tintAlpha < 1) {
            EXPECT_GT(mid.r, 60) << c.what << ": the red under a see-through cover shows";
        }
        // Without this the next case would count and show this one's sprites too.
        scene.clear();
    }
}

TEST_F(RenderTest, ChangedPixelsReachTheScreen) {
    auto tex = solid(2, 2, {1, 0, 0, 1});
    sprite("s", {0, 0, 0}, {1, 1}, tex);
    expectNear(frame(), 400, 240, {255, 0, 0}, "first upload");
    // The texture object stays the same and was already drawn once, so pixels kept from the first
    // upload would still show red here.
    tex->replace(solid(2, 2, {0, 0, 1, 1})->image());
    expectNear(frame(), 400, 240, {0, 0, 255}, "after replace");
}

// A texture red on its left half and blue on its right, turned about z:
// the halves must turn with the sprite at every angle, the quarter turns
// included.
TEST_F(RenderTest, TurnedSpritesTurnTheirTexture) {
    Image img(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = x < 2 ? 255 : 0, p[1] = 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    auto tex = Texture::fromImage(std::move(img));
    tex->smooth = false;
    struct Case {
        float degrees;
        int redX, redY, blueX, blueY;  // design px, the sprite centred at (400, 240)
    };
    // Counter-clockwise on screen as the scene's angles go.
    for (Case c : {Case{0, 340, 240, 460, 240}, Case{90, 400, 300, 400, 180}, Case{180, 460, 240, 340, 240},
                   Case{270, 400, 180, 400, 300}}) {
        // The sprite is 160 x 80 pixels, and the probes lie 60 from its centre along the long
        // side, well inside each half. At 90 degrees the red end turns from -x to -y, which is
        // down on screen, hence (400, 300).
        auto* s = sprite("turned", {0, 0, 0}, {1.6f, 0.8f}, tex);
        s->node()->setLocalEulerAngles({0, 0, c.degrees});
        Image out = frame();
        expectNear(out, c.redX, c.redY, {255, 0, 0}, "red half");
        expectNear(out, c.blueX, c.blueY, {0, 0, 255}, "blue half");
        // Destroying alone leaves the removal to a later flush. Doing it here keeps this sprite
        // out of the next angle's frame.
        s->node()->destroy();
        scene.flushDestroyed();
    }
}

TEST_F(RenderTest, RectMasksClipTheirSubtreeAndNestedMasksIntersect) {
    Node* outer = Node::create("outer");
    outer->addComponent<RectMask>()->size = {2, 2};
    Node* inner = Node::create("inner", outer);
    auto* m = inner->addComponent<RectMask>();
    m->size = {2, 2};
    // The outer mask spans x -1 to 1, and the offset moves the inner one to 0 to 2, which leaves 0
    // to 1, or pixels 400 to 500. Each side probe lies in one mask only: 350 in the outer, 550 in
    // the inner. The sprite reaches 2 units each way, so black at those probes means it was
    // clipped.
    m->offset = {1, 0};
    sprite("big", {0, 0, 0}, {4, 4}, solid(1, 1, {1, 0, 0, 1}), inner);
    sprite("outside", {-3, 0, 0}, {0.5f, 0.5f}, solid(1, 1, {0, 1, 0, 1}));
    Image img = frame();
    // Only world x in [0, 1], y in [-1, 1] survives both masks.
    expectNear(img, 450, 240, {255, 0, 0}, "inside both masks");
    expectNear(img, 350, 240, {0, 0, 0}, "outside the inner mask");
    expectNear(img, 550, 240, {0, 0, 0}, "outside the outer mask");
    expectNear(img, 450, 100, {0, 0, 0}, "above both");
    expectNear(img, 100, 240, {0, 255, 0}, "unmasked sprite");
}

TEST_F(RenderTest, MeshVertexColoursAndDebugLinesAfterTheFrame) {
    Node* n = Node::create("mesh");
    n->setLocalPosition({-2, 0, 0});
    auto* mr = n->addComponent<MeshRenderer>();
    mr->mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mr->mesh.colors = {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    // Index 7 points past the four vertices. That triangle has to be dropped without spoiling the
    // two good ones that form the square.
    mr->mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 2, 7};  // the last one is out of range
    mr->sortingOrder = 100;
    // Debug lines are drawn after the sorted renderers, so even an order of 100 leaves the mesh
    // below this one.
    Debug::drawLine({-3, 0, 0}, {3, 0, 0}, {1, 1, 0, 1}, 0.1f);
    Image img = frame();
    expectNear(img, 200, 200, {0, 0, 255}, "mesh");
    expectNear(img, 200, 240, {255, 255, 0}, "debug line over the mesh");
    expectNear(img, 650, 240, {255, 255, 0}, "debug line");
}

TEST_F(RenderTest, LetterboxKeepsTheAspectInsideAWideWindow) {
    open(1000, 480);
    Camera::main().backgroundColor = Color::rgba8(0, 0, 200);
    sprite("s", {0, 0, 0}, {1, 1}, solid(1, 1, {1, 0, 0, 1}));
    // The 800-pixel design area sits centred in 1000 pixels, with bars of 100 on either side. This
    // sprite's centre falls at window x 80, so uncut it would span 30 to 130: 90 is in the bar and
    // must stay black, 120 shows green.
    sprite("offstage", {-4.2f, 0, 0}, {1, 1}, solid(1, 1, {0, 1, 0, 1}));
    Image img = frame();
    ASSERT_EQ(img.width, 1000);
    // The bars stay black whatever the camera's background colour, which fills only the design
    // area.
    expectNear(img, 50, 240, {0, 0, 0}, "left bar");
    expectNear(img, 950, 240, {0, 0, 0}, "right bar");
    expectNear(img, 500, 240, {255, 0, 0}, "centre");
    expectNear(img, 560, 240, {0, 0, 200}, "background");
    // The sprite reaching past the design edge is cut at the viewport.
    expectNear(img, 90, 240, {0, 0, 0}, "bar over an off-stage sprite");
    expectNear(img, 120, 240, {0, 255, 0}, "on-stage part");
}

// Under an opaque cover only the bars are filled; whatever the window held
// before must still be gone, to the pixel, as when the whole window is
// cleared first (a cover faded by a hair is drawn that way).
TEST_F(RenderTest, UnderAFullViewCoverTheBarsAreFilledAsAClearedWindowWould) {
    for (auto [w, h] : {std::pair{1000, 480}, {1001, 480}, {800, 600}, {800, 481}}) {
        open(w, h);
        Camera::main().backgroundColor = Color::rgba8(0, 90, 0);
        SpriteRenderer* cover = sprite("cover", {0, 0, 0}, {8, 4.8f}, solid(2, 2, {0.2f, 0.4f, 0.9f, 1}));
        sprite("over", {0, 0, 0}, {1, 1}, solid(1, 1, {1, 1, 1, 1}))->sortingOrder = 1;
        Image shown[2];
        for (int i = 0; i < 2; ++i) {
            cover->material().color.a = i == 0 ? 1.f : 0.9999f;
            SDL_SetRenderDrawColor(window->renderer(), 255, 0, 0, 255);
            SDL_RenderClear(window->renderer());
            shown[i] = frame();
        }
        testsupport::PictureDiff d = testsupport::comparePictures(shown[1], shown[0], 0);
        EXPECT_TRUE(d.sameSize && d.differing == 0) << w << "x" << h << ": " << d;
        // A bar half a pixel wide takes the background colour, as before.
        if (w >= 1000 || h >= 600) {
            expectNear(shown[0], 0, 0, {0, 0, 0}, "corner bar");
            expectNear(shown[0], w - 1, h - 1, {0, 0, 0}, "corner bar");
        }
        expectNear(shown[0], w / 2, h / 2, {255, 255, 255}, "over the cover");
        expectNear(shown[0], w / 2 - 100, h / 2, {51, 102, 229}, "cover");
        scene.clear();
    }
}

TEST(Png, RoundTripKeepsPixelsAndAlphaAndBadBytesGiveEmpty) {
    Image img(3, 2);
    for (int i = 0; i < 6; ++i) {
        auto* p = img.pixel(i % 3, i / 3);
        p[0] = static_cast<std::uint8_t>(i * 40);
        p[1] = static_cast<std::uint8_t>(255 - i * 40);
        p[2] = 7;
        // Pixel 0 gets alpha 0 but colour (0, 255, 7). The full comparison below holds only if
        // colour under clear pixels is neither dropped nor multiplied by alpha.
        p[3] = static_cast<std::uint8_t>(i * 50);
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encodePng(img, bytes));
    Image back = decodePng(bytes);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    EXPECT_TRUE(decodePng({1, 2, 3, 4}).empty());
    EXPECT_FALSE(encodePng(Image{}, bytes));
}

}  // namespace

namespace {

// A stroke texture: bright along its middle row, dark at its edges, as the
// link line's soft stroke is.
std::shared_ptr<Texture> strokeTexture() {
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            auto* p = img.pixel(x, y);
            std::uint8_t v = (y >= 2 && y <= 5) ? 255 : 0;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return Texture::fromImage(std::move(img));
}

TEST_F(RenderTest, TexturedLineKeepsItsStrokeAcrossOnEverySegmentDirection) {
    Node* n = Node::create("stroke");
    auto* line = n->addComponent<LineRenderer>();
    line->material().mainTexture = strokeTexture();
    // Horizontal, then vertical, then horizontal again: a two-turn link.
    line->positions = {design(100, 100), design(300, 100), design(300, 400), design(600, 400)};
    line->startWidth = line->endWidth = 0.4f;
    Image img = frame();
    struct Probe {
        int x, y;
        bool bright;
        const char* what;
    };
    // The vertical probes test the turning: if the texture did not follow the segment, its bright
    // band would run across the line instead of along it, breaking up the centre or lighting the
    // edge.
    for (auto p :
         {Probe{200, 100, true, "horizontal centre"}, Probe{200, 85, false, "horizontal edge"},
          Probe{300, 180, true, "vertical near its start"}, Probe{300, 320, true, "vertical near its end"},
          Probe{315, 250, false, "vertical edge"}, Probe{450, 400, true, "last segment centre"}}) {
        int r = at(img, p.x, p.y).r;
        if (p.bright)
            EXPECT_GT(r, 200) << p.what;
        else
            EXPECT_LT(r, 60) << p.what;
    }
}

}  // namespace

namespace {

// A remakeable picture let go after its copy at the drawn size is made:
// the next frames draw from the copy, a new drawn size remakes it once, and
// every frame shows what the picture itself would.
TEST_F(RenderTest, AReleasedPictureIsDrawnTheSameAndRemadeForANewSize) {
    open(1200, 720);
    auto picture = [] {
        Image img(120, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                auto* p = img.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 3), p[2] = 60;
                p[3] = static_cast<std::uint8_t>(x < 10 ? 0 : 255);
            }
        return img;
    };
    // Counts how often the texture has to ask for its pixels back.
    int made = 0;
    auto tex = Texture::fromImage(picture(), "remade");
    tex->setRemake([&] {
        ++made;
        return picture();
    });
    auto* s = sprite("s", {0, 0, 0}, {3, 2}, tex);
    Image first = frame();
    ASSERT_GT(system->scaledCopies(), 0u);
    // An idle time of zero lets go of the picture at once, while the copy made for the sprite's
    // 450 x 300 window pixels stays usable.
    Texture::releaseIdle(std::chrono::milliseconds(0));
    ASSERT_FALSE(tex->resident());
    Image again = frame();
    EXPECT_EQ(made, 0) << "drawn from the copy at the drawn size";
    EXPECT_EQ(first.rgba, again.rgba);

    // At 1.5 window pixels per design pixel this is 600 x 375, which the existing copy doesn't
    // fit, so the pixels are needed again. One remake has to serve all three frames.
    s->size = {4, 2.5f};
    Image larger;
    for (int i = 0; i < 3; ++i) larger = frame();  // a size that holds gets its own copy
    EXPECT_EQ(made, 1);
    // The same pixels in a texture that was not released, drawn at the same size for as long or
    // longer, give the picture that the remade one must match byte for byte.
    auto reference = Texture::fromImage(picture(), "reference");
    s->material().mainTexture = reference;
    for (int i = 0; i < 3; ++i) frame();
    Image want = frame();
    EXPECT_EQ(larger.rgba, want.rgba);
}

// The renderer's own copies of pictures no whole frame draws any more go
// (after the idle time asked for), the shown ones stay, and a picture shown
// again gets its copy at once and looks as before.
TEST_F(RenderTest, CopiesNoFrameShowsGoAndAPictureShownAgainLooksTheSame) {
    open(1200, 720);
    auto gradient = [] {
        Image img(120, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                auto* p = img.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 3), p[2] = 60;
                p[3] = 255;
            }
        return Texture::fromImage(std::move(img));
    };
    auto* picture = sprite("picture", design(200, 200), {3, 2}, gradient());
    auto* kept = sprite("kept", design(600, 300), {2, 1.5f}, gradient());
    const Image first = frame();
    ASSERT_EQ(system->scaledCopies(), 2u);
    EXPECT_EQ(system->releaseUnused(std::chrono::milliseconds(0)), 0u) << "both are on the screen";

    picture->node()->setActive(false);
    frame();
    EXPECT_EQ(system->releaseUnused(std::chrono::hours(1)), 0u) << "not idle long enough";
    EXPECT_GT(system->releaseUnused(std::chrono::milliseconds(0)), 0u);
    EXPECT_EQ(system->scaledCopies(), 1u) << "the shown one stays";

    kept->node()->setActive(false);
    frame();
    EXPECT_GT(system->releaseUnused(std::chrono::milliseconds(0)), 0u);
    EXPECT_EQ(system->scaledCopies(), 0u);

    picture->node()->setActive(true);
    kept->node()->setActive(true);
    const Image back = frame();
    EXPECT_EQ(system->scaledCopies(), 2u) << "made in the first frame shown again";
    EXPECT_EQ(back.rgba, first.rgba);
}

// A page coming in: the copies of the page gone go before its pictures are
// read back, and each picture read back to make its copy goes again at once
// (a page reads all of its pictures in its first frame). It looks as a
// picture never let go would.
TEST_F(RenderTest, APageComingInReadsItsPicturesWithoutHoldingTheOldPagesCopies) {
    open(1200, 720);
    auto gradient = [](int shade) {
        Image img(120, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                auto* p = img.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 3);
                p[2] = static_cast<std::uint8_t>(shade), p[3] = 255;
            }
        return img;
    };
    int made = 0;
    auto tex = Texture::fromImage(gradient(200), "page");
    tex->setRemake([&] {
        ++made;
        return gradient(200);
    });
    // The page was shown once before; its copies and pixels went since.
    auto* page = sprite("page", design(500, 300), {3, 2}, tex);
    frame();
    page->node()->setActive(false);
    frame();
    system->releaseUnused(std::chrono::milliseconds(0));
    tex->release();

    auto* old = sprite("old", design(300, 200), {3, 2}, Texture::fromImage(gradient(10)));
    frame();
    ASSERT_EQ(system->scaledCopies(), 1u);
    old->node()->setActive(false);
    page->node()->setActive(true);
    frame();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(tex->resident()) << "let go once its copy was made";
    EXPECT_EQ(system->scaledCopies(), 1u) << "the old page's copy went in the same frame";
    const Image shown = frame();
    EXPECT_EQ(made, 1) << "drawn from its copy";

    page->material().mainTexture = Texture::fromImage(gradient(200), "reference");
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(frame().rgba, shown.rgba);
}

// A sprite whose size changes frame by frame (a window growing in) keeps
// only the copy of its current size when the picture is large; small ones
// (a glyph many labels show at many sizes) keep theirs.
TEST_F(RenderTest, AGrowingLargePictureLeavesNoCopiesOfItsSizesBehind) {
    open(1200, 720);
    struct Case {
        Vec2 size;  // world units: 300 x 240 and 60 x 45 window pixels
        size_t copies;
    };
    for (const Case& c : {Case{{2, 1.6f}, 1u}, Case{{0.4f, 0.3f}, 3u}}) {
        SCOPED_TRACE(c.size.x);
        Image img(120, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                auto* p = img.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 3), p[2] = 90;
                p[3] = 255;
            }
        auto* s = sprite("growing", design(400, 240), c.size, Texture::fromImage(std::move(img)));
        for (float grow : {1.f, 1.1f, 1.2f}) {
            s->size = {c.size.x * grow, c.size.y * grow};
            for (int i = 0; i < 3; ++i) frame();
        }
        EXPECT_EQ(system->scaledCopies(), c.copies);
        s->node()->setActive(false);
        frame();
        system->releaseUnused(std::chrono::milliseconds(0));
    }
}

// A picture over the whole design area in a window half as large again:
// every row of the picture comes out one colour across the whole width,
// without a seam along the diagonal where two triangles would meet.
TEST_F(RenderTest, AScaledPictureKeepsEachRowOneColourAcross) {
    open(1200, 720);
    Image rows(400, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 400; ++x) {
            auto* p = rows.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(y), p[1] = static_cast<std::uint8_t>(255 - y), p[2] = 80, p[3] = 255;
        }
    sprite("picture", design(400, 240), {8, 4.8f}, Texture::fromImage(std::move(rows)));
    // A mirrored, tinted copy in the lower half takes the same way.
    auto* mirrored = sprite("mirrored", design(400, 420), {8, 1.2f}, solid(4, 4, {1, 1, 1, 1}));
    mirrored->flipX = true;
    mirrored->material().color = {0, 0, 1, 1};
    Image img = frame();
    ASSERT_EQ(img.width, 1200);
    // Stops before y 540, where the mirrored strip begins: centre 420 and height 120 in design
    // pixels become 540 to 720 here. Each texel row is 3 window rows high, and as 37 is no
    // multiple of 3, the samples fall on different rows within a texel.
    for (int y = 20; y < 540; y += 37) {
        SCOPED_TRACE(y);
        // Each row is compared with its own left end, so no expected colour has to be worked out.
        const Rgb left = at(img, 30, y);
        for (int x = 150; x < 1200; x += 150) {
            const Rgb here = at(img, x, y);
            EXPECT_NEAR(here.r, left.r, 2) << "x " << x;
            EXPECT_NEAR(here.g, left.g, 2) << "x " << x;
        }
    }
    expectNear(img, 600, 630, {0, 0, 255}, "tinted copy");
}

}  // namespace

// The rectangle path against the triangles it replaces, on every kind of
// quad it takes or hands back: flips, mirrored and turned placements, sheet
// cells, tints, half-transparent and opaque textures, fractional places,
// stretched copies cut by a mask and by the viewport.
TEST_F(RenderTest, RectanglePathDrawsWhatTrianglesDraw) {
    // The windows are the design size, 1.5 times that, and one with side bars. For each, one scene
    // is built and drawn twice, by triangles for reference and then by rectangles, and the two
    // pictures are compared.
    for (Vec2 windowSize : {Vec2{800, 480}, Vec2{1200, 720}, Vec2{1000, 480}}) {
        SCOPED_TRACE(testing::Message() << windowSize.x << "x" << windowSize.y);
        // Nodes built for the previous window size would otherwise be drawn along with the new
        // ones.
        scene.clear();
        open(static_cast<int>(windowSize.x), static_cast<int>(windowSize.y));
        Camera::main().backgroundColor = Color::rgba8(30, 60, 90);
        // 8 x 4 blocks of 10 x 10 texels: drawn at one texel per design
        // pixel, so both paths sample whole blocks.
        Image sheetImg(80, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                int bx = x / 10, by = y / 10;
                auto* p = sheetImg.pixel(x, y);
                p[0] = static_cast<std::uint8_t>(bx * 30);
                p[1] = static_cast<std::uint8_t>(by * 60);
                p[2] = static_cast<std::uint8_t>(200 - bx * 20);
                // The left four columns are opaque and the right four go from alpha 120 to 210 by
                // row, so the one sheet exercises both plain and blended texels.
                p[3] = static_cast<std::uint8_t>(bx < 4 ? 255 : 120 + by * 30);
            }
        auto sheet = Texture::fromImage(std::move(sheetImg));
        sheet->smooth = false;
        auto red = solid(20, 20, {1, 0, 0, 1}), glass = solid(40, 40, {0.2f, 0.9f, 0.3f, 0.5f});
        // Whole sheet, flipped each way, at design-pixel places.
        for (int i = 0; i < 4; ++i) {
            auto* s = sprite("flip", design(60 + i * 90, 60), {0.8f, 0.4f}, sheet);
            // The two low bits of i pick the flips: 0 none, 1 x, 2 y, 3 both.
            s->flipX = i & 1;
            s->flipY = i & 2;
        }
        // Sheet cells, one mirrored by a negative scale, one by the cell.
        auto* cell = sprite("cell", design(450, 60), {0.4f, 0.4f}, sheet);
        // Takes a quarter of the width and half the height, 20 x 20 texels from the upper half,
        // stretched to 40 x 40 design pixels.
        cell->material().textureOffset = {0.5f, 0.5f};
        cell->material().textureScale = {0.25f, 0.5f};
        auto* mirrored = sprite("mirrored", design(540, 60), {0.4f, 0.4f}, sheet);
        mirrored->node()->setLocalScale({-1, 1, 1});
        mirrored->material().textureOffset = {0.25f, 0};
        mirrored->material().textureScale = {0.5f, 1};
        auto* backwards = sprite("backwards", design(630, 60), {0.4f, 0.4f}, sheet);
        // Starting at u 1 with a scale of -1 walks the sheet from right to left, so the mirroring
        // comes from the texture and not from the node.
        backwards->material().textureOffset = {1, 0};
        backwards->material().textureScale = {-1, 1};
        // Tinted, half-transparent, additive, turned by a right angle and by
        // an odd one, at fractional places.
        auto* tinted = sprite("tinted", design(100.3f, 200.6f), {0.9f, 0.7f}, red);
        tinted->material().color = {0.5f, 1, 1, 0.7f};
        sprite("glass", design(150.5f, 230.25f), {1.1f, 0.6f}, glass);
        auto* add = sprite("add", design(300, 220), {0.8f, 0.8f}, glass);
        add->material().additive = true;
        sprite("turned", design(450, 220), {0.6f, 0.3f}, sheet)->node()->setLocalEulerAngles({0, 0, 90});
        sprite("tilted", design(600, 220), {0.6f, 0.3f}, sheet)->node()->setLocalEulerAngles({0, 0, 30});
        // A stretched copy cut by a mask and one reaching past the stage.
        Node* clip = Node::create("clip");
        clip->setLocalPosition(design(200, 380));
        clip->addComponent<RectMask>()->size = {1.2f, 0.8f};
        // Spans design x 130 to 330, while the mask shows 140 to 260, so both ends are cut.
        sprite("masked", {0.3f, 0.1f, 0}, {2, 1}, glass, clip);
        // Spans design x -65 to 85, so its left part lies beyond the stage.
        sprite("edge", design(10, 400), {1.5f, 0.6f}, red);

        // Only this switch changes between the two frames, so a difference between them comes from
        // the drawing path.
        system->rectanglePath = false;
        Image ref = frame();
        system->rectanglePath = true;
        Image got = frame();
        // A further frame must not differ, or the comparison would depend on how many frames were
        // drawn before it.
        EXPECT_EQ(frame().rgba, got.rgba) << "the first frame is the settled picture";
        testsupport::PictureDiff d = testsupport::comparePictures(ref, got);
        // Setting the variable keeps both pictures for study. They are written before the
        // assertions, so a failed comparison still leaves them behind.
        if (const char* dir = std::getenv("DUOLINK_SCREENSHOT_DIR")) {
            std::string tag = std::to_string(ref.width) + "x" + std::to_string(ref.height);
            savePng(ref, std::string(dir) + "/quads-triangles-" + tag + ".png");
            savePng(got, std::string(dir) + "/quads-rectangles-" + tag + ".png");
        }
        ASSERT_TRUE(d.sameSize);
        EXPECT_EQ(d.offEdge, 0) << d;
        // Dividing by 200 allows differences in under half a percent of the pixels, fewer than
        // 1920 of the 384000 at 800x480.
        EXPECT_LT(d.differing, d.pixels / 200) << d;
    }
}

TEST(RendererChoice, MesaCpuRasterisersAreRecognisedByTheirGlRendererString) {
    // LLVM and Mesa also occur in the names of the hardware renderers listed below, so neither
    // word alone can decide the answer.
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast"})
        EXPECT_TRUE(Window::cpuRasteriser(cpu)) << cpu;
    for (const char* gpu : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)", "Mesa Intel(R) UHD Graphics 620",
                            "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(Window::cpuRasteriser(gpu)) << gpu;
}

// The loop presents a frame only when its digest changed, so every change
// that shows must change it, and nothing else may.
TEST_F(RenderTest, FrameDigestChangesWithEveryVisibleChangeOnly) {
    auto tex = solid(4, 4, {1, 0, 0, 1});
    SpriteRenderer* s = sprite("s", {0, 0, 0}, {1, 1}, tex);
    Node* clip = Node::create("clip");
    auto* mask = clip->addComponent<RectMask>();
    auto* line = Node::create("line")->addComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 1, 0}};
    auto* mesh = Node::create("mesh")->addComponent<MeshRenderer>();
    mesh->mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mesh.triangles = {0, 1, 2};
    // Taken once the scene is set up and before anything is drawn; the later checks all go back to
    // this one value.
    const unsigned long long base = system->frameDigest(scene, Camera::main());
    EXPECT_EQ(system->frameDigest(scene, Camera::main()), base) << "nothing changed";
    frame();
    EXPECT_EQ(system->frameDigest(scene, Camera::main()), base) << "drawing changes nothing";

    struct Change {
        const char* what;
        // The undo step has to restore the exact starting state, since the cases share one scene
        // and the digest is compared with base again after it.
        std::function<void()> apply, undo;
    };
    // The line width and mask size were not set above, so their undo values, 0.1 and 1 x 1, have
    // to equal the defaults. The colour slot is undone by emptying the map. Turning or resizing
    // the mask counts although no renderer hangs below its node.
    const Change changes[] = {
        {"moved", [&] { s->node()->setLocalPosition({0.01f, 0, 0}); }, [&] { s->node()->setLocalPosition({}); }},
        {"parent turned", [&] { clip->setLocalEulerAngles({0, 0, 5}); }, [&] { clip->setLocalEulerAngles({}); }},
        {"tinted", [&] { s->material().color.a = 0.5f; }, [&] { s->material().color.a = 1; }},
        {"colour slot", [&] { s->material().setColor("_TintColor", {1, 1, 1, 0.9f}); },
         [&] { s->material().colors.clear(); }},
        {"sheet cell", [&] { s->material().textureOffset = {0.5f, 0}; }, [&] { s->material().textureOffset = {}; }},
        {"flipped", [&] { s->flipX = true; }, [&] { s->flipX = false; }},
        {"resized", [&] { s->size = {2, 1}; }, [&] { s->size = {1, 1}; }},
        {"reordered", [&] { s->sortingOrder = 3; }, [&] { s->sortingOrder = 0; }},
        {"hidden", [&] { s->setEnabled(false); }, [&] { s->setEnabled(true); }},
        {"line moved", [&] { line->positions[1].x = 2; }, [&] { line->positions[1].x = 1; }},
        {"line width", [&] { line->endWidth = 0.3f; }, [&] { line->endWidth = 0.1f; }},
        {"mesh vertex", [&] { mesh->mesh.vertices[2].y = 2; }, [&] { mesh->mesh.vertices[2].y = 1; }},
        {"mask", [&] { mask->size = {0.5f, 0.5f}; }, [&] { mask->size = {1, 1}; }},
        {"debug line", [&] { Debug::drawLine({0, 0, 0}, {1, 0, 0}); }, [&] { Debug::clear(); }},
        {"background", [&] { Camera::main().backgroundColor = Color::white(); },
         [&] { Camera::main().backgroundColor = Color::rgba8(0, 0, 0); }},
        {"window size", [&] { Camera::main().setScreenSize(801, 480); },
         [&] { Camera::main().setScreenSize(800, 480); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_NE(system->frameDigest(scene, Camera::main()), base) << c.what;
        c.undo();
        EXPECT_EQ(system->frameDigest(scene, Camera::main()), base) << c.what << " undone";
    }
    // The size stays 4 x 4, so only the replaced pixels can tell the change. It comes last because
    // nothing undoes it.
    Image img(4, 4);
    tex->replace(img);
    EXPECT_NE(system->frameDigest(scene, Camera::main()), base) << "new pixels";
}

// A frame drawn only where renderers changed must show what a whole frame
// shows, over what the last one left.
TEST_F(RenderTest, DrawingOnlyWhatChangedShowsTheWholeFrame) {
    Camera::main().backgroundColor = Color::rgba8(20, 40, 60);
    SpriteRenderer* back = sprite("back", {0, 0, 0}, {8, 4.8f}, solid(2, 2, {0.2f, 0.5f, 0.3f, 1}));
    SpriteRenderer* a = sprite("a", {-1, 0, 0}, {1, 1}, solid(2, 2, {1, 0, 0, 1}));
    SpriteRenderer* glass = sprite("glass", {-0.6f, 0.2f, 0}, {1, 1}, solid(2, 2, {0, 0, 1, 0.5f}));
    glass->sortingOrder = 1;
    Node* clip = Node::create("clip");
    clip->setLocalPosition({2, 0, 0});
    clip->addComponent<RectMask>()->size = {1, 1};
    SpriteRenderer* masked = sprite("masked", {0, 0, 0}, {2, 2}, solid(2, 2, {1, 1, 0, 1}), clip);
    auto* line = Node::create("line")->addComponent<LineRenderer>();
    line->positions = {{-3, -1.5f, 0}, {-2, -1, 0}};
    line->startWidth = line->endWidth = 0.1f;
    // A window: a translucent veil twice the view's size and a panel, both
    // growing with the window's node.
    Node* win = Node::create("window");
    SpriteRenderer* veil = sprite("veil", {0, 0, 0}, {16, 9.6f}, solid(2, 2, {0.1f, 0.2f, 0.2f, 0.6f}), win);
    veil->sortingOrder = 2;
    sprite("panel", {0, 0, 0}, {2, 1.5f}, solid(4, 4, {0.9f, 0.8f, 0.6f, 1}), win)->sortingOrder = 3;
    frame();
    frame();

    SpriteRenderer* made = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool partial;  // drawn in rectangles rather than whole
    };
    const Change changes[] = {
        {"moved under a translucent one", [&] { a->node()->setLocalPosition({-0.8f, 0.1f, 0}); }, true},
        {"translucent one tinted", [&] { glass->material().color.a = 0.8f; }, true},
        {"grown", [&] { a->node()->setLocalScale({1.5f, 1.5f, 1}); }, true},
        {"masked one moved", [&] { masked->node()->setLocalPosition({0.3f, 0, 0}); }, true},
        {"line moved", [&] { line->positions[1] = {-2, -0.5f, 0}; }, true},
        {"raised over the translucent one", [&] { a->sortingOrder = 2; }, true},
        {"backdrop tinted", [&] { back->material().color = {0.9f, 0.9f, 0.9f, 1}; }, false},
        {"one made", [&] { made = sprite("new", {1, -1, 0}, {0.5f, 0.5f}, solid(2, 2, {1, 1, 1, 0.7f})); }, true},
        {"one hidden", [&] { made->setEnabled(false); }, true},
        {"one shown again", [&] { made->setEnabled(true); }, true},
        {"one destroyed", [&] { made->node()->destroy(); scene.flushDestroyed(); }, true},
        {"window grown under its veil", [&] { win->setLocalScale({1.1f, 1.1f, 1}); }, true},
        {"veil tinted", [&] { veil->material().color.a = 0.5f; }, false},
        {"window shrunk, its veil inside the view", [&] { win->setLocalScale({0.2f, 0.2f, 1}); }, false},
        {"nothing", [] {}, true},
    };
    for (const Change& c : changes) {
        c.apply();
        std::vector<SDL_Rect> dirty;
        EXPECT_EQ(system->renderChanges(scene, Camera::main(), dirty), c.partial) << c.what;
        if (c.partial) {
            int area = 0;
            for (const SDL_Rect& r : dirty) area += r.w * r.h;
            EXPECT_LT(area, 800 * 480 / 4) << c.what;
        }
        Image got = system->readPixels();
        Image want = frame();
        testsupport::PictureDiff d = testsupport::comparePictures(want, got, 2);
        EXPECT_TRUE(d.sameSize && d.differing == 0) << c.what << ": " << d;
    }
}
