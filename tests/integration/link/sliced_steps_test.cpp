// The link's queue on its own: the order of frames and of the steps their handlers queue, its
// bound of steps, entries whose owner or queue went away, and the quiet clock that stands still while
// entries wait.
#include "startup/sliced_steps.h"

#include "manual_clock.h"
#include "platform/quiet_clock.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <memory>

using TestingSupport::waitUntil;

namespace {

class SlicedStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        steps->setFrameHandler([this](quint64 channel, const QString &frame) {
            ran << QStringLiteral("%1@%2").arg(frame).arg(channel);
            if (onFrame)
                onFrame(frame);
        });
    }

    // A step that notes its name when it runs.
    SlicedSteps::Step note(const QString &name)
    {
        return [this, name] { ran << name; };
    }

    ManualClock clock;
    std::unique_ptr<SlicedSteps> steps = std::make_unique<SlicedSteps>(clock);
    QObject owner;
    QStringList ran;
    std::function<void(const QString &frame)> onFrame;
};

// The steps a frame's handler queues run right behind it, before the next frame; a step queued
// from outside goes to the back; the handler is told the channel of each frame.
TEST_F(SlicedStepsTest, AFramesStepsRunRightBehindIt)
{
    onFrame = [this](const QString &frame) {
        EXPECT_EQ(steps->handingOnChannel(), std::optional<quint64>(frame == "c" ? 2 : 1));
        steps->push(note(frame + "1"), &owner);
        steps->push(note(frame + "2"), &owner);
    };
    steps->pushFrame(1, QStringLiteral("a"));
    steps->pushFrame(1, QStringLiteral("b"));
    ASSERT_TRUE(steps->push(note(QStringLiteral("outside")), &owner));
    steps->pushFrame(2, QStringLiteral("c"));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(steps->pending(), 4);
    ASSERT_TRUE(waitUntil([&] { return steps->pending() == 0; }));
    EXPECT_EQ(ran, (QStringList{"a@1", "a1", "a2", "b@1", "b1", "b2", "outside", "c@2", "c1", "c2"}));
    EXPECT_EQ(steps->handingOnChannel(), std::nullopt);
    EXPECT_EQ(steps->framesHandedOn(), 3u);
}

// A frame's work runs in the frame's own turn: however long the handler took, the steps it queued
// run in the frame's slice, never in a later one. A step that the work itself queues goes to the back.
TEST_F(SlicedStepsTest, AFramesWorkRunsInTheFramesTurn)
{
    QList<QStringList> slices;
    steps->setSliceRunner(&owner, [&](const std::function<void()> &slice) {
        const qsizetype before = ran.size();
        slice();
        slices.append(ran.mid(before));
    });
    onFrame = [this](const QString &frame) {
        // The handler uses up the slice's time.
        clock.advance(SlicedSteps::kSliceMs);
        steps->push(note(frame + "1"), &owner);
        steps->push(
            [this, frame] {
                ran << frame + "2";
                if (frame == "a")
                    steps->push(note(QStringLiteral("late")), &owner);
            },
            &owner);
    };
    steps->pushFrame(1, QStringLiteral("a"));
    steps->pushFrame(1, QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return steps->pending() == 0; }));
    EXPECT_EQ(slices, (QList<QStringList>{{"a@1", "a1", "a2"}, {"b@1", "b1", "b2"}, {"late"}}));
}

