#include "engine_fixture.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"

using namespace EngineTest;

namespace {

// The engine's side of turns: the action panel follows the own seat's turn timer, and the clock's
// start, stop and reset show on the seats (the hand's own turns are in hand_turns_test.cpp).
class TurnTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeOwnSeat(3);
        for (int n : {3, 4, 6})
            sit(n, QString("P%1").arg(n), 500);
    }
};

TEST_F(TurnTest, TimerKeyFollowsTheSeat)
{
    TestDoubles::internals(*engine)._syncGameActionTimerKey(3);
    EXPECT_EQ(engine->gameAction().timerKey, TestDoubles::state(*engine).tableKeys.timerKeys[2]);
    TestDoubles::internals(*engine)._syncGameActionTimerKey(0);
    EXPECT_EQ(engine->gameAction().timerKey, nullptr);
    EXPECT_EQ(TestDoubles::internals(*engine).getTimerKey(11), nullptr);
    EXPECT_EQ(TestDoubles::internals(*engine).getTimerKey(0), nullptr);
}

// ---- the seats' running state from the clock ----

TEST_F(TurnTest, AFreshStartClearsTheLastGamesFoldsAndEliminations)
{
    seat(4).folded = true;
    seat(6).eliminated = true;
    table().eliminatedSeats = {6};
    engine->stopwatch().start(); // the clock calls refreshSeats
    for (int n = 1; n <= 10; ++n) {
        EXPECT_TRUE(seat(n).isRunning);
        EXPECT_FALSE(seat(n).folded);
        EXPECT_FALSE(seat(n).eliminated);
    }
    EXPECT_TRUE(table().eliminatedSeats.isEmpty());
}

TEST_F(TurnTest, AResumeKeepsTheHandsFolds)
{
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    seat(4).folded = true;
    seat(6).eliminated = true;
    table().eliminatedSeats = {6};
    engine->stopwatch().start();
    EXPECT_TRUE(seat(4).folded);
    EXPECT_TRUE(seat(6).eliminated);
    EXPECT_EQ(table().eliminatedSeats, QList<int>{6});
    EXPECT_TRUE(seat(4).isRunning);
}

TEST_F(TurnTest, AStopOrResetShowsTheGameNotRunning)
{
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    engine->stopwatch().start();
    seat(4).folded = true;
    engine->stopwatch().reset(); // the clock calls refreshSeats again
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(seat(n).isRunning);
        EXPECT_FALSE(seat(n).folded);
    }
}

} // namespace
