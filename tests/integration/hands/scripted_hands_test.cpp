// Whole hands from the game-server double through the real link, dispatcher and table engine. After
// each hand every device shows the stacks the script worked out by hand, and its chip check logged
// no error.

#include "hand_scripts.h"
#include "hand_table.h"
#include "table/board_cards.h"
#include "test_support.h"
#include <gtest/gtest.h>

using HandScript::Move;
using HandScript::Script;
using HandScripts::fourHanded;
using HandScripts::headsUpFoldPreflop;

namespace {

class ScriptedHands : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(table.listen()); }

    QStringList chipCheckLines(const Hands::Device &d, const QString &reason) const
    {
        return d.log.filter(QStringLiteral("[chip-check] reason=") + reason + QLatin1Char(' '));
    }

    ScopedManualClock clock;
    Hands::HandTable table{clock.clock};
};

TEST_F(ScriptedHands, HeadsUpWonBeforeTheFlop)
{
    // Ava put in 60 and folds to Bo's 180: Bo takes the 240.
    const Script s = headsUpFoldPreflop();

    Hands::Device &ava = table.join(s, 1);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_TRUE(Hands::stacksAsScripted(ava, s));
    ChipsTableStateBackend &e = *ava.engine;
    EXPECT_EQ(e.seat(2)->action, "Wins 240");
    EXPECT_TRUE(e.seat(2)->winner);
    EXPECT_EQ(e.seat(1)->action, "fold");
    EXPECT_EQ(e.widget().potInt, 240) << "the pot on show stays";
    EXPECT_EQ(ava.engine->gameAction().holeCards, (QStringList{"As", "Kd"}));
    // The pot is counted as paid out once it is in the winner's stack.
    ASSERT_EQ(chipCheckLines(ava, "one_player_wins").size(), 1);
    EXPECT_TRUE(chipCheckLines(ava, "one_player_wins")[0].contains("stacks=1000 pot=0 putInSum=240 total=1000 delta=0"))
        << chipCheckLines(ava, "one_player_wins")[0].toStdString();
}

TEST_F(ScriptedHands, FourPlayersToShowdownWithInAppCards)
{
    const Script s = fourHanded();
    Hands::Device &ava = table.join(s, 1);
    Hands::Device &cy = table.join(s, 5);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    // Both devices asked for the automatic showdown; the server settled once.
    EXPECT_TRUE(TestingSupport::waitUntil(
        [&] { return table.server().receivedOfType("game_action", "auto_showdown").size() == 2; }));
    EXPECT_EQ(player.autoShowdownRequests(), 2);
    EXPECT_EQ(player.resultsSent(), 1);

    for (Hands::Device *d : {&ava, &cy}) {
        SCOPED_TRACE(d->seat);
        EXPECT_TRUE(Hands::stacksAsScripted(*d, s));
        ChipsTableStateBackend &e = *d->engine;
        EXPECT_EQ(e.seat(1)->action, "Wins 500");
        EXPECT_TRUE(e.seat(1)->winner);
        EXPECT_FALSE(e.seat(3)->winner);
        EXPECT_EQ(e.seat(3)->action, "") << "a stack that did not change carries no label";
        // The full board and the two hands still in play.
        EXPECT_EQ(e.handFlow().handCards().street, "river");
        EXPECT_EQ(e.handFlow().handCards().shownFlop, (QStringList{"Kd", "7h", "2c"}));
        EXPECT_EQ(e.handFlow().handCards().shownTurn, "Th");
        EXPECT_EQ(e.handFlow().handCards().shownRiver, "3s");
        EXPECT_TRUE(e.handFlow().boardModels().flop->shown && e.handFlow().boardModels().turn->shown
                    && e.handFlow().boardModels().river->shown);
        EXPECT_EQ(e.seat(1)->showdownCards, (QStringList{"Ah", "Kh"}));
        EXPECT_EQ(e.seat(3)->showdownCards, (QStringList{"9c", "9d"}));
        EXPECT_TRUE(e.seat(5)->showdownCards.isEmpty());
        EXPECT_FALSE(chipCheckLines(*d, "winners").isEmpty());
    }
    EXPECT_EQ(ava.engine->gameAction().holeCards, (QStringList{"Ah", "Kh"}));
    EXPECT_EQ(cy.engine->gameAction().holeCards, (QStringList{"2s", "7d"}));
}

