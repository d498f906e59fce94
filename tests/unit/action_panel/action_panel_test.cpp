/*
 * Tests the bet sizer's figures and the three action buttons against a real GameAction model,
 * GameActionState and GameActionControls. The engine's call, raise and fold callbacks and the
 * link's send are replaced by lambdas that record into the Table fixture. startTurn plays the part
 * of the engine opening a turn, and linkUp stands for a dropped connection on both paths at once.
 * The sizing table checks what ActionFigures::compute shows for each case, then presses bet and
 * checks that the raise handed to the engine matches what was shown.
 */
#include "manual_clock.h"
#include "table/game_action.h"
#include "table/game_action_state.h"
#include "table/panel/action_figures.h"
#include "table/panel/game_action_controls.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of an engine callback, as the panel made it.
struct EngineCall
{
    // Names the engine callback that was called. A fold records only the seat, so amount,
    // remaining and allIn stay at zero for it.
    std::string what; // "call", "raise" or "fold"
    int seat = 0;
    qint64 amount = 0;
    qint64 remaining = 0;
    bool allIn = false;
};

// A model wired to a recording engine and a recording link.
struct Table
{
    ManualClock clock;
    // Handed to the model through stackSource. A test may change it between two computes to stand
    // for the engine's chip count changing.
    qint64 engineStack = 100;
    std::vector<EngineCall> engine;
    // Frames the link accepted. A refused send adds nothing here.
    QStringList sent;
    // Drives both the link's send result and the return of the call and raise callbacks, so one
    // flag stands for a dropped connection on every path.
    bool linkUp = true;
    // model, state and controls are initialised in this declaration order, which the constructor
    // needs: state is built from model and clock, and controls from state.
    GameAction model;
    GameActionState state;
    GameActionControls controls;

    Table()
        : model(makeInit(this))
        , state(model, clock)
        , controls(state, GameActionLink{[this](const QString &frame) {
                                             if (!linkUp)
                                                 return false;
                                             sent.append(frame);
                                             return true;
                                         },
                                         [this] { return linkUp; }})
    {}

    static GameAction::Init makeInit(Table *t)
    {
        GameAction::Init init;
        // Seat 3, blind 2, code K7Q2 and name Ava are the values the sizing table and the expected
        // fold frame rely on.
        init.seatNr = 3;
        init.smallBlind = 2;
        init.gameCode = QStringLiteral("K7Q2");
        init.playerName = QStringLiteral("Ava");
        // The stack is read through this function, not stored. A compute after engineStack changes
        // therefore sees the new value.
        init.stackSource = [t] { return t->engineStack; };
        // Call and raise report success as linkUp. The last bool argument is ignored here.
        init.call = [t](int seat, qint64 amount, qint64 remaining, bool allIn, bool) {
            t->engine.push_back({"call", seat, amount, remaining, allIn});
            return t->linkUp;
        };
        init.raise = [t](int seat, qint64 amount, qint64 remaining, bool allIn, bool) {
            t->engine.push_back({"raise", seat, amount, remaining, allIn});
            return t->linkUp;
        };
        init.fold = [t](int seat) { t->engine.push_back({"fold", seat}); };
        return init;
    }

    // A new turn as the engine starts it: figures, the floor, the slider on the floor, the countdown.
    void startTurn(qint64 stack, qint64 currentBet, qint64 putIn = 0, bool canOnlyCall = false)
    {
        engineStack = stack;
        model.currentBet = currentBet;
        model.chipsPutIn = putIn;
        model.canOnlyCall = canOnlyCall;
        // The floor is recomputed only after the bet figures are written, so it is based on this
        // turn's bet.
        state.recomputeBetFloor();
        // Starting the timer opens a new turn. The tests expect the buttons on again after this,
        // even when an action was taken in the turn before, and the slider back on the floor.
        state.startTurnTimer();
    }
};

// ---------------------------------------------------------------------------------------------
// Sizing.

