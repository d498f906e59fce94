/*
 * Tests how a hand moves the turn between seats. They cover the own action panel and its
 * countdown, pauses and resumes from the stopwatch, new tournament blinds, the wait for a rebuy or
 * for more players, and late registration. Each test builds the hand alone on fakes and checks the
 * seats' flags, the seat views' timer calls, the action model and the notices. A public table's
 * turn that arrives before an opponent sits is held back and replayed or dropped by age.
 * `rotate_turn` lets the manager send a fold or a call for the seat whose turn it is.
 */
#include "hand_fixture.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"

using namespace HandTest;

namespace {

// The device sits at seat 3, and seats 3, 4 and 6 hold 500 each. Each of those three seats has a
// fake view on its key, so it counts as on screen. A panel view over the action model runs on the
// manual clock.
class TurnTest : public HandPartTest
{
protected:
    void SetUp() override
    {
        HandPartTest::SetUp();
        makeOwnSeat(3);
        for (int n : {3, 4, 6})
            sit(n, QString("P%1").arg(n), 500);
        for (int n : {3, 4, 6})
            views.push_back(std::make_unique<FakeSeatView>(seat(n).key));
        panel = std::make_unique<GameActionState>(gameAction(), clock.clock);
    }
    // Only seats 3, 4 and 6 have views, at indexes 0, 1 and 2.
    FakeSeatView &view(int n) { return *views[n == 3 ? 0 : n == 4 ? 1 : 2]; }

    std::vector<std::unique_ptr<FakeSeatView>> views;
    std::unique_ptr<GameActionState> panel;
};

TEST_F(TurnTest, OwnTurnOpensThePanelWithItsCountdown)
{
    // Sets the bet and pot first, so the own turn below fills the panel with a bet of 20 and a pot
    // of 30.
    hand().syncTurnStateFromServer(20, 30.0);
    hand().playersTurnFunc(3, true);

    EXPECT_TRUE(ownSeat().myTurnActive);
    EXPECT_TRUE(outlet().startPanelClosed);
    EXPECT_TRUE(seat(3).isTurn);
    EXPECT_FALSE(seat(4).isTurn);
    EXPECT_EQ(table().currentTurnseatNr, 3);
    EXPECT_EQ(view(3).timerResets, 1);
    EXPECT_TRUE(gameAction().canOnlyCall);
    EXPECT_EQ(gameAction().currentBet, 20);
    EXPECT_EQ(gameAction().seatNr, 3);
    EXPECT_EQ(gameAction().pot, 30);
    EXPECT_DOUBLE_EQ(gameAction().value(), gameAction().lowestValueVar());
    EXPECT_TRUE(panel->countdownRunning());
    EXPECT_TRUE(stopwatch().isRunning());

    // 3000 ms of the 30 s countdown leaves 27 seconds.
    clock.clock.advance(3000);
    EXPECT_EQ(panel->secondsLeft(), 27);

    // Passing the turn to seat 4 closes the own panel, stops its countdown and starts seat 4's
    // timer.
    hand().playersTurnFunc(4, false);
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
    EXPECT_FALSE(seat(3).isTurn);
    EXPECT_TRUE(seat(4).isTurn);
    EXPECT_EQ(view(4).timerResets, 1);
}

TEST_F(TurnTest, OwnTurnWhileSittingOutShowsTheSeatOnly)
{
    // A sitting-out player's turn is drawn on the seat with its timer, but the action panel stays
    // closed.
    ownSeat().sittingOut = true;
    hand().playersTurnFunc(3, false);
    EXPECT_TRUE(seat(3).isTurn);
    EXPECT_EQ(view(3).timerResets, 1);
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
}

TEST_F(TurnTest, PauseAndResume)
{
    // Only a device without the manager role gets the pause notice, shown at level 3.
    setGameManager(false);
    hand().playersTurnFunc(3, false);
    gameRun().hasStarted = true;

    hand().stopwatchListenPause();
    EXPECT_EQ(view(3).pauses, 1);
    EXPECT_FALSE(ownSeat().myTurnActive);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first(), std::make_pair(3, QString("Game manager paused the game")));

