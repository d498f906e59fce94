// The showdown and the results of a hand, settled seat by seat: new stacks, "Wins " and "Lost "
// labels, the winner highlight, the bust rule and the chip check counting the pot as paid out.

#include "hand_fixture.h"
#include "wire/split_pot.h"

namespace {

using HandTest::RoundTest;

// Four players, P1 to P4, sit on seats 1 to 4 with 500 each, and the device takes seat 1. Seat 2,
// which most cases settle, is therefore another player's seat.
class Results : public RoundTest
{
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        for (int n : {1, 2, 3, 4})
            sit(n, QStringLiteral("P%1").arg(n), 500);
        makeOwnSeat(1);
    }
};

// "winners": each seat's new stack, label and highlight.
TEST_F(Results, WinnersSettleEachSeat)
{
    // One result for seat 2. `before` is its stack ahead of the result and `listed` puts it in the
    // winners list. `mapStack` and `winnings` are its entries in the message's stack map and prize
    // map, and `amount` is the message's amount. `after`, `label` and `highlighted` are what seat
    // 2 must show afterwards.
    struct Case
    {
        const char *what;
        double before;
        bool listed;
        std::optional<double> mapStack;
        std::optional<int> winnings;
        int amount;
        double after;
        const char *label;
        bool highlighted;
    };
    for (const Case &c : {
             // Worked cases: a stack from 480 to 620 reads "Wins 140", and 500 to 380 reads "Lost
             // 120". A listed seat with no map stack gains the amount (480 + 90 = 570). 620.5 -
             // 480 = 140.5 shows as "Wins 141" while the stack keeps its fraction. A named prize
             // wins over the difference for the label, even when the stack fell.
             Case{"stack rose", 480, true, 620.0, std::nullopt, 0, 620, "Wins 140", true},
             Case{"stack rose, prize named", 480, true, 620.0, 150, 0, 620, "Wins 150", true},
             Case{"stack fell", 500, false, 380.0, std::nullopt, 0, 380, "Lost 120", false},
             Case{"listed winner without a stack", 480, true, std::nullopt, std::nullopt, 90, 570, "Wins 90", true},
             Case{"listed winner, amount 0", 480, true, std::nullopt, std::nullopt, 0, 480, "", true},
             Case{"in neither", 480, false, std::nullopt, std::nullopt, 90, 480, "", false},
             Case{"winner whose stack fell keeps the prize label", 500, true, 450.0, 40, 0, 450, "Wins 40", false},
             Case{"fraction rounded", 480, false, 620.5, std::nullopt, 0, 620.5, "Wins 141", false},
         }) {
        SCOPED_TRACE(c.what);
        seat(2).buyInChips = c.before;
        seat(2).chipsPutIn = 30;
        seat(2).winner = false;
        QMap<int, double> stacks;
        if (c.mapStack)
            stacks[2] = *c.mapStack;
        QMap<int, int> winnings;
        if (c.winnings)
            winnings[2] = *c.winnings;
        // The winners list holds seat 2 only for listed cases, and the stack and prize maps hold
        // it only when the case names them.
        hand().playerWins(
            HandFrames::winners(false, c.listed ? QList<int>{2} : QList<int>{}, {}, 500.0, c.amount, stacks, winnings));
        EXPECT_DOUBLE_EQ(seat(2).buyInChips, c.after);
        EXPECT_EQ(seat(2).action, c.label);
        EXPECT_EQ(seat(2).winner, c.highlighted);
        EXPECT_EQ(seat(2).chipsPutIn, 0);
    }
}

