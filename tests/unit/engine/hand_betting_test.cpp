/*
 * Tests the own seat's local call and raise, checking the action label, stack, pot, table bet and
 * sent frame against one parameterised case each. Further tests cover the small- and big-blind
 * flags, which go out only with a seat's first action before the flop. Others cover an action
 * dropped by the link, which changes nothing and keeps the turn, a call without a seat, the
 * refresh of an attached seat view and panel, and the rounding of the current player's stack.
 */
#include "hand_fixture.h"
#include "management/my_stopwatch.h"
#include "table/game_action_state.h"

using namespace HandTest;

namespace {

// One local call or raise: the seat's stack and the table's bet before, the amount the panel hands
// over, and the label, stack, bet, chip marker and exact frame expected after.
struct BetCase
{
    const char *name;
    bool raise;
    double stack;    // the own seat's stack before
    qint64 tableBet; // the table's current bet before
    qint64 amount;   // what the panel hands over
    QString label;
    double stackAfter;
    qint64 tableBetAfter;
    bool marker;
    QString frame;
};

class LocalBetTest : public HandPartTest, public ::testing::WithParamInterface<BetCase>
{};

TEST_P(LocalBetTest, LabelsFiguresAndTheSentFrame)
{
    const BetCase &c = GetParam();
    table().gameCode = "G1";
    table().playerName = "Ava";
    makeOwnSeat(3);
    sit(3, "Ava", c.stack);
    table().currentBet = c.tableBet;
    internals()._updateGameActionPot(30.0);
    ownSeat().myTurnActive = true;

    // The remaining stack the panel would hand over, never below 0: a call of 600 on a stack of
    // 500 passes 0.
    const qint64 remainingGuess = std::max<qint64>(0, qint64(c.stack) - c.amount);
    const bool sent = c.raise ? internals().raise(3, c.amount, remainingGuess, false)
                              : internals().call(3, c.amount, remainingGuess, false);

    ASSERT_TRUE(sent);
    EXPECT_EQ(seat(3).action, c.label);
    EXPECT_DOUBLE_EQ(seat(3).buyInChips, c.stackAfter);
    // Chips paid are the rounded stack less the stack after: 37.5 rounds to 38, so 38 goes into
    // the pot of 30, making 68.
    const qint64 paid = qint64(std::llround(c.stack)) - qint64(c.stackAfter);
    EXPECT_EQ(table().potInt, 30 + paid);
    EXPECT_DOUBLE_EQ(table().potSize, 30.0 + double(paid));
    EXPECT_EQ(table().chipsPutIn, paid);
    EXPECT_EQ(gameAction().chipsPutIn, paid);
    EXPECT_EQ(gameAction().stack, qint64(c.stackAfter));
    EXPECT_EQ(table().currentBet, c.tableBetAfter);
    // The chips flag at dealerAndChips(2) is set in each case that put chips in and stays clear
    // for the check.
    EXPECT_EQ(internals().dealerAndChips(2).chips, c.marker);
    EXPECT_FALSE(ownSeat().myTurnActive);
    ASSERT_EQ(link->frames.size(), 1);
    EXPECT_EQ(link->frames.first(), c.frame);
}

// Frames are compared as whole strings, so call and raise frames each keep their own key order. A
// call above the stack goes all-in for 500 while the table bet stays 600; a raise above the stack
// goes all-in for 500, and the table bet becomes 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalBetTest,
    ::testing::Values(
        BetCase{
            "CheckSendsACallOfZero", false, 500, 0, 0, "Check", 500, 0, false,
            R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Ava","amount":0,"chipStack":500,"allIn":false,"sb":false,"bb":false,"potsize":30})"},
        BetCase{
            "Call", false, 500, 40, 40, "Call 40", 460, 40, true,
            R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Ava","amount":40,"chipStack":460,"allIn":false,"sb":false,"bb":false,"potsize":70})"},
        BetCase{
            "CallAboveTheStackIsAllIn", false, 500, 600, 600, "Call all-in 500", 0, 600, true,
            R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Ava","amount":500,"chipStack":0,"allIn":true,"sb":false,"bb":false,"potsize":530})"},
        BetCase{
            "StackRoundsHalfUp", false, 37.5, 40, 40, "Call all-in 38", 0, 40, true,
            R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"G1","playerName":"Ava","amount":38,"chipStack":0,"allIn":true,"sb":false,"bb":false,"potsize":68})"},
        BetCase{
            "BetWithNoBetOpen", true, 500, 0, 40, "Bet 40", 460, 40, true,
            R"({"seatNr":3,"type":"game_action","subtype":"raise","amount":40,"allIn":false,"gameCode":"G1","chipStack":460,"playerName":"Ava","sb":false,"bb":false,"potsize":70})"},
        BetCase{
            "RaiseWithABetOpen", true, 500, 20, 60, "Raise to 60", 440, 60, true,
            R"({"seatNr":3,"type":"game_action","subtype":"raise","amount":60,"allIn":false,"gameCode":"G1","chipStack":440,"playerName":"Ava","sb":false,"bb":false,"potsize":90})"},
        BetCase{
            "RaiseOfTheWholeStack", true, 500, 20, 800, "Raise all-in 500", 0, 500, true,
            R"({"seatNr":3,"type":"game_action","subtype":"raise","amount":500,"allIn":true,"gameCode":"G1","chipStack":0,"playerName":"Ava","sb":false,"bb":false,"potsize":530})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandPartTest, BlindFlagsGoOutOnlyWithTheFirstActionBeforeTheFlop)
{
    makeOwnSeat(2);
    sit(2, "Ava", 500);
    seat(2).isSmallBlind = true;
    table().currentBet = 4;

    ASSERT_TRUE(internals().raise(2, 20, 480, false));
    EXPECT_TRUE(link->last()["sb"].get<bool>());
    EXPECT_FALSE(link->last()["bb"].get<bool>());

    // The seat has acted now, so a second raise before the flop no longer carries the small-blind
    // flag.
    ASSERT_TRUE(internals().raise(2, 40, 440, false)); // acted already
    EXPECT_FALSE(link->last()["sb"].get<bool>());

    // A big blind who checked before the flop bets on the flop: no blind flag.
    makeHand(ChipsTable::homeTable());
    makeOwnSeat(5);
    sit(5, "Bo", 500);
    seat(5).isBigBlind = true;
    table().currentBet = 4;
    // The check leaves acted clear, yet the flop bet below still sends no big-blind flag, because
    // the hand has moved to the flop.
    ASSERT_TRUE(internals().call(5, 0, 500, false)); // the check leaves `acted` clear
    EXPECT_FALSE(seat(5).acted);
    hand().updateBoardCards(HandFrames::board({}, "", "", "flop"));
    table().currentBet = 0;
    ASSERT_TRUE(internals().raise(5, 10, 490, false));
    EXPECT_FALSE(link->last()["bb"].get<bool>());
    EXPECT_FALSE(link->last()["sb"].get<bool>());
}

TEST_F(HandPartTest, ADroppedActionChangesNothingAndKeepsTheTurn)
{
    makeOwnSeat(3);
    sit(3, "Ava", 500);
    table().currentBet = 40;
    internals()._updateGameActionPot(30.0);
    ownSeat().myTurnActive = true;
    // With the link down, both actions are dropped, each shows a notice, and the turn stays with
    // the player.
    link->up = false;

    EXPECT_FALSE(internals().call(3, 40, 460, false));
    EXPECT_FALSE(internals().raise(3, 80, 420, false));

    EXPECT_TRUE(ownSeat().myTurnActive);
    EXPECT_DOUBLE_EQ(seat(3).buyInChips, 500.0);
    EXPECT_TRUE(seat(3).action.isEmpty());
    EXPECT_FALSE(seat(3).acted);
    EXPECT_EQ(table().potInt, 30);
    EXPECT_DOUBLE_EQ(table().potSize, 30.0);
    EXPECT_EQ(table().chipsPutIn, 0);
    EXPECT_EQ(table().currentBet, 40);
    EXPECT_EQ(link->dropped.size(), 2);
    ASSERT_EQ(notices->shown.size(), 2);
    EXPECT_EQ(notices->shown.first().second, EngineNotices::kLinkDownNotice);
}

TEST_F(HandPartTest, WithoutASeatTheFiguresOfThePanelAreSent)
{
    table().currentBet = 10;
    // Seat 0 means no own seat: the amount of 10 and the stack of 90 handed over by the panel go
    // out unchanged.
    ASSERT_TRUE(internals().call(0, 10, 90, false));
    const Wire::Json m = link->last();
    EXPECT_EQ(m["seatNr"].get<int>(), 0);
    EXPECT_EQ(m["amount"].get<int>(), 10);
    EXPECT_EQ(m["chipStack"].get<int>(), 90);
    EXPECT_EQ(table().potInt, 10);
    EXPECT_EQ(table().chipsPutIn, 10);
}

TEST_F(HandPartTest, TheLocalRaiseRefreshesAnAttachedSeatAndPanel)
{
    makeOwnSeat(3);
    sit(3, "Ava", 500);
    FakeSeatView view(seat(3).key);
    GameActionState panel(gameAction(), clock.clock);
    internals()._updateGameActionPot(10.0);

    ASSERT_TRUE(internals().raise(3, 50, 450, false));
    EXPECT_GE(view.refreshes, 1);
    EXPECT_EQ(gameAction().currentBet, 50);
    // The panel's pot is the 10 already in plus the raise of 50.
    EXPECT_EQ(gameAction().pot, 60);
    EXPECT_EQ(currentClock().pot(), 60.0);
}

TEST_F(HandPartTest, CurrentPlayerStack)
{
    // With no own seat, the result is the starting chips of 500.
    EXPECT_EQ(internals()._currentPlayerStack(), 500); // no seat: the starting chips
    makeOwnSeat(4);
    seat(4).buyInChips = 212.5;
    // A stack of 212.5 is reported as 213, rounded half up.
    EXPECT_EQ(internals()._currentPlayerStack(), 213);
}

} // namespace
