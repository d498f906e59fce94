// A player busts and rebuys, on the table screens as the running program builds them, on real
// links to the game-server double: the board stays on show, then the seat is out on every device,
// the game manager's device reports it, the busted player's screen offers a rebuy over the table,
// "Yes" opens the player's own settings page, the rebuy entered there reaches every device without
// touching the first buy-in, and the player plays the next hand from the action panel. The chip
// check follows the rebuys across a restart and the chips a player takes away on leaving.

#include "composed_table.h"
#include "engine/hand_flow.h"
#include "management/configure_player_state.h"
#include "management/detailed_status.h"
#include "management/results_page_parts.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_number_field.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "table/seat_services.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"

#include <QLineEdit>
#include <QPushButton>

using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ComposedRebuyTest : public Composed::ComposedTable
{
protected:
    void SetUp() override
    {
        ComposedTable::SetUp();
        // The settings pages open on each device's window, as in the program.
        onPageStack = true;
    }
    void TearDown() override
    {
        Globals::_hideTopNotice();
        CreateGameState::setPublicCameraHandler({});
        ComposedTable::TearDown();
    }

    // Bo enters a rebuy or an add-on of `chips` on his own player settings page and saves it.
    void rebuyOnPage(Composed::Device &bo, const QString &chips)
    {
        auto *page = pageOn<ConfigurePlayerState>(bo);
        ASSERT_NE(page, nullptr);
        type(page->rebuyField()->edit(), chips);
        page->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return bo.window->depth() == 1; }));
    }
};

TEST_F(ComposedRebuyTest, APlayerBustsAndRebuys)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));

    // Cy (played by the server) goes all in, Ava folds, Bo calls with all he has, and Cy wins.
    HandScript::Script bust;
    bust.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    bust.dealer = 5;
    bust.smallBlindSeat = 1;
    bust.bigBlindSeat = 3;
    bust.holeCards = {{1, {"7c", "2d"}}, {3, {"Qc", "Qd"}}, {5, {"Ac", "Ad"}}};
    bust.board = {"2h", "5c", "9s", "Kc", "3d"};
    bust.streets = {
        {"preflop", {{5, Move::AllIn}, {1, Move::Fold}, {3, Move::Call}}},
        {"flop", {}},
        {"turn", {}},
        {"river", {}},
    };
    bust.ranking = {{5}, {3}};
    bust.expected = {{1, 490}, {3, 0}, {5, 1010}};
    {
        HandScript::HandPlayer player(server, bust);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(bust.expected));
    settle();
    // The board is on show first: nobody is out yet.
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->eliminated);
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);

    time.clock.advance(2800);
    ASSERT_TRUE(waitUntil([&] { return !rules.eliminations().isEmpty(); }));
    for (auto &d : devices)
        EXPECT_TRUE(d->screen->seat(3)->eliminated) << d->connection;
    ASSERT_EQ(rules.eliminations().size(), 1);
    EXPECT_EQ(rules.eliminations()[0].connection, ava.connection) << "only the game manager reports";
    EXPECT_EQ(rules.eliminations()[0].players, QList<int>{3});

    // Bo's screen offers the rebuy over the table; Ava's does not.
    ClockOverlayDialog *offer = ClockOverlayDialog::openOver(bo.screen.get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(ClockOverlayDialog::openOver(ava.screen.get()), nullptr);
    EXPECT_TRUE(showsText(offer, QStringLiteral("You've been eliminated")));
    EXPECT_TRUE(showsText(offer, QStringLiteral("Would you like to rebuy and continue playing?")));
    ASSERT_NE(offer->button(QStringLiteral("No")), nullptr);
    ASSERT_NE(offer->button(QStringLiteral("Yes")), nullptr);
    grab(bo.screen.get(), QStringLiteral("rebuy_offer.png"));

    // "Yes": Bo's own settings page, where a busted seat rebuys; the buy-in stays locked.
    offer->button(QStringLiteral("Yes"))->click();
    auto *page = pageOn<ConfigurePlayerState>(bo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->element().seatNrInt, 3);
    EXPECT_TRUE(page->element().eliminated);
    EXPECT_EQ(page->rebuyCard()->heading(), QStringLiteral("Rebuy"));
    EXPECT_FALSE(page->buyInField()->isEditable());
    grab(bo.window.get(), QStringLiteral("rebuy_page.png"));
    rebuyOnPage(bo, QStringLiteral("500"));
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("config_player").size() == 1; }));
    const QList<Json> sent = server.receivedOfType("config_player");
    EXPECT_EQ(sent[0]["buyinchips"], "0.0");
    EXPECT_EQ(sent[0]["rebuychips"], "500");
    EXPECT_EQ(sent[0]["initialbuyin"], "500");
    ASSERT_TRUE(waitUntil([&] { return rules.rebought(3) == 500.0; }));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->rebuyPending && bo.screen->seat(3)->rebuyPending; }));
    // The rebuy never touches the first buy-in.
    for (auto &d : devices) {
        EXPECT_FALSE(d->screen->seat(3)->eliminated) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 500) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->rebuyChips, QList<double>{500.0}) << d->connection;
    }

    // The next hand deals Bo in with his rebuy; he folds from his own panel.
    HandScript::Script next;
    next.seats = {{1, "Ava", 490}, {3, "Bo", 500}, {5, "Cy", 1010}};
    next.dealer = 1;
    next.smallBlindSeat = 3;
    next.bigBlindSeat = 5;
    next.streets = {{"preflop", {{1, Move::Fold}, {3, Move::Fold}}}};
    next.expected = {{1, 490}, {3, 490}, {5, 1020}};
    {
        HandScript::HandPlayer player(server, next);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(next.expected));
    for (auto &d : devices) {
        EXPECT_FALSE(d->screen->seat(3)->rebuyPending) << d->connection;
        EXPECT_FALSE(d->screen->seat(3)->eliminated) << d->connection;
        EXPECT_EQ(d->screen->seat(3)->initialBuyIn, 500) << d->connection;
        EXPECT_TRUE(chipErrors(*d).isEmpty()) << d->log.join('\n').toStdString();
    }
    EXPECT_TRUE(rules.errors().isEmpty()) << rules.errors().join("; ").toStdString();

    // The results page counts the first buy-in and the rebuy.
    DetailedStatus *status = results(ava);
    ASSERT_NE(status, nullptr);
    const QStringList rebuys = sectionTexts(status, QStringLiteral("Rebuys & add-ons"));
    EXPECT_TRUE(rebuys.contains(QStringLiteral("Rebuys/Add-ons: 1"))) << rebuys.join(" | ").toStdString();
    EXPECT_TRUE(rebuys.contains(QStringLiteral("Total buy-in chips: 1000.0"))) << rebuys.join(" | ").toStdString();
    // Every seat whose stack moved is an individual buy-in, with its first buy-in; empty seats at the
    // standard figures are not.
    const QStringList buyIns = sectionTexts(status, QStringLiteral("Individual buy-ins"));
    EXPECT_EQ(buyIns.filter(QStringLiteral("Buy-in: 500")).size(), 3) << buyIns.join(" | ").toStdString();
    EXPECT_TRUE(buyIns.filter(QStringLiteral("Buy-in: 0")).isEmpty()) << buyIns.join(" | ").toStdString();
    grab(status, QStringLiteral("results_after_rebuy.png"));
}

