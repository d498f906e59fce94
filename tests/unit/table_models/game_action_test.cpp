/*
 * Unit tests of GameAction and GameActionState cover the model's floor, meaning the lowest allowed
 * bet, which follows the current bet, the first-round blinds and the stack read from the engine.
 * They also cover how call and raise requests are sized and how a model is built from a
 * ChipsTable. On the state side they cover syncing, board tracking, a thirty-second turn
 * countdown, fold guarding and reset. Panel stands in for the engine: the model's stackSource
 * reads Panel::engineStack, so a test changes that field to get a new stack on the next refresh.
 * The fixture's ScopedManualClock makes time pass only through advance().
 */
#include "table/game_action.h"

#include "change_counter.h"
#include "manual_clock.h"
#include "table/chips_table.h"
#include "table/game_action_state.h"
#include <gtest/gtest.h>

namespace {

// engineStack is declared before model, so it is initialised first. The model's lambda captures
// this Panel's address, so a Panel must stay where it was built while its model is used.
struct Panel
{
    qint64 engineStack = 500;
    GameAction model;

    explicit Panel(qint64 stack, qint64 smallBlind = 10)
        : engineStack(stack)
        , model(makeInit(this, smallBlind))
    {}

    static GameAction::Init makeInit(Panel *panel, qint64 smallBlind)
    {
        GameAction::Init init;
        init.smallBlind = smallBlind;
        init.seatNr = 4;
        // The stack is read through this lambda each time the model refreshes, so later changes to
        // engineStack are seen.
        init.stackSource = [panel] { return panel->engineStack; };
        return init;
    }
};

struct FloorCase
{
    const char *what;
    qint64 stack;
    qint64 currentBet;
    bool firstRound;
    bool smallBlindFirst;
    bool bigBlindFirst;
    double floor;
};

TEST(GameActionFloor, FollowsTheBetTheRoundAndTheBlinds)
{
    // The small blind is 10 in every case. With no bet the floor is 20; a bet to match gives twice
    // the bet (30 gives 60), and both are capped at the stack (600 cut to 500, 20 cut to 15). In
    // the first round, without a bet, the small blind's floor is 10 and is not cut to a stack of
    // 6, while the big blind's is cut to 6. A stack of 0 gives 0 in every case.
    const FloorCase cases[] = {
        {"no bet, later round", 500, 0, false, false, false, 20},
        {"bet of 30 to match", 500, 30, false, false, false, 60},
        {"bet of 300: limited to the stack", 500, 300, false, false, false, 500},
        {"bet to match in the first round", 500, 30, true, true, false, 60},
        {"no bet, short stack", 15, 0, false, false, false, 15},
        {"first round, small blind", 500, 0, true, true, false, 10},
        {"first round, small blind with a smaller stack", 6, 0, true, true, false, 10},
        {"first round, big blind", 500, 0, true, false, true, 10},
        {"first round, big blind with a smaller stack", 6, 0, true, false, true, 6},
        {"first round, any other player", 500, 0, true, false, false, 20},
        {"first round, other player with a short stack", 15, 0, true, false, false, 15},
        {"stack 0 whatever the bet", 0, 300, false, false, false, 0},
        {"stack 0 in the first round", 0, 0, true, true, false, 0},
    };
    for (const FloorCase &c : cases) {
        Panel panel(c.stack);
        panel.model.currentBet = c.currentBet;
        panel.model.firstRound = c.firstRound;
        panel.model.smallBlindFirstRound = c.smallBlindFirst;
        panel.model.bigBlindFirstRound = c.bigBlindFirst;
        panel.model.stack = -1; // refreshed from the engine
        // lowestValue() reloads the stack from the engine first, as the next check shows, and then
        // computes the floor.
        EXPECT_DOUBLE_EQ(panel.model.lowestValue(), c.floor) << c.what;
        EXPECT_EQ(panel.model.stack, c.stack) << c.what;
    }
}

TEST(GameActionFloor, SmallBlindFloorAboveTheStackIsSentAsAnAllInOfTheStack)
{
    Panel panel(6);
    panel.model.firstRound = true;
    panel.model.smallBlindFirstRound = true;
    EXPECT_DOUBLE_EQ(panel.model.lowestValue(), 10.0); // the floor stays as computed
    // The slider range is clamped to the stack, so both ends are 6 while the floor is 10.
    EXPECT_DOUBLE_EQ(panel.model.sliderMinimum(), 6.0);
    EXPECT_DOUBLE_EQ(panel.model.sliderMaximum(), 6.0);
    // lowestValueVar() holds the floor last computed, 10 here, and raiseRequest cuts it to the
    // stack of 6.
    const GameAction::BetRequest raise = panel.model.raiseRequest(panel.model.lowestValueVar());
    EXPECT_EQ(raise.seat, 4);
    EXPECT_EQ(raise.amount, 6); // never more than the stack: no chips are created
    EXPECT_EQ(raise.remaining, 0);
    EXPECT_TRUE(raise.allIn);
}

TEST(GameActionButtons, CallAndRaiseFigures)
{
    Panel panel(500);
    // Called only to load the stack of 500 from the engine before the figures below.
    panel.model.lowestValue();
    panel.model.currentBet = 120;
    panel.model.chipsPutIn = 20;
    // A call pays the bet less the chips already put in: 120 - 20 = 100, leaving 400 of the 500.
    GameAction::BetRequest call = panel.model.callRequest();
    EXPECT_EQ(call.amount, 100);
    EXPECT_EQ(call.remaining, 400);
    EXPECT_FALSE(call.allIn);

    panel.model.currentBet = 900;
    // A bet of 900 would need 880, more than the stack, so the call is the whole 500 and is marked
    // all-in.
    call = panel.model.callRequest();
    EXPECT_EQ(call.amount, 500);
    EXPECT_EQ(call.remaining, 0);
    EXPECT_TRUE(call.allIn);

    // The raise amount becomes whole chips, 240.4 giving 240, which leaves 260 of the 500.
    const GameAction::BetRequest raise = panel.model.raiseRequest(240.4);
    EXPECT_EQ(raise.amount, 240);
    EXPECT_EQ(raise.remaining, 260);
    EXPECT_FALSE(raise.allIn);

    panel.model.seatNr = 0;
    // Seat 0 passes into the request as it is, while a negative seat number reads as 0 through
    // actionSeatNr().
    EXPECT_EQ(panel.model.callRequest().seat, 0);
    panel.model.seatNr = -3;
    EXPECT_EQ(panel.model.actionSeatNr(), 0);
}

TEST(GameActionModel, BuiltFromTheTable)
{
    auto table = ChipsTable::homeTable();
    table->currentBet = 8;
    table->startingChips = 487.9;
    table->seatNr = 2;
    table->chipsPutIn = 4;
    table->withCards = false;
    // tableInit takes the table's figures. The fractional starting chips 487.9 become a stack of
    // 487, and the pot starts at 0.
    GameAction model(GameAction::tableInit(*table));
    EXPECT_EQ(model.currentBet, 8);
    EXPECT_EQ(model.stack, 487);
    EXPECT_EQ(model.smallBlind, 2);
    EXPECT_EQ(model.seatNr, 2);
    EXPECT_EQ(model.chipsPutIn, 4);
    EXPECT_FALSE(model.withCards);
    EXPECT_EQ(model.pot, 0);
    // The slider starts on the floor (bet 8 to match: 16).
    EXPECT_DOUBLE_EQ(model.value(), 16.0);
}

class GameActionStateTest : public ::testing::Test
{
protected:
    ScopedManualClock time;
    Panel panel{500};
};

TEST_F(GameActionStateTest, AttachesToTheModelsKeyWhileItLives)
{
    {
        GameActionState state(panel.model, time.clock);
        EXPECT_EQ(panel.model.key->get(), &state);
    }
    EXPECT_FALSE(panel.model.key->isAttached());
}

TEST_F(GameActionStateTest, SyncPutsTheSliderBackOnTheFloorAndCopiesTheBoard)
{
    panel.model.flopCards = {QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("2c")};
    panel.model.turnCard = QStringLiteral("Ts");
    GameActionState state(panel.model, time.clock);
    panel.model.setValue(300.0);
    panel.engineStack = 250;
    panel.model.currentBet = 40;
    // refreshState reloads the stack as 250 and recomputes the floor from the bet of 40 as 80. It
    // moves the slider from 300 down to that floor and copies the model's board into the state,
    // leaving the river unset.
    state.refreshState();
    EXPECT_EQ(panel.model.stack, 250);
    EXPECT_DOUBLE_EQ(panel.model.lowestValueVar(), 80.0);
    EXPECT_DOUBLE_EQ(panel.model.value(), 80.0);
    EXPECT_EQ(state.flopCards.size(), 3);
    EXPECT_EQ(state.turnCard, QStringLiteral("Ts"));
    EXPECT_FALSE(state.riverCard.has_value());
}

TEST_F(GameActionStateTest, BoardStageFollowsTheCardsGiven)
{
    GameActionState state(panel.model, time.clock);
    state.setBoardStage(3);
    // An empty string for the turn is stored as no card, and with nothing dealt the stage set
    // before stays.
    state.setBoard({}, QString(), QString());
    EXPECT_EQ(panel.model.boardStage, 3); // nothing dealt: unchanged
    EXPECT_FALSE(state.turnCard.has_value());
    state.setBoard({}, std::nullopt, QStringLiteral("9h"));
    EXPECT_EQ(panel.model.boardStage, 5); // a river sets 5 even without a flop
    // The stage comes from the latest card present (river 5, turn 4, flop 3), and this call also
    // clears the stored river.
    state.setBoard({QStringLiteral("Ah"), QStringLiteral("Kd"), QStringLiteral("2c")}, QString(), QString());
    EXPECT_EQ(panel.model.boardStage, 3);
    EXPECT_FALSE(state.riverCard.has_value());
    // A single flop card with a turn still gives 4, so the stage does not check the flop's size.
    state.setBoard({QStringLiteral("Ah")}, QStringLiteral("Ts"), std::nullopt);
    EXPECT_EQ(panel.model.boardStage, 4);

    state.setBoardVisibility(true, false, true); // flop, river, turn
    EXPECT_TRUE(panel.model.flopVisible);
    EXPECT_TRUE(panel.model.turnVisible);
    EXPECT_FALSE(panel.model.riverVisible);

    state.setHoleCards({QStringLiteral("As"), QStringLiteral("Ad")});
    EXPECT_EQ(panel.model.holeCards.size(), 2);
}

TEST_F(GameActionStateTest, CountdownRunsThirtySecondsAndOnlyDown)
{
    GameActionState state(panel.model, time.clock);
    EXPECT_EQ(state.timerText(), QStringLiteral("--"));
    // The countdown starts at 30 and drops by one for each second of the manual clock.
    state.startTurnTimer();
    EXPECT_TRUE(state.timerActive);
    EXPECT_EQ(state.timerText(), QStringLiteral("30s"));
    time.clock.advance(1000);
    EXPECT_EQ(state.secondsLeft(), 29);
    time.clock.advance(29'000);
    EXPECT_EQ(state.secondsLeft(), 0);
    EXPECT_TRUE(state.timerActive);
    time.clock.advance(1000); // the tick that finds 0 ends it
    EXPECT_FALSE(state.timerActive);
    EXPECT_EQ(state.timerText(), QStringLiteral("--"));
    // Ending also releases the clock's timer, so later time cannot move the count below 0.
    EXPECT_EQ(time.clock.activeTimers(), 0);
    time.clock.advance(10'000);
    EXPECT_EQ(state.secondsLeft(), 0);
}

TEST_F(GameActionStateTest, SecondStartRestartsAtThirtyWithOneTimer)
{
    GameActionState state(panel.model, time.clock);
    state.startTurnTimer();
    time.clock.advance(12'000);
    EXPECT_EQ(state.secondsLeft(), 18);
    // A second start sets the count back to 30 and replaces the running timer rather than adding
    // one.
    state.startTurnTimer();
    EXPECT_EQ(state.secondsLeft(), 30);
    EXPECT_EQ(time.clock.activeTimers(), 1);
    time.clock.advance(1000);
    EXPECT_EQ(state.secondsLeft(), 29); // one tick per second, not two
}

TEST_F(GameActionStateTest, StopKeepsTheSecondsAndAPanelOutOfTheTreeStopsAtTheNextTick)
{
    GameActionState state(panel.model, time.clock);
    state.startTurnTimer();
    time.clock.advance(5000);
    // Stopping releases the timer but keeps the seconds left: 25 after five seconds.
    state.stopTurnTimer();
    EXPECT_FALSE(state.timerActive);
    EXPECT_EQ(state.secondsLeft(), 25);
    EXPECT_EQ(time.clock.activeTimers(), 0);

    state.startTurnTimer();
    // The restart set the count to 30. With the panel unmounted, the next tick stops the timer
    // without counting down or notifying listeners, as the zero redraw count shows.
    state.setMounted(false);
    ChangeCounter redraws(state);
    time.clock.advance(1000);
    EXPECT_EQ(time.clock.activeTimers(), 0);
    EXPECT_EQ(state.secondsLeft(), 30);
    EXPECT_EQ(redraws.count(), 0);
}

TEST_F(GameActionStateTest, FoldGoesOutOncePerTurn)
{
    GameActionState state(panel.model, time.clock);
    // claimFold succeeds once, then refuses until a new turn timer start allows it again.
    EXPECT_TRUE(state.claimFold());
    EXPECT_FALSE(state.claimFold());
    state.startTurnTimer();
    EXPECT_TRUE(state.claimFold());
}

TEST_F(GameActionStateTest, SameTimerKeyDoesNotRedraw)
{
    auto key = ViewKey<GameActionState>::create();
    panel.model.timerKey = key;
    GameActionState state(panel.model, time.clock);
    ChangeCounter redraws(state);
    // Passing the key already held changes nothing and sends no notification; a different key is
    // stored in the model and notifies exactly once.
    state.updateTimerKey(key);
    EXPECT_EQ(redraws.count(), 0);
    auto other = ViewKey<GameActionState>::create();
    state.updateTimerKey(other);
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(panel.model.timerKey, other);
}

TEST_F(GameActionStateTest, ResetZeroesTheFigures)
{
    GameActionState state(panel.model, time.clock);
    panel.model.currentBet = 40;
    panel.model.pot = 300;
    panel.model.canOnlyCall = true;
    panel.engineStack = 0;
    // reset zeroes the bet, small blind, pot and only-call flag. It reloads the stack from the
    // engine (0 here) and sets both the slider and the stored floor to 0.
    state.reset();
    EXPECT_EQ(panel.model.currentBet, 0);
    EXPECT_EQ(panel.model.smallBlind, 0);
    EXPECT_EQ(panel.model.pot, 0);
    EXPECT_FALSE(panel.model.canOnlyCall);
    EXPECT_EQ(panel.model.stack, 0);
    EXPECT_DOUBLE_EQ(panel.model.value(), 0.0);
    EXPECT_DOUBLE_EQ(panel.model.lowestValueVar(), 0.0);
}

} // namespace
