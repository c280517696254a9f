/*
 * Tests the display tree: adopting, naming, moving, removing and disposing children, and what a
 * container hands down to them. A container keeps its children in a map by name, so naming and
 * membership are tied together, while each child also has a parent and a node in the engine's own
 * tree. Disposal marks objects at once and destroys their nodes by the next frame, so flags are
 * read first and node references after a frame. The last tests cover the easing curves of Sprite.
 */
#include <cmath>

#include "support/DisplayFixture.h"
#include "core/display/Sprite.h"
#include "core/events/Event.h"
#include "engine/input/Collider.h"
#include "engine/render/Renderer.h"

using namespace Corvane::Core::Display;
using Corvane::Core::Events::Event;
using Corvane::Core::Events::EventHandlerFunction;
using Corvane::Core::Utils::FrameworkFlags;
using Corvane::Core::Utils::Geom::CoordinateSystem;
using Corvane::Core::Utils::Geom::Point;

namespace {

class ContainerTest : public DisplayFixture {};

class Page : public Sprite {
public:
    // This is what makes an object the root for everything adopted beneath it.
    bool isPage() const override { return true; }
};

TEST_F(ContainerTest, AdoptionNumbersAndNamesAndRenamingReKeys) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* tip = make<DisplayObject>("TipContainer");
    // The counter is static and shared by the tests, so ids are compared with its value just
    // before adoption.
    int before = DisplayObject::OBEJCT_ID;
    EXPECT_EQ(box->addChild(tip), tip);
    EXPECT_EQ(tip->objectId(), before + 1);
    // Adoption replaces the name the child came with. If the counter stood at 41, the child gets
    // id 42 and the name "obejct42".
    EXPECT_EQ(tip->name(), "obejct" + std::to_string(before + 1));
    EXPECT_EQ(box->getChildByName(tip->name()), tip);

    // Renaming moves the map entry to the new key, so the child is found by it and the count stays
    // at 1.
    tip->name("TipContainer");
    EXPECT_EQ(box->getChildByName("TipContainer"), tip);
    EXPECT_EQ(box->numChildren(), 1);

    auto* named = make<DisplayObject>();
    // A name passed to addChild is used in place of the generated one.
    box->addChild(named, true, "given");
    EXPECT_EQ(box->getChildByName("given"), named);

    // Turned on before the call whose log line is checked.
    FrameworkFlags::IsDebug = true;
    // Adding a child to the container that already holds it is refused with null and changes
    // nothing.
    EXPECT_EQ(box->addChild(tip), nullptr);
    EXPECT_TRUE(logged("child had be add"));
    EXPECT_EQ(box->numChildren(), 2);
}

TEST_F(ContainerTest, NameClashLeavesTheChildOutOfTheMap) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* a = make<DisplayObject>();
    auto* b = make<DisplayObject>();
    box->addChild(a, true, "same");
    box->addChild(b);
    FrameworkFlags::IsDebug = true;
    // The child gives up its generated key, but the new one is taken. It is then missing from the
    // map although its parent is still the box, so contains() and parent() disagree here.
    b->name("same");
    EXPECT_TRUE(logged("Warn: This DisplayObjectContainer had add this Key"));
    EXPECT_EQ(box->getChildByName("same"), a);
    EXPECT_FALSE(box->contains(b));
    EXPECT_EQ(b->parent(), box);
    // Renaming the left-out child must not drop the one that holds the key.
    b->name("other");
    EXPECT_EQ(box->getChildByName("same"), a);
    EXPECT_EQ(box->getChildByName("other"), b);
}

TEST_F(ContainerTest, MovingBetweenContainersRemovesThenAdds) {
    auto* a = make<DisplayObjectContainer>("a");
    auto* b = make<DisplayObjectContainer>("b");
    auto* child = make<DisplayObject>();
    a->addChild(child);
    int firstId = child->objectId();
    EventLog log;
    // Listening starts after the first adoption, so the log holds just the events of the move.
    // Neither container is on the stage, yet both events fire.
    log.listen(child, Event::REMOVED_FROM_STAGE);
    log.listen(child, Event::ADDED_TO_STAGE);
    b->addChild(child);
    EXPECT_EQ(log.names, (std::vector<std::string>{Event::REMOVED_FROM_STAGE, Event::ADDED_TO_STAGE}));
    // Each adoption hands out a new id, so ids must not be kept across a move.
    EXPECT_NE(child->objectId(), firstId);
    EXPECT_FALSE(a->contains(child));
    EXPECT_TRUE(b->contains(child));
    EXPECT_EQ(child->parent(), b);
    EXPECT_EQ(child->node()->parent(), b->node());
}

