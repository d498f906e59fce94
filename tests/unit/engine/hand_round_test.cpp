// New hands and streets: the blinds taken locally, the dealer button and blind chips, the figures
// every street resets; and "current_dealer" over the seats in play.

#include "hand_fixture.h"

namespace {

using HandTest::RoundTest;

class NewRound : public RoundTest
{
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        table().smallBlind = 10;
        for (int n : {3, 5, 7, 9})
            sit(n, QStringLiteral("P%1").arg(n), 500);
    }
};

TEST_F(NewRound, PreflopPostsTheTablesBlindsLocally)
{
    makeOwnSeat(5);
    // The message's own blinds and bet (1, 2 and 999) are not what the table posts.
    hand().newRound(HandFrames::newRound("preflop", 3, 5, 1, 7, 2, 9, 999, 4, 30));
    EXPECT_EQ(seat(5).action, "SB 10");
    EXPECT_DOUBLE_EQ(seat(5).buyInChips, 490);
    EXPECT_TRUE(seat(5).isSmallBlind);
    EXPECT_EQ(seat(7).action, "BB 20");
    EXPECT_DOUBLE_EQ(seat(7).buyInChips, 480);
    EXPECT_TRUE(seat(7).isBigBlind);
    EXPECT_DOUBLE_EQ(seat(3).buyInChips, 500);
    EXPECT_EQ(markers(), "--B-C-C---");
    EXPECT_EQ(table().currentBet, 20);
    EXPECT_EQ(gameAction().currentBet, 20);
    EXPECT_EQ(gameAction().smallBlind, 10);
    EXPECT_TRUE(gameAction().smallBlindFirstRound);
    EXPECT_FALSE(gameAction().bigBlindFirstRound);
    EXPECT_TRUE(gameAction().firstRound);
    EXPECT_EQ(table().potInt, 30);
    EXPECT_EQ(internals().handCards().street, "preflop");
    EXPECT_TRUE(seat(9).isTurn);
    EXPECT_EQ(table().currentTurnseatNr, 9);
}

// A blind never takes a stack below zero; a seat named for both blinds posts the big blind once.
TEST_F(NewRound, BlindPostingOfShortStacksAndADoubleBlind)
{
    struct Case
    {
        const char *what;
        double smallStack, bigStack;
        double smallAfter, bigAfter;
    };
    for (const Case &c : {Case{"both cover", 500, 500, 490, 480}, Case{"short big blind", 500, 15, 490, 0},
                          Case{"short small blind", 4, 500, 0, 480}, Case{"busted seats", 0, 0, 0, 0},
                          Case{"fractions", 7.5, 19.5, 0, 0}}) {
        SCOPED_TRACE(c.what);
        seat(5).buyInChips = c.smallStack;
        seat(7).buyInChips = c.bigStack;
        newRound("preflop", 3, 5, 7, 9);
        EXPECT_DOUBLE_EQ(seat(5).buyInChips, c.smallAfter);
        EXPECT_DOUBLE_EQ(seat(7).buyInChips, c.bigAfter);
        EXPECT_EQ(seat(5).action, "SB 10");
        EXPECT_EQ(seat(7).action, "BB 20");
    }

    makeOwnSeat(5);
    seat(5).buyInChips = 500;
    newRound("preflop", 3, 5, 5, 9);
    EXPECT_DOUBLE_EQ(seat(5).buyInChips, 480);
    EXPECT_EQ(seat(5).action, "BB 20");
    EXPECT_TRUE(seat(5).isBigBlind);
    EXPECT_FALSE(seat(5).isSmallBlind);
    EXPECT_TRUE(gameAction().bigBlindFirstRound);
    EXPECT_FALSE(gameAction().smallBlindFirstRound);
}

TEST_F(NewRound, MarkersOfAHand)
{
    struct Case
    {
        const char *what;
        std::optional<int> dealer;
        int sb;
        std::optional<int> bb;
        int total;
        const char *markers;
    };
    for (const Case &c : {
             Case{"three seats", 3, 5, 7, 4, "--B-C-C---"},
             Case{"heads-up, dealer apart", 2, 2, 4, 2, "-B-C------"}, // the dealer test comes first
             Case{"heads-up, dealer on the big blind", 2, 4, 2, 2, "-B-X------"},
             Case{"no dealer", std::nullopt, 5, 7, 4, "----C-C---"},
         }) {
        SCOPED_TRACE(c.what);
        newRound("preflop", c.dealer, c.sb, c.bb, 9, 30, c.total);
        EXPECT_EQ(markers(), c.markers);
    }
}

TEST_F(NewRound, LaterStreetsClearTheBlindChipsAndTheStreetsFigures)
{
    newRound("preflop", 3, 5, 7, 9, 30);
    seat(9).chipsPutIn = 20;
    seat(9).winner = true;
    newRound("flop", 3, 5, 7, 5, 60);
    EXPECT_EQ(markers(), "--B-------");
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(seat(n).action, "") << n;
        EXPECT_EQ(seat(n).chipsPutIn, 0) << n;
        EXPECT_FALSE(seat(n).winner) << n;
    }
    EXPECT_EQ(table().currentBet, 0);
    EXPECT_EQ(gameAction().smallBlind, 20) << "twice the small blind after the flop";
    EXPECT_FALSE(gameAction().firstRound);
    EXPECT_EQ(internals().handCards().street, "flop");
    EXPECT_EQ(table().potInt, 60);
    EXPECT_EQ(table().currentTurnseatNr, 5);
    // The blinds are posted once per hand.
    EXPECT_DOUBLE_EQ(seat(5).buyInChips, 490);
}