struct SizingCase
{
    const char *what;
    qint64 stack;
    qint64 currentBet;
    qint64 putIn;
    bool canOnlyCall;
    // -1 in the table leaves the slider where startTurn put it.
    double value; // the slider's value; < 0 leaves it on the floor
    // Expected:
    qint64 sliderMin;
    qint64 sliderMax;
    int divisions;
    qint64 shown;
    const char *title;
    const char *amountText;
    const char *sliderLabel;
    const char *betButton;
    const char *callButton;
    // Expected true for canOnlyCall and for a stack smaller than the amount to call. A stack
    // exactly equal to the call keeps it false.
    bool callOrFoldOnly;
    bool allIn;
};

TEST(ActionFigures, SizingTable)
{
    // Worked figures: with blind 2 and no bet the floor is 4, and a bet of 20 gives a floor of 40
    // and a call of 20 minus the 10 already put in. When the floor meets or passes the stack, min
    // and max both equal the stack and there are no divisions. A range of 20 chips gets 20
    // divisions, while ranges of 60 and 96 chips both get 40.
    const SizingCase cases[] = {
        // what, stack, bet, put-in, only-call, value | min, max, div, shown, title, amount, label, bet, call, c/f, all-in
        {"no bet: check and bet from twice the blind", 100, 0, 0, false, -1, //
         4, 100, 40, 4, "Bet", "4", "4", "Bet 4", "Check", false, false},
        {"a bet of 20 with 10 in: call 10, raise from 40", 100, 20, 10, false, -1, //
         40, 100, 40, 40, "Raise to", "40", "40", "Raise to 40", "Call 10", false, false},
        {"floor 80, stack 100: one step per chip", 100, 40, 0, false, 93.0, //
         80, 100, 20, 93, "Raise to", "93", "93", "Raise to 93", "Call 40", false, false},
        {"a step between whole chips snaps: label, text and amount agree", 100, 0, 0, false, 8.8, //
         4, 100, 40, 9, "Bet", "9", "9", "Bet 9", "Check", false, false},
        {"a value off the steps goes to the nearest step", 100, 0, 0, false, 10.0, //
         4, 100, 40, 11, "Bet", "11", "11", "Bet 11", "Check", false, false},
        {"at the top the amount is an all-in", 100, 20, 0, false, 100.0, //
         40, 100, 40, 100, "Raise to", "All-in 100", "All in", "Raise to 100", "Call 20", false, true},
        {"above the stack is held at the stack: an all-in", 100, 0, 0, false, 250.0, //
         4, 100, 40, 100, "Bet", "All-in 100", "All in", "Bet 100", "Check", false, true},
        {"floor equal to the stack: no steps, all-in", 100, 50, 0, false, -1, //
         100, 100, 0, 100, "Raise to", "All-in 100", "All in", "Raise to 100", "Call 50", false, true},
        {"twice the bet is more than the stack: the range is the stack alone", 30, 20, 0, false, -1, //
         30, 30, 0, 30, "Raise to", "All-in 30", "All in", "Raise to 30", "Call 20", false, true},
        {"short stack facing a bigger bet: call all-in, no sizer", 10, 20, 0, false, -1, //
         10, 10, 0, 10, "Raise to", "All-in 10", "All in", "Raise to 10", "Call all-in 10", true, true},
        {"calling takes the whole stack exactly", 20, 20, 0, false, -1, //
         20, 20, 0, 20, "Raise to", "All-in 20", "All in", "Raise to 20", "Call all-in 20", false, true},
        {"only call or fold", 100, 20, 0, true, -1, //
         40, 100, 40, 40, "Raise to", "40", "40", "Raise to 40", "Call 20", true, false},
        {"empty stack: check, range 0 .. 0, all-in 0", 0, 0, 0, false, -1, //
         0, 0, 0, 0, "Bet", "All-in 0", "All in", "Bet 0", "Check", false, true},
        {"more put in than the bet: nothing to call", 100, 20, 30, false, -1, //
         40, 100, 40, 40, "Raise to", "40", "40", "Raise to 40", "Check", false, false},
        {"a value below the floor is held at the floor", 100, 0, 0, false, 1.0, //
         4, 100, 40, 4, "Bet", "4", "4", "Bet 4", "Check", false, false},
    };
    // Each case gets a fresh Table, so recorded calls and the one-action-per-turn rule start
    // clean.
    for (const SizingCase &c : cases) {
        Table t;
        t.startTurn(c.stack, c.currentBet, c.putIn, c.canOnlyCall);
        // setValue stores the raw number. compute is expected to clamp and snap it: 250 shows as
        // 100, 1.0 as 4, 8.8 as 9.
        if (c.value >= 0)
            t.model.setValue(c.value);
        const ActionFigures f = ActionFigures::compute(t.model);
        EXPECT_EQ(f.sliderMin, c.sliderMin) << c.what;
        EXPECT_EQ(f.sliderMax, c.sliderMax) << c.what;
        EXPECT_EQ(f.divisions, c.divisions) << c.what;
        EXPECT_EQ(f.shownAmount, c.shown) << c.what;
        EXPECT_EQ(f.title(), QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(f.amountText(), QString::fromUtf8(c.amountText)) << c.what;
        EXPECT_EQ(f.sliderLabel(), QString::fromUtf8(c.sliderLabel)) << c.what;
        EXPECT_EQ(f.betButtonText(), QString::fromUtf8(c.betButton)) << c.what;
        EXPECT_EQ(f.callButtonText(), QString::fromUtf8(c.callButton)) << c.what;
        EXPECT_EQ(f.callOrFoldOnly, c.callOrFoldOnly) << c.what;
        EXPECT_EQ(f.isAllIn(), c.allIn) << c.what;

        // What the bet button hands to the engine is what it reads.
        ASSERT_EQ(t.controls.pressBetOrRaise(), GameActionControls::Outcome::Handed) << c.what;
        // The bet button always hands a raise, even under the "Bet" title. The engine gets the
        // shown amount and the stack minus it, for example 93 and 7 for the row with stack 100.
        ASSERT_EQ(t.engine.size(), 1u) << c.what;
        EXPECT_EQ(t.engine[0].what, "raise") << c.what;
        EXPECT_EQ(t.engine[0].seat, 3) << c.what;
        EXPECT_EQ(t.engine[0].amount, c.shown) << c.what;
        EXPECT_EQ(t.engine[0].remaining, c.stack - c.shown) << c.what;
        EXPECT_EQ(t.engine[0].allIn, c.allIn) << c.what;
    }
}

TEST(ActionFigures, AFloorAboveTheStackBecomesAnAllInOfTheStack)
{
    // The small blind's floor in the first round is the blind itself, even above a shorter stack.
    Table t;
    // Blind 10 against a stack of 6: the floor stays 10, but min, max and the amount handed to the
    // engine all drop to 6.
    t.model.smallBlind = 10;
    t.model.firstRound = true;
    t.model.smallBlindFirstRound = true;
    t.startTurn(6, 0);
    const ActionFigures f = ActionFigures::compute(t.model);
    EXPECT_EQ(f.floor, 10);
    EXPECT_EQ(f.sliderMin, 6); // the lower end never passes the upper one
    EXPECT_EQ(f.sliderMax, 6);
    EXPECT_EQ(f.divisions, 0);
    EXPECT_EQ(f.shownAmount, 6);
    EXPECT_EQ(f.amountText(), QStringLiteral("All-in 6"));
    EXPECT_EQ(f.betButtonText(), QStringLiteral("Bet 6"));
    ASSERT_EQ(t.controls.pressBetOrRaise(), GameActionControls::Outcome::Handed);
    EXPECT_EQ(t.engine[0].amount, 6); // never more chips than the stack holds
    EXPECT_EQ(t.engine[0].remaining, 0);
    EXPECT_TRUE(t.engine[0].allIn);
}

TEST(ActionFigures, TheNoticeSaysWhyThereIsNoSizer)
{
    Table t;
    // Two different reasons for having no sizer: canOnlyCall, and a stack of 10 facing a bet of
    // 20. The notice must name the right one.
    t.startTurn(100, 20, 0, true);
    EXPECT_EQ(ActionFigures::compute(t.model).noticeText(), QStringLiteral("Only call or fold this round."));
    t.startTurn(10, 20);
    EXPECT_EQ(ActionFigures::compute(t.model).noticeText(), QStringLiteral("All chips are already committed."));
}

TEST(ActionFigures, StepsAreWholeChipsThatOnlyGoUp)
{
    Table t;
    // The stacks run from a one-chip range (5 over the floor of 4) to far more chips than steps.
    for (const qint64 stack : {qint64(5), qint64(41), qint64(100), qint64(977), qint64(123'456)}) {
        t.startTurn(stack, 0);
        const ActionFigures f = ActionFigures::compute(t.model);
        ASSERT_GT(f.divisions, 0) << stack;
        // amountAt turns a step position into chips. Its two ends must be exactly the slider's
        // ends.
        EXPECT_EQ(f.amountAt(0), f.sliderMin) << stack;
        EXPECT_EQ(f.amountAt(f.divisions), f.sliderMax) << stack;
        for (int p = 1; p <= f.divisions; ++p) {
            // Strictly greater: two steps that rounded to the same chip would fail here.
            EXPECT_GT(f.amountAt(p), f.amountAt(p - 1)) << stack << " step " << p;
            // Every step maps back onto itself, so snapping a shown amount never moves it.
            EXPECT_EQ(f.positionOf(f.amountAt(p)), p) << stack << " step " << p;
            EXPECT_EQ(f.snap(double(f.amountAt(p))), f.amountAt(p)) << stack << " step " << p;
        }
        // stepFrom is held at both ends: a step below the minimum or above the maximum stays where
        // it is.
        EXPECT_EQ(f.stepFrom(f.sliderMin, -1), f.sliderMin) << stack;
        EXPECT_EQ(f.stepFrom(f.sliderMax, 1), f.sliderMax) << stack;
    }
}

TEST(ActionFigures, MovingTheSizerStoresTheSnappedAmount)
{
    Table t;
    t.startTurn(100, 0);
    // setAmount returns the snapped amount and stores it: 8.8 is kept as 9. A value far above the
    // stack is held at 100, and both a negative value and NaN are held at the floor of 4.
    EXPECT_EQ(t.controls.setAmount(8.8), 9);
    EXPECT_DOUBLE_EQ(t.model.value(), 9.0);
    EXPECT_EQ(t.controls.setAmount(1e12), 100);
    EXPECT_EQ(t.controls.setAmount(-5), 4);
    EXPECT_EQ(t.controls.setAmount(std::numeric_limits<double>::quiet_NaN()), 4);
    // The next turn puts the sizer back on the floor.
    t.model.setValue(60);
    t.startTurn(100, 0);
    EXPECT_EQ(ActionFigures::compute(t.model).shownAmount, 4);
}

TEST(ActionFigures, TheStackComesFromTheEngineAtEveryRedraw)
{
    Table t;
    t.startTurn(100, 20, 10);
    // Only engineStack changes, not the model. compute is expected to read the stack through
    // stackSource and write it into model.stack.
    t.engineStack = 8; // the stack dropped since the turn began
    const ActionFigures f = ActionFigures::compute(t.model);
    EXPECT_EQ(t.model.stack, 8);
    // The call would be 10 (bet 20, 10 put in), but the stack is only 8, so the call is capped at
    // 8 and becomes an all-in.
    EXPECT_EQ(f.toCall, 8);
    EXPECT_EQ(f.callButtonText(), QStringLiteral("Call all-in 8"));
    EXPECT_EQ(f.shownAmount, 8); // the old value (40) is held at the stack
    EXPECT_TRUE(f.callOrFoldOnly);
}

// ---------------------------------------------------------------------------------------------
// Buttons.

TEST(GameActionControls, CallHandsTheAmountToCallAndTheRemainingStack)
{
    Table t;
    t.startTurn(100, 20, 10);
    // The call hands 20 minus the 10 already put in, leaving 90 of 100.
    ASSERT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Handed);
    ASSERT_EQ(t.engine.size(), 1u);
    EXPECT_EQ(t.engine[0].what, "call");
    EXPECT_EQ(t.engine[0].seat, 3);
    EXPECT_EQ(t.engine[0].amount, 10);
    EXPECT_EQ(t.engine[0].remaining, 90);
    EXPECT_FALSE(t.engine[0].allIn);

    // A stack of 15 against a bet of 40: the call is capped at 15, leaves 0 and is flagged all-in.
    // The seat number changed after startTurn is the one handed on, so the seat is read when the
    // button is pressed.
    t.startTurn(15, 40);
    t.model.seatNr = 0;
    ASSERT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Handed);
    EXPECT_EQ(t.engine[1].seat, 0);
    EXPECT_EQ(t.engine[1].amount, 15);
    EXPECT_EQ(t.engine[1].remaining, 0);
    EXPECT_TRUE(t.engine[1].allIn);
    EXPECT_TRUE(t.sent.isEmpty()); // the engine sends calls and raises, not the panel
}

TEST(GameActionControls, OneActionPerTurn)
{
    Table t;
    t.startTurn(100, 0);
    EXPECT_TRUE(t.controls.actionsEnabled());
    // A press that hands an action ends the turn's actions. Every later press is ignored and
    // reaches neither the engine nor the link.
    EXPECT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Handed);
    EXPECT_FALSE(t.controls.actionsEnabled());
    EXPECT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(t.controls.pressBetOrRaise(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(t.engine.size(), 1u);
    EXPECT_TRUE(t.sent.isEmpty());

    // The next turn opens the buttons again.
    t.startTurn(100, 20);
    EXPECT_TRUE(t.controls.actionsEnabled());
    EXPECT_EQ(t.controls.pressBetOrRaise(), GameActionControls::Outcome::Handed);
    EXPECT_EQ(t.engine.size(), 2u);
}

TEST(GameActionControls, AnActionTheLinkCouldNotCarryLeavesTheButtonsOn)
{
    Table t;
    t.startTurn(100, 20);
    // The call callback returns linkUp, so false gives LinkDown and the buttons stay on. The
    // callback still recorded the attempt, which is why two engine calls are counted at the end.
    t.linkUp = false;
    EXPECT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::LinkDown);
    EXPECT_TRUE(t.controls.actionsEnabled());
    t.linkUp = true;
    EXPECT_EQ(t.controls.pressBetOrRaise(), GameActionControls::Outcome::Handed);
    EXPECT_FALSE(t.controls.actionsEnabled());
    EXPECT_EQ(t.engine.size(), 2u);
}

TEST(GameActionControls, TheButtonsComeBackWhenTheLinkReturnsDuringTheTurn)
{
    Table t;
    t.startTurn(100, 20);
    EXPECT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Handed);
    EXPECT_FALSE(t.controls.actionsEnabled());
    // linkRestored turns the buttons back on within the same turn and allows a second action.
    t.controls.linkRestored();
    EXPECT_TRUE(t.controls.actionsEnabled());
    EXPECT_EQ(t.controls.pressCheckOrCall(), GameActionControls::Outcome::Handed);
    EXPECT_EQ(t.engine.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Fold.

TEST(GameActionControls, FoldSendsItsMessageThenFoldsTheSeat)
{
    Table t;
    t.startTurn(100, 20);
    // Unlike call and raise, fold sends its own frame through the link, then folds the seat
    // through the engine callback.
    ASSERT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Handed);
    ASSERT_EQ(t.sent.size(), 1);
    EXPECT_EQ(t.sent[0], QStringLiteral(R"({"seatNr":3,"type":"game_action","subtype":"fold",)"
                                        R"("gameCode":"K7Q2","playerName":"Ava"})"));
    ASSERT_EQ(t.engine.size(), 1u);
    EXPECT_EQ(t.engine[0].what, "fold");
    EXPECT_EQ(t.engine[0].seat, 3);
    // foldSent records that the fold frame went out in this turn.
    EXPECT_TRUE(t.state.foldSent);
}

TEST(GameActionControls, FoldGoesOutOncePerTurnAndAgainNextTurn)
{
    Table t;
    t.startTurn(100, 20);
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Handed);
    // A second fold in the same turn is ignored: no second frame, no second engine fold.
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(t.sent.size(), 1);
    EXPECT_EQ(t.engine.size(), 1u);

    // A fold already sent in this turn (the buttons were on again): the seat folds locally, no message.
    t.state.actionTaken = false;
    // With foldSent still set, the press folds the seat again through the engine but sends no
    // second frame.
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::LocalFold);
    EXPECT_EQ(t.sent.size(), 1);
    EXPECT_EQ(t.engine.size(), 2u);

    t.startTurn(100, 20);
    t.model.seatNr = -2;
    // A seat number below 1 goes out as 0, both in the frame and to the engine.
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Handed);
    ASSERT_EQ(t.sent.size(), 2);
    // The frame is parsed as JSON so that only the seatNr field is checked.
    const auto second = Wire::parseObject(t.sent[1]);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)["seatNr"], 0); // a seat below 1 goes out as 0
    EXPECT_EQ(t.engine.back().seat, 0);
}

