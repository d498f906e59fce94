#include "composed_table.h"

#include "management/stopwatch_state.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_screen.h"
#include "startup/table_screen_builder.h"
#include "table/panel/action_panel.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "table/table_screen_controls.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/lobby/luxury_lobby_action_button.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

using HandScript::Move;
using TestingSupport::waitUntil;

namespace Composed {

void ComposedTable::SetUp()
{
    SeatState::setAnimationsEnabled(false);
    SeatValues::setSeatRequestInFlight(false);
    // The screens open on a game mid-run: no stored session is restored over them.
    CreateGameState::setInitialPrefsLoaded(true);
    // The start panel's fields are the program's own: nothing typed in an earlier test is in them.
    CreateGameState::gameCodeController().set(QString());
    CreateGameState::playerNameController().set(QString());
    ASSERT_TRUE(server.listen());
    server.addObserver([this](int, const GameServerDouble::Json &m) {
        const std::string type = m.value("type", "");
        if (type == "seat_taken")
            server.broadcast({{"type", "player_taken_seat"},
                              {"seat_nr", m["seat_nr"]},
                              {"playerName", m["playerName"]},
                              {"buyinchips", 500}});
        else if (type == "game_start")
            server.broadcast({{"type", "client_game_start"}});
    });
}

void ComposedTable::TearDown()
{
    for (auto &d : devices) {
        d->screen.reset();
        d->window.reset();
    }
    resetSeatServices();
    SeatValues::setSeatRequestInFlight(false);
}

Device &ComposedTable::join(const QString &name)
{
    auto device = std::make_unique<Device>();
    Device &d = *device;
    d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
    auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
    table->gameCode = QStringLiteral("HAND01");
    table->playerName = name;
    table->cashGame = false;
    d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
    show(d);
    d.link->establishConnection();
    d.connection = int(devices.size());
    devices.push_back(std::move(device));
    EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
    if (d.connection > 0) {
        server.sendTo(d.connection, {{"type", "joined_game"},
                                     {"playerName", name.toStdString()},
                                     {"gameCode", "HAND01"},
                                     {"reconnect", false}});
        EXPECT_TRUE(waitUntil([&] { return !d.screen->gameManager; }));
    }
    return d;
}

Device &ComposedTable::openHome()
{
    auto device = std::make_unique<Device>();
    Device &d = *device;
    d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    d.link->establishConnection();
    d.connection = int(devices.size());
    devices.push_back(std::move(device));
    EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
    d.screen.reset(
        buildHomeTableScreen(TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log)));
    show(d);
    TestingSupport::pump(20);
    // The start panel comes up a moment after the table.
    time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    EXPECT_TRUE(waitUntil([&] { return d.screen->createPanelShown; }));
    return d;
}

Device &ComposedTable::joinFromStartPanel(const QString &name)
{
    Device &d = openHome();
    StartPanelScreen *panel = startPanelScreenOf(d.screen.get());
    panel->button(QStringLiteral("Private games"))->click();
    panel->button(QStringLiteral("Join with game code"))->click();
    type(panel->nameField(), name);
    type(panel->codeField(), QStringLiteral("HAND01"));
    panel->button(QStringLiteral("Join table"))->click();
    EXPECT_TRUE(waitUntil([&] { return d.screen->createPanelClosed && d.screen->widget().gameCode == "HAND01"; }));
    return d;
}

void ComposedTable::show(Device &d) const
{
    if (!onPageStacks) {
        d.screen->resize(1280, 720);
        d.screen->show();
        return;
    }
    d.window = std::make_unique<NavigationStack>();
    d.window->push(d.screen.get());
    d.window->resize(1280, 720);
    d.window->show();
}

