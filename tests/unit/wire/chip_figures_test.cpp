// Figures of chips below zero from the server: no message means one, and none reaches the table.
// A chip figure read strictly drops the message, one read leniently takes its default, and a seat
// map of chips drops the entry. Found by the dispatcher's fuzz target (tests/fuzz).
#include "wire/incoming.h"
#include "wire/read.h"
#include <gtest/gtest.h>

#include <functional>

namespace {

using Wire::Json;
using namespace Incoming;

// Each frame is valid JSON that differs from an accepted message only in the one chip figure made
// negative.
TEST(ChipFigures, ANegativeChipFigureReadStrictlyDropsTheMessage)
{
    // A frame paired with the reader that should reject it. Each reader throws its result away,
    // because only the throw is tested.
    const struct
    {
        const char *frame;
        // A std::function, so that lambdas calling different fromJson methods can share one array
        // element type.
        std::function<void(const Json &)> read;
    } cases[] = {
        {R"({"seatNr":3,"amount":-400,"chipStack":480,"allIn":false,"sb":false,"bb":false,"potsize":50.0,"currentBet":20})",
         [](const Json &m) { Call::fromJson(m); }},
        {R"({"seatNr":3,"amount":20,"chipStack":480,"allIn":false,"sb":false,"bb":false,"potsize":-50.0,"currentBet":20})",
         [](const Json &m) { Call::fromJson(m); }},
        {R"({"seatNr":3,"amount":20,"chipStack":-480,"allIn":false,"sb":false,"bb":false,"potsize":50,"currentBet":20})",
         [](const Json &m) { Raise::fromJson(m); }},
        {R"({"seatNr":3,"amount":20,"chipStack":480,"allIn":false,"sb":false,"bb":false,"potsize":50,"currentBet":-20})",
         [](const Json &m) { Raise::fromJson(m); }},
        {R"({"seatNr":3,"canOnlyCall":false,"currentBet":-20})", [](const Json &m) { PlayersTurn::fromJson(m); }},
        {R"({"subtype":"preflop","smallBlindSeatNr":1,"smallBlind":10,"currentBetSize":-20})",
         [](const Json &m) { NewRound::fromJson(m); }},
        {R"({"subtype":"preflop","smallBlindSeatNr":1,"smallBlind":-10})",
         [](const Json &m) { NewRound::fromJson(m); }},
        {R"({"seatChipsMap":{"3":-760},"winnersNoSplitPot":[3],"potSize":500,"amount":500,"splitPot":false})",
         [](const Json &m) { Winners::fromJson(m); }},
        {R"({"seatChipsMap":{"3":760},"winnersNoSplitPot":[3],"potSize":-500,"amount":500,"splitPot":false})",
         [](const Json &m) { Winners::fromJson(m); }},
        {R"({"splitPots":[{"players":[3],"potSize":-900}],"playersInHand":[3],"potSize":900,"splitPot":true})",
         [](const Json &m) { Showdown::fromJson(m); }},
        {R"({"seatNrToPrize":{"3":-900}})", [](const Json &m) { SelectedWinnersSplitpot::fromJson(m); }},
        {R"({"seatNrToPrize":{"3":900},"seatChipsMap":{"3":-1}})",
         [](const Json &m) { SelectedWinnersSplitpot::fromJson(m); }},
        {R"({"seatNr":3,"rebuyChips":"-250","buyinchips":500,"eliminated":false})",
         [](const Json &m) { ConfigurePlayer::fromJson(m); }},
        {R"({"blindIncrease":2.0,"blindIncreaseInterval":20,"startingChips":-500,"smallBlind":10,"duration":6,"cashGame":false,"automatically":true,"individualConfig":true})",
         [](const Json &m) { Configuration::fromJson(m); }},
        {R"({"smallBlind":-20})", [](const Json &m) { NewSmallBlind::fromJson(m); }},
    };
    // SCOPED_TRACE prints the frame with any failure, so the failing case can be found among the
    // fifteen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        // Only Wire::Read::ReadError satisfies the expectation. Every frame here is well formed,
        // so the negative figure is what each reader must throw on, even where the figure comes as
        // text, as rebuyChips "-250" does.
        EXPECT_THROW(c.read(Json::parse(c.frame)), Wire::Read::ReadError);
    }
}