TEST_F(ContainerTest, AddChildWithAndWithoutParentPlacement) {
    auto* box = make<DisplayObjectContainer>("box");
    stage->addChild(box);
    box->SetFlashPostion(200, 100);
    struct Case {
        bool isParentPostion;
        float wantX, wantY, wantWorldX, wantWorldY;
    };
    // The child sits on screen at design (300, 140) and has stored (50, 60).
    const Case cases[] = {{false, 100, 40, 300, 140}, {true, 50, 60, 250, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isParentPostion);
        auto* child = make<DisplayObject>();
        stage->addChild(child);
        child->SetFlashPostion(300, 140);
        // Written straight to the stored fields, so the node stays where it is and the two
        // placements can be told apart.
        child->display_mc_x = 50;
        child->display_mc_y = 60;
        box->addChild(child, c.isParentPostion);
        // Without parent placement the child keeps its spot on screen: 300 - 200 = 100 and 140 -
        // 100 = 40. With it, the stored (50, 60) is taken as relative to the box, which gives 250
        // and 160 on screen.
        EXPECT_NEAR(child->x(), c.wantX, 1e-3);
        EXPECT_NEAR(child->y(), c.wantY, 1e-3);
        EXPECT_NEAR(child->worldX(), c.wantWorldX, 1e-3);
        EXPECT_NEAR(child->worldY(), c.wantWorldY, 1e-3);
    }
}

TEST_F(ContainerTest, AdoptionReadsTheScaleBack) {
    auto* box = make<DisplayObjectContainer>("box");
    box->node()->setLocalScale({2, 2, 1});
    auto* child = make<DisplayObject>();
    child->node()->setLocalScale({3, 1, 1});
    box->addChild(child);
    // The stored scale is the world scale divided by the parent's: 3 / 2 = 1.5 across and 1 / 2 =
    // 0.5 down.
    EXPECT_FLOAT_EQ(child->display_mc_scalex, 1.5f);  // world scale kept
    EXPECT_FLOAT_EQ(child->display_mc_scaley, 0.5f);
}

TEST_F(ContainerTest, RemoveChildKeepsOrDisposes) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* kept = make<DisplayObject>();
    auto* gone = make<DisplayObject>();
    box->addChild(kept);
    box->addChild(gone);
    // Keeping returns the child, hidden and without a parent, so the caller can add it again.
    // Disposing returns null, since nothing usable is left.
    EXPECT_EQ(box->removeChild(kept, false), kept);
    EXPECT_FALSE(kept->deleted());
    EXPECT_FALSE(kept->visible());
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(kept->node()->parent(), box->node());  // the node stays under the container

    // Taken before removal, because the child should not be used to reach its node once that is
    // destroyed.
    engine::Ref<engine::Node> goneNode(gone->node());
    EXPECT_EQ(box->removeChild(gone, true), nullptr);
    EXPECT_TRUE(gone->deleted());
    frame();
    EXPECT_FALSE(goneNode);
    EXPECT_EQ(box->numChildren(), 0);

    box->Dispose();
    // No frame has run since Dispose, so both pointers can still be used for this call.
    EXPECT_EQ(box->removeChild(kept, false), nullptr);
}