// Cy (the server's seat) busts while the cards are dealt in the application, and the board is on
// show. When its time on show runs out, Cy's rebuy waits in the game manager's queue behind a frame
// that takes long to handle: the rebuy is counted, Cy is not out, and the manager reports nobody.
TEST_F(ComposedRebuyTest, ARebuyThatWaitsItsTurnWhenTheBoardsTimeRunsOutIsCounted)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    HandScript::Script bust;
    bust.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    bust.dealer = 5;
    bust.smallBlindSeat = 1;
    bust.bigBlindSeat = 3;
    bust.holeCards = {{1, {"8c", "2d"}}, {3, {"Ac", "Ad"}}, {5, {"7c", "7d"}}};
    bust.board = {"2h", "5c", "9s", "Kc", "3d"};
    bust.streets = {
        {"preflop", {{5, Move::AllIn}, {1, Move::Fold}, {3, Move::Call}}},
        {"flop", {}},
        {"turn", {}},
        {"river", {}},
    };
    bust.ranking = {{3}, {5}};
    bust.expected = {{1, 490}, {3, 1010}, {5, 0}};
    {
        HandScript::HandPlayer player(server, bust);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(bust.expected));
    settle();
    ASSERT_FALSE(ava.screen->seat(5)->eliminated) << "the board is on show first";

    // Camera signalling that takes longer to handle than the board's time on show, and Cy's rebuy
    // right behind it.
    CreateGameState::setPublicCameraHandler(
        [this](const Wire::Json &) { time.clock.advance(HandFlow::kEliminationDisplayMs + 200); });
    server.sendTo(ava.connection, {{"type", "public_cam"}, {"kind", "bye"}});
    server.sendTo(ava.connection, {{"type", "configure_player"},
                                   {"seatNr", 5},
                                   {"rebuyChips", 500.0},
                                   {"buyinchips", 0.0},
                                   {"borrowList", Json::object()},
                                   {"eliminated", false}});
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(5)->rebuyPending; }));
    CreateGameState::setPublicCameraHandler({});
    // The rest of the board's time on show passes.
    time.clock.advance(HandFlow::kEliminationDisplayMs);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->handFlow().eliminations().eliminationUiTimer == nullptr; }));
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_TRUE(rules.eliminations().isEmpty());
    EXPECT_FALSE(ava.screen->seat(5)->eliminated);
    EXPECT_FALSE(ava.screen->widget().eliminatedSeats.contains(5));
}