// Four stacks of 450 and a pot of 200 make 2000. After the result the stacks are 450 + 650 + 450 +
// 450 = 2000 and the check counts the pot as 0, so no error is logged.
TEST_F(Results, ThePotOfAResultCountsAsPaidOut)
{
    for (int n : {1, 2, 3, 4})
        seat(n).buyInChips = 450;
    internals()._updateGameActionPot(200.0);
    hand().playerWins(
        HandFrames::winners(false, {2}, {}, 200.0, 200, {{1, 450.0}, {2, 650.0}, {3, 450.0}, {4, 450.0}}, {{2, 200}}));
    const QStringList checks = linesWith("[chip-check] reason=winners ");
    ASSERT_EQ(checks.size(), 1);
    EXPECT_TRUE(checks[0].contains("stacks=2000 pot=0 ")) << checks[0].toStdString();
    EXPECT_TRUE(linesWith("[ERROR]").isEmpty());
    // Only the chip check drops the pot; the table keeps showing the 200 that was won.
    EXPECT_EQ(table().potInt, 200) << "the pot on show stays";
    // The next pot figure counts again.
    clock.clock.advance(900);
    // A new pot figure after the result is counted again: 2000 in stacks plus 30 in the pot no
    // longer matches, so the next check logs an error.
    internals()._updateGameActionPot(30.0);
    chipCheck()._logChipInvariant("stacks_sync");
    EXPECT_FALSE(linesWith("[chip-check][ERROR]").isEmpty());
}

// The bust rule of a result: real cards mark a seat out at once; in-app cards leave that to the
// elimination display after the board has been shown.
TEST_F(Results, BustRule)
{
    // `withCards` false stands for real cards, where a seat left with a stack of 0 is marked
    // eliminated at once. With in-app cards the seat stays in.
    for (bool withCards : {false, true}) {
        SCOPED_TRACE(withCards ? "in-app" : "real");
        table().withCards = withCards;
        seat(4).eliminated = false;
        seat(3).eliminated = true;
        hand().playerWins(HandFrames::winners(false, {2}, {}, 1000.0, 0, {{2, 1000.0}, {3, 500.0}, {4, 0.0}}, {}));
        EXPECT_EQ(seat(4).eliminated, !withCards);
        EXPECT_FALSE(seat(3).eliminated) << "a positive stack is never out";
        seat(4).eliminated = false;
        // The split-pot path applies the same bust rule to a stack of 0 in its own stack map.
        hand().splitPotWinners(HandFrames::splitPrizes({{2, 500}}, QMap<int, double>{{4, 0.0}}));
        EXPECT_EQ(seat(4).eliminated, !withCards);
    }
}

TEST_F(Results, OnePlayerWinsThePotOnce)
{
    internals()._updateGameActionPot(37.5);
    seat(3).buyInChips = 462.5;
    seat(3).isTurn = true;
    // 462.5 + 37.5 = 500 for the stack, while the label shows the prize rounded to 38. The chip
    // check then counts the pot as 0 and the seat's turn is cleared.
    hand().onePlayerWins(37.5, 3);
    EXPECT_DOUBLE_EQ(seat(3).buyInChips, 500.0);
    EXPECT_EQ(seat(3).action, "Wins 38");
    EXPECT_TRUE(seat(3).winner);
    EXPECT_FALSE(seat(3).isTurn);
    ASSERT_EQ(linesWith("reason=one_player_wins").size(), 1);
    EXPECT_TRUE(linesWith("reason=one_player_wins")[0].contains("pot=0 "));

    // A seat on screen takes the pot once; an empty seat off screen takes nothing.
    FakeSeatView view(seat(5).key);
    // Seat 5 has a view on its key, so it is on screen. Its 500 grows by 40 exactly once and its
    // view is refreshed.
    hand().onePlayerWins(40.0, 5);
    EXPECT_DOUBLE_EQ(seat(5).buyInChips, 540.0);
    EXPECT_GE(view.refreshes, 1);
    // Seat 6 has no player and no view. Its stack stays at 500 while the label is still written.
    hand().onePlayerWins(40.0, 6);
    EXPECT_DOUBLE_EQ(seat(6).buyInChips, 500.0);
    EXPECT_EQ(seat(6).action, "Wins 40");
    // Seat 11 lies outside seats 1 to 10; the call must simply return.
    hand().onePlayerWins(40.0, 11); // no such seat: nothing
}

