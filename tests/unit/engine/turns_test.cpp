#include "engine_fixture.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"

using namespace EngineTest;

namespace {

class TurnTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeOwnSeat(3);
        for (int n : {3, 4, 6})
            sit(n, QString("P%1").arg(n), 500);
        for (int n : {3, 4, 6})
            views.push_back(std::make_unique<FakeSeatView>(TestDoubles::state(*engine).tableKeys.seatKeys[n - 1]));
        panel = std::make_unique<GameActionState>(engine->gameAction(), clock.clock);
    }
    FakeSeatView &view(int n) { return *views[n == 3 ? 0 : n == 4 ? 1 : 2]; }

    std::vector<std::unique_ptr<FakeSeatView>> views;
    std::unique_ptr<GameActionState> panel;
};

TEST_F(TurnTest, OwnTurnOpensThePanelWithItsCountdown)
{
    TestDoubles::internals(*engine).syncTurnStateFromServer(20, 30.0);
    TestDoubles::internals(*engine).playersTurnFunc(3, true);

    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(seat(3).isTurn);
    EXPECT_FALSE(seat(4).isTurn);
    EXPECT_EQ(table().currentTurnseatNr, 3);
    EXPECT_EQ(view(3).timerResets, 1);
    EXPECT_TRUE(engine->gameAction().canOnlyCall);
    EXPECT_EQ(engine->gameAction().currentBet, 20);
    EXPECT_EQ(engine->gameAction().seatNr, 3);
    EXPECT_EQ(engine->gameAction().pot, 30);
    EXPECT_DOUBLE_EQ(engine->gameAction().value(), engine->gameAction().lowestValueVar());
    EXPECT_TRUE(panel->countdownRunning());
    EXPECT_TRUE(engine->stopwatch().isRunning());

    clock.clock.advance(3000);
    EXPECT_EQ(panel->secondsLeft(), 27);

    TestDoubles::internals(*engine).playersTurnFunc(4, false);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
    EXPECT_FALSE(seat(3).isTurn);
    EXPECT_TRUE(seat(4).isTurn);
    EXPECT_EQ(view(4).timerResets, 1);
}

TEST_F(TurnTest, OwnTurnWhileSittingOutShowsTheSeatOnly)
{
    TestDoubles::state(*engine).ownSeat.sittingOut = true;
    TestDoubles::internals(*engine).playersTurnFunc(3, false);
    EXPECT_TRUE(seat(3).isTurn);
    EXPECT_EQ(view(3).timerResets, 1);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
}

TEST_F(TurnTest, PauseAndResume)
{
    TestDoubles::internals(*engine).isGameManager(false);
    TestDoubles::internals(*engine).playersTurnFunc(3, false);
    TestDoubles::state(*engine).gameRun.hasStarted = true;

    TestDoubles::internals(*engine).stopwatchListenPause();
    EXPECT_EQ(view(3).pauses, 1);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first(), std::make_pair(3, QString("Game manager paused the game")));

    TestDoubles::internals(*engine).stopwatchListenStart();
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_EQ(view(3).timerResets, 2); // the countdown starts again from 30 s
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
}

TEST_F(TurnTest, TheManagerSeesNoPauseNotice)
{
    TestDoubles::internals(*engine).playersTurnFunc(4, false);
    TestDoubles::internals(*engine).stopwatchListenPause();
    EXPECT_TRUE(notices->shown.isEmpty());
}

TEST_F(TurnTest, StartWithoutASeatLeavesThePanelClosed)
{
    table().seatNr = 0;
    TestDoubles::internals(*engine).stopwatchListenStart();
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
}

TEST_F(TurnTest, NewBlindsInATournamentOnly)
{
    table().cashGame = false;
    TestDoubles::internals(*engine).newBlinds(15);
    EXPECT_EQ(table().smallBlind, 15);
    EXPECT_EQ(engine->gameAction().smallBlind, 15);
    EXPECT_EQ(engine->currentClock().smallBlind(), 15);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first(), std::make_pair(3, QString("New blinds are now 15 and 30")));

    table().cashGame = true;
    TestDoubles::internals(*engine).newBlinds(40);
    EXPECT_EQ(table().smallBlind, 15);
    EXPECT_EQ(notices->shown.size(), 1);
}

TEST_F(TurnTest, WaitingForRebuyEndsEveryTurn)
{
    TestDoubles::internals(*engine).playersTurnFunc(3, false);
    TestDoubles::internals(*engine).waitingForRebuy();
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).isTurn);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(
        notices->shown.first(),
        std::make_pair(4, QString("Waiting for rebuy \u2014 the next hand starts when both players have chips.")));
}

TEST_F(TurnTest, LateRegistrationMarksTheGameRunning)
{
    TestDoubles::internals(*engine).lateRegPlayer();
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_TRUE(engine->currentClock().isRunning());
    EXPECT_TRUE(engine->currentClock().lateRegistered());
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).isRunning);
}