TEST_F(ScriptedHands, AllInWithOneSidePot)
{
    Script s;
    s.seats = {{2, "Ava", 500}, {4, "Bo", 200}, {6, "Cy", 500}};
    s.dealer = 2;
    s.smallBlindSeat = 4;
    s.bigBlindSeat = 6;
    s.holeCards = {{2, {"Qc", "Qd"}}, {4, {"Ac", "Ad"}}, {6, {"Jh", "Th"}}};
    s.board = {"2h", "5c", "9s", "Kc", "3d"};
    s.streets = {
        {"preflop", {{2, Move::BetTo, 60}, {4, Move::AllIn}, {6, Move::Call}, {2, Move::Call}}},
        {"flop", {{6, Move::AllIn}, {2, Move::Call}}},
        // Everyone is all in: the turn and the river are dealt with nobody to act.
        {"turn", {}},
        {"river", {}},
    };
    s.ranking = {{4}, {2}, {6}};
    // Main pot 3 x 200 = 600 to Bo; side pot 2 x 300 = 600 to Ava; Cy is out.
    s.expected = {{2, 600}, {4, 600}, {6, 0}};

    Hands::Device &ava = table.join(s, 2);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_TRUE(Hands::stacksAsScripted(ava, s));
    ChipsTableStateBackend &e = *ava.engine;
    EXPECT_EQ(e.seat(4)->action, "Wins 600");
    EXPECT_EQ(e.seat(2)->action, "Wins 600");
    EXPECT_TRUE(e.seat(4)->winner && e.seat(2)->winner);
    EXPECT_FALSE(e.seat(6)->winner);
    EXPECT_EQ(e.seat(6)->action, "");
    // The streets without a turn seat were dropped, but the board came with "board_cards".
    EXPECT_EQ(e.handFlow().handCards().shownRiver, "3d");
    EXPECT_EQ(e.handFlow().handCards().street, "river");
}

TEST_F(ScriptedHands, ThreeWaySplitPotWithOddChips)
{
    Script s;
    s.seats = {{3, "Ann", 500}, {5, "Ben", 500}, {7, "Cat", 500}, {9, "Dan", 500}};
    s.smallBlind = 5;
    s.dealer = 9;
    s.smallBlindSeat = 3;
    s.bigBlindSeat = 5;
    s.holeCards = {{3, {"2c", "3d"}}, {5, {"Ah", "Qc"}}, {7, {"Ad", "Qh"}}, {9, {"As", "Qd"}}};
    s.board = {"Kc", "Jd", "Ts", "4h", "4c"};
    s.streets = {
        {"preflop", {{7, Move::Call}, {9, Move::Call}, {3, Move::Fold}, {5, Move::Check}}},
        {"flop", {{5, Move::Check}, {7, Move::BetTo, 20}, {9, Move::Call}, {5, Move::Call}}},
        {"turn", {{5, Move::Check}, {7, Move::Check}, {9, Move::Check}}},
        {"river", {{5, Move::Check}, {7, Move::Check}, {9, Move::Check}}},
    };
    s.ranking = {{5, 7, 9}};
    // 95 chips (Ann's dead 5) three ways: 31 each and the two odd chips to Ben and Cat, the first
    // winners on the dealer's left.
    s.expected = {{3, 495}, {5, 502}, {7, 502}, {9, 501}};

    Hands::Device &ben = table.join(s, 5);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_TRUE(Hands::stacksAsScripted(ben, s));
    ChipsTableStateBackend &e = *ben.engine;
    EXPECT_EQ(e.seat(5)->action, "Wins 32");
    EXPECT_EQ(e.seat(7)->action, "Wins 32");
    EXPECT_EQ(e.seat(9)->action, "Wins 31");
    for (int n : {5, 7, 9})
        EXPECT_TRUE(e.seat(n)->winner) << n;
    EXPECT_FALSE(e.seat(3)->winner);
}

