// Two devices, each the table screen as the running program builds it, on real links to the
// game-server double: seats taken from the seat views, the game started from the manager's clock,
// a whole hand played with the action panels' buttons, the blind level rising on the clock, and the
// clock's time kept across the application's pause and resume.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "hand_script.h"
#include "management/stopwatch_state.h"
#include "manual_clock.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/panel/action_panel.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using HandScript::Move;
using TestingSupport::pump;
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

struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    std::unique_ptr<ChipsTableState> screen;
    int connection = -1;
};

class ComposedHandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        // The screens open on a game mid-run: no stored session is restored over them.
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        // The server seats whoever asks for a seat and tells every device; it starts the game and
        // sets the blinds the manager's clock announces.
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken")
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            else if (type == "game_start")
                server.broadcast({{"type", "client_game_start"}});
            else if (type == "game_action" && m.value("subtype", "") == "new_blinds")
                server.broadcast({{"type", "new_small_blind"}, {"smallBlind", m["small_blind"]}});
        });
    }

    void TearDown() override
    {
        for (auto &d : devices)
            d->screen.reset();
        SeatValues::setSeatRequestInFlight(false);
    }

    Device &join(const QString &name)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
        // A tournament table of the script's game, with this device's player name.
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("HAND01");
        table->playerName = name;
        table->cashGame = false;
        d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        d.screen->resize(1280, 720);
        d.screen->show();
        d.link->establishConnection();
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        // Every device after the first joined the game, so it is not the game manager.
        if (d.connection > 0) {
            server.sendTo(d.connection, {{"type", "joined_game"},
                                         {"playerName", name.toStdString()},
                                         {"gameCode", "HAND01"},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
        }
        return d;
    }

    static void click(QWidget *widget)
    {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    // Plays the device's turn with its action panel's buttons, as the script's step says.
    ::testing::AssertionResult act(Device &d, const HandScript::Step &step)
    {
        ActionPanel *panel = d.screen->actionPanel();
        if (!panel->isVisible())
            return ::testing::AssertionFailure() << "seat " << step.seat << "'s action panel is not up";
        switch (step.move) {
        case Move::Fold:
            panel->foldButton()->click();
            break;
        case Move::Check:
        case Move::Call:
            panel->checkOrCallButton()->click();
            break;
        case Move::BetTo: {
            // The panel opens on the bet floor: twice the big blind here.
            const QString expected = QStringLiteral("Bet %1").arg(step.to);
            if (panel->betButton()->text() != expected)
                return ::testing::AssertionFailure()
                       << "the bet button reads " << panel->betButton()->text().toStdString();
            panel->betButton()->click();
            break;
        }
        case Move::AllIn:
        case Move::TimeOut:
            return ::testing::AssertionFailure() << "not used here";
        }
        return ::testing::AssertionSuccess();
    }

    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(ComposedHandTest, TwoDevicesPlayAWholeHandOnTheComposedScreens)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const HandScript::Script script = threeHanded();

    // Each device takes its seat from its seat view.
    click(ava.screen->seatWidget(1));
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->occupied && ava.screen->widget().seatNr == 1; }));
    // Both devices run in this process: the second device's own seat request starts clear.
    SeatValues::setSeatRequestInFlight(false);
    click(bo.screen->seatWidget(3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->widget().seatNr == 3; }));
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(5)->occupied && bo.screen->seat(5)->occupied; }));
    EXPECT_EQ(ava.screen->gameAction().seatNr, 1);
    EXPECT_EQ(bo.screen->gameAction().seatNr, 3);
    EXPECT_TRUE(ava.screen->seat(1)->isMine);
    EXPECT_FALSE(bo.screen->seat(1)->isMine);

    // The manager (the first device) starts the game from the clock with the default settings.
    StopwatchState *clockView = ava.screen->clockView();
    ASSERT_TRUE(clockView->isVisible());
    clockView->startPauseButton()->click();
    ClockOverlayDialog *dialog = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(dialog, nullptr);
    dialog->button(QStringLiteral("Use defaults"))->click();
    ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("game_start").empty(); }));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->hasStarted && bo.screen->hasStarted; }));
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    EXPECT_TRUE(bo.screen->currentClock().isRunning());

    // The hand, each device acting from its own panel.
    HandScript::HandPlayer player(server, script);
    player.bindClient(1, ava.connection);
    player.bindClient(3, bo.connection);
    player.start();
    for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
        Device *turn = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            if (player.finished())
                return true;
            const int seat = player.waitingForSeat();
            turn = seat == 1 ? &ava : seat == 3 ? &bo : nullptr;
            return turn && turn->screen->actionPanel()->isVisible();
        })) << "the hand stalls waiting for seat "
            << player.waitingForSeat() << "; " << player.errors().join("; ").toStdString();
        if (player.finished())
            break;
        const int played = player.stepsPlayed();
        ASSERT_TRUE(act(*turn, *player.pendingStep()));
        ASSERT_TRUE(waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }));
    }
    ASSERT_TRUE(player.finished());
    EXPECT_TRUE(player.errors().isEmpty()) << player.errors().join("; ").toStdString();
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
    pump(20);
    EXPECT_TRUE(ava.screen->currentClock().isRunning());
    EXPECT_GE(ava.screen->currentClock().currentTotalElapsedSeconds(), before + 5 * 60);

    // The resume waits for the link in short polls: let them run out, so that nothing is left
    // waiting when the screens go.
    for (int i = 0; i < CreateGameState::kResumePolls; ++i) {
        time.clock.advance(CreateGameState::kRestorePollMs);
        pump(5);
    }
}

} // namespace
