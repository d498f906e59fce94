// A player busts and rebuys, on the table screens as the running program builds them, on real
// links to the game-server double: the board stays on show, then the seat is out on every device,
// the game manager's device reports it, the busted player's screen offers a rebuy over the table,
// "Yes" opens the player's own settings, the rebuy reaches every device, and the player plays the
// next hand from the action panel.

#include "composed_table.h"
#include "table/seat_services.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPushButton>

using HandScript::Move;
using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

using ComposedRebuyTest = Composed::ComposedTable;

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
    pump(50);
    // The board is on show first: nobody is out yet.
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->eliminated);
    EXPECT_EQ(ClockOverlayDialog::openOver(bo.screen.get()), nullptr);

    // The player settings page, as the settings page does: the rebuy goes to the server.
    QList<PlayerSettingsRequest> opened;
    seatServices().openPlayerSettings = [&](QWidget *,
                                            PlayerSettingsRequest request) -> QCoro::Task<std::optional<BoxedReturns>> {
        opened.append(request);
        // The buy-in stays what the seat came with; the rebuy is the 500 entered.
        const QString buyIn = QString::number(request.initialBuyIn);
        bo.link->sendData(
            Wire::dumpQ(Outgoing::configPlayer(request.seatNr, QStringLiteral("HAND01"), QStringLiteral("Bo"), {},
                                               buyIn, QStringLiteral("500"), false, buyIn)));
        BoxedReturns saved;
        saved.saved = true;
        co_return saved;
    };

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

    offer->button(QStringLiteral("Yes"))->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].seatNr, 3);
    EXPECT_TRUE(opened[0].eliminated);
    ASSERT_TRUE(waitUntil([&] { return rules.rebought(3) == 500.0; }));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->rebuyPending && bo.screen->seat(3)->rebuyPending; }));
    for (auto &d : devices)
        EXPECT_FALSE(d->screen->seat(3)->eliminated) << d->connection;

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
        EXPECT_TRUE(d->log.filter("[chip-check][ERROR]").isEmpty()) << d->log.join('\n').toStdString();
    }
    EXPECT_TRUE(rules.errors().isEmpty()) << rules.errors().join("; ").toStdString();
}

} // namespace