TEST_F(TurnTest, OnePlayerErrorWaitsOnce)
{
    TestDoubles::internals(*engine).onePlayerError();
    TestDoubles::internals(*engine).onePlayerError();
    EXPECT_TRUE(TestDoubles::state(*engine).handTurn.waitingForMorePlayers);
    EXPECT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first().second, "Waiting for more players to join.");
}

TEST_F(TurnTest, TimerKeyFollowsTheSeat)
{
    TestDoubles::internals(*engine)._syncGameActionTimerKey(3);
    EXPECT_EQ(engine->gameAction().timerKey, TestDoubles::state(*engine).tableKeys.timerKeys[2]);
    TestDoubles::internals(*engine)._syncGameActionTimerKey(0);
    EXPECT_EQ(engine->gameAction().timerKey, nullptr);
    EXPECT_EQ(TestDoubles::internals(*engine).getTimerKey(11), nullptr);
    EXPECT_EQ(TestDoubles::internals(*engine).getTimerKey(0), nullptr);
}

// ---- the public table's held-back turn ----

class PublicTurnTest : public EngineTest
{
protected:
    void SetUp() override
    {
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = "PUBX";
        options.publicMaxSeats = 6;
        makeEngine(std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options));
        makeOwnSeat(1);
        sit(1, "Ava", 500);
    }
};

TEST_F(PublicTurnTest, ATurnIsHeldBackUntilAnOpponentSits)
{
    TestDoubles::internals(*engine).playersTurnFunc(1, true);
    EXPECT_FALSE(seat(1).isTurn);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    ASSERT_TRUE(TestDoubles::state(*engine).handTurn.pendingPublicTurn.has_value());

    clock.clock.advance(2000);
    sit(2, "Bo", 500);
    TestDoubles::internals(*engine)._replayPublicTurnIfOpponentArrived();
    EXPECT_TRUE(seat(1).isTurn);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(engine->gameAction().canOnlyCall);
    EXPECT_FALSE(TestDoubles::state(*engine).handTurn.pendingPublicTurn.has_value());
}

TEST_F(PublicTurnTest, AnOldHeldBackTurnIsDropped)
{
    TestDoubles::internals(*engine).playersTurnFunc(1, false);
    clock.clock.advance(4000);
    sit(2, "Bo", 500);
    TestDoubles::internals(*engine)._replayPublicTurnIfOpponentArrived();
    EXPECT_FALSE(seat(1).isTurn);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_FALSE(TestDoubles::state(*engine).handTurn.pendingPublicTurn.has_value());
}

// ---- rotate turn ----

TEST_F(TurnTest, RotateTurnFoldsOnlyASeatThatOwesChips)
{
    table().gameCode = "G1";
    table().playerName = "Mia";
    table().currentBet = 20;
    table().potSize = 30.7;
    table().currentTurnseatNr = 4;

    ASSERT_TRUE(TestDoubles::internals(*engine).rotate_turn());
    EXPECT_EQ(link->frames.last(),
              R"({"type":"game_action","subtype":"fold","seatNr":4,"gameCode":"G1","playerName":"Mia","amount":0})");

    // The big blind has matched the bet already: it is checked for, not folded.
    seat(4).chipsPutIn = 20;
    seat(4).isBigBlind = true;
    seat(4).buyInChips = 479.5;
    ASSERT_TRUE(TestDoubles::internals(*engine).rotate_turn());
    EXPECT_EQ(
        link->frames.last(),
        R"({"seatNr":4,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Mia","amount":0,"chipStack":480,"allIn":false,"sb":false,"bb":true,"potsize":30})");

    table().currentBet = 0;
    seat(4).chipsPutIn = 0;
    ASSERT_TRUE(TestDoubles::internals(*engine).rotate_turn());
    EXPECT_EQ(link->last()["subtype"], "call");
    EXPECT_EQ(link->frames.size(), 3);
}

TEST_F(TurnTest, RotateTurnIsRefusedToOthersAndForNoSeat)
{
    table().currentTurnseatNr = 4;
    table().currentBet = 20;
    TestDoubles::internals(*engine).isGameManager(false);
    EXPECT_FALSE(TestDoubles::internals(*engine).rotate_turn());
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_EQ(notices->shown.last().second, "You need to be game manager to use this button.");

    TestDoubles::internals(*engine).isGameManager(true);
    for (int turn : {0, 11, -1}) {
        table().currentTurnseatNr = turn;
        EXPECT_FALSE(TestDoubles::internals(*engine).rotate_turn());
    }
    EXPECT_TRUE(link->frames.isEmpty());

    table().currentTurnseatNr = 4;
    link->up = false;
    EXPECT_FALSE(TestDoubles::internals(*engine).rotate_turn());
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