TEST(GameActionControls, ADroppedFoldIsNotCountedAndCanBeSentAgain)
{
    Table t;
    t.startTurn(100, 20);
    t.linkUp = false;
    // A fold the link refuses sets neither foldSent nor the turn's action. The engine is not told,
    // and a second try is refused the same way.
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::LinkDown);
    EXPECT_FALSE(t.state.foldSent);
    EXPECT_TRUE(t.controls.actionsEnabled());
    EXPECT_TRUE(t.engine.empty()); // the seat is not folded here while the server still waits for it
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::LinkDown);

    t.linkUp = true;
    // Once the link is back the same press goes out, exactly once.
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Handed);
    EXPECT_EQ(t.sent.size(), 1);
    ASSERT_EQ(t.engine.size(), 1u);
    EXPECT_EQ(t.engine[0].what, "fold");
    EXPECT_TRUE(t.state.foldSent);
    EXPECT_EQ(t.controls.pressFold(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(t.sent.size(), 1);
}

TEST(GameActionControls, AStateThatIsGoneIgnoresPresses)
{
    ManualClock clock;
    // A model built from an empty Init, with a link whose up-check is left empty. Only the send
    // calls are counted.
    GameAction model(GameAction::Init{});
    auto state = std::make_unique<GameActionState>(model, clock);
    int sends = 0;
    GameActionControls controls(*state, GameActionLink{[&](const QString &) {
                                                           ++sends;
                                                           return true;
                                                       },
                                                       {}});
    // The state is destroyed while the controls live on. From then on every control must act as
    // off: setAmount gives 0, and no press sends anything.
    state.reset();
    EXPECT_FALSE(controls.actionsEnabled());
    EXPECT_EQ(controls.pressFold(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(controls.pressCheckOrCall(), GameActionControls::Outcome::Ignored);
    EXPECT_EQ(controls.setAmount(50), 0);
    EXPECT_EQ(sends, 0);
}

} // namespace