// "amount" of "winners" is what each listed winner won: a result that names no stacks adds it to
// every winner, and the chips still add up.
TEST_F(ScriptedHands, WinnersAmountIsEachWinnersShare)
{
    Script s;
    s.seats = {{2, "Ava", 500}, {4, "Bo", 500}, {6, "Cy", 500}};
    s.dealer = 2;
    s.smallBlindSeat = 4;
    s.bigBlindSeat = 6;
    s.board = {"Ac", "Kd", "Qh", "Js", "Tc"};
    s.streets = {
        {"preflop", {{2, Move::Call}, {4, Move::Call}, {6, Move::Check}}},
        {"flop", {{4, Move::Check}, {6, Move::Check}, {2, Move::Check}}},
    };
    s.ranking = {{2, 4, 6}};
    s.winnersWithoutStacks = true;
    s.expected = {{2, 500}, {4, 500}, {6, 500}};

    Hands::Device &ava = table.join(s, 2);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_TRUE(Hands::stacksAsScripted(ava, s));
    for (int n : {2, 4, 6}) {
        EXPECT_EQ(ava.engine->seat(n)->action, "Wins 20") << n;
        EXPECT_TRUE(ava.engine->seat(n)->winner) << n;
    }
}

TEST_F(ScriptedHands, RealCardsSettledByTheManagersChoice)
{
    const Script s = HandScripts::realCardsManagersPick();

    Hands::Device &ava = table.join(s, 1); // the game manager's device
    Hands::Device &bo = table.join(s, 3);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_EQ(ava.dialogs->opened, QStringList{"Select winner(s)"});
    EXPECT_EQ(ava.dialogs->inHandSeats, (QList<int>{1, 3}));
    EXPECT_EQ(ava.dialogs->pot, 140);
    EXPECT_TRUE(bo.dialogs->opened.isEmpty()) << "only the game manager chooses";
    for (Hands::Device *d : {&ava, &bo})
        ASSERT_TRUE(waitSentArrived(table.server(), *d->link, d->connection));
    EXPECT_TRUE(table.server().receivedOfType("game_action", "auto_showdown").isEmpty());
    for (Hands::Device *d : {&ava, &bo}) {
        SCOPED_TRACE(d->seat);
        EXPECT_TRUE(Hands::stacksAsScripted(*d, s));
        ChipsTableStateBackend &e = *d->engine;
        EXPECT_EQ(e.seat(3)->action, "Wins 140");
        EXPECT_TRUE(e.seat(3)->winner);
        // Real cards: five card backs and no hole cards.
        EXPECT_TRUE(e.handFlow().boardModels().flop->shown && e.handFlow().boardModels().turn->shown
                    && e.handFlow().boardModels().river->shown);
        EXPECT_TRUE(e.handFlow().boardModels().flop->codes.value_or(QStringList()).isEmpty());
        EXPECT_FALSE(e.handFlow().boardModels().river->code.has_value());
        EXPECT_TRUE(d->engine->gameAction().holeCards.isEmpty());
    }
}

TEST_F(ScriptedHands, RealCardsSidePotRankedByTheManager)
{
    const Script s = HandScripts::realCardsSidePotRanked();

    Hands::Device &ava = table.join(s, 1);
    HandScript::HandPlayer player(table.server(), s);
    ASSERT_TRUE(table.play(player));

    EXPECT_EQ(ava.dialogs->opened, QStringList{"Rank hands"});
    EXPECT_EQ(ava.dialogs->inHandSeats, (QList<int>{1, 4, 7}));
    EXPECT_TRUE(Hands::stacksAsScripted(ava, s));
    ChipsTableStateBackend &e = *ava.engine;
    EXPECT_EQ(e.seat(1)->action, "Wins 900");
    EXPECT_EQ(e.seat(7)->action, "Wins 200");
    EXPECT_EQ(e.seat(4)->action, "");
    EXPECT_FALSE(e.seat(4)->winner);
    ASSERT_EQ(chipCheckLines(ava, "split_pot_winners").size(), 1);
    EXPECT_TRUE(chipCheckLines(ava, "split_pot_winners")[0].contains("pot=0"));
}

} // namespace
