/*
 * Pins down the rules of event dispatch: handler order, stopping, duplicates, and changes made
 * while a dispatch is under way. Handlers append a tag to one shared call list, and the tests
 * compare that list with the exact sequence expected. Two dispatchers are covered: a component
 * attached to a scene node, which refuses duplicate handlers, and a plain object, which accepts
 * them. Owners can carry an extra action, through which a handler stops the event, edits the
 * listener lists or dispatches again from inside the walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/events/Event.h"
#include "core/events/EventData.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventDispatcherBase.h"
#include "core/events/MouseEvent.h"
#include "core/utils/FrameworkFlags.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/app/Frame.h"

using namespace Corvane::Core::Events;
using Corvane::Core::Utils::FrameworkFlags;

namespace {

// Shared by all handlers here, so it holds the order across owners. Tests clear it between
// dispatches to look at one walk at a time.
std::vector<std::string> g_calls;

// A handler owner that records its calls and may act on the event.
class Owner : public engine::Object {
public:
    explicit Owner(std::string tag) : tag(std::move(tag)) {}
    void Plain() {
        // The call is recorded before the action runs, so calls caused by a nested dispatch appear
        // after the handler that started it.
        g_calls.push_back(tag + ".plain");
        if (onPlain) onPlain();
    }
    void Other() { g_calls.push_back(tag + ".other"); }
    void Data(Event& e) {
        g_calls.push_back(tag + ".data");
        if (onData) onData(e);
    }
    std::string tag;
    // Optional hooks: when left empty, the handler only records its call.
    std::function<void()> onPlain;
    std::function<void(Event&)> onData;
};

void freeHandler() { g_calls.push_back("free"); }

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Frames run in these tests then take their time from the manual clock and not from real
        // time.
        engine::Time::useManualClock();
        engine::Time::reset();
        dispatcher = engine::Node::create("d")->addComponent<EventDispatcher>();
    }
    // Flags and log sink are global. The sink installed by the duplicate test refers to a local
    // list of that test, so it must be taken out before another test logs.
    void TearDown() override {
        FrameworkFlags::reset();
        engine::Log::setSink({});
    }
    engine::Scene scene;
    EventDispatcher* dispatcher = nullptr;
    // The owners belong to the fixture and so outlive the dispatches of a test; handlers refer to
    // them by address.
    Owner a{"A"}, b{"B"}, c{"C"};
};

using Calls = std::vector<std::string>;

// Data handlers and plain handlers form two lists, and the data list is walked first. A's plain
// handler was added first of all, yet it runs third. Both dispatch calls give the same order.
TEST_F(EventsTest, DataHandlersRunBeforePlainOnesInInsertionOrder) {
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", DataEventHandlerFunction(&b, &Owner::Data));
    dispatcher->addEventListener("go", EventHandlerFunction(&c, &Owner::Plain));
    dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"B.data", "A.data", "A.plain", "C.plain"}));
    g_calls.clear();
    dispatcher->dispatch("go");
    EXPECT_EQ(g_calls, (Calls{"B.data", "A.data", "A.plain", "C.plain"}));
}

// stopPropagation cuts off other owners but not the owner that stopped: C.data, A.plain and
// C.plain are dropped, while B.plain still runs. stopImmediatePropagation drops everything that
// follows, the stopping owner's handlers included.
TEST_F(EventsTest, StopRuleAcrossThreeOwners) {
    struct Case {
        const char* what;
        std::function<void(Event&)> bAction;
        Calls expected;
    };
    const Case cases[] = {
        {"no stop", [](Event&) {}, {"A.data", "B.data", "C.data", "A.plain", "B.plain", "C.plain"}},
        // B's own plain handler still runs after B stopped the event.
        {"stop", [](Event& e) { e.stopPropagation(); }, {"A.data", "B.data", "B.plain"}},
        {"stop immediate", [](Event& e) { e.stopImmediatePropagation(); }, {"A.data", "B.data"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        g_calls.clear();
        // The dispatcher is reused for each case, so the previous registrations have to go first;
        // adding them again would be refused as duplicates.
        dispatcher->clearEvents();
        b.onData = cs.bAction;
        for (Owner* o : {&a, &b, &c})
            dispatcher->addEventListener("go", DataEventHandlerFunction(o, &Owner::Data));
        for (Owner* o : {&a, &b, &c})
            dispatcher->addEventListener("go", EventHandlerFunction(o, &Owner::Plain));
        dispatcher->dispatchEvent("go");
        EXPECT_EQ(g_calls, cs.expected);
    }
}

// The stop carries over from the data list to the plain list, so even A's own plain handler stays
// silent, unlike after stopPropagation.
TEST_F(EventsTest, StopImmediateInFirstDataHandlerSilencesEverything) {
    a.onData = [](Event& e) { e.stopImmediatePropagation(); };
    dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", DataEventHandlerFunction(&b, &Owner::Data));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.data"}));
}

TEST_F(EventsTest, EventCarriesKeyNameDataAndDispatcher) {
    // A placeholder that the handler overwrites with a copy, so the event's fields can be examined
    // after the dispatch has returned.
    Event seen(0, "", {}, nullptr);
    a.onData = [&](Event& e) { seen = e; };
    dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    // Passed by address and read again through the copied event, so it has to live until the
    // checks are done.
    EventData payload(3, "three");
    dispatcher->dispatchEvent("go", &payload);
    EXPECT_EQ(seen.id(), Event::keyOf("go"));
    EXPECT_EQ(seen.name(), "go");
    EXPECT_EQ(seen.target(), static_cast<IDispatcher*>(dispatcher));
    EXPECT_EQ(seen.dispatcher(), seen.target());
    // The target is the dispatcher that sent the event, while the current target is the owner of
    // the handler being called.
    EXPECT_EQ(seen.currentTarget(), &a);
    ASSERT_NE(seen.dataAs<EventData>(), nullptr);
    EXPECT_EQ(seen.dataAs<EventData>()->int_data, 3);
    EXPECT_EQ(seen.dataAs<EventData>()->str_data, "three");

    // By integer id the event has no name; the name's hash is the same key.
    dispatcher->dispatch(Event::keyOf("go"), engine::Value(7));
    EXPECT_EQ(seen.name(), "");
    EXPECT_EQ(seen.id(), Event::keyOf("go"));
    EXPECT_EQ(seen.data().number(), 7);
    // The payload is now a number, and asking for it as an EventData gives null instead of a wrong
    // cast.
    EXPECT_EQ(seen.dataAs<EventData>(), nullptr);
}

// Listeners are stored under the integer key, and a name is turned into its key first. A handler
// added by id is therefore reached, and removed, by the matching name.
TEST_F(EventsTest, NameAndIdWithTheSameKeyAreOneEvent) {
    const std::int32_t key = Event::keyOf(MouseEvent::MOUSE_DOWN);
    dispatcher->addEventListener(key, EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->dispatchEvent(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(g_calls, (Calls{"A.plain"}));
    // Removing under the name removes the id's registration.
    dispatcher->removeEventListener(MouseEvent::MOUSE_DOWN, EventHandlerFunction(&a, &Owner::Plain));
    EXPECT_FALSE(dispatcher->hasListenerEvent(key));
    EXPECT_NE(Event::keyOf("mousedown"), Event::keyOf("mouseup"));
}

// The first add is silent and the second writes one line, which tells the list (Listen or
// DataListen) and the name or number used.
TEST_F(EventsTest, DuplicateAddIsRefusedWithDebugLine) {
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
    FrameworkFlags::IsDebug = true;
    struct Case {
        std::function<void()> add;
        const char* line;
    };
    const Case cases[] = {
        {[&] { dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain)); },
         "has ===========Listen=go"},
        {[&] { dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data)); },
         "has ===========DataListen=go"},
        {[&] { dispatcher->addEventListener(7, EventHandlerFunction(&a, &Owner::Plain)); },
         "has ===========Listen=7"},
    };
    for (const auto& cs : cases) {
        lines.clear();
        cs.add();
        cs.add();
        EXPECT_EQ(lines, (std::vector<std::string>{cs.line}));
    }
    g_calls.clear();
    dispatcher->dispatchEvent("go");
    dispatcher->dispatchEvent(7);
    // The first two calls come from "go", one from each list, and the last from event 7. Each
    // handler runs once despite being added twice.
    EXPECT_EQ(g_calls, (Calls{"A.data", "A.plain", "A.plain"}));

    // Without the debug flag nothing is written.
    FrameworkFlags::IsDebug = false;
    lines.clear();
    // This handler is still registered, so the add is refused as before, just without a line.
    cases[0].add();
    EXPECT_TRUE(lines.empty());
}

// The base dispatcher does not look for an equal handler when adding, so the same one runs once
// per copy. Code that moves between the two dispatchers has to allow for this difference.
TEST_F(EventsTest, PlainObjectDispatcherAppendsDuplicates) {
    EventDispatcherBase base;
    base.addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    base.addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    base.dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain", "A.plain"}));
    // One removal takes out one copy.
    base.removeEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    g_calls.clear();
    base.dispatch("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain"}));
}

// Equality decides both duplicate checks and removal. It compares owner and function, so A's Plain
// differs from B's Plain and from A's Other. A free function has no owner and reports null.
TEST_F(EventsTest, HandlerEqualityIsOwnerPlusFunction) {
    EXPECT_EQ(EventHandlerFunction(&a, &Owner::Plain), EventHandlerFunction(&a, &Owner::Plain));
    EXPECT_FALSE(EventHandlerFunction(&a, &Owner::Plain) == EventHandlerFunction(&b, &Owner::Plain));
    EXPECT_FALSE(EventHandlerFunction(&a, &Owner::Plain) == EventHandlerFunction(&a, &Owner::Other));
    EXPECT_EQ(EventHandlerFunction(&freeHandler), EventHandlerFunction(&freeHandler));
    EXPECT_EQ(EventHandlerFunction(&freeHandler).owner(), nullptr);
    int tag = 0;
    // Lambdas cannot be compared with each other, so the address of tag stands in as the
    // function's identity. Two different lambdas with the same owner and tag count as equal.
    EXPECT_EQ(EventHandlerFunction(&a, &tag, [] {}), EventHandlerFunction(&a, &tag, [] {}));
    EXPECT_FALSE(EventHandlerFunction(&a, &tag, [] {}) == EventHandlerFunction(&b, &tag, [] {}));

    // Removing with an equal (separately made) handler works.
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", EventHandlerFunction(&freeHandler));
    dispatcher->removeEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"free"}));
}

TEST_F(EventsTest, HandlerOfDestroyedOwnerIsSkipped) {
    auto* owner = engine::Node::create("o")->addComponent<EventDispatcher>();
    // The count is kept outside the component so that it can still be read once the component is
    // destroyed.
    int calls = 0;
    struct Counter : EventDispatcher {
        int* n = nullptr;
        void Hit() { ++*n; }
    };
    auto* counter = owner->node()->addComponent<Counter>();
    counter->n = &calls;
    dispatcher->addEventListener("go", EventHandlerFunction(counter, &Counter::Hit));
    dispatcher->dispatchEvent("go");
    owner->node()->destroy();
    // Destruction is deferred, and running a frame carries it out. The registration is never
    // removed by hand; the dispatcher itself has to notice that the owner is gone.
    engine::runFrame(scene);
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(calls, 1);
}

// A walk goes over the handlers as they stood when it began, so B still runs once after A has
// removed it. In the second dispatch A removes B again, which has no effect.
TEST_F(EventsTest, RemovalDuringDispatchTakesEffectNextTime) {
    a.onPlain = [&] { dispatcher->removeEventListener("go", EventHandlerFunction(&b, &Owner::Plain)); };
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", EventHandlerFunction(&b, &Owner::Plain));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain", "B.plain"}));
    g_calls.clear();
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain"}));

    // Clearing during a walk does not cut it short either.
    g_calls.clear();
    a.onPlain = [&] { dispatcher->clearEvents(); };
    // Only A is still registered after the first part, so B is added back to give the walk
    // something to reach after the clearing.
    dispatcher->addEventListener("go", EventHandlerFunction(&b, &Owner::Plain));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain", "B.plain"}));
    g_calls.clear();
    dispatcher->dispatchEvent("go");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventsTest, AddsDuringDispatch) {
    // A plain handler added by a data handler runs in the same dispatch; a
    // data handler added to the list being walked waits for the next one.
    a.onData = [&](Event&) {
        dispatcher->addEventListener("go", EventHandlerFunction(&b, &Owner::Plain));
        dispatcher->addEventListener("go", DataEventHandlerFunction(&c, &Owner::Data));
    };
    dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.data", "B.plain"}));
    g_calls.clear();
    dispatcher->dispatchEvent("go");
    // The data handler tries both adds again in this dispatch. They are refused as duplicates,
    // which is why C and B appear only once.
    EXPECT_EQ(g_calls, (Calls{"A.data", "C.data", "B.plain"}));
}

// The nested dispatches finish before the outer walk moves on. The outer A starts a full "go" (A,
// B) and then "other" (C), and only after that does the outer walk reach its own B.
TEST_F(EventsTest, ReentrantDispatchRunsToCompletionInside) {
    int depth = 0;
    a.onPlain = [&] {
        // Only the first call dispatches again; without this guard A would call itself without
        // end.
        if (depth++ == 0) {
            dispatcher->dispatchEvent("go");
            dispatcher->dispatchEvent("other");
        }
    };
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", EventHandlerFunction(&b, &Owner::Plain));
    dispatcher->addEventListener("other", EventHandlerFunction(&c, &Owner::Plain));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain", "A.plain", "B.plain", "C.plain", "B.plain"}));
}

// An event with nothing but data handlers reports false, so a false result does not mean that a
// dispatch reaches nobody.
TEST_F(EventsTest, HasListenerEventLooksAtPlainHandlersOnly) {
    dispatcher->addEventListener("data", DataEventHandlerFunction(&a, &Owner::Data));
    EXPECT_FALSE(dispatcher->hasListenerEvent("data"));
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    EXPECT_TRUE(dispatcher->hasListenerEvent("go"));
    EventHandlerFunction h(&a, &Owner::Plain), other(&b, &Owner::Plain);
    EXPECT_TRUE(dispatcher->hasListenerEvent("go", &h));
    EXPECT_FALSE(dispatcher->hasListenerEvent("go", &other));
    dispatcher->removeEventListener("go", h);
    EXPECT_FALSE(dispatcher->hasListenerEvent("go"));
    // Removing the last handler also drops the entry for its key, so no empty lists pile up.
    EXPECT_EQ(dispatcher->listners().count(Event::keyOf("go")), 0u);
    // Removing what is not there does nothing.
    dispatcher->removeEventListener("go", h);
    dispatcher->removeEventListener(99, DataEventHandlerFunction(&a, &Owner::Data));
    // Only the "data" entry from the start is left; the failed removal for 99 has not created one.
    EXPECT_EQ(dispatcher->dataListners().size(), 1u);
}

// Clearing also forgets what counted as a duplicate, so the same handler is accepted again. The
// data handler is not added back and stays silent.
TEST_F(EventsTest, ClearEventsThenAddAgain) {
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    dispatcher->clearEvents();
    dispatcher->dispatchEvent("go");
    EXPECT_TRUE(g_calls.empty());
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.plain"}));
}

// The handlers go at once, but the node lives until the next frame. That is why a dispatch right
// after Dispose still works and simply finds no listeners. The reference does not keep the node
// alive and turns false when it is destroyed.
TEST_F(EventsTest, DisposeClearsAndDestroysNode) {
    engine::Ref<engine::Node> node(dispatcher->node());
    dispatcher->addEventListener("go", EventHandlerFunction(&a, &Owner::Plain));
    dispatcher->Dispose();
    dispatcher->dispatchEvent("go");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(node);
    engine::runFrame(scene);
    EXPECT_FALSE(node);
}

// A's data handler deletes the dispatcher in the middle of its own walk. The dispatch must touch
// no member after that, so B's plain handler, next in order, is not called.
TEST_F(EventsTest, PlainDispatcherDestroyedByItsHandlerStopsTheWalk) {
    auto base = std::make_unique<EventDispatcherBase>();
    a.onData = [&](Event&) { base.reset(); };
    base->addEventListener("go", DataEventHandlerFunction(&a, &Owner::Data));
    base->addEventListener("go", EventHandlerFunction(&b, &Owner::Plain));
    base->dispatchEvent("go");
    EXPECT_EQ(g_calls, (Calls{"A.data"}));
}

}  // namespace
