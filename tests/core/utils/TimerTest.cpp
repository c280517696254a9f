/*
 * Runs a Timer on a manually stepped clock and checks the game time at which its tick and
 * completion events arrive. The fixture attaches the timer to a node and registers a Listener for
 * both events; each test then configures the timer with init, calls start and advances the scene
 * frame by frame. The listener stores time, payload address and percentage for every event, and
 * the tests compare these records with times counted from just before start. Records pile up over
 * a test, so one that makes several runs clears them in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/display/Sprite.h"
#include "core/events/Event.h"
#include "core/utils/Timer.h"
#include "core/utils/TimerEvent.h"
#include "engine/scene/Scene.h"
#include "engine/base/Time.h"
#include "engine/app/Frame.h"

using namespace Corvane::Core::Utils;
using Corvane::Core::Display::Sprite;
using Corvane::Core::Events::DataEventHandlerFunction;
using Corvane::Core::Events::Event;

namespace {

constexpr double kFrame = engine::Time::kManualStep;

// The payload is held by address, so tests can tell whether two events shared one object. The
// record does not keep that object alive.
struct Record {
    double at;
    const TimerEvent* payload;
    float percent;  // -1 when the payload has none
};

// Records each tick and completion with the game time it came at.
class Listener : public engine::Object {
public:
    void OnTick(Event& e) { ticks.push_back(record(e)); }
    // Records first and disposes second: the payload is read from the event while the timer that
    // sent it still exists.
    void OnComplete(Event& e) {
        completes.push_back(record(e));
        if (disposeOnComplete) timer->Dispose();
    }
    std::vector<Record> ticks, completes;
    Timer* timer = nullptr;
    bool disposeOnComplete = false;

private:
    // The three checks run from the outside in, so an event without a payload or without a table
    // keeps -1 and nothing null is followed.
    static Record record(Event& e) {
        auto* p = e.dataAs<TimerEvent>();
        float percent = -1;
        if (p && p->TimePara && p->TimePara->has("Percent"))
            percent = static_cast<float>(p->TimePara->get("Percent").number());
        return {engine::Time::time(), p, percent};
    }
};

class TimerTest : public ::testing::Test {
protected:
    // The manual clock is selected and reset before the timer exists, so no expected time depends
    // on how fast the machine runs.
    void SetUp() override {
        engine::Time::useManualClock();
        engine::Time::reset();
        timer = engine::Node::create("timer")->addComponent<Timer>();
        listener.timer = timer;
        timer->addEventListener(TimerEvent::TIMER, DataEventHandlerFunction(&listener, &Listener::OnTick));
        timer->addEventListener(TimerEvent::TIMER_COMPLETE,
                                DataEventHandlerFunction(&listener, &Listener::OnComplete));
        frame();  // start on a running clock, as the game does
    }
    void TearDown() override { engine::Time::reset(); }

    void frame() {
        engine::runFrame(scene);
    }
    // Stops half a step early, so that rounding in the summed clock can neither add nor drop a
    // frame. For 1 s at step 0.02 the limit is 0.99: frame 49 at 0.98 goes on, frame 50 at 1.00
    // ends the loop. The step must equal the clock's own, which is not set here.
    void runFor(double seconds, double step = kFrame) {
        const double end = engine::Time::time() + seconds - step / 2;
        while (engine::Time::time() < end) frame();
    }
    // Each event comes on the frame of its expected time (an interval of a
    // whole number of frames ends on that frame, not the next).
    static void expectTimes(const std::vector<Record>& got, const std::vector<double>& want, double from) {
        // A failed ASSERT leaves only this helper, so a wrong count skips the time comparison
        // while the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].at - from, want[i], 1e-6) << "event " << i;
    }

    engine::Scene scene;
    Timer* timer = nullptr;
    Listener listener;
};

// In the loop type n repeats give n ticks, and completion follows one more interval after the last
// tick: 0.4 s with 3 repeats ticks at 0.4, 0.8 and 1.2 and completes at 1.6. With 0 repeats the
// first interval already ends in completion.
TEST_F(TimerTest, TickAndCompleteTimes) {
    struct Case {
        const char* what;
        float delay;  // none of these is exact in binary
        int repeat;
        // Reaches past the last expected event so that a surplus one would show. The endless case
        // stops at 3.1, after the tick at 3 and before the one due at 3.5.
        double runFor;
        std::vector<double> ticks;
        std::vector<double> completes;
    };
    const Case cases[] = {
        {"one tick", 0.3f, 1, 2, {0.3}, {0.6}},
        {"three ticks", 0.4f, 3, 2, {0.4, 0.8, 1.2}, {1.6}},
        {"long delay", 1.3f, 1, 3, {1.3}, {2.6}},
        {"no ticks", 0.2f, 0, 1, {}, {0.2}},
        {"endless", 0.5f, Timer::TIMER_ENDLESS, 3.1, {0.5, 1, 1.5, 2, 2.5, 3}, {}},
    };
    // At 60 frames a second and at 0.02 s steps every delay above is a whole
    // number of frames.
    for (double step : {kFrame, 0.02}) {
        engine::Time::setManualStep(step);
        for (const auto& cs : cases) {
            SCOPED_TRACE(std::string(cs.what) + " at step " + std::to_string(step));
            listener.ticks.clear();
            listener.completes.clear();
            timer->init(Timer::TIMER_LOOP_TIMES, cs.delay, cs.repeat);
            // Read with no frame between it and start, so it is the moment the intervals count
            // from.
            const double t0 = engine::Time::time();
            timer->start();
            runFor(cs.runFor, step);
            expectTimes(listener.ticks, cs.ticks, t0);
            expectTimes(listener.completes, cs.completes, t0);
            for (const auto& r : listener.ticks) EXPECT_EQ(r.payload, nullptr);  // no tables given
            // Completion stops the timer by itself, so only the endless case is still running and
            // needs the stop below.
            EXPECT_EQ(timer->running(), cs.completes.empty());
            timer->stop();
        }
    }
}

TEST_F(TimerTest, ProgressReportsEveryFrameThenCompletesAlone) {
    struct Case {
        Sprite::EaseType ease;
        float (*curve)(float, float, float);
    };
    // The ease type none is expected to give the same values as linear.
    const Case cases[] = {{Sprite::EaseType::none, &Sprite::linear},
                          {Sprite::EaseType::linear, &Sprite::linear},
                          {Sprite::EaseType::easeInQuad, &Sprite::easeInQuad}};
    for (double step : {kFrame, 0.02}) {
        engine::Time::setManualStep(step);
        for (float delay : {0.4f, 1.3f}) {
            for (const auto& cs : cases) {
                SCOPED_TRACE("ease " + std::to_string(static_cast<int>(cs.ease)) + ", delay " +
                             std::to_string(delay) + ", step " + std::to_string(step));
                listener.ticks.clear();
                listener.completes.clear();
                engine::Table para{{"timer_ease", static_cast<int>(cs.ease)}};
                timer->init(Timer::TIMER_ONELOOP_UPDATE, delay, 99, para);
                const double t0 = engine::Time::time();
                timer->start();
                runFor(2, step);
                // The frame that reaches the duration completes, with no report.
                ASSERT_EQ(listener.completes.size(), 1u);
                EXPECT_NEAR(listener.completes[0].at - t0, delay, 1e-6);
                // Rounded, not truncated: 1.3f lies slightly below 1.3, so dividing by 0.02 gives
                // a little under 65 and a plain cast would yield 64.
                const auto frames = static_cast<size_t>(std::lround(delay / step));
                ASSERT_EQ(listener.ticks.size(), frames - 1);
                for (const auto& r : listener.ticks) {
                    const float linear = static_cast<float>((r.at - t0) / delay);
                    EXPECT_LT(r.percent, 1.f);
                    EXPECT_NEAR(r.percent, cs.curve(0, 1, linear), 1e-4);
                    EXPECT_LT(r.at, listener.completes[0].at);
                    EXPECT_EQ(r.payload, listener.ticks[0].payload);  // one payload, reused
                }
            }
        }
    }
}

TEST_F(TimerTest, PayloadsCarryTheGivenTablesAndAreReused) {
    // Shared pointers are passed so that the checks below can compare table identity, not just
    // equal contents.
    auto update = std::make_shared<engine::Table>(engine::Table{{"row", 2}});
    auto done = std::make_shared<engine::Table>(engine::Table{{"why", "end"}});
    timer->init(Timer::TIMER_LOOP_TIMES, 0.1f, 3,
                engine::Table{{"updatePara", engine::Value(update)}, {"completePara", engine::Value(done)}});
    timer->start();
    runFor(1);
    ASSERT_EQ(listener.ticks.size(), 3u);
    ASSERT_EQ(listener.completes.size(), 1u);
    ASSERT_NE(listener.ticks[0].payload, nullptr);
    for (const auto& r : listener.ticks) EXPECT_EQ(r.payload, listener.ticks[0].payload);
    EXPECT_EQ(listener.ticks[0].payload->TimePara, update);
    EXPECT_EQ(listener.completes[0].payload->TimePara, done);
    // Three repeats count to 4, because the interval that ends in completion is counted too.
    EXPECT_EQ(timer->currentCount(), 4);

    // A second run after reset sends the same payload objects.
    const TimerEvent* first = listener.ticks[0].payload;
    listener.ticks.clear();
    timer->reset();
    timer->start();
    // Covers the first 0.1 s interval of the new run but not the second.
    runFor(0.15);
    ASSERT_EQ(listener.ticks.size(), 1u);
    EXPECT_EQ(listener.ticks[0].payload, first);

    timer->ClearTimerEventPara();
    EXPECT_EQ(timer->updatePara, nullptr);
    listener.ticks.clear();
    // The restarted run would still have had ticks at 0.2 and 0.3 s, so silence over this stretch
    // means something.
    runFor(0.5);
    EXPECT_TRUE(listener.ticks.empty());  // handlers are gone too
}

TEST_F(TimerTest, InitialDelayPostponesTheFirstInterval) {
    timer->init(Timer::TIMER_LOOP_TIMES, 0.5f, 1, engine::Table{{"delay", 1}});
    EXPECT_TRUE(timer->timer_isDelay);
    const double t0 = engine::Time::time();
    timer->start();
    runFor(1.4);
    EXPECT_TRUE(listener.ticks.empty());
    runFor(0.5);
    ASSERT_EQ(listener.ticks.size(), 1u);
    // The interval begins on the frame after the delay has passed.
    EXPECT_NEAR(listener.ticks[0].at - t0, 1.5 + kFrame, 1e-6);

    // Reset re-enters the delay phase.
    timer->reset();
    EXPECT_TRUE(timer->timer_isDelay);
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 0);
}

// While stopped the timer reports 0 left, yet it keeps the remaining 0.3 s and takes it up again
// at start. The 10 s in between must not shorten it.
TEST_F(TimerTest, PausedTimeDoesNotCount) {
    timer->init(Timer::TIMER_LOOP_TIMES, 0.5f, 1);
    timer->start();
    runFor(0.2);
    EXPECT_NEAR(timer->GetTimerLeftTimes(), 0.3, kFrame + 1e-6);
    timer->stop();
    EXPECT_EQ(timer->GetTimerLeftTimes(), 0);
    runFor(10);
    EXPECT_TRUE(listener.ticks.empty());
    const double restart = engine::Time::time();
    timer->start();
    EXPECT_NEAR(timer->GetTimerLeftTimes(), 0.3, kFrame + 1e-6);
    runFor(1);
    ASSERT_EQ(listener.ticks.size(), 1u);
    EXPECT_NEAR(listener.ticks[0].at - restart, 0.3, 1e-6);
    timer->start();  // already running: nothing changes
    EXPECT_TRUE(timer->running());
}

// Nothing is left before the first start, and the whole interval is left right after it. At 0.75 s
// the timer is halfway through its second interval, hence about 0.25.
TEST_F(TimerTest, LeftTimes) {
    timer->init(Timer::TIMER_LOOP_TIMES, 0.5f, 1);
    EXPECT_EQ(timer->GetTimerLeftTimes(), 0);
    timer->start();
    EXPECT_FLOAT_EQ(timer->GetTimerLeftTimes(), 0.5f);
    runFor(0.75);
    EXPECT_NEAR(timer->GetTimerLeftTimes(), 0.25, 2 * kFrame);
    // Not below zero when the interval is overdue.
    timer->setEnabled(false);
    runFor(1);
    EXPECT_EQ(timer->GetTimerLeftTimes(), 0);
}

TEST_F(TimerTest, OtherTypesAndZeroDelay) {
    timer->init(7, 0.1f, 1);
    timer->start();
    runFor(1);
    EXPECT_TRUE(listener.ticks.empty());
    EXPECT_TRUE(listener.completes.empty());

    // Delay 0: type 1 ticks every frame, type 2 completes at its first step.
    timer->init(Timer::TIMER_LOOP_TIMES, 0, Timer::TIMER_ENDLESS);
    timer->start();
    // Ten frames against a bound of nine leaves room for one frame without a tick.
    runFor(10 * kFrame);
    EXPECT_GE(listener.ticks.size(), 9u);
    listener.ticks.clear();
    timer->init(Timer::TIMER_ONELOOP_UPDATE, 0, 1);
    timer->start();
    frame();
    EXPECT_TRUE(listener.ticks.empty());
    EXPECT_EQ(listener.completes.size(), 1u);
}

// The clock runs on while the node is inactive, so after 2.1 s four intervals of 0.5 s have gone
// by unseen. Only one tick may come of them.
TEST_F(TimerTest, InactiveNodeGetsNoStepButTimeStillCounts) {
    timer->init(Timer::TIMER_LOOP_TIMES, 0.5f, Timer::TIMER_ENDLESS);
    timer->start();
    runFor(0.1);
    timer->node()->setActive(false);
    runFor(2);
    EXPECT_TRUE(listener.ticks.empty());
    timer->node()->setActive(true);
    frame();
    EXPECT_EQ(listener.ticks.size(), 1u);  // overdue: ticks at once, no catch-up
    // Shorter than one interval, so a timer still working off missed ones would give itself away
    // here.
    runFor(0.25);
    EXPECT_EQ(listener.ticks.size(), 1u);
}

TEST_F(TimerTest, CompletionHandlerMayDisposeTheTimer) {
    // Taken while the timer still exists; the reference tests false once disposing has destroyed
    // the node.
    engine::Ref<engine::Node> node(timer->node());
    listener.disposeOnComplete = true;
    // An empty table is enough for the completion event to carry a payload.
    timer->init(Timer::TIMER_LOOP_TIMES, 0.1f, 1,
                engine::Table{{"completePara", engine::Value(std::make_shared<engine::Table>())}});
    timer->start();
    runFor(0.5);
    EXPECT_EQ(listener.completes.size(), 1u);
    EXPECT_NE(listener.completes[0].payload, nullptr);
    EXPECT_FALSE(node);
}

}  // namespace
