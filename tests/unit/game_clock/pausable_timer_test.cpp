/*
 * Tests PausableTimer against a manual clock: it counts only between start() and pause(), fires
 * its callback once when its remaining time reaches zero, and ignores further starts after it has
 * fired or been cancelled.
 */
#include "management/pausable_timer.h"

#include "manual_clock.h"
#include <gtest/gtest.h>

namespace {

constexpr qint64 kHourMs = 60LL * 60 * 1000;

TEST(PausableTimer, CountsOnlyWhileStartedAndFiresOnce)
{
    ScopedManualClock sc;
    int fired = 0;
    PausableTimer timer(
        10'000, [&] { ++fired; }, sc.clock);

    sc.clock.advance(60'000); // not started: nothing counts
    EXPECT_EQ(timer.remainingMs(), 10'000);

    timer.start();
    sc.clock.advance(4'000);
    timer.pause();
    EXPECT_EQ(timer.remainingMs(), 6'000);
    sc.clock.advance(60'000);
    EXPECT_EQ(fired, 0);

    // 6000 ms are left after the paused 4000, and the timer fires on exactly the last millisecond.
    timer.start();
    sc.clock.advance(5'999);
    EXPECT_EQ(fired, 0);
    sc.clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer.hasFired());

    timer.start(); // a fired timer stays done
    sc.clock.advance(60'000);
    EXPECT_EQ(fired, 1);
}

TEST(PausableTimer, LongerThanOneTimerStepAndCancel)
{
    ScopedManualClock sc;
    int fired = 0;
    // Longer than an int of milliseconds: handed to the clock in steps.
    PausableTimer timer(
        1000 * kHourMs, [&] { ++fired; }, sc.clock);
    timer.start();
    sc.clock.advance(1000 * kHourMs - 1);
    EXPECT_EQ(fired, 0);
    sc.clock.advance(1);
    EXPECT_EQ(fired, 1);

    PausableTimer cancelled(
        1'000, [&] { ++fired; }, sc.clock);
    cancelled.start();
    cancelled.cancel();
    cancelled.start();
    sc.clock.advance(5'000);
    EXPECT_EQ(fired, 1);
}

TEST(PausableTimer, ZeroLengthFiresAsSoonAsStarted)
{
    ScopedManualClock sc;
    int fired = 0;
    PausableTimer timer(
        0, [&] { ++fired; }, sc.clock);
    // Before start(), even a zero-length timer does not fire; once started, it fires on the next
    // advance, even an advance of zero.
    sc.clock.advance(0);
    EXPECT_EQ(fired, 0);
    timer.start();
    sc.clock.advance(0);
    EXPECT_EQ(fired, 1);
}

} // namespace