TEST_F(NewRound, WithoutATurnSeatNothingIsApplied)
{
    newRound("preflop", 3, 5, 7, 9, 30);
    newRound("flop", 3, 5, 7, std::nullopt, 90);
    EXPECT_EQ(table().potInt, 30);
    EXPECT_EQ(internals().handCards().street, "preflop");
    EXPECT_EQ(table().currentBet, 20);
    EXPECT_EQ(markers(), "--B-C-C---");
}

TEST_F(NewRound, AnotherSubtypeAppliesOnlyTheCommonReset)
{
    HandTest::FakeSeatView turnSeat(seat(7).key);
    newRound("preflop", 3, 5, 7, 9, 30);
    outlet().postFrame.clear();
    newRound("showdown", 3, 5, 7, 7, 0);
    EXPECT_EQ(internals().handCards().street, "preflop");
    EXPECT_EQ(seat(5).action, "");
    EXPECT_EQ(table().potInt, 0) << "a message without a pot sets it to 0";
    EXPECT_EQ(markers(), "--B-C-C---");
    // The turn seat's countdown starts again after the next frame.
    ASSERT_EQ(outlet().postFrame.size(), 1u);
    const int before = turnSeat.timerResets;
    outlet().postFrame.front()();
    EXPECT_EQ(turnSeat.timerResets, before + 1);
}

// The walk that clears `acted` stops at the own seat: the own seat's flag lasts for the hand.
TEST_F(NewRound, OwnSeatKeepsActedUntilTheNextHand)
{
    makeOwnSeat(5);
    newRound("preflop", 3, 5, 7, 9, 30);
    for (int n : {3, 5, 7})
        seat(n).acted = true;
    newRound("flop", 3, 5, 7, 5, 60);
    EXPECT_FALSE(seat(3).acted);
    EXPECT_TRUE(seat(5).acted);
    EXPECT_TRUE(seat(7).acted) << "seats after the own seat are not walked";
    newRound("preflop", 5, 7, 9, 3, 30);
    for (int n : {3, 5, 7})
        EXPECT_FALSE(seat(n).acted) << n;
}

class CurrentDealer : public RoundTest
{
protected:
    void seatOnly(std::initializer_list<int> seats)
    {
        for (int n = 1; n <= 10; ++n)
            seat(n).occupied = false;
        for (int n : seats)
            seat(n).occupied = true;
    }
};

TEST_F(CurrentDealer, ButtonOnTheDealerChipsOnTheNextTwoSeatsInPlay)
{
    struct Case
    {
        std::initializer_list<int> seats;
        int dealer;
        const char *markers;
    };
    for (const Case &c : {
             Case{{2, 5, 8}, 8, "-C--C--B--"},
             Case{{2, 5, 8}, 2, "-B--C--C--"},
             Case{{2, 5}, 2, "-B--C-----"}, // the big blind falls on the dealer, who shows the button alone
             Case{{4}, 4, "---B------"},
         }) {
        seatOnly(c.seats);
        hand().currentDealerAndBlinds(c.dealer);
        EXPECT_EQ(markers(), c.markers) << "dealer " << c.dealer;
    }
}

// The seats in play are taken again for every dealer, so the markers follow joins and leaves.
TEST_F(CurrentDealer, SeatsInPlayFollowJoinsAndLeaves)
{
    seatOnly({1, 4, 6});
    hand().currentDealerAndBlinds(6);
    EXPECT_EQ(markers(), "C--C-B----");
    seat(9).occupied = true;
    hand().currentDealerAndBlinds(9);
    EXPECT_EQ(internals().handCards().playersInGame, (QList<int>{1, 4, 6, 9}));
    EXPECT_EQ(markers(), "C--C----B-");
    seat(4).occupied = false;
    hand().currentDealerAndBlinds(1);
    EXPECT_EQ(markers(), "B----C--C-");
}

// A dealer seat that is not in play: the button on the first seat in play, the chips on the next two
// that exist, and nothing read past the end of a short list.
TEST_F(CurrentDealer, FallbackForADealerNotInPlay)
{
    struct Case
    {
        std::initializer_list<int> seats;
        const char *markers;
    };
    for (const Case &c : {Case{{1, 4, 6, 9}, "B--C-C----"}, Case{{2, 7}, "-B----C---"}, Case{{2}, "-B--------"},
                          Case{{}, "----------"}}) {
        seatOnly(c.seats);
        hand().currentDealerAndBlinds(3);
        EXPECT_EQ(markers(), c.markers);
    }
}

TEST_F(CurrentDealer, MarkerModelsAndKeysInSeatOrder)
{
    const auto models = internals().generateDealerAndChipsList();
    const auto keys = internals().getDealerAndChipsKeys();
    ASSERT_EQ(models.size(), 10);
    ASSERT_EQ(keys.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(models[i]->mySeat, i + 1);
        EXPECT_EQ(keys[i], models[i]->key);
    }
}

} // namespace
