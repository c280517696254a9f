/*
 * Drives uTween frame by frame on real display objects. A launch such as MoveTo() registers the
 * tween at once, but movement, callbacks and the settling of conflicts come with the following
 * frames, so tests launch, step with frame() or runUntilIdle(), and then read. Results are read
 * from the object's position, from the registry through Count() and tweens(), and from the log
 * that Mover keeps of its callbacks. The registry is shared by all tests and is emptied before and
 * after each one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/DisplayFixture.h"
#include "core/display/DisplayObject.h"
#include "engine/base/CallTable.h"
#include "tween/uTween.h"

using Corvane::Core::Display::DisplayObject;
using Corvane::Core::Utils::Geom::Point;
using duolink::uTween;
using engine::CallTable;
using engine::Value;

namespace {

// A display object that records every callback it receives, with the
// registry size and its own position at that moment.
class Mover : public DisplayObject {
public:
    // The state at the moment of the call, kept because later frames change it. registryCount
    // covers the tweens of all targets, ownCount those of this object.
    struct Call {
        std::string name;
        Value param;
        int registryCount;
        int ownCount;
        float x, y;
        double time;
    };

    // Maps the callback names used in the tweens' arguments to methods and links to the base
    // class's table. A method missing here could not be reached by the names the tests pass as
    // text.
    static const CallTable& calls() {
        static const CallTable t{&engine::Callable::calls(),
                                 {{"OnStart", CallTable::method(&Mover::OnStart)},
                                  {"OnUpdate", CallTable::method(&Mover::OnUpdate)},
                                  {"OnComplete", CallTable::method(&Mover::OnComplete)}}};
        return t;
    }
    const CallTable& callTable() const override { return calls(); }

    void OnStart(const Value& v) { record("start", v); }
    void OnUpdate(const Value& v) { record("update", v); }
    void OnComplete(const Value& v) { record("complete", v); }

    std::vector<Call> log;
    std::vector<std::string> names(bool withUpdates = false) const {
        // Updates are left out by default, since their number depends on how many frames a tween
        // takes.
        std::vector<std::string> out;
        for (auto& c : log)
            if (withUpdates || c.name != "update") out.push_back(c.name);
        return out;
    }

private:
    void record(const std::string& name, const Value& v) {
        log.push_back({name, v, uTween::Count(), uTween::Count(this), x(), y(), engine::Time::time()});
    }
};

class UTweenTest : public DisplayFixture {
protected:
    // The base fixture goes first, as make() belongs to it. Many tests rely on the start position
    // (10, 20): an x of 10 later means the object has not moved or is back at its start.
    void SetUp() override {
        DisplayFixture::SetUp();
        uTween::reset();
        mover = make<Mover>("Mover");
        mover->SetFlashPostion(10, 20);
    }
    // Tweens are dropped before the base fixture is torn down, the reverse of the order in
    // SetUp().
    void TearDown() override {
        uTween::reset();
        DisplayFixture::TearDown();
    }
    // Frames until the target has no tween left (or the cap).
    int runUntilIdle(Mover* m, int cap = 2000) {
        int n = 0;
        // A looping tween stays counted for ever, so the cap is what ends the loop then. Reaching
        // it is not reported as a failure here.
        while (uTween::Count(m) > 0 && n < cap) {
            frame();
            ++n;
        }
        return n;
    }
    // Returns a single component, so tests use it while the target has one tween and otherwise
    // identify tweens by their id in the registry.
    uTween* tweenOf(DisplayObject* d) { return d->node()->getComponent<uTween>(); }

    Mover* mover = nullptr;
};

// Hash() takes keys and values in turn, so three arguments leave a key without a value and give
// nullptr with a log line. ModifyArgs() returns a table with lower-case keys.
TEST_F(UTweenTest, HashBuildsTablesAndRefusesOddCounts) {
    EXPECT_EQ(uTween::Hash("x", 1, "y"), nullptr);
    EXPECT_TRUE(logged("Tween Error: Hash requires an even number of arguments!"));

    auto shared = std::make_shared<Point>(3, 4);
    auto t = uTween::Hash("Time", 0.1, "easeType", "linear", "position", shared, "flag", true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size(), 4u);
    // A shared point keeps its identity inside the table.
    auto held = t->find("position")->anyAs<std::shared_ptr<Point>>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->get(), shared.get());

    auto norm = uTween::ModifyArgs(t);
    // Numbers become single precision in the caller's table too.
    EXPECT_EQ(t->get("Time").number(), double(0.1f));
    // 0.1 has no exact binary form, so its float and double values differ; the inequality proves
    // that the conversion took place.
    EXPECT_NE(t->get("Time").number(), 0.1);
    EXPECT_EQ(norm->get("time").number(), double(0.1f));
    EXPECT_EQ(norm->get("easetype").text(), "linear");
    // Lookup is case-sensitive here, so the original spellings are no longer found.
    EXPECT_FALSE(norm->has("Time"));
    EXPECT_FALSE(norm->has("easeType"));
    EXPECT_TRUE(norm->get("flag").boolean());
    // Still the same Point, not a copy: normalizing keeps shared values shared.
    EXPECT_EQ(norm->find("position")->anyAs<std::shared_ptr<Point>>()->get(), shared.get());
}

TEST_F(UTweenTest, GeneratedIdsAreHyphenatedHex) {
    std::string a = uTween::GenerateID(), b = uTween::GenerateID();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    for (size_t i = 0; i < a.size(); ++i) {
        // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12 hex digits, 32 in
        // all.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], '-') << a;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i]))) << a;
    }
}

TEST_F(UTweenTest, LaunchFillsIdAndTargetAndRegistersNewestFirst) {
    uTween::MoveTo(mover, uTween::Hash("x", 100, "name", "first"));
    auto other = make<Mover>("Other");
    uTween::MoveBy(other, Point(5, 5), 1);
    ASSERT_EQ(uTween::Count(), 2);
    const auto& reg = uTween::tweens();
    // The later launch is at index 0. Other tests depend on this when they take tweens()[0] for
    // the newest tween.
    EXPECT_EQ(reg[0]->get("target").object(), other);
    EXPECT_EQ(reg[1]->get("target").object(), mover);
    EXPECT_EQ(reg[1]->get("name").text(), "first");
    EXPECT_EQ(reg[1]->get("type").text(), "move");
    EXPECT_EQ(reg[1]->get("method").text(), "to");
    EXPECT_EQ(reg[0]->get("method").text(), "by");
    EXPECT_EQ(reg[0]->get("id").text().size(), 36u);
    // The component and its registry entry carry the same id, which ties one to the other.
    EXPECT_EQ(tweenOf(other)->id, reg[0]->get("id").text());
}

TEST_F(UTweenTest, ToMoveLandsExactlyByMoveStopsShort) {
    auto other = make<Mover>("Other");
    other->SetFlashPostion(10, 20);
    uTween::MoveTo(mover, uTween::Hash("position", Point(110, 220), "oncomplete", "OnComplete",
                                       "oncompleteparams", "done"));
    // The first move ends before the second is launched, so the registry can be empty when its
    // completion is recorded.
    runUntilIdle(mover);
    uTween::MoveBy(other, uTween::Hash("amount", Point(100, 200)));
    runUntilIdle(other);
    EXPECT_EQ(mover->x(), 110.f);
    EXPECT_EQ(mover->y(), 220.f);
    // The default curve, easeOutExpo, ends at 1 - 1/1024 of the way. A by-move keeps that value, x
    // = 10 + 100 * 0.99902344 = 109.90234, while a to-move is set exactly on its end.
    EXPECT_FLOAT_EQ(other->x(), 10 + 100 * (1 - 1.f / 1024));
    EXPECT_FLOAT_EQ(other->y(), 20 + 200 * (1 - 1.f / 1024));
    ASSERT_EQ(mover->names(), std::vector<std::string>{"complete"});
    EXPECT_EQ(mover->log[0].param.text(), "done");
    // The tween has left the registry before its completion call.
    EXPECT_EQ(mover->log[0].registryCount, 0);
    EXPECT_EQ(mover->log[0].ownCount, 0);
    EXPECT_EQ(uTween::Count(), 0);
}

// A key for one axis leaves the other at its current value. For MoveAdd the number is an offset: x
// goes from 10 by -10 to 0.
TEST_F(UTweenTest, XAndYKeysMoveOneAxisOrOffset) {
    uTween::MoveTo(mover, uTween::Hash("y", 80, "time", 0.1, "easetype", "linear"));
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 10.f);
    EXPECT_EQ(mover->y(), 80.f);
    uTween::MoveAdd(mover, uTween::Hash("x", -10, "time", 0.1, "easetype", "linear"));
    runUntilIdle(mover);
    EXPECT_FLOAT_EQ(mover->x(), 0.f);
    EXPECT_EQ(mover->y(), 80.f);
}

TEST_F(UTweenTest, MoveFromPlacesAtStartAndReturns) {
    uTween::MoveFrom(mover, uTween::Hash("x", -50, "time", 0.5, "easetype", "linear"));
    // Checked before any frame: MoveFrom jumps to the given place at launch and uses the position
    // it left as the end. The y that was not given stays 20.
    EXPECT_EQ(mover->x(), -50.f);
    EXPECT_EQ(mover->y(), 20.f);
    frame();
    // The first frame only starts the tween, so the object is still at the starting place.
    EXPECT_EQ(mover->x(), -50.f);
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 10.f);
    EXPECT_EQ(mover->y(), 20.f);

    uTween::MoveFrom(mover, Point(0, 0), 0.2f);
    EXPECT_EQ(mover->x(), 0.f);
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 10.f);
    EXPECT_EQ(mover->y(), 20.f);
}

// An ease can be given as text in any case, as an enum value or as its number: 21 selects linear.
// Text that names no curve and a number out of range, 99, log a warning and fall back to
// easeOutExpo.
TEST_F(UTweenTest, EaseAndLoopNamesIgnoreCaseAndUnknownNamesWarn) {
    struct Case {
        Value ease;
        uTween::EaseType expected;
        bool warns;
    };
    const Case cases[] = {
        {"easeOutBack", uTween::EaseType::easeOutBack, false},
        {"EASEOUTBACK", uTween::EaseType::easeOutBack, false},
        {"easeinoutelastic", uTween::EaseType::easeInOutElastic, false},
        {Value(std::any(uTween::EaseType::spring)), uTween::EaseType::spring, false},
        {21, uTween::EaseType::linear, false},
        {"none", uTween::EaseType::easeOutExpo, true},
        {"punch", uTween::EaseType::easeOutExpo, true},
        {99, uTween::EaseType::easeOutExpo, true},
    };
    const std::string warning = "uTween: Unsupported easeType supplied! Default will be used.";
    for (const auto& c : cases) {
        // Without this a warning from an earlier case would still be found and hide a missing one.
        logLines.clear();
        // A new object for each case keeps the moves from conflicting, as a second MoveTo on the
        // same target would.
        auto m = make<Mover>("Eased");
        uTween::MoveTo(m, uTween::Hash("x", 5, "easeType", c.ease));
        auto t = tweenOf(m);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->easeType, c.expected) << c.ease.text();
        EXPECT_EQ(t->ease, uTween::easingFor(c.expected));
        EXPECT_EQ(logged(warning), c.warns) << c.ease.text();
    }

    logLines.clear();
    uTween::MoveTo(mover, uTween::Hash("x", 5, "LoopType", "PINGPONG", "space", "World"));
    EXPECT_EQ(tweenOf(mover)->loopType, uTween::LoopType::pingPong);
    EXPECT_EQ(tweenOf(mover)->space, uTween::Space::world);
    uTween::Stop(mover);
    auto m = make<Mover>("Looped");
    uTween::MoveTo(m, uTween::Hash("x", 5, "looptype", "forever", "space", "sideways"));
    // Unknown loop and space names do not stop the launch; they fall back to none and own, each
    // with its warning.
    EXPECT_EQ(tweenOf(m)->loopType, uTween::LoopType::none);
    EXPECT_EQ(tweenOf(m)->space, uTween::Space::own);
    EXPECT_TRUE(logged("uTween: Unsupported loopType supplied! Default will be used."));
    EXPECT_TRUE(logged("uTween: Unsupported space supplied! Default will be used."));
}

// Two moves of the same type and method on one target conflict. With equal arguments the newcomer
// gives way, so repeating a call does not restart a running move.
TEST_F(UTweenTest, IdenticalSecondMoveDisposesItself) {
    uTween::MoveTo(mover, uTween::Hash("x", 200, "y", 40, "time", 1));
    frames(3);
    std::string firstId = tweenOf(mover)->id;
    uTween::MoveTo(mover, uTween::Hash("x", 200, "y", 40, "time", 1));
    // Both are still there right after the launch; the conflict is settled in the next frame.
    EXPECT_EQ(uTween::Count(mover), 2);
    frame();
    ASSERT_EQ(uTween::Count(mover), 1);
    ASSERT_EQ(uTween::Count(), 1);
    EXPECT_EQ(uTween::tweens()[0]->get("id").text(), firstId);
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 200.f);
}

// Here the arguments differ, so the older move goes and the newer one takes over. Any difference
// in the tables counts, even an added delay of 0 that would change nothing about the move.
TEST_F(UTweenTest, DifferingSecondMoveDisposesTheFirst) {
    struct Case {
        const char* what;
        uTween::TablePtr first, second;
    };
    // Points count as equal by identity, not by coordinates. Passing the same shared point twice
    // does not help either, because each launch copies it.
    auto shared = std::make_shared<Point>(200, 40);
    const Case cases[] = {
        {"other value", uTween::Hash("x", 200, "time", 1), uTween::Hash("x", 201, "time", 1)},
        {"extra key", uTween::Hash("x", 200), uTween::Hash("x", 200, "delay", 0)},
        {"same key count, other key", uTween::Hash("x", 200), uTween::Hash("y", 200)},
        {"separately made points", uTween::Hash("position", Point(200, 40)),
         uTween::Hash("position", Point(200, 40))},
        {"points are copied at launch", uTween::Hash("position", shared), uTween::Hash("position", shared)},
    };
    for (const auto& c : cases) {
        auto m = make<Mover>("Conflict");
        uTween::MoveTo(m, c.first);
        frames(2);
        uTween::MoveTo(m, c.second);
        // Index 0 holds the newest launch, here the second move.
        std::string secondId = uTween::tweens()[0]->get("id").text();
        frame();
        ASSERT_EQ(uTween::Count(m), 1) << c.what;
        EXPECT_EQ(tweenOf(m)->id, secondId) << c.what;
        // Empties the object's tweens so that the next case starts clean.
        uTween::Stop(m);
    }
}

// The conflict rule needs the same method as well as the same type, so a to-move and a by-move run
// side by side.
TEST_F(UTweenTest, DifferentMethodsBothRun) {
    uTween::MoveTo(mover, uTween::Hash("x", 200));
    frame();
    uTween::MoveBy(mover, uTween::Hash("y", 10));
    frame();
    EXPECT_EQ(uTween::Count(mover), 2);
    // The filter is compared with the start of type plus method, ignoring case: "move" matches
    // both, "moveto" just one.
    EXPECT_EQ(uTween::Count(mover, "moveto"), 1);
    EXPECT_EQ(uTween::Count(mover, "MoveBy"), 1);
    EXPECT_EQ(uTween::Count(mover, "move"), 2);
}

// Even with no duration a tween takes two frames: the first puts it at its start, the second at
// its end with the completion call. Code that needs the end position at once cannot get it this
// way.
TEST_F(UTweenTest, ZeroTimePlacesAtStartThenAtEnd) {
    uTween::MoveTo(mover, uTween::Hash("x", 300, "time", 0, "oncomplete", "OnComplete"));
    frame();
    EXPECT_EQ(mover->x(), 10.f);
    EXPECT_TRUE(mover->log.empty());
    frame();
    EXPECT_EQ(mover->x(), 300.f);
    EXPECT_EQ(mover->names(), std::vector<std::string>{"complete"});
}

TEST_F(UTweenTest, SpeedSetsTheDuration) {
    mover->SetFlashPostion(0, 0);
    // Speed wins over the time given beside it: the distance is the root of 150 * 150 + 200 * 200,
    // which is 250, and 250 / 100 gives 2.5 seconds instead of 0.1.
    uTween::MoveTo(mover, uTween::Hash("position", Point(150, 200), "speed", 100, "time", 0.1, "easetype",
                                       "linear", "oncomplete", "OnComplete"));
    frame();
    // Read after a frame, once the tween has started and worked out its duration.
    EXPECT_FLOAT_EQ(tweenOf(mover)->time, 2.5f);
    runUntilIdle(mover);
    ASSERT_EQ(mover->log.size(), 1u);
    EXPECT_NEAR(mover->log[0].time, 2.5, 2.5 / 60);
    EXPECT_EQ(mover->x(), 150.f);
}

TEST_F(UTweenTest, DelayWaitsGameTime) {
    uTween::MoveTo(mover, uTween::Hash("x", 100, "delay", 0.5, "time", 0.5, "onstart", "OnStart"));
    // Stops short of the 0.5 second delay, so the object must stand still and no callback may have
    // come.
    while (engine::Time::time() < 0.47) {
        frame();
        EXPECT_EQ(mover->x(), 10.f);
    }
    EXPECT_TRUE(mover->log.empty());
    // Three frames of 1/60 second carry the clock past 0.5, where the start callback is due.
    frames(3);
    ASSERT_EQ(mover->names(), std::vector<std::string>{"start"});
    EXPECT_NEAR(mover->log[0].time, 0.5, 1.5 / 60);
    // The start call alone does not prove movement; a little more time must pass for x to leave
    // 10.
    frames(2);
    EXPECT_GT(mover->x(), 10.f);
}

TEST_F(UTweenTest, PingPongSwingsForEverWithDelaysAndCallbacks) {
    uTween::MoveTo(mover,
                   uTween::Hash("x", 110, "time", 0.5, "delay", 0.25, "looptype", "pingPong", "onstart",
                                "OnStart", "oncomplete", "OnComplete", "easetype", "linear"));
    while (engine::Time::time() < 3.2) frame();
    auto names = mover->names();
    // Also guards the slice of five names taken next.
    ASSERT_GE(names.size(), 8u);
    // Each restart (sent before the completion of the pass that ended) ...
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 5)),
              (std::vector<std::string>{"start", "complete", "start", "complete", "start"}));
    std::vector<Mover::Call> completes;
    for (auto& c : mover->log)
        if (c.name == "complete") completes.push_back(c);
    ASSERT_GE(completes.size(), 3u);
    // ... alternates ends, exactly on them, a delay plus a pass apart.
    EXPECT_EQ(completes[0].x, 110.f);
    EXPECT_EQ(completes[1].x, 10.f);
    EXPECT_EQ(completes[2].x, 110.f);
    EXPECT_NEAR(completes[1].time - completes[0].time, 0.75, 3.0 / 60);
    EXPECT_NEAR(completes[2].time - completes[1].time, 0.75, 3.0 / 60);
    // A looping tween is still registered after its passes, and also during the completion call,
    // where a move without a loop has already left with a count of 0.
    EXPECT_EQ(uTween::Count(mover), 1);
    EXPECT_EQ(completes[0].registryCount, 1);
}

TEST_F(UTweenTest, LoopJumpsBackToTheStart) {
    // The loop type is passed as an enum value here; the ping-pong test uses text for the same
    // key.
    uTween::MoveTo(mover, uTween::Hash("x", 70, "time", 0.25, "looptype", uTween::LoopType::loop,
                                       "oncomplete", "OnComplete"));
    while (mover->names().empty()) frame();
    // The completion comes after the jump back.
    EXPECT_EQ(mover->log[0].x, 10.f);
    frame();
    // The new pass runs from the start again, so x is near 10 and not near 70.
    EXPECT_LT(mover->x(), 20.f);
}

// Start and completion name a receiver of their own. The update names none and therefore goes to
// the moving object, which must get nothing else.
TEST_F(UTweenTest, CallbacksGoToTheNamedReceiverWithParams) {
    auto receiver = make<Mover>("Receiver");
    uTween::MoveTo(mover,
                   uTween::Hash("x", 20, "time", 0.05, "onstart", "OnStart", "onstarttarget", receiver,
                                "onupdate", "OnUpdate", "onupdateparams", 7, "oncomplete", "OnComplete",
                                "oncompletetarget", receiver, "oncompleteparams", receiver));
    runUntilIdle(mover);
    EXPECT_EQ(receiver->names(), (std::vector<std::string>{"start", "complete"}));
    // An object passed as parameter arrives as that same object, not as text.
    EXPECT_EQ(receiver->log[1].param.object(), receiver);
    ASSERT_FALSE(mover->log.empty());
    for (auto& c : mover->log) {
        EXPECT_EQ(c.name, "update");
        EXPECT_EQ(c.param.number(), 7);
    }

    // "ischild" silences every callback; a receiver without the method is fine.
    auto quiet = make<Mover>("Quiet");
    // The value is false on purpose: the presence of the key silences the callbacks, whatever it
    // holds.
    uTween::MoveTo(quiet, uTween::Hash("x", 20, "time", 0.05, "onstart", "OnStart", "oncomplete", "Missing",
                                       "ischild", false));
    runUntilIdle(quiet);
    EXPECT_TRUE(quiet->log.empty());
    // The silenced tween still moves its object to the end.
    EXPECT_EQ(quiet->x(), 20.f);
}

// A callback must be named by text. The number 5 is found out when the start call is due, in the
// first frame; the tween is then removed before it has moved anything.
TEST_F(UTweenTest, NonTextCallbackEndsTheTween) {
    uTween::MoveTo(mover, uTween::Hash("x", 200, "onstart", 5));
    frame();
    EXPECT_TRUE(logged("uTween Error: Callback method references must be passed as a String!"));
    EXPECT_EQ(uTween::Count(), 0);
    EXPECT_EQ(uTween::Count(mover), 0);
    frames(5);
    EXPECT_EQ(mover->x(), 10.f);
}

TEST_F(UTweenTest, PauseStopsStepsAndTheDelayClock) {
    uTween::MoveTo(mover, uTween::Hash("x", 100, "delay", 0.5, "time", 0.5, "onstart", "OnStart"));
    frames(15);  // 0.25 s of the delay
    uTween::Pause();
    EXPECT_TRUE(tweenOf(mover)->isPaused);
    // 120 frames are two seconds, longer than the delay and the move together, so a delay clock
    // that kept running would have produced the start call.
    frames(120);
    EXPECT_TRUE(mover->log.empty());
    uTween::Resume(mover);
    EXPECT_FALSE(tweenOf(mover)->isPaused);
    EXPECT_TRUE(tweenOf(mover)->wasPaused);
    double resumedAt = engine::Time::time();
    while (mover->log.empty()) frame();
    // 0.25 of the 0.5 seconds had passed before the pause, so 0.25 remain after it; the paused
    // time does not count.
    EXPECT_NEAR(mover->log[0].time - resumedAt, 0.25, 1.5 / 60);

    frames(5);
    float x = mover->x();
    // Pausing and resuming take the same kind of filter as counting: the full "moveto" pauses, and
    // its beginning "move" is enough to resume.
    uTween::Pause("moveto");
    frames(10);
    EXPECT_EQ(mover->x(), x);
    uTween::Resume("move");
    frames(2);
    EXPECT_GT(mover->x(), x);
    // The pauses delay the move but do not lose any of it, so it still lands on 100.
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 100.f);
}

TEST_F(UTweenTest, TypeFilterSelectsWhatToStopAndCount) {
    auto other = make<Mover>("Other");
    uTween::MoveTo(mover, uTween::Hash("x", 100, "name", "slide"));
    uTween::MoveBy(mover, uTween::Hash("y", 100, "name", "drop"));
    uTween::MoveTo(other, uTween::Hash("x", 100, "name", "slide"));
    EXPECT_EQ(uTween::Count("move"), 3);
    EXPECT_EQ(uTween::Count("MoveTo"), 2);
    EXPECT_EQ(uTween::Count("moveby"), 1);
    EXPECT_EQ(uTween::Count("movetox"), 0);  // longer than "moveto": matches nothing
    EXPECT_EQ(uTween::Count("scale"), 0);

    // Limited to one object: the by-move named "drop" and the other object's move stay.
    uTween::Stop(mover, "MOVETO");
    EXPECT_EQ(uTween::Count(mover), 1);
    EXPECT_EQ(uTween::Count(mover, "moveby"), 1);
    // Works across all objects. The first "slide" is already gone, so it takes the one on the
    // other object and leaves "drop".
    uTween::StopByName("slide");
    EXPECT_EQ(uTween::Count(other), 0);
    EXPECT_EQ(uTween::Count(), 1);
    uTween::StopByName(mover, "Drop");  // names match exactly
    EXPECT_EQ(uTween::Count(), 1);
    uTween::Stop("move");
    EXPECT_EQ(uTween::Count(), 0);

    auto idle = make<Mover>("Idle");
    // Stopping an object that never had a tween is allowed and does nothing.
    uTween::Stop(idle);
    EXPECT_EQ(uTween::Count(idle), 0);
}

// Count() and Count(target) are both checked, so neither the registry nor the object may keep a
// tween. No frame ran before the stop, hence x is still 10.
TEST_F(UTweenTest, StopAllEmptiesTheRegistry) {
    auto other = make<Mover>("Other");
    uTween::MoveTo(mover, uTween::Hash("x", 100));
    uTween::MoveTo(other, uTween::Hash("x", 100));
    uTween::Stop();
    EXPECT_EQ(uTween::Count(), 0);
    EXPECT_EQ(uTween::Count(mover), 0);
    frames(10);
    EXPECT_EQ(mover->x(), 10.f);
}

TEST_F(UTweenTest, DestroyedTargetTakesItsTweensOut) {
    uTween::MoveTo(mover, uTween::Hash("x", 100));
    // A by-move, so that it does not conflict with the to-move and both are alive when the object
    // goes.
    uTween::MoveBy(mover, uTween::Hash("y", 100));
    frame();
    mover->Dispose();
    // The tweens' removal is checked after a frame, not straight after Dispose().
    frame();
    EXPECT_EQ(uTween::Count(), 0);
}

// A node without a DisplayObject is refused with a log line. Nothing enters the registry, and
// after a frame the node holds no tween either.
TEST_F(UTweenTest, OnlyDisplayObjectsCanBeTweened) {
    auto plain = engine::Node::create("Plain");
    uTween::MoveTo(plain, uTween::Hash("x", 100));
    EXPECT_TRUE(logged("uTween error=========only use in DisplayObject"));
    EXPECT_EQ(uTween::Count(), 0);
    frame();
    EXPECT_EQ(uTween::Count(plain), 0);
}

TEST_F(UTweenTest, LookUpdateNeedsALookTarget) {
    uTween::LookUpdate(mover, uTween::Hash("time", 1));
    EXPECT_TRUE(logged("uTween Error: LookUpdate needs a 'looktarget' property!"));
    // orienttopath stores the end point as look target; a point turns nothing.
    mover->rotation(30);
    uTween::MoveTo(mover, uTween::Hash("x", 100, "orienttopath", true, "time", 0.1));
    frame();
    // The key was not among the arguments; the tween adds it, and the first frame has run by the
    // time it is read.
    EXPECT_TRUE(tweenOf(mover)->tweenArguments->has("looktarget"));
    runUntilIdle(mover);
    EXPECT_EQ(mover->x(), 100.f);
    // The angle of 30 set above reads back as 30 - 360 = -330, the same direction, so the move has
    // not turned the object.
    EXPECT_FLOAT_EQ(mover->rotation(), -330.f);
}

}  // namespace