TEST_F(ContainerTest, DisposingAContainerDisposesItsChildrenFirst) {
    auto* box = make<Sprite>("box");
    stage->addChild(box);
    auto* a = make<DisplayObject>();
    auto* inner = make<DisplayObjectContainer>();
    auto* deep = make<DisplayObject>();
    box->addChild(a, true, "a");
    box->addChild(inner, true, "inner");
    inner->addChild(deep, true, "deep");
    EventLog log;
    for (auto [obj, label] : {std::pair<DisplayObject*, const char*>{a, "a."},
                              {inner, "inner."},
                              {deep, "deep."},
                              {box, "box."}}) {
        log.listen(obj, Event::REMOVED_FROM_STAGE, label);
        log.listen(obj, Event::REMOVED, label);
    }
    engine::Ref<engine::Node> deepNode(deep->node());
    box->Dispose();
    const std::string R = Event::REMOVED, F = Event::REMOVED_FROM_STAGE;
    // The container's children go first, and its own two events come last. A child being removed
    // reports REMOVED_FROM_STAGE before its own children are disposed and REMOVED after them,
    // which is why the events of "deep" lie between the two of "inner".
    EXPECT_EQ(log.names, (std::vector<std::string>{"a." + F, "a." + R, "inner." + F, "deep." + F, "deep." + R,
                                                   "inner." + R, "box." + F, "box." + R}));
    for (DisplayObject* o : std::vector<DisplayObject*>{a, inner, deep, box}) EXPECT_TRUE(o->deleted());
    frame();
    EXPECT_FALSE(deepNode);
    // Disposing a container also takes it out of its parent's map.
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(ContainerTest, RemoveAllChildWalksACopyOfTheKeys) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* a = make<DisplayObject>();
    auto* b = make<DisplayObject>();
    auto* c = make<DisplayObject>();
    box->addChild(a, true, "a");
    box->addChild(b, true, "b");
    box->addChild(c, true, "c");
    // Leaving "a" takes "b" along: its key is then skipped.
    a->addEventListener(Event::REMOVED_FROM_STAGE,
                        EventHandlerFunction(a, a, [&] { box->removeChild(b, true); }));
    int removedB = 0;
    b->addEventListener(Event::REMOVED, EventHandlerFunction(b, b, [&] { ++removedB; }));
    // The keys copied are a, b and c. Removing a runs the handler that removes b, so b is no
    // longer found and the walk goes on to c. Walking the map itself would risk stepping onto an
    // entry erased meanwhile.
    box->removeAllChild(true);
    EXPECT_EQ(box->numChildren(), 0);
    // One REMOVED event shows that b was not disposed a second time.
    EXPECT_EQ(removedB, 1);
    for (auto* o : {a, b, c}) EXPECT_TRUE(o->deleted());
}

TEST_F(ContainerTest, PointerSettingsPassDown) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* leaf = make<InteractiveObject>();
    auto* sub = make<DisplayObjectContainer>();
    leaf->node()->addComponent<engine::BoxCollider2D>();
    box->mouseEnabled(false);  // no collider: the flag alone
    box->addChild(leaf);
    // Adoption passes the container's current setting on, so the child is switched off although
    // nobody called it.
    EXPECT_FALSE(leaf->mouseEnabled());
    box->mouseEnabled(true);
    box->addChild(sub);
    box->mouseChildren(false);
    EXPECT_FALSE(sub->mouseChildren());
    // This container has no collider, so the flag itself is read.
    EXPECT_FALSE(sub->interactive_mouseEnabled);
    box->mouseChildren(true);
    EXPECT_TRUE(leaf->mouseEnabled());
    EXPECT_TRUE(sub->mouseChildren());

    auto* late = make<DisplayObjectContainer>();
    box->mouseChildren(false);
    // A child that arrives after mouseChildren was turned off must take on that setting too.
    box->addChild(late);
    EXPECT_FALSE(late->mouseChildren());
}

TEST_F(ContainerTest, RootsAndStagesAreHandedToTheAdoptedChild) {
    auto* page = make<Page>("page");
    // The tree is built from the top down, so each parent already has its stage and root when it
    // adopts the next child.
    stage->addChild(page);
    auto* panel = make<Sprite>("panel");
    page->addChild(panel);
    EXPECT_EQ(panel->root(), page);
    EXPECT_EQ(panel->stage(), stage);
    auto* button = make<DisplayObject>("button");
    panel->addChild(button);
    EXPECT_EQ(button->root(), page);
    EXPECT_EQ(button->display_mc_stage.get(), stage);
    EXPECT_EQ(page->display_mc_stage.get(), stage);
}

TEST_F(ContainerTest, HitTestAsksTheChildren) {
    auto* box = make<DisplayObjectContainer>("box");
    stage->addChild(box);
    auto* inner = make<DisplayObjectContainer>();
    box->addChild(inner);
    auto* leaf = make<DisplayObject>();
    inner->addChild(leaf);
    leaf->SetFlashPostion(400, 240);
    leaf->node()->addComponent<engine::BoxCollider2D>();
    // Neither container has a collider, so the hit must come from the leaf two levels down.
    EXPECT_TRUE(box->hitTest(Point(400, 240)));
    EXPECT_FALSE(box->hitTest(Point(100, 100)));
}

TEST_F(ContainerTest, AddChildSortSetsTheRenderer) {
    auto* box = make<DisplayObjectContainer>("box");
    auto* drawn = make<DisplayObject>();
    auto* r = drawn->node()->addComponent<engine::SpriteRenderer>();
    r->sortingLayerName = "Back";
    // An empty layer name keeps the renderer's layer, while the order is still set.
    box->addChildSort(drawn, "", 7);
    EXPECT_EQ(r->sortingLayerName, "Back");
    EXPECT_EQ(r->sortingOrder, 7);
    box->addChildSort(make<DisplayObject>(), "Front", 2);  // no renderer: adopted all the same
    EXPECT_EQ(box->numChildren(), 2);
}

