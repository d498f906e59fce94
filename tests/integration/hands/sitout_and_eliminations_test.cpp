// Hands around a player's absence and elimination, from the game-server double through the real
// link, dispatcher and table engine: a player whose turn runs out twice in a row sits out and later
// rejoins; a player who busts is out even when the next hand is dealt at once.

#include "hand_table.h"
#include "table_rules.h"
#include "test_support.h"
#include <gtest/gtest.h>

using HandScript::Move;
using HandScript::Script;
using TestingSupport::waitUntil;

namespace {

class AbsenceAndElimination : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(table.listen()); }

    static Script threeSeats(std::map<int, qint64> stacks)
    {
        Script s;
        s.seats = {{1, "Ava", stacks[1]}, {3, "Bo", stacks[3]}, {5, "Cy", stacks[5]}};
        return s;
    }
    ::testing::AssertionResult settled()
    {
        if (waitUntil([&] { return table.allFramesApplied(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a device did not apply every frame";
    }

    ScopedManualClock clock;
    Hands::HandTable table{clock.clock};
    HandScript::TableRules rules{table.server()};
};

TEST_F(AbsenceAndElimination, TwoTimeOutsSitAPlayerOutUntilTheyRejoin)
{
    // Hand 1: Bo's turn runs out; Cy takes the blinds and Ava's small blind.
    Script first = threeSeats({{1, 500}, {3, 500}, {5, 500}});
    first.dealer = 5;
    first.smallBlindSeat = 1;
    first.bigBlindSeat = 3;
    first.streets = {{"preflop", {{5, Move::BetTo, 60}, {1, Move::Fold}, {3, Move::TimeOut}}}};
    first.expected = {{1, 490}, {3, 480}, {5, 530}};
    Hands::Device &ava = table.join(first, 1);
    Hands::Device &bo = table.join(first, 3);
    {
        HandScript::HandPlayer player(table.server(), first);
        ASSERT_TRUE(table.play(player));
    }
    EXPECT_TRUE(Hands::stacksAsScripted(bo, first));
    EXPECT_EQ(TestDoubles::state(*bo.engine).ownSeat.timeoutStrikes, 1);
    EXPECT_FALSE(TestDoubles::state(*bo.engine).ownSeat.sittingOut) << "one time-out is not enough";
    EXPECT_EQ(TestDoubles::state(*ava.engine).ownSeat.timeoutStrikes, 0) << "another seat's time-out does not count";

    // Hand 2: Bo's turn runs out again: the device sits its player out and tells the server, which
    // tells every device.
    Script second = threeSeats({{1, 490}, {3, 480}, {5, 530}});
    second.dealer = 1;
    second.smallBlindSeat = 3;
    second.bigBlindSeat = 5;
    second.streets = {
        {"preflop", {{1, Move::Call}, {3, Move::TimeOut}, {5, Move::Check}}},
        {"flop", {{5, Move::Check}, {1, Move::BetTo, 40}, {5, Move::Fold}}},
    };
    second.expected = {{1, 520}, {3, 470}, {5, 510}};
    {
        HandScript::HandPlayer player(table.server(), second);
        ASSERT_TRUE(table.play(player));
    }
    ASSERT_TRUE(settled());
    const QList<GameServerDouble::Json> sitouts = table.server().receivedOfType("game_action", "sitout");
    ASSERT_EQ(sitouts.size(), 1);
    EXPECT_EQ(sitouts[0]["seatNr"], 3);
    EXPECT_EQ(sitouts[0]["fold"], false) << "the server folded the seat already";
    EXPECT_EQ(rules.sittingOut(), QList<int>{3});
    EXPECT_TRUE(TestDoubles::state(*bo.engine).ownSeat.sittingOut);
    EXPECT_EQ(TestDoubles::state(*bo.engine).ownSeat.timeoutStrikes, 0);
    EXPECT_EQ(bo.notices->texts().count("You timed out twice in a row and were automatically sat out."), 1);
    for (Hands::Device *d : {&ava, &bo}) {
        SCOPED_TRACE(d->seat);
        EXPECT_TRUE(d->engine->seat(3)->sittingOut);
        EXPECT_FALSE(d->engine->seat(1)->sittingOut);
        EXPECT_TRUE(Hands::stacksAsScripted(*d, second));
    }
    EXPECT_FALSE(TestDoubles::state(*ava.engine).ownSeat.sittingOut);

    // While Bo sits out, a turn of his seat does not open his action panel.
    table.server().broadcast({{"type", "players_turn"}, {"seatNr", 3}, {"canOnlyCall", false}, {"currentBet", 0}});
    ASSERT_TRUE(settled());
    EXPECT_FALSE(TestDoubles::state(*bo.engine).ownSeat.myTurnActive);

    // Bo rejoins from his device; the server tells every device.
    TestDoubles::state(*bo.engine).ownSeat.sittingOut = false;
    TestDoubles::internals(*bo.engine).sitout(false);
    ASSERT_TRUE(waitUntil([&] { return rules.sittingOut().isEmpty(); }));
    ASSERT_TRUE(settled());
    for (Hands::Device *d : {&ava, &bo})
        EXPECT_FALSE(d->engine->seat(3)->sittingOut) << d->seat;
    EXPECT_FALSE(TestDoubles::state(*bo.engine).ownSeat.sittingOut);

    // Hand 3: Bo plays his turn again.
    Script third = threeSeats({{1, 520}, {3, 470}, {5, 510}});
    third.dealer = 3;
    third.smallBlindSeat = 5;
    third.bigBlindSeat = 1;
    third.streets = {{"preflop", {{3, Move::Fold}, {5, Move::Fold}}}};
    third.expected = {{1, 530}, {3, 470}, {5, 500}};
    {
        HandScript::HandPlayer player(table.server(), third);
        ASSERT_TRUE(table.play(player));
    }
    // The hand went on only once Bo's own turn was up on his device, and he folded from it.
    EXPECT_TRUE(Hands::stacksAsScripted(bo, third));
    EXPECT_EQ(bo.engine->seat(3)->action, "fold");
    EXPECT_TRUE(rules.errors().isEmpty()) << rules.errors().join("; ").toStdString();
}

TEST_F(AbsenceAndElimination, AnEliminationIsNotLostToAQuickNextHand)
{
    // Hand 1, cards dealt in the application: Bo calls Cy's all-in with all he has and loses.
    Script first = threeSeats({{1, 500}, {3, 300}, {5, 500}});
    first.dealer = 5;
    first.smallBlindSeat = 1;
    first.bigBlindSeat = 3;
    first.holeCards = {{1, {"7c", "2d"}}, {3, {"Qc", "Qd"}}, {5, {"Ac", "Ad"}}};
    first.board = {"2h", "5c", "9s", "Kc", "3d"};
    first.streets = {
        {"preflop", {{5, Move::AllIn}, {1, Move::Fold}, {3, Move::AllIn}}},
        {"flop", {}},
        {"turn", {}},
        {"river", {}},
    };
    first.ranking = {{5}, {3}};
    first.expected = {{1, 490}, {3, 0}, {5, 810}};
    Hands::Device &ava = table.join(first, 1); // the game manager
    Hands::Device &bo = table.join(first, 3);
    {
        HandScript::HandPlayer player(table.server(), first);
        ASSERT_TRUE(table.play(player));
    }
    for (Hands::Device *d : {&ava, &bo}) {
        EXPECT_TRUE(Hands::stacksAsScripted(*d, first)) << d->seat;
        EXPECT_FALSE(d->engine->seat(3)->eliminated) << "the board is on show first";
    }
    EXPECT_TRUE(rules.eliminations().isEmpty());

    // Hand 2 is dealt at once, well within the board's time on show.
    Script second;
    second.seats = {{1, "Ava", 490}, {5, "Cy", 810}};
    second.dealer = 5;
    second.smallBlindSeat = 5;
    second.bigBlindSeat = 1;
    second.streets = {{"preflop", {{5, Move::Fold}}}};
    second.expected = {{1, 500}, {5, 800}};
    {
        HandScript::HandPlayer player(table.server(), second);
        ASSERT_TRUE(table.play(player));
    }
    for (Hands::Device *d : {&ava, &bo}) {
        SCOPED_TRACE(d->seat);
        EXPECT_TRUE(d->engine->seat(3)->eliminated);
        EXPECT_FALSE(d->engine->seat(1)->eliminated);
        EXPECT_EQ(TestDoubles::handInternals(d->engine->handFlow()).eliminations().eliminationUiTimer, nullptr);
    }
    ASSERT_TRUE(waitUntil([&] { return !rules.eliminations().isEmpty(); }));
    ASSERT_EQ(rules.eliminations().size(), 1);
    EXPECT_EQ(rules.eliminations()[0].connection, ava.connection) << "only the game manager reports";
    EXPECT_EQ(rules.eliminations()[0].players, QList<int>{3});
    ASSERT_EQ(bo.dialogs->confirms.size(), 1);
    EXPECT_EQ(bo.dialogs->confirms[0].dialog.title, "You've been eliminated");
    EXPECT_TRUE(ava.dialogs->confirms.isEmpty());

    // The time on show passes: nothing is reported or offered twice.
    clock.clock.advance(2800);
    for (Hands::Device *d : {&ava, &bo})
        ASSERT_TRUE(waitSentArrived(table.server(), *d->link, d->connection));
    EXPECT_EQ(table.server().receivedOfType("game_action", "eliminated_players").size(), 1);
    EXPECT_EQ(bo.dialogs->confirms.size(), 1);
}

} // namespace