    hand().stopwatchListenStart();
    EXPECT_TRUE(ownSeat().myTurnActive);
    // A resume starts seat 3's countdown again, so its timer is reset a second time and the panel
    // opens again.
    EXPECT_EQ(view(3).timerResets, 2); // the countdown starts again from 30 s
    EXPECT_TRUE(gameRun().hasStarted);

    // The hand ends on this device's turn; a pause and a resume before the next show no turn of it.
    const int storedBefore = outlet().tableStatesStored;
    // The win by seat 4 ends the hand and stores the table state once. The pause and resume after
    // it must not bring back seat 3's turn, so its resets stay at 2.
    hand().onePlayerWins(40.0, 4);
    EXPECT_EQ(outlet().tableStatesStored, storedBefore + 1)
        << "the turn of the hand that is over is not stored as current";
    hand().stopwatchListenPause();
    hand().stopwatchListenStart();
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_EQ(view(3).timerResets, 2);
}

// No call here clears the manager role, so the pause shows no notice.
TEST_F(TurnTest, TheManagerSeesNoPauseNotice)
{
    hand().playersTurnFunc(4, false);
    hand().stopwatchListenPause();
    EXPECT_TRUE(notices->shown.isEmpty());
}

TEST_F(TurnTest, StartWithoutASeatLeavesThePanelClosed)
{
    // Seat number 0 means the device has no seat. The game is marked started but no panel opens.
    table().seatNr = 0;
    hand().stopwatchListenStart();
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_TRUE(gameRun().hasStarted);
}

TEST_F(TurnTest, NewBlindsInATournamentOnly)
{
    table().cashGame = false;
    // A tournament takes the new small blind on the table, the action model and the current clock,
    // and announces the big blind as double: 15 and 30.
    hand().newBlinds(15);
    EXPECT_EQ(table().smallBlind, 15);
    EXPECT_EQ(gameAction().smallBlind, 15);
    EXPECT_EQ(currentClock().smallBlind(), 15);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first(), std::make_pair(3, QString("New blinds are now 15 and 30")));

    // A cash game ignores new blinds: the small blind stays 15 and no second notice appears.
    table().cashGame = true;
    hand().newBlinds(40);
    EXPECT_EQ(table().smallBlind, 15);
    EXPECT_EQ(notices->shown.size(), 1);
}

TEST_F(TurnTest, WaitingForRebuyEndsEveryTurn)
{
    hand().playersTurnFunc(3, false);
    // Waiting for a rebuy clears the turn on all ten seats, closes the panel and shows its notice
    // at level 4.
    hand().waitingForRebuy();
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).isTurn);
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_FALSE(panel->countdownRunning());
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(
        notices->shown.first(),
        std::make_pair(4, QString("Waiting for rebuy \u2014 the next hand starts when both players have chips.")));
}

TEST_F(TurnTest, LateRegistrationMarksTheGameRunning)
{
    // Late registration starts the game, the current clock in its late-registered state, and every
    // seat's running flag.
    hand().lateRegPlayer();
    EXPECT_TRUE(gameRun().hasStarted);
    EXPECT_TRUE(currentClock().isRunning());
    EXPECT_TRUE(currentClock().lateRegistered());
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).isRunning);
}

TEST_F(TurnTest, OnePlayerErrorWaitsOnce)
{
    // The second call finds the hand already waiting for more players and adds no second notice.
    hand().onePlayerError();
    hand().onePlayerError();
    EXPECT_TRUE(hand().turn().waitingForMorePlayers);
    EXPECT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown.first().second, "Waiting for more players to join.");
}

// ---- the public table's held-back turn ----

class PublicTurnTest : public HandPartTest
{
protected:
    void SetUp() override
    {
        // A public table with six seats where the device's player, Ava, sits alone at seat 1.
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = "PUBX";
        options.publicMaxSeats = 6;
        makeHand(std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options));
        makeOwnSeat(1);
        sit(1, "Ava", 500);
    }
};