TEST_F(ContainerTest, SortAndAdaptAnAlreadyAdoptedChildAllTheSame) {
    auto* box = make<DisplayObjectContainer>("box");
    stage->addChild(box);
    auto* drawn = make<DisplayObject>();
    auto* r = drawn->node()->addComponent<engine::SpriteRenderer>();
    ASSERT_EQ(box->addChildSort(drawn, "Back", 3), drawn);
    // Unlike addChild, which returns null for a child it already holds, this applies the new
    // sorting and returns the child.
    EXPECT_EQ(box->addChildSort(drawn, "Front", 9), drawn);
    EXPECT_EQ(r->sortingLayerName, "Front");
    EXPECT_EQ(r->sortingOrder, 9);

    // Clip offset 40 px in a 720 px clip: adapting moves x = 500 to 420.
    ScreenAdaptation::clip_flash_width = 40;
    CoordinateSystem::Reinit(720, 480);
    auto* moved = make<DisplayObject>();
    box->addChild(moved);
    moved->SetFlashPostion(500, 0);
    EXPECT_EQ(box->addChildAdapte(moved, true), moved);
    // The move is 80 px, twice the clip offset: 500 - 80 = 420.
    EXPECT_FLOAT_EQ(moved->x(), 420);
    EXPECT_EQ(box->numChildren(), 2);
    EXPECT_EQ(box->addChildSort(nullptr, "", 1), nullptr);
}

TEST_F(ContainerTest, AdoptingAnAncestorIsRefused) {
    auto* outer = make<DisplayObjectContainer>("outer");
    auto* inner = make<DisplayObjectContainer>("inner");
    outer->addChild(inner);
    // Accepting this would make the two containers each other's parents, and a walk up or down the
    // tree would not end.
    EXPECT_EQ(inner->addChild(outer), nullptr);
    // A container counts as its own ancestor here.
    EXPECT_EQ(outer->addChild(outer), nullptr);
    EXPECT_EQ(inner->parent(), outer);
    EXPECT_EQ(outer->parent(), nullptr);
}

TEST(SpriteEasing, PennerCurves) {
    struct Case {
        Sprite::EaseType type;
        float v, want;
    };
    const Case cases[] = {
        {Sprite::EaseType::none, 1.5f, 10},  // linear clamps
        {Sprite::EaseType::linear, 0.25f, 2.5f},
        {Sprite::EaseType::easeInQuad, 0.5f, 2.5f},
        {Sprite::EaseType::easeOutQuad, 0.5f, 7.5f},
        {Sprite::EaseType::easeInBack, 0.5f, -0.876975f},
        {Sprite::EaseType::easeOutBack, 0.5f, 10.876975f},
        {Sprite::EaseType::easeOutBounce, 1, 10},
        {Sprite::EaseType::easeOutBounce, 0.5f, 7.65625f},
        {Sprite::EaseType::easeInBounce, 0, 0},
        {Sprite::EaseType::easeInBounce, 0.5f, 2.34375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Arguments are start, end and progress from 0 to 1. For example, easeInQuad at 0.5 gives
        // 10 x 0.25 = 2.5 and easeOutQuad gives 10 - 2.5 = 7.5. The bounce curves mirror each
        // other: 10 - 7.65625 = 2.34375.
        EXPECT_NEAR(Sprite::easingFor(c.type)(0, 10, c.v), c.want, 1e-4);
    }
    EXPECT_FLOAT_EQ(Sprite::easeOutBounce(0, 1, 1), 1);
    // The back curve first moves away from the target, so callers must expect values outside the
    // start and end.
    EXPECT_LT(Sprite::easeInBack(0, 1, 0.5f), 0);
}

TEST_F(ContainerTest, SpriteAppliesItsEaseType) {
    auto* s = make<Sprite>();
    EXPECT_FLOAT_EQ(s->ApplyEasing(0, 10, 0.5f), 5);  // none binds linear
    s->easetype(Sprite::EaseType::easeInQuad);
    EXPECT_FLOAT_EQ(s->ApplyEasing(0, 10, 0.5f), 2.5f);
    // With no drawing surface installed there is none to make.
    Sprite::GraphicsHooks installed = Sprite::graphicsHooks;
    Sprite::graphicsHooks = {};
    EXPECT_EQ(s->graphics(), nullptr);
    Sprite::graphicsHooks = installed;
}

}  // namespace