// In these records a negative figure does not throw. The field takes the reader's fallback, which
// is not always zero.
TEST(ChipFigures, ANegativeChipFigureReadLenientlyTakesItsDefault)
{
    // The fallback for buyinchips here is 500, not 0, so a negative buy-in reads as 500.
    EXPECT_EQ(PlayerTakenSeat::fromJson(Json::parse(R"({"seat_nr":4,"playerName":"Cy","buyinchips":-500})")).buyinchips,
              500);
    // The pot arrives as the text "-120.5". It is read as a decimal and, being negative, falls
    // back to 0.0.
    EXPECT_EQ(OnePlayerWins::fromJson(Json::parse(R"({"seatNr":3,"potSize":"-120.5"})")).potSize, 0.0);
    EXPECT_EQ(PublicSeatReleased::fromJson(Json::parse(R"({"seatNr":4,"stack":-1490})")).stack, 0.0);
    EXPECT_EQ(PublicSeatChanged::fromJson(Json::parse(R"({"oldSeat":3,"seatNr":4,"stack":"-1"})")).stack, 0.0);
    // A negative buy-in in a reconnect falls back to 0.0, unlike PlayerTakenSeat's 500.
    EXPECT_EQ(Reconnect::fromJson(
                  Json::parse(R"({"seatNr":3,"manager":false,"buyinchips":-480,"eliminated":false,"isRunning":true})"))
                  .buyinchips,
              0.0);
    // The pot of a turn or a new street: a negative one is no pot.
    EXPECT_FALSE(_optionalPotSizeFromPayload(Json::parse(R"({"potsize":-30})")).has_value());
    // In NewRound a negative pot becomes the integer 0, not an empty value as with the optional
    // pot just above.
    EXPECT_EQ(
        NewRound::fromJson(Json::parse(R"({"subtype":"flop","smallBlindSeatNr":1,"smallBlind":10,"potSize":-30})")).pot,
        0);
}

// In a map keyed by seat, only the negative entry is dropped; the rest of the map and the message
// survive.
TEST(ChipFigures, ASeatMapOfChipsDropsANegativeEntry)
{
    // Seat 3 is negative in both maps. Each map drops it on its own.
    const auto turn = PlayersTurn::fromJson(Json::parse(
        R"({"seatNr":3,"canOnlyCall":false,"seatStacks":{"1":490,"3":-50},"chipsPutInBySeat":{"1":10,"3":-20}})"));
    ASSERT_TRUE(turn.maps.has_value());
    // Stacks are read as doubles, so 490 compares as 490.0.
    EXPECT_EQ(turn.maps->stacks, (QMap<int, double>{{1, 490.0}}));
    // Chips put in are read as ints, with the negative entry for seat 3 gone.
    EXPECT_EQ(turn.maps->putIn, (QMap<int, int>{{1, 10}}));
    const auto winners = Winners::fromJson(Json::parse(
        R"({"seatChipsMap":{"1":760},"winnersNoSplitPot":[1],"winningsBySeat":{"1":500,"3":-500},"potSize":500,"amount":500,"splitPot":false})"));
    // Seat 3's -500 is dropped while the message itself is still read.
    EXPECT_EQ(winners.winningsBySeat, (QMap<int, int>{{1, 500}}));
    // Zero is a figure of chips like any other.
    const auto zero = PublicChipsAdded::fromJson(Json::parse(R"({"seatStacks":{"2":0},"chipsPutInBySeat":{"2":0}})"));
    // A map holding only zeros still yields a value: zero is neither dropped nor taken for
    // "absent".
    ASSERT_TRUE(zero.maps.has_value());
    EXPECT_EQ(zero.maps->stacks, (QMap<int, double>{{2, 0.0}}));
}

// The correction of one seat's chips is a difference and may be negative.
TEST(ChipFigures, ACorrectionMayBeNegative)
{
    // The fraction and the sign are both kept, so this field is read as a double with no lower
    // bound.
    EXPECT_EQ(ChipsPutInDifference::fromJson(Json::parse(R"({"seatNr":3,"amount":-20.5})")).amount, -20.5);
}

} // namespace
