/*
 * Checks that objects made from templates come out complete: tiles, the burst, the bonus pop-up
 * and the stage itself. The tests ask boardObjectByName or the stage for an object, then read its
 * components, textures, sizes and draw order; nothing is rendered to an image. Sizes are in world
 * units of 100 design pixels, so 0.53 is 53 px. Clock, coordinate system, layer order and camera
 * are shared by the whole process, so the fixture sets or restores them around a test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/MyCard.h"
#include "content/BoardTemplates.h"
#include "windows/Popup.h"
#include "windows/Tip.h"
#include "content/StageScene.h"
#include "core/display/GameStage.h"
#include "core/display/Graphics.h"
#include "core/display/MovieClip.h"
#include "core/fonts/ImageText.h"
#include "core/utils/CoordinateSystem.h"
#include "engine/render/Camera.h"
#include "engine/input/Collider.h"
#include "engine/scene/Node.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "sound/MusicManage.h"
#include "sound/SoundManage.h"
#include "windows/PopBounsView.h"

namespace {

using Corvane::Core::Display::DisplayObject;

class BoardTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the manual clock no real time leaks into the clips and pop-ups made here.
        engine::Time::useManualClock();
        engine::Time::reset();
        Corvane::Core::Utils::Geom::CoordinateSystem::Reinit(800, 480);
    }
    void TearDown() override {
        // Nodes go first, then the process-wide settings: buildStage puts its own layer order in
        // place, and the next test must not inherit it.
        scene.clear();
        engine::SortingLayers::setOrder({"Default"});
        engine::Camera::main().reset();
    }
    engine::Scene scene;
};

// Returns the texture object in use, or null for a missing part or renderer. Comparing these
// pointers tells whether two parts share one texture, not just whether they look alike.
const engine::Texture* textureOf(const DisplayObject* part) {
    auto* r = part ? part->node()->getComponent<engine::SpriteRenderer>() : nullptr;
    return r ? r->material().mainTexture.get() : nullptr;
}

// A tile from the "card" template carries its collider over the 53 px
// cell, a face per tile type, the four backgrounds and the back, drawn at
// 53 design px from shared textures in back-to-front order.
TEST_F(BoardTemplatesTest, CardTemplateGivesATileWithItsArtSharedBetweenTiles) {
    auto* a = dynamic_cast<duolink::MyCard*>(duolink::content::boardObjectByName("card"));
    auto* b = dynamic_cast<duolink::MyCard*>(duolink::content::boardObjectByName("card"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* box = a->node()->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->size.x, 0.53f);
    EXPECT_FLOAT_EQ(box->size.y, 0.53f);
    ASSERT_EQ(a->Cards_link.size(), 40u);

    a->init(nullptr, 39);
    b->init(nullptr, 39);
    ASSERT_TRUE(a->CardObject && a->CardBg_Object && a->cardHide_Object);
    EXPECT_EQ(textureOf(a->CardObject.get()), textureOf(b->CardObject.get()));
    EXPECT_EQ(textureOf(a->CardBg_Object.get()), textureOf(b->CardBg_Object.get()));
    EXPECT_FALSE(a->cardHide_Object->visible());

    auto* bg = a->CardBg_Object->node()->getComponent<engine::SpriteRenderer>();
    auto* face = a->CardObject->node()->getComponent<engine::SpriteRenderer>();
    auto* back = a->cardHide_Object->node()->getComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(bg->drawnSize().x, 0.53f, 1e-5);
    // The face is 44 px wide on a 53 px body, which leaves 4.5 px of body showing on either side
    // if it is centred.
    EXPECT_NEAR(face->drawnSize().x, 0.44f, 1e-5);
    EXPECT_TRUE(drawnBefore(bg->drawKey(), face->drawKey()));
    // The back comes last, so making it visible is enough to cover the face.
    EXPECT_TRUE(drawnBefore(face->drawKey(), back->drawKey()));

    // Each kind of tile has its own background, each type its own face.
    std::set<const engine::Texture*> backgrounds, faces;
    // 1 stands for the ordinary tiles; 38, 39 and 40 are the three props with bodies of their own.
    for (int type : {1, 38, 39, 40}) {
        a->init(nullptr, type);
        backgrounds.insert(textureOf(a->CardBg_Object.get()));
    }
    for (int type = 1; type <= 40; ++type) {
        // Setting the type on a tile already in use has to swap its face without another init.
        a->type(type);
        faces.insert(textureOf(a->CardObject.get()));
    }
    EXPECT_EQ(backgrounds.size(), 4u);
    EXPECT_EQ(faces.size(), 40u);
}

// The burst clip plays its twelve cells and removes itself; the bonus
// pop-up has a message for each index; other names give nothing.
TEST_F(BoardTemplatesTest, MissAndBonusTemplatesAndUnknownNames) {
    auto* miss =
        dynamic_cast<Corvane::Core::Display::MovieClip*>(duolink::content::boardObjectByName("miss"));
    ASSERT_NE(miss, nullptr);
    miss->init(1, 12, true, false);
    EXPECT_EQ(miss->totalFrames(), 12);
    auto* r = miss->node()->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    // 0.8 units is 80 design px for one cell of the sheet, not for the whole strip of twelve.
    EXPECT_NEAR(r->drawnSize().x, 0.8f, 1e-5);

    auto* pop = dynamic_cast<duolink::PopBounsView*>(duolink::content::boardObjectByName("bounsview"));
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->msgs_link.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        engine::Node* n = pop->msgs_link[i].instantiate(nullptr);
        ASSERT_NE(n, nullptr);
        EXPECT_NE(n->getComponent<DisplayObject>(), nullptr);
        // Word glyphs plus the sign and the "1".
        size_t drawn = n->getComponentsInChildren<engine::SpriteRenderer>().size();
        // The first three messages have one drawn piece more than the last: with a word of five
        // letters that is 5 + 1 + 2 = 8 renderers against 7.
        EXPECT_EQ(drawn, duolink::content::kBonusWords[i].size() + (i < 3 ? 1 : 0) + 2) << i;
        for (auto* s : n->getComponentsInChildren<engine::SpriteRenderer>())
            EXPECT_EQ(s->sortingLayerName, duolink::content::kBoardLayer);
    }
    // Names are matched by exact case: card is known, Card is not.
    EXPECT_EQ(duolink::content::boardObjectByName("Card"), nullptr);
    EXPECT_EQ(duolink::content::boardObjectByName(""), nullptr);
}

// The stage of the scene holds its templates and players, sets the layer
// order and has a backdrop behind everything.
TEST_F(BoardTemplatesTest, StageSceneHoldsTemplatesPlayersAndBackdrop) {
    auto* stage = duolink::content::buildStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(scene.findObjectOfType<Corvane::Core::Display::GameStage>(), stage);
    for (const char* kind : {"Object", "Font", "Graphics"}) {
        engine::Node* n = stage->GetInstantiateObject(kind);
        ASSERT_NE(n, nullptr) << kind;
        n->destroy();
    }
    engine::Node* g = stage->GetInstantiateObject("Graphics");
    auto* graphics = g->getComponent<Corvane::Core::Display::Graphics>();
    ASSERT_NE(graphics, nullptr);
    EXPECT_TRUE(graphics->lineRenderer_link && graphics->GraphicsLine_link && graphics->EmptyQuat_Link);
    engine::Node* line = graphics->lineRenderer_link.instantiate(nullptr);
    ASSERT_NE(line->getComponent<engine::LineRenderer>(), nullptr);
    EXPECT_NE(line->getComponent<engine::LineRenderer>()->material().mainTexture, nullptr);
    EXPECT_NE(stage->GetInstantiateObject("Font")->getComponent<Corvane::Core::Fonts::ImageText>(), nullptr);
    engine::Node* tip = stage->GetInstantiateObject("Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(tip->getComponent<Corvane::Core::Window::Tip>(), nullptr);
    engine::Node* pop = stage->GetInstantiateObject("PopAd");
    ASSERT_NE(pop, nullptr);
    EXPECT_NE(pop->getComponent<duolink::Popup>(), nullptr);
    EXPECT_TRUE(stage->Pages.empty());

    EXPECT_NE(dynamic_cast<duolink::SoundManage*>(stage->Sound.get()), nullptr);
    EXPECT_NE(dynamic_cast<duolink::MusicManage*>(stage->Music.get()), nullptr);

    const auto& order = engine::SortingLayers::order();
    ASSERT_FALSE(order.empty());
    // A lower index is drawn earlier, so the order runs from the front entry of the list to
    // GroundLayer and on to win, which covers both.
    EXPECT_LT(engine::SortingLayers::index(order.front()), engine::SortingLayers::index("GroundLayer"));
    EXPECT_LT(engine::SortingLayers::index("GroundLayer"), engine::SortingLayers::index("win"));
    engine::Node* backdrop = stage->node()->findChild("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    auto* r = backdrop->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(engine::SortingLayers::index(r->sortingLayerName), 0);
    // 8.0 x 4.8 units is 800 x 480 design px, the whole view.
    EXPECT_NEAR(r->drawnSize().x, 8.0f, 1e-5);
    EXPECT_NEAR(r->drawnSize().y, 4.8f, 1e-5);
}

}  // namespace