// The steps that wait are bounded; a refused step changes nothing. (The frames are bounded by the
// link's reading, which takes no more than the queue has room for.)
TEST_F(SlicedStepsTest, WhatWaitsIsBounded)
{
    steps->pushFrame(2, QStringLiteral("g"));

    for (qsizetype i = 0; i < SlicedSteps::kMaxSteps; ++i)
        ASSERT_TRUE(steps->push([] {}, &owner));
    EXPECT_FALSE(steps->push(note(QStringLiteral("refused")), &owner));
    EXPECT_EQ(steps->pending(), SlicedSteps::kMaxSteps + 1);
    ASSERT_TRUE(waitUntil([&] { return steps->pending() == 0; }, 120'000));
    EXPECT_EQ(ran, QStringList{"g@2"});
}

// An entry may end what it runs in: a step whose owner is gone is dropped, a handler may free the
// queue itself; nothing that follows touches what is gone.
TEST_F(SlicedStepsTest, EntriesWhoseOwnerOrQueueWentAwayAreSafe)
{
    {
        auto gone = std::make_unique<QObject>();
        steps->push(note(QStringLiteral("owned")), gone.get());
        steps->push(note(QStringLiteral("free")), nullptr);
        gone.reset();
    }
    onFrame = [this](const QString &frame) {
        if (frame == "end")
            steps.reset();
    };
    steps->pushFrame(1, QStringLiteral("a"));
    steps->pushFrame(2, QStringLiteral("kept"));
    ASSERT_TRUE(waitUntil([&] { return steps->pending() == 0; }));
    EXPECT_EQ(ran, (QStringList{"free", "a@1", "kept@2"}));

    // The runner of a slice ends the queue before and after the slice's entries ran.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before" : "after");
        steps = std::make_unique<SlicedSteps>(clock);
        steps->setFrameHandler([this](quint64, const QString &frame) { ran << frame; });
        steps->setSliceRunner(&owner, [this, before](const std::function<void()> &slice) {
            if (before)
                steps.reset();
            else
                slice();
            steps.reset();
        });
        ran.clear();
        steps->pushFrame(1, QStringLiteral("x"));
        steps->pushFrame(1, QStringLiteral("y"));
        ASSERT_TRUE(waitUntil([&] { return !steps; }));
        TestingSupport::settle();
        EXPECT_EQ(ran, before ? QStringList() : (QStringList{"x", "y"}));
    }

    // A frame handed on while the queue goes away mid-slice.
    steps = std::make_unique<SlicedSteps>(clock);
    steps->setFrameHandler([this](quint64, const QString &frame) {
        ran << frame;
        steps.reset();
    });
    ran.clear();
    steps->pushFrame(1, QStringLiteral("last"));
    steps->pushFrame(1, QStringLiteral("never"));
    ASSERT_TRUE(waitUntil([&] { return !steps; }));
    TestingSupport::settle();
    EXPECT_EQ(ran, QStringList{"last"});
}

// The quiet clock stands still while entries wait, and its timers count only the time in which
// none waits.
TEST_F(SlicedStepsTest, TheQuietClockCountsOnlyTimeInWhichNothingWaits)
{
    QuietClock quiet(clock, steps.get());
    std::unique_ptr<Timer> timer = quiet.createTimer();
    timer->setSingleShot(true);
    int fired = 0;
    QObject::connect(timer.get(), &Timer::timeout, [&] { ++fired; });
    timer->start(1000);
    clock.advance(400);
    EXPECT_EQ(quiet.monotonicMs(), 400);

    // Frames wait: the clock stands still and the timer does not fire, however long they wait.
    steps->pushFrame(1, QStringLiteral("a"));
    steps->pushFrame(1, QStringLiteral("b"));
    clock.advance(5000);
    EXPECT_EQ(quiet.monotonicMs(), 400);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(waitUntil([&] { return steps->pending() == 0; }));

    // Handled: the rest of its time runs.
    clock.advance(599);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(quiet.monotonicMs(), 999);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isActive());

    // A timer started while frames wait starts counting once they are through; a queue that goes
    // away waits no more.
    steps->pushFrame(1, QStringLiteral("c"));
    timer->start(100);
    clock.advance(1000);
    EXPECT_EQ(fired, 1);
    steps.reset();
    clock.advance(99);
    EXPECT_EQ(fired, 1);
    clock.advance(1);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(quiet.monotonicMs(), 1100);
}

} // namespace