TEST_F(PublicTurnTest, ATurnIsHeldBackUntilAnOpponentSits)
{
    // With no opponent seated, the own turn is kept as pending instead of being shown.
    hand().playersTurnFunc(1, true);
    EXPECT_FALSE(seat(1).isTurn);
    EXPECT_FALSE(ownSeat().myTurnActive);
    ASSERT_TRUE(hand().turn().pendingPublicTurn.has_value());

    // After 2 s an opponent sits, and the replay shows the held-back turn with its call-only panel
    // and clears the pending turn.
    clock.clock.advance(2000);
    sit(2, "Bo", 500);
    internals()._replayPublicTurnIfOpponentArrived();
    EXPECT_TRUE(seat(1).isTurn);
    EXPECT_TRUE(ownSeat().myTurnActive);
    EXPECT_TRUE(gameAction().canOnlyCall);
    EXPECT_FALSE(hand().turn().pendingPublicTurn.has_value());
}

TEST_F(PublicTurnTest, AnOldHeldBackTurnIsDropped)
{
    hand().playersTurnFunc(1, false);
    // After 4 s the held-back turn is dropped, not replayed, even though an opponent has sat.
    clock.clock.advance(4000);
    sit(2, "Bo", 500);
    internals()._replayPublicTurnIfOpponentArrived();
    EXPECT_FALSE(seat(1).isTurn);
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_FALSE(hand().turn().pendingPublicTurn.has_value());
}

// ---- rotate turn ----

TEST_F(TurnTest, RotateTurnFoldsOnlyASeatThatOwesChips)
{
    table().gameCode = "G1";
    table().playerName = "Mia";
    table().currentBet = 20;
    table().potSize = 30.7;
    // Seat 4 owes the bet of 20 and has put in nothing, so the manager's rotation folds it.
    table().currentTurnseatNr = 4;

    ASSERT_TRUE(hand().rotate_turn());
    EXPECT_EQ(link->frames.last(),
              R"({"type":"game_action","subtype":"fold","seatNr":4,"gameCode":"G1","playerName":"Mia","amount":0})");

    // The big blind has matched the bet already: it is checked for, not folded.
    seat(4).chipsPutIn = 20;
    seat(4).isBigBlind = true;
    // The big blind's 20 already matches the bet, so a call of 0 is sent. The stack of 479.5 goes
    // out as 480 and the pot of 30.7 as 30.
    seat(4).buyInChips = 479.5;
    ASSERT_TRUE(hand().rotate_turn());
    EXPECT_EQ(
        link->frames.last(),
        R"({"seatNr":4,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Mia","amount":0,"chipStack":480,"allIn":false,"sb":false,"bb":true,"potsize":30})");

    // With no bet, nothing is owed and the rotation calls; three frames have been sent in all.
    table().currentBet = 0;
    seat(4).chipsPutIn = 0;
    ASSERT_TRUE(hand().rotate_turn());
    EXPECT_EQ(link->last()["subtype"], "call");
    EXPECT_EQ(link->frames.size(), 3);
}

TEST_F(TurnTest, RotateTurnIsRefusedToOthersAndForNoSeat)
{
    table().currentTurnseatNr = 4;
    table().currentBet = 20;
    // A device without the manager role is refused with a notice and sends nothing.
    setGameManager(false);
    EXPECT_FALSE(hand().rotate_turn());
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_EQ(notices->shown.last().second, "You need to be game manager to use this button.");

    setGameManager(true);
    // Turn seats 0, 11 and -1 lie outside seats 1 to 10 and are refused without a frame.
    for (int turn : {0, 11, -1}) {
        table().currentTurnseatNr = turn;
        EXPECT_FALSE(hand().rotate_turn());
    }
    EXPECT_TRUE(link->frames.isEmpty());

    table().currentTurnseatNr = 4;
    // A link that is down makes the rotation report failure.
    link->up = false;
    EXPECT_FALSE(hand().rotate_turn());
}

} // namespace
