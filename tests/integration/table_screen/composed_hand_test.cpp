// Two devices, each the table screen as the running program builds it, on real links to the
// game-server double: seats taken from the seat views, the game started from the manager's clock,
// a whole hand played with the action panels' buttons, the blind level rising on the clock, and the
// clock's time kept across the application's pause and resume.

#include "composed_table.h"
#include "management/stopwatch_state.h"
#include "startup/create_game_state.h"
#include "table/panel/action_panel.h"
#include "test_support.h"

using Composed::Device;
using HandScript::Move;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

constexpr qint64 kMinute = 60 * 1000;

// Seats 1 and 3 are played on the two devices' screens, seat 5 by the server itself.
HandScript::Script threeHanded()
{
    HandScript::Script s;
    s.gameCode = QStringLiteral("HAND01");
    s.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    s.smallBlind = 10;
    s.dealer = 5;
    s.smallBlindSeat = 1;
    s.bigBlindSeat = 3;
    s.holeCards = {{1, {"Ah", "Kh"}}, {3, {"9c", "9d"}}, {5, {"2s", "7d"}}};
    s.board = {"Kd", "7h", "2c", "Th", "3s"};
    s.streets = {
        {"preflop", {{5, Move::Call}, {1, Move::Call}, {3, Move::Check}}},
        {"flop", {{1, Move::BetTo, 40}, {3, Move::Call}, {5, Move::Fold}}},
        {"turn", {{1, Move::Check}, {3, Move::Check}}},
        {"river", {{1, Move::Check}, {3, Move::BetTo, 40}, {1, Move::Call}}},
    };
    s.ranking = {{1}, {3}};
    // Each pays 20 preflop; Ava and Bo 40 on the flop and 40 on the river: a pot of 220 for Ava.
    s.expected = {{1, 620}, {3, 400}, {5, 480}};
    return s;
}

// The server also sets the blinds the manager's clock announces.
class ComposedHandTest : public Composed::ComposedTable
{
protected:
    void SetUp() override
    {
        ComposedTable::SetUp();
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") == "game_action" && m.value("subtype", "") == "new_blinds")
                server.broadcast({{"type", "new_small_blind"}, {"smallBlind", m["small_blind"]}});
        });
    }
};

TEST_F(ComposedHandTest, TwoDevicesPlayAWholeHandOnTheComposedScreens)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const HandScript::Script script = threeHanded();

    // Each device takes its seat from its seat view.
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(seatElsewhere(5, QStringLiteral("Cy")));
    EXPECT_EQ(ava.screen->gameAction().seatNr, 1);
    EXPECT_EQ(bo.screen->gameAction().seatNr, 3);
    EXPECT_TRUE(ava.screen->seat(1)->isMine);
    EXPECT_FALSE(bo.screen->seat(1)->isMine);

    // The manager (the first device) starts the game from the clock with the default settings.
    ASSERT_TRUE(ava.screen->clockView()->isVisible());
    ASSERT_TRUE(startGame(ava));
    ASSERT_FALSE(server.receivedOfType("game_start").empty());
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    EXPECT_TRUE(bo.screen->currentClock().isRunning());

    // The hand, each device acting from its own panel.
    HandScript::HandPlayer player(server, script);
    ASSERT_TRUE(play(player));
    for (Device *d : {&ava, &bo}) {
        ASSERT_TRUE(waitUntil([&] {
            for (const auto &[seat, chips] : script.expected)
                if (d->screen->seat(seat)->buyInChips != double(chips))
                    return false;
            return true;
        })) << "seat 1 shows "
            << d->screen->seat(1)->buyInChips << ", seat 3 " << d->screen->seat(3)->buyInChips;
        EXPECT_TRUE(d->log.filter("[chip-check][ERROR]").isEmpty()) << d->log.join('\n').toStdString();
        EXPECT_FALSE(d->screen->actionPanel()->isVisible());
    }

    // The blind level rises on the manager's clock after its 20 minutes (the default clock's small
    // blind of 2, doubled), and on every device. The clocks sample once a second to keep this short.
    for (Device *d : {&ava, &bo})
        d->screen->currentClock().setTickIntervalMs(1000);
    time.clock.advance(20 * kMinute + 1000);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->widget().smallBlind == 4 && bo.screen->widget().smallBlind == 4; }));
    EXPECT_EQ(server.receivedOfType("game_action", "new_blinds").size(), 1u);
    EXPECT_EQ(bo.screen->currentClock().smallBlind(), 4);

    // The application goes to the background and comes back: the clock keeps counting its time.
    const qint64 before = ava.screen->currentClock().currentTotalElapsedSeconds();
    ava.lifecycle.notify(AppLifecycleState::paused);
    time.clock.advance(5 * kMinute);
    ava.lifecycle.notify(AppLifecycleState::resumed);
    settle();
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    EXPECT_GE(ava.screen->currentClock().currentTotalElapsedSeconds(), before + 5 * 60);

    // The resume waits for the link in short polls: let them run out, so that nothing is left
    // waiting when the screens go.
    for (int i = 0; i < CreateGameState::kResumePolls; ++i) {
        time.clock.advance(CreateGameState::kRestorePollMs);
        settle();
    }
}

} // namespace