// A device that restarts after a rebuy knows the seats' rebuys again, and a player who leaves in the
// middle of a hand takes his stack away but leaves his chips in the pot: the chip check stays quiet.
TEST_F(ComposedRebuyTest, TheChipCheckFollowsARestartAndAPlayerWhoLeaves)
{
    // The server puts a rejoining player back at seat 3 with his stack, and names who else sits.
    server.onType("join_game", [](const Json &m) {
        if (!m.value("reconnect", false))
            return std::vector<Json>{{{"type", "joined_game"},
                                      {"playerName", m["playerName"]},
                                      {"gameCode", "HAND01"},
                                      {"reconnect", false}}};
        return std::vector<Json>{
            {{"type", "joined_game"}, {"playerName", m["playerName"]}, {"gameCode", "HAND01"}, {"reconnect", true}},
            {{"type", "reconnect"},
             {"gameCode", "HAND01"},
             {"playerName", m["playerName"]},
             {"seatNr", 3},
             {"manager", false},
             {"buyinchips", 1010},
             {"eliminated", false},
             {"isRunning", true},
             {"sittingOut", false}},
            {{"type", "player_taken_seat"}, {"seat_nr", 1}, {"playerName", "Ava"}, {"buyinchips", 490}},
            {{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}},
        };
    });
    Composed::Device &ava = join(QStringLiteral("Ava"));
    // Bo joins from his start panel, as the program does: his device keeps the game.
    Composed::Device &first = joinFromStartPanel(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, first));
    // An add-on while the game runs, from Bo's own settings page: it comes with the next hand.
    TestDoubles::internals(*first.screen).showPlayerSettings();
    rebuyOnPage(first, QStringLiteral("500"));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->rebuyPending; }));
    HandScript::Script fold;
    fold.seats = {{1, "Ava", 500}, {3, "Bo", 1000}, {5, "Cy", 500}};
    fold.dealer = 5;
    fold.smallBlindSeat = 1;
    fold.bigBlindSeat = 3;
    fold.streets = {{"preflop", {{5, Move::Fold}, {1, Move::Fold}}}};
    fold.expected = {{1, 490}, {3, 1010}, {5, 500}};
    {
        HandScript::HandPlayer player(server, fold);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(fold.expected));

    // Bo's program ends and starts again.
    Composed::Device &bo = restart(first);
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(5)->occupied && bo.screen->widget().seatNr == 3; }));
    EXPECT_EQ(bo.screen->seat(3)->rebuyChips, QList<double>{500.0});
    EXPECT_EQ(bo.screen->seat(1)->rebuyChips, QList<double>{});

    HandScript::Script next;
    next.seats = {{1, "Ava", 490}, {3, "Bo", 1010}, {5, "Cy", 500}};
    next.dealer = 1;
    next.smallBlindSeat = 3;
    next.bigBlindSeat = 5;
    next.streets = {{"preflop", {{1, Move::Fold}, {3, Move::Fold}}}};
    next.expected = {{1, 490}, {3, 1000}, {5, 510}};
    {
        HandScript::HandPlayer player(server, next);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(next.expected));
    ASSERT_FALSE(bo.log.filter("[chip-check] reason=").isEmpty());
    EXPECT_TRUE(bo.log.filter("expected=2000").size() == bo.log.filter("[chip-check] reason=").size())
        << bo.log.filter("[chip-check]").join('\n').toStdString();
    for (auto &d : devices)
        EXPECT_TRUE(chipErrors(*d).isEmpty()) << d->log.filter("[chip-check]").join('\n').toStdString();

    // Cy bets, then leaves in the middle of the hand: his 40 stay in the pot, his 470 go with him (he had 510).
    server.broadcast({{"type", "raise"},
                      {"allIn", false},
                      {"seatNr", 5},
                      {"amount", 40},
                      {"chipStack", 470},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 40.0},
                      {"currentBet", 40},
                      {"seatStacks", {{"1", 490}, {"3", 1000}, {"5", 470}}},
                      {"chipsPutInBySeat", {{"1", 0}, {"3", 0}, {"5", 40}}}});
    ASSERT_TRUE(
        waitUntil([&] { return ava.screen->seat(5)->buyInChips == 470.0 && bo.screen->seat(5)->buyInChips == 470.0; }));
    time.clock.advance(1000);
    server.broadcast({{"type", "player_left_seat"},
                      {"seat_nr", 5},
                      {"playerName", "Cy"},
                      {"newGameManager", false},
                      {"newGameManagerInt", 0},
                      {"alone", false},
                      {"leave", true}});
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(5)->occupied && !bo.screen->seat(5)->occupied; }));
    time.clock.advance(1000);
    server.broadcast({{"type", "call"},
                      {"seatNr", 1},
                      {"amount", 40},
                      {"chipStack", 450},
                      {"allIn", false},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 80.0},
                      {"currentBet", 40},
                      {"seatStacks", {{"1", 450}, {"3", 1000}}},
                      {"chipsPutInBySeat", {{"1", 40}, {"3", 0}}}});
    ASSERT_TRUE(
        waitUntil([&] { return ava.screen->seat(1)->buyInChips == 450.0 && bo.screen->seat(1)->buyInChips == 450.0; }));
    settle();
    for (auto &d : devices) {
        EXPECT_FALSE(d->log.filter("expected=1530").isEmpty())
            << d->log.filter("[chip-check]").join('\n').toStdString();
        EXPECT_TRUE(chipErrors(*d).isEmpty()) << d->log.filter("[chip-check]").join('\n').toStdString();
    }
}

} // namespace
