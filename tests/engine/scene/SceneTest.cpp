/*
 * Drives a Scene through node creation, frames, reparenting and destruction, and compares what its
 * components report with an expected list. Probe components append "tag.event" lines through g_log
 * to the fixture's log, so the order of those lines is the order of the engine's calls.
 * Node::create takes no scene, yet the fixture's scene runs and finds the nodes made that way.
 * Most tests build nodes, clear the log to drop the set-up events, act, then check the log; the
 * placement and activity tests query nodes directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/app/Frame.h"

using namespace engine;

namespace {

// Set only between SetUp and TearDown. While it is null, note() drops its line, so whatever probes
// report when the fixture's scene goes away is not recorded.
std::vector<std::string>* g_log = nullptr;

// Writes each engine callback to the log under its own tag, which tells several probes apart in
// one list. The two hooks let a test act from inside a callback: destroySelfInUpdate from
// update(), atStart from start().
class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void awake() override { note("awake"); }
    void start() override {
        // Logged before the hook runs, so "start" comes ahead of anything the hook itself causes
        // to be logged.
        note("start");
        if (atStart) atStart();
    }
    void update() override {
        note("update");
        if (destroySelfInUpdate) node()->destroy();
    }
    void lateUpdate() override { note("late"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    bool destroySelfInUpdate = false;
    std::function<void()> atStart;

    static const CallTable& calls() {
        // The table holds a pointer to the base class's table plus this class's own names. The
        // function-local static is built on the first call and then shared by all probes, so the
        // pointer to it stays good for derived tables.
        static const CallTable t{&Callable::calls(), {{"Ping", CallTable::method(&Probe::Ping)}}};
        return t;
    }
    // Virtual, so a call through a base pointer gets the most derived table; calls() is static and
    // cannot do that.
    const CallTable& callTable() const override { return calls(); }
    void Ping(const std::string& s) { note("ping:" + s); }

private:
    void note(const std::string& what) {
        if (g_log) g_log->push_back(tag_ + "." + what);
    }
    std::string tag_;
};

// Adds one callable name on top of Probe's. It lists only "Shout", so "Ping" can be found on it
// only by following the link to Probe's table.
class LoudProbe : public Probe {
public:
    using Probe::Probe;
    static const CallTable& calls() {
        static const CallTable t{&Probe::calls(), {{"Shout", CallTable::method(&LoudProbe::Shout)}}};
        return t;
    }
    const CallTable& callTable() const override { return calls(); }
    void Shout() { shouted = true; }
    bool shouted = false;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    // Declared after log and therefore destroyed before it.
    Scene scene;
};

// destroy() only marks the node; flushDestroyed() does the work, taking the child with its parent.
TEST_F(SceneTest, DestructionIsDeferredChildrenFirstAndOnce) {
    Node* parent = Node::create("parent");
    Node* child = Node::create("child", parent);
    parent->addComponent<Probe>("p");
    child->addComponent<Probe>("c");
    // The refs turn false once their nodes are gone, which lets the test ask about them without
    // touching a dead pointer.
    Ref<Node> rp(parent), rc(child);
    log.clear();
    parent->destroy();
    // The second call must add nothing: the log below has a single disable and destroy for each
    // probe.
    parent->destroy();
    EXPECT_TRUE(rp);  // still there until the end of the frame
    scene.flushDestroyed();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    // The child is finished completely before its parent is disabled, so a parent's callbacks run
    // after those of everything below it.
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.destroy", "p.disable", "p.destroy"}));
}

// A node that destroys itself halfway through a frame must not upset the pass that is running. Its
// own late update still comes, and runFrame carries out the destruction after the last pass, which
// is why a.late precedes a.disable.
TEST_F(SceneTest, ComponentDestroyingItsNodeInsideUpdate) {
    Node* a = Node::create("a");
    auto* pa = a->addComponent<Probe>("a");
    Node* b = Node::create("b");
    b->addComponent<Probe>("b");
    pa->destroySelfInUpdate = true;
    Ref<Probe> ref(pa);
    log.clear();
    engine::runFrame(scene);
    EXPECT_FALSE(ref);
    // b still ran its update in the same frame, after a's (creation order).
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late",
                                             "a.disable", "a.destroy"}));
}

// While a template's builder runs, no component awakes; the whole tree is woken once the builder
// has returned. Otherwise "t.awake" would stand before "built", and an awake could see a
// half-built tree.
TEST_F(SceneTest, StartRunsBeforeFirstUpdateAndTemplatesAwakeAfterBuild) {
    Template t("thing", [](Node* parent) {
        Node* n = Node::create("thing", parent);
        n->addComponent<Probe>("t");
        Node::create("inner", n)->addComponent<Probe>("i");
        if (g_log) g_log->push_back("built");
        return n;
    });
    t.instantiate();
    // Each component gets awake and enable together, parent first, before the next component is
    // touched.
    EXPECT_EQ(log, (std::vector<std::string>{"built", "t.awake", "t.enable", "i.awake", "i.enable"}));
    log.clear();
    engine::runFrame(scene);
    // Both starts come before the first update of either probe, so an update can count on every
    // start in this tree having run.
    EXPECT_EQ(log[0], "t.start");
    EXPECT_EQ(log[1], "i.start");
    EXPECT_EQ(log[2], "t.update");
}

// A component added to an inactive node is not even woken. Its awake waits for the first
// activation and comes just before enable; turning the node off again sends disable.
TEST_F(SceneTest, InactiveNodesGetNoPassesAndToggleEnableDisable) {
    Node* n = Node::create("n");
    n->setActive(false);
    n->addComponent<Probe>("x");
    engine::runFrame(scene);
    EXPECT_TRUE(log.empty());
    n->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"x.awake", "x.enable"}));
    n->setActive(false);
    EXPECT_EQ(log.back(), "x.disable");
}

TEST_F(SceneTest, CallByNameWalksTheBaseTableAndReportsMissingNames) {
    Node* n = Node::create("AndroidManager");
    auto* p = n->addComponent<LoudProbe>("l");
    std::string err;
    EXPECT_TRUE(callByName(p, "Shout", {}, &err));
    EXPECT_TRUE(p->shouted);
    // The Value reaches Ping as its string argument, hence "ping:hi". The name is not in
    // LoudProbe's own table and comes from the one it links to.
    EXPECT_TRUE(callByName(p, "Ping", Value("hi"), &err));
    EXPECT_EQ(log.back(), "l.ping:hi");
    EXPECT_FALSE(callByName(p, "Nope", {}, &err));
    EXPECT_NE(err.find("Nope"), std::string::npos);
    // A null target gives false, like an unknown name.
    EXPECT_FALSE(callByName(nullptr, "Ping", {}, &err));
    // sendMessage goes from the node to its components, and returns false when none of them takes
    // the name.
    EXPECT_TRUE(scene.findNode("AndroidManager")->sendMessage("Ping", Value("x")));
    EXPECT_FALSE(n->sendMessage("Nope"));
}

struct ReparentCase {
    bool keepWorld;
    Vec3 expectLocal;
    Vec3 expectWorld;
};

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalPlacement) {
    // The parent sits at (2, 2) with scale 2, the node at (1, 2). Keeping the world placement, the
    // local one becomes ((1 - 2) / 2, (2 - 2) / 2) = (-0.5, 0). Keeping the local one, the world
    // placement becomes (2 + 2 * 1, 2 + 2 * 2) = (4, 6).
    for (auto c : {ReparentCase{true, {-0.5f, 0, 0}, {1, 2, 0}}, ReparentCase{false, {1, 2, 0}, {4, 6, 0}}}) {
        Node* p = Node::create("p");
        p->setLocalPosition({2, 2, 0});
        p->setLocalScale({2, 2, 1});
        Node* n = Node::create("n");
        n->setLocalPosition({1, 2, 0});
        n->setParent(p, c.keepWorld);
        EXPECT_NEAR(n->localPosition().x, c.expectLocal.x, 1e-5);
        EXPECT_NEAR(n->localPosition().y, c.expectLocal.y, 1e-5);
        EXPECT_NEAR(n->worldPosition().x, c.expectWorld.x, 1e-5);
        EXPECT_NEAR(n->worldPosition().y, c.expectWorld.y, 1e-5);
        EXPECT_EQ(p->findChild("n"), n);
        // Takes n along as its child, so the next case starts without nodes of the same names.
        p->destroy();
        scene.flushDestroyed();
    }
}

// World placements are kept between questions; every way a placement
// changes, on the node or above it, must show in the next answer.
TEST_F(SceneTest, AKeptWorldPlacementFollowsEveryChangeAboveAndOnTheNode) {
    Node* top = Node::create("top");
    Node* mid = Node::create("mid", top);
    Node* leaf = Node::create("leaf", mid);
    Node* other = Node::create("other");
    other->setLocalPosition({10, 0, 0});
    leaf->setLocalPosition({1, 0, 0});
    struct Case {
        const char* what;
        std::function<void()> apply;
        Vec3 leafWorld;
    };
    // The cases build on each other, so their order matters. After the first two the leaf is 2 to
    // the right of its parent at (0, 5); the quarter turn swings that offset from (2, 0) to (0,
    // 2), giving (0, 7).
    const Case cases[] = {
        {"grandparent moved", [&] { top->setLocalPosition({0, 5, 0}); }, {1, 5, 0}},
        {"parent scaled", [&] { mid->setLocalScale({2, 2, 1}); }, {2, 5, 0}},
        {"parent turned", [&] { mid->setLocalEulerAngles({0, 0, 90}); }, {0, 7, 0}},
        {"node moved", [&] { leaf->setLocalPosition({0, 0, 0}); }, {0, 5, 0}},
        {"node placed in the world", [&] { leaf->setWorldPosition({3, 3, 0}); }, {3, 3, 0}},
        // The leaf sits at (-1, -1.5) in the turned, doubled parent: (3, -2) from it.
        {"parent moved in the world", [&] { mid->setWorldPosition({0, 0, 0}); }, {3, -2, 0}},
        {"moved under another parent, local kept", [&] { leaf->setParent(other, false); }, {9, -1.5f, 0}},
        {"new parent moved", [&] { other->setLocalPosition({20, 0, 0}); }, {19, -1.5f, 0}},
    };
    // Both questions are asked before each change and their answers dropped. That fills whatever
    // is kept, so a change that fails to renew it shows up as an old answer.
    for (const Case& c : cases) {
        (void)leaf->worldPosition();
        (void)leaf->localToWorld({1, 0, 0});
        c.apply();
        // The local origin must land on the world position, which checks the two ways of asking
        // against each other.
        const Vec3 w = leaf->worldPosition(), x = leaf->localToWorld({0, 0, 0});
        EXPECT_NEAR(w.x, c.leafWorld.x, 1e-4) << c.what;
        EXPECT_NEAR(w.y, c.leafWorld.y, 1e-4) << c.what;
        EXPECT_NEAR(x.x, c.leafWorld.x, 1e-4) << c.what;
        EXPECT_NEAR(x.y, c.leafWorld.y, 1e-4) << c.what;
    }
}

// Whether a node is active in the hierarchy is kept between questions too;
// every change of an active flag or a parent, on the node or above it, must
// show in the next answer.
TEST_F(SceneTest, AKeptActivityFollowsEveryChangeAboveAndOnTheNode) {
    Node* top = Node::create("top");
    Node* mid = Node::create("mid", top);
    Node* leaf = Node::create("leaf", mid);
    Node* other = Node::create("other");
    other->setActive(false);
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool leafActive, midActive;
    };
    // These cases also run on from one another. In the last one the parent passes through an
    // inactive node and ends without a parent, and only the state after all four changes is asked
    // for.
    const Case cases[] = {
        {"grandparent off", [&] { top->setActive(false); }, false, false},
        {"grandparent on", [&] { top->setActive(true); }, true, true},
        {"node off", [&] { leaf->setActive(false); }, false, true},
        {"node on", [&] { leaf->setActive(true); }, true, true},
        {"moved under an inactive parent", [&] { leaf->setParent(other, false); }, false, true},
        {"that parent on", [&] { other->setActive(true); }, true, true},
        {"parent off, then moved back", [&] {
             mid->setActive(false);
             leaf->setParent(mid, false);
         }, false, false},
        {"parent under the inactive one moved to the top", [&] {
             mid->setActive(true);
             other->setActive(false);
             mid->setParent(other, false);
             mid->setParent(nullptr, false);
         }, true, true},
    };
    for (const Case& c : cases) {
        (void)leaf->activeInHierarchy();
        (void)mid->activeInHierarchy();
        c.apply();
        EXPECT_EQ(leaf->activeInHierarchy(), c.leafActive) << c.what;
        EXPECT_EQ(mid->activeInHierarchy(), c.midActive) << c.what;
    }
}

// The start pass is skipped while nothing could let a component start;
// whatever does (its enabling, its node's activation above it, another's
// start) starts it in the next pass, once, in creation order.
TEST_F(SceneTest, AComponentStartsInThePassAfterWhateverLetsItAndOnlyOnce) {
    // At first only c can start: a is disabled itself, and b is under an inactive holder.
    Node* a = Node::create("a");
    auto* pa = a->addComponent<Probe>("a");
    pa->setEnabled(false);
    Node* holder = Node::create("holder");
    Node* b = Node::create("b", holder);
    b->addComponent<Probe>("b");
    Node* c = Node::create("c");
    auto* pc = c->addComponent<Probe>("c");
    holder->setActive(false);
    // Keeps just the start lines, in log order, so updates and enables do not matter to the
    // comparisons.
    auto starts = [&] {
        std::vector<std::string> s;
        for (const std::string& l : log)
            if (l.ends_with(".start")) s.push_back(l);
        return s;
    };
    using V = std::vector<std::string>;
    log.clear();
    engine::runFrame(scene);
    // The second frame would reveal a component being started twice.
    engine::runFrame(scene);
    EXPECT_EQ(starts(), (V{"c.start"}));

    log.clear();
    holder->setActive(true);
    engine::runFrame(scene);
    engine::runFrame(scene);
    EXPECT_EQ(starts(), (V{"b.start"})) << "activated above it";

    // Started ones are not started again when they become startable again.
    log.clear();
    holder->setActive(false);
    holder->setActive(true);
    pc->setEnabled(false);
    pc->setEnabled(true);
    engine::runFrame(scene);
    EXPECT_EQ(starts(), V{});

    // A start that enables a component made before it and makes a new one:
    // both start in the pass after, in creation order.
    log.clear();
    Node* e = Node::create("e");
    auto* pe = e->addComponent<Probe>("e");
    // Runs inside the start pass. Enabling a and creating d there must not start them in the same
    // pass, so this frame logs e.start alone.
    pe->atStart = [&] {
        pa->setEnabled(true);
        Node::create("d")->addComponent<Probe>("d");
    };
    engine::runFrame(scene);
    EXPECT_EQ(starts(), (V{"e.start"}));
    log.clear();
    engine::runFrame(scene);
    engine::runFrame(scene);
    // a comes first because it was created long before d, although both became startable within
    // the same hook.
    EXPECT_EQ(starts(), (V{"a.start", "d.start"}));
}

TEST_F(SceneTest, EulerZReadsBackInZeroTo360) {
    Node* n = Node::create("n");
    // Whole turns are added or taken away: -30 reads as 330 and 370 as 10. Zero must not come back
    // as nearly 360, since the comparison is a plain difference.
    for (auto [set, read] : {std::pair{-30.f, 330.f}, {370.f, 10.f}, {0.f, 0.f}, {-360.f, 0.f}}) {
        n->setLocalEulerAngles({0, 0, set});
        EXPECT_NEAR(n->localEulerAngles().z, read, 1e-4) << set;
    }
}

// A search by type also matches derived classes: asking for Probe gives a's while it lives, then
// b's LoudProbe. Asking for LoudProbe passes over a's plain Probe.
TEST_F(SceneTest, FindObjectOfTypeGivesFirstLive) {
    Node* a = Node::create("a");
    a->addComponent<Probe>("a");
    Node* b = Node::create("b");
    auto* lb = b->addComponent<LoudProbe>("b");
    EXPECT_EQ(scene.findObjectOfType<LoudProbe>(), lb);
    EXPECT_EQ(scene.findObjectOfType<Probe>(), a->getComponent<Probe>());
    a->destroy();
    scene.flushDestroyed();
    EXPECT_EQ(scene.findObjectOfType<Probe>(), lb);
}

}  // namespace