// "selected_winners_splitpot": prizes and new stacks seat by seat.
TEST_F(Results, SplitPotWinnersSettleEachSeat)
{
    // One split-pot result for seat 2: the prize it is named for, its entry in the optional stack
    // map, and the stack, label and highlight it must end with.
    struct Case
    {
        const char *what;
        std::optional<int> prize;
        std::optional<double> mapStack;
        double after;
        const char *label;
        bool highlighted;
    };
    for (const Case &c : {
             // With no stack map a prize is added: 500 + 150 = 650. A map stack, even an unchanged
             // 500, is taken as it stands. A fall from 500 to 380 reads "Lost 120".
             Case{"prize, stack given", 150, 650.0, 650, "Wins 150", true},
             Case{"prize, no stack", 150, std::nullopt, 650, "Wins 150", true},
             Case{"prize, stack unchanged", 150, 500.0, 500, "Wins 150", true},
             Case{"no prize, stack unchanged", std::nullopt, 500.0, 500, "", false},
             Case{"stack fell", std::nullopt, 380.0, 380, "Lost 120", false},
             Case{"nothing named", std::nullopt, std::nullopt, 500, "", false},
         }) {
        SCOPED_TRACE(c.what);
        seat(2).buyInChips = 500;
        seat(2).chipsPutIn = 30;
        QMap<int, int> prizes;
        if (c.prize)
            prizes[2] = *c.prize;
        std::optional<QMap<int, double>> stacks;
        if (c.mapStack)
            stacks = QMap<int, double>{{2, *c.mapStack}};
        hand().splitPotWinners(HandFrames::splitPrizes(prizes, stacks));
        EXPECT_DOUBLE_EQ(seat(2).buyInChips, c.after);
        EXPECT_EQ(seat(2).action, c.label);
        EXPECT_EQ(seat(2).winner, c.highlighted);
        // Unlike "winners", which sets the put-in to 0, a split leaves seat 2's 30 in place.
        EXPECT_EQ(seat(2).chipsPutIn, 30) << "put-ins stay after a split";
    }
}

// The manager at the home table, with no change to `withCards`, sends a single auto_showdown
// frame. The frame carries the seats in hand in the order given (3, 1, 2). No dialog opens, every
// turn flag is cleared, the pot on show becomes 300 and the street becomes river.
TEST_F(Results, ShowdownWithInAppCardsAsksTheServerOnEveryDevice)
{
    ASSERT_TRUE(ownSeat().gameManager);
    ownSeat().myTurnActive = true;
    seat(2).isTurn = true;
    hand().showdown(HandFrames::showdown(true, 300.0, {SplitPot{{1, 2, 3}, 300}}, {3, 1, 2}));
    ASSERT_EQ(link->frames.size(), 1);
    EXPECT_EQ(link->frames[0], R"({"type":"game_action","subtype":"auto_showdown","gameCode":"QX7K2P",)"
                               R"("playerName":"Ava","playersInHand":[3,1,2]})");
    EXPECT_TRUE(dialogs->opened.isEmpty());
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_FALSE(seat(2).isTurn);
    EXPECT_EQ(table().potInt, 300);
    EXPECT_EQ(internals().handCards().street, "river");
}

// With real cards the manager chooses: a split pot with three seats in hand asks for a ranking,
// while two seats, or a pot that is not split, ask for the winners. Each dialog receives the seats
// in hand.
TEST_F(Results, ShowdownWithRealCardsOpensTheManagersChoice)
{
    table().withCards = false;
    struct Case
    {
        bool splitPot;
        QList<int> inHand;
        const char *dialog;
    };
    for (const Case &c : {Case{true, {1, 2, 3}, "Rank hands"}, Case{true, {1, 3}, "Select winner(s)"},
                          Case{false, {1, 2, 3}, "Select winner(s)"}}) {
        dialogs->opened.clear();
        hand().showdown(HandFrames::showdown(c.splitPot, 140.7, {SplitPot{c.inHand, 140}}, c.inHand));
        EXPECT_EQ(dialogs->opened, QStringList{c.dialog});
        EXPECT_EQ(dialogs->inHandSeats, c.inHand);
    }
    // A pot of 140.7 reaches the dialog as 140, cut to whole chips rather than rounded. The count
    // of 3 comes from the last ranking dialog.
    EXPECT_EQ(dialogs->pot, 140) << "the whole chips of the pot";
    EXPECT_EQ(dialogs->count, 3);
    EXPECT_TRUE(link->frames.isEmpty());

    // Another device only shows the board.
    setGameManager(false);
    dialogs->opened.clear();
    hand().showdown(HandFrames::showdown(false, 140.0, {}, {1, 3}));
    EXPECT_TRUE(dialogs->opened.isEmpty());
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(hand().boardModels().flop->shown && hand().boardModels().turn->shown
                && hand().boardModels().river->shown);
}

} // namespace