::testing::AssertionResult ComposedTable::seatAndStart(Device &ava, Device &bo)
{
    click(ava.screen->seatWidget(1));
    if (!waitUntil([&] { return bo.screen->seat(1)->occupied && ava.screen->widget().seatNr == 1; }))
        return ::testing::AssertionFailure() << "Ava did not get seat 1";
    SeatValues::setSeatRequestInFlight(false);
    click(bo.screen->seatWidget(3));
    if (!waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->widget().seatNr == 3; }))
        return ::testing::AssertionFailure() << "Bo did not get seat 3";
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 5}, {"playerName", "Cy"}, {"buyinchips", 500}});
    if (!waitUntil([&] { return ava.screen->seat(5)->occupied && bo.screen->seat(5)->occupied; }))
        return ::testing::AssertionFailure() << "Cy's seat is not shown";

    ava.screen->clockView()->startPauseButton()->click();
    ClockOverlayDialog *start = ClockOverlayDialog::openOver(ava.screen.get());
    if (!start)
        return ::testing::AssertionFailure() << "the clock did not ask how to start";
    start->button(QStringLiteral("Use defaults"))->click();
    if (!waitUntil([&] { return ava.screen->hasStarted && bo.screen->hasStarted; }))
        return ::testing::AssertionFailure() << "the game did not start";
    return ::testing::AssertionSuccess();
}

void ComposedTable::click(QWidget *widget)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

Device *ComposedTable::deviceFor(int seat)
{
    return seat == 1 ? devices[0].get() : seat == 3 ? devices[1].get() : nullptr;
}

::testing::AssertionResult ComposedTable::play(HandScript::HandPlayer &player)
{
    player.bindClient(1, devices[0]->connection);
    player.bindClient(3, devices[1]->connection);
    player.start();
    for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
        Device *turn = nullptr;
        const bool up = waitUntil([&] {
            if (player.finished())
                return true;
            turn = deviceFor(player.waitingForSeat());
            return turn && turn->screen->actionPanel()->isVisible();
        });
        if (!up)
            return ::testing::AssertionFailure() << "the hand stalls waiting for seat " << player.waitingForSeat()
                                                 << "; " << player.errors().join("; ").toStdString();
        if (player.finished())
            break;
        const int played = player.stepsPlayed();
        ActionPanel *panel = turn->screen->actionPanel();
        switch (player.pendingStep()->move) {
        case Move::Fold:
            panel->foldButton()->click();
            break;
        case Move::Check:
        case Move::Call:
            panel->checkOrCallButton()->click();
            break;
        case Move::TimeOut:
            player.expireTurn();
            break;
        default:
            return ::testing::AssertionFailure() << "not played from the panel here";
        }
        if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
            return ::testing::AssertionFailure() << "the action did not reach the server";
    }
    if (!player.finished())
        return ::testing::AssertionFailure() << "the hand did not finish";
    if (!player.errors().isEmpty())
        return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::stacks(const std::map<int, qint64> &expected)
{
    for (auto &d : devices) {
        const bool shown = waitUntil([&] {
            for (const auto &[seat, chips] : expected)
                if (d->screen->seat(seat)->buyInChips != double(chips))
                    return false;
            return true;
        });
        if (!shown)
            return ::testing::AssertionFailure() << "device " << d->connection << " shows other stacks";
    }
    return ::testing::AssertionSuccess();
}

bool ComposedTable::showsText(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

void ComposedTable::type(QWidget *field, const QString &text)
{
    field->setFocus();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field, &selectAll);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

void ComposedTable::grab(QWidget *widget, const QString &name)
{
    // A picture shows where the theme toggles come to rest, not a frame of their move.
    TestingSupport::waitUntil(
        [widget] {
            for (const TableThemeToggle *t : widget->findChildren<TableThemeToggle *>())
                if (t->moving())
                    return false;
            for (const WideThemeToggle *t : widget->findChildren<WideThemeToggle *>())
                if (t->moving())
                    return false;
            return true;
        },
        2000);
    const QString dir = QStringLiteral(TABLE_SCREEN_OUTPUT_DIR);
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace Composed
