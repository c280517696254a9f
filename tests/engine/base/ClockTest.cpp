/*
 * Drives the engine's clock and random generator through static calls, so their state carries over
 * from one test to the next. That is why the clock tests start by picking a clock mode and
 * resetting it, and why the real-clock test goes back to the manual clock at its end. Wake
 * requests are read back as seconds left from the current frame, and a new frame drops them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Time.h"

using namespace engine;

TEST(ManualClock, FixedStepsDriveGameAndRealTime) {
    Time::useManualClock();
    Time::reset();
    for (int i = 0; i < 60; ++i) Time::beginFrame();
    EXPECT_EQ(Time::frameCount(), 60u);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    Time::setManualStep(0.5);
    Time::beginFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    // The reset also drops the 0.5 step set above, so the next frame is 1/60 long again.
    Time::reset();
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Time::time(), 0.0);
    Time::beginFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60);
}

TEST(RealClock, TheLoopsOwnSleepIsSpannedWhileAStallIsCutShort) {
    Time::useRealClock();
    Time::reset();
    Time::beginFrame();
    SDL_Delay(150);
    Time::beginFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    // An unannounced stall of 150 ms is cut to 0.1 s, while 0.15 s announced as sleep lets the
    // next frame cover it in full.
    Time::slept(0.15);
    SDL_Delay(150);
    Time::beginFrame();
    EXPECT_GE(Time::deltaTime(), 0.149f);
    // Only the frame after the sleep.
    SDL_Delay(150);
    Time::beginFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    Time::useManualClock();
    Time::reset();
}

TEST(WakeRequests, TheEarliestCountsUntilTheNextFrame) {
    Time::useManualClock();
    Time::reset();
    Time::beginFrame();
    // A value beyond 1e9 means that no wake is pending.
    EXPECT_GT(Time::wakeDue(), 1e9);
    Time::wakeWithin(0.5);
    Time::wakeWithin(2);
    Time::wakeWithin(-1);  // overdue: the next frame
    EXPECT_EQ(Time::wakeDue(), 0.0);
    Time::beginFrame();
    Time::wakeWithin(0.5);
    EXPECT_EQ(Time::wakeDue(), 0.5);
    Time::beginFrame();
    EXPECT_GT(Time::wakeDue(), 1e9);
}

TEST(SeededRandom, SameSeedSameDrawsAndRangesIncludeBothEnds) {
    auto draws = [](std::uint64_t seed) {
        Random::seed(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::range(0, 1000) + Random::value());
        return out;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));

    Random::seed(7);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        lo |= v == 3;
        hi |= v == 6;
        float f = Random::value();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(Random::range(5, 5), 5);
    // Bounds given the wrong way round still draw from 2 to 9.
    int swapped = Random::range(9, 2);
    EXPECT_GE(swapped, 2);
    EXPECT_LE(swapped, 9);
}
