/*
 * Drives real table screens, built as the program builds them, against an in-process game-server
 * double so tests can play a private table end to end. Each Device owns its own WebSocket link,
 * preference store, lifecycle double, log and screen, and `devices` keeps them in join order; that
 * order also numbers their server connections. SetUp clears process-wide static state and installs
 * the server observer that seats players and starts games. Helpers act only through synthetic key
 * and mouse events or button clicks, then poll with waitUntil until every device shows the
 * outcome. Screens use the fixture's manual clock, so delayed steps happen only when a test
 * advances it.
 */
#include "composed_table.h"

#include "management/detailed_status.h"
#include "management/game_report_pdf.h"
#include "management/results_page_parts.h"
#include "management/stopwatch_state.h"
#include "picture_support.h"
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

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

using HandScript::Move;
using TestingSupport::waitUntil;

namespace Composed {

// Needs both widget visibility and the accessibility state, because a visible widget can still be
// marked invisible to assistive tools; the name match is a case-insensitive substring, so "Rejoin
// game" matches "rejoin".
QList<QAbstractButton *> controlsNamed(QWidget *screen, const QString &part)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        if (b->isVisible() && a && !a->state().invisible
            && a->text(QAccessible::Name).contains(part, Qt::CaseInsensitive))
            out << b;
    }
    return out;
}

QStringList oneRejoinFaults(ChipsTableState &screen, const QString &name,
                            const std::function<QString(QWidget *, const QString &)> &grab)
{
    QStringList faults;
    // Lists the accessible names of the controls found, e.g. "Rejoin, Rejoin game" when two show,
    // so a fault message says which controls are extra.
    const auto names = [](const QList<QAbstractButton *> &buttons) {
        QStringList out;
        for (QAbstractButton *b : buttons)
            out << b->accessibleName();
        return out.join(QStringLiteral(", "));
    };
    const QSize start = screen.size();
    const QSize sizes[] = {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600),
                           QSize(853, 480),   QSize(600, 900),  QSize(420, 800)};
    for (const QSize size : sizes) {
        // Labels each check and picture by name and size, e.g. "sitout_853x480" for name "sitout"
        // at 853x480.
        const QString at = QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height());
        screen.resize(size);
        // The layout must reflow after the resize before the controls are counted, or the count
        // would reflect the previous size.
        TestingSupport::settle();
        const QList<QAbstractButton *> rejoin = controlsNamed(&screen, QStringLiteral("rejoin"));
        if (rejoin.size() != 1)
            faults << QStringLiteral("%1: %2 Rejoin controls (%3)").arg(at).arg(rejoin.size()).arg(names(rejoin));
        if (!controlsNamed(&screen, QStringLiteral("sit out")).isEmpty())
            faults << QStringLiteral("%1: a sit-out control shows while sitting out").arg(at);
        // The returned picture path is not used; only the callback handles the picture.
        grab(&screen, at + QStringLiteral(".png"));
    }

    // The keyboard round trip always runs at 1280x720, whatever size the screen had when the check
    // began.
    screen.resize(1280, 720);
    TestingSupport::settle();
    // Space down and up, sent synchronously to the control, as a keyboard user activates a focused
    // button.
    const auto press = [](QWidget *control) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(control, &down);
        QApplication::sendEvent(control, &up);
    };
    QList<QAbstractButton *> rejoin = controlsNamed(&screen, QStringLiteral("rejoin"));
    // Appends the fault and returns at once, since there is no single control to press.
    if (rejoin.size() != 1)
        return faults << QStringLiteral("%1: no one Rejoin to press").arg(name);
    // Gives the Rejoin keyboard focus as if reached with Tab, so the focus hand-over can then be
    // checked.
    rejoin.first()->setFocus(Qt::TabFocusReason);
    press(rejoin.first());
    // Waits for both the seat model and the screen: the seat must no longer be sitting out, and
    // exactly one sit-out control must show.
    if (!TestingSupport::waitUntil([&] {
            return !screen.ownSeat().sittingOut && controlsNamed(&screen, QStringLiteral("sit out")).size() == 1;
        }))
        return faults << QStringLiteral("%1: the Rejoin did not deal the player in again").arg(name);
    TestingSupport::settle();
    // The wait above ensured exactly one sit-out control, so first() is that control.
    QAbstractButton *sitOut = controlsNamed(&screen, QStringLiteral("sit out")).first();
    if (screen.focusWidget() != sitOut)
        faults << QStringLiteral("%1: the focus did not go to the sit-out control").arg(name);
    press(sitOut);
    if (!TestingSupport::waitUntil([&] {
            return screen.ownSeat().sittingOut && controlsNamed(&screen, QStringLiteral("rejoin")).size() == 1;
        }))
        return faults << QStringLiteral("%1: the player did not sit out again").arg(name);
    TestingSupport::settle();
    // Looks the Rejoin up again, since the control that now shows may be a different widget from
    // the one pressed earlier.
    if (screen.focusWidget() != controlsNamed(&screen, QStringLiteral("rejoin")).first())
        faults << QStringLiteral("%1: the focus did not go to the Rejoin").arg(name);
    // Restores the size the screen had on entry, so later checks in the test see the same layout.
    screen.resize(start);
    TestingSupport::settle();
    return faults;
}

// Pictures go to the folder given at build time in TABLE_SCREEN_OUTPUT_DIR unless a test sets its
// own.
ComposedTable::ComposedTable()
    : pictureFolder(QStringLiteral(TABLE_SCREEN_OUTPUT_DIR))
{}

void ComposedTable::SetUp()
{
    // These flags are static, so a value left by an earlier test would leak into this one.
    SeatState::setAnimationsEnabled(false);
    SeatValues::setSeatRequestInFlight(false);
    // The screens open on a game mid-run: no stored session is restored over them.
    CreateGameState::setInitialPrefsLoaded(true);
    // The start panel's name and code fields are shared by every screen in the process: an earlier
    // test's name would become every device's player name when it joins.
    CreateGameState::gameCodeController().set(QString());
    CreateGameState::playerNameController().set(QString());
    // ASSERT rather than EXPECT: without a listening server, no device could connect.
    ASSERT_TRUE(server.listen());
    // Echoes every "seat_taken" to all connections as "player_taken_seat" with a 500 buy-in.
    // Answers "game_start" only while startsGames is set. A message without a type reads as "" and
    // is ignored.
    server.addObserver([this](int, const GameServerDouble::Json &m) {
        const std::string type = m.value("type", "");
        if (type == "seat_taken")
            server.broadcast({{"type", "player_taken_seat"},
                              {"seat_nr", m["seat_nr"]},
                              {"playerName", m["playerName"]},
                              {"buyinchips", 500}});
        else if (type == "game_start" && startsGames)
            server.broadcast({{"type", "client_game_start"}});
    });
}

void ComposedTable::TearDown()
{
    // Each screen is destroyed before its page-stack window.
    for (auto &d : devices) {
        d->screen.reset();
        d->window.reset();
    }
    // Seat services are shared by every screen in the process, so they are reset for the next
    // test.
    resetSeatServices();
    SeatValues::setSeatRequestInFlight(false);
}

Device &ComposedTable::join(const QString &name)
{
    auto device = std::make_unique<Device>();
    Device &d = *device;
    // Timers in the link run on the manual clock, so they fire only when the test advances it.
    d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
    preparePorts(d, ports);
    auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
    table->gameCode = gameCode;
    table->playerName = name;
    table->cashGame = cashGame;
    table->withCards = withCards;
    d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
    showDevice(d);
    d.link->establishConnection();
    // The connection number equals the count of devices already present, which assumes the server
    // numbers connections in the order they open; the wait below checks that count.
    d.connection = int(devices.size());
    devices.push_back(std::move(device));
    // A failed wait records a failure, but the device is still added and returned.
    EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
    // Connection 0 belongs to the game manager and gets no "joined_game". Every later device is
    // told it joined, and then must stop showing itself as manager.
    if (d.connection > 0) {
        server.sendTo(d.connection, {{"type", "joined_game"},
                                     {"playerName", name.toStdString()},
                                     {"gameCode", gameCode.toStdString()},
                                     {"reconnect", false}});
        EXPECT_TRUE(waitUntil([&] { return !TestDoubles::state(*d.screen).ownSeat.gameManager; }));
    }
    return d;
}

void ComposedTable::showDevice(Device &d) const
{
    QWidget *shown = d.screen.get();
    // On a page stack, the window, not the bare screen, is resized and shown.
    if (onPageStack) {
        d.window = std::make_unique<NavigationStack>();
        d.window->push(d.screen.get());
        shown = d.window.get();
    }
    shown->resize(screenSize);
    shown->show();
}

Device &ComposedTable::openHome()
{
    auto device = std::make_unique<Device>();
    Device &d = *device;
    d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    // Unlike join(), the link is up before the screen is built, as when the program starts.
    d.link->establishConnection();
    d.connection = int(devices.size());
    devices.push_back(std::move(device));
    EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
    TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
    preparePorts(d, ports);
    d.screen.reset(buildHomeTableScreen(std::move(ports)));
    showDevice(d);
    TestingSupport::settle();
    // The start panel comes up a moment after the table.
    time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    EXPECT_TRUE(waitUntil([&] { return TestDoubles::state(*d.screen).panelLayout.createPanelShown; }));
    return d;
}

Device &ComposedTable::joinFromStartPanel(const QString &name)
{
    Device &d = openHome();
    StartPanelScreen *panel = startPanelScreenOf(d.screen.get());
    // Opens the join form through the same clicks a user makes: private games, then join with a
    // code.
    panel->button(QStringLiteral("Private games"))->click();
    panel->button(QStringLiteral("Join with game code"))->click();
    type(panel->nameField(), name);
    type(panel->codeField(), gameCode);
    panel->button(QStringLiteral("Join table"))->click();
    // Done only once the start panel has closed and the table carries the typed game code.
    EXPECT_TRUE(waitUntil([&] {
        return TestDoubles::state(*d.screen).panelLayout.createPanelClosed && d.screen->widget().gameCode == gameCode;
    }));
    return d;
}

Device &ComposedTable::restart(Device &old, const std::function<void()> &whileClosed)
{
    // The preferences are copied first, because the store lives inside the Device that is about to
    // be replaced.
    const QMap<QString, QVariant> kept = old.store.values;
    auto slot = std::find_if(devices.begin(), devices.end(), [&](const auto &d) { return d.get() == &old; });
    // Screen, then window, then link are torn down, so the program has ended on this device before
    // anything else runs.
    old.screen.reset();
    old.window.reset();
    old.link.reset();
    // The closed device is taken out of `devices` so helpers that loop over every device skip it.
    // It goes back at the same index, and insert returns the iterator reused as `slot`.
    if (whileClosed) {
        std::unique_ptr<Device> closed = std::move(*slot);
        const auto at = devices.erase(slot);
        whileClosed();
        slot = devices.insert(at, std::move(closed));
    }
    auto fresh = std::make_unique<Device>();
    Device &d = *fresh;
    d.store.values = kept;
    d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
    // The new link is numbered by the server's connection count before it connects, not by its
    // index in `devices`.
    const int before = server.connectionCount();
    d.link->establishConnection();
    EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.connectionCount() == before + 1; }));
    d.connection = before;
    // Unlike SetUp, the start panel may now restore the stored session, which drives the rejoin.
    CreateGameState::setInitialPrefsLoaded(false);
    d.screen.reset(
        buildHomeTableScreen(TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log)));
    showDevice(d);
    *slot = std::move(fresh);
    return d;
}

void ComposedTable::answerConfigurations()
{
    // Each device's saved settings go to every connection, including the sender, with these fields
    // copied from its message.
    server.addObserver([this](int, const GameServerDouble::Json &m) {
        if (m.value("type", "") == "configuration")
            server.broadcast({{"type", "configuration"},
                              {"blindIncrease", m["blindIncrease"]},
                              {"blindIncreaseInterval", m["blindIncreaseInterval"]},
                              {"startingChips", m["startingChips"]},
                              {"smallBlind", m["smallBlind"]},
                              {"duration", m["duration"]},
                              {"cashGame", m["cashGame"]},
                              {"automatically", m["automatically"]},
                              {"individualConfig", m["individualConfig"]},
                              {"withCards", m["withCards"]}});
    });
}

void ComposedTable::answerResets()
{
    server.addObserver([this](int, const GameServerDouble::Json &m) {
        // The reset is broadcast with the resetting player's name taken from the request.
        if (m.value("type", "") == "game_reset")
            server.broadcast({{"type", "client_game_reset"}, {"resetBy", m["playerName"]}});
    });
}

void ComposedTable::type(QWidget *field, const QString &text)
{
    field->setFocus();
    // Ctrl+A then Backspace clears any existing text, so the field ends up holding exactly `text`.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field, &selectAll);
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (const QChar c : text) {
        // Each character is a press with key code 0 that carries only the text; no releases are
        // sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Does nothing by default; subclasses override it to swap ports before the screen is built.
void ComposedTable::preparePorts(Device &, TableScreenPorts &) {}

::testing::AssertionResult ComposedTable::takeSeat(Device &device, int seat)
{
    // All devices run in this process and share the seat-request flag: each press starts clear.
    SeatValues::setSeatRequestInFlight(false);
    click(device.screen->seatWidget(seat));
    // Passes only when every device shows the seat occupied under this device's player name and
    // this device's own seat number is `seat`.
    const bool taken = waitUntil([&] {
        for (auto &d : devices) {
            const Seats *shown = d->screen->seat(seat);
            if (!shown->occupied || shown->playerName != device.screen->widget().playerName)
                return false;
        }
        return device.screen->widget().seatNr == seat;
    });
    if (!taken)
        return ::testing::AssertionFailure()
               << device.screen->widget().playerName.toStdString() << " did not get seat " << seat;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::seatElsewhere(int seat, const QString &name)
{
    // The server seats the player directly, with the same 500 buy-in the SetUp observer gives.
    server.broadcast(
        {{"type", "player_taken_seat"}, {"seat_nr", seat}, {"playerName", name.toStdString()}, {"buyinchips", 500}});
    const bool shown = waitUntil([&] {
        for (auto &d : devices)
            if (!d->screen->seat(seat)->occupied)
                return false;
        return true;
    });
    if (!shown)
        return ::testing::AssertionFailure() << name.toStdString() << "'s seat " << seat << " is not shown";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::startGame(Device &manager)
{
    manager.screen->clockView()->startPauseButton()->click();
    // Returns null when no dialog opened, which is reported as a failure.
    ClockOverlayDialog *start = ClockOverlayDialog::openOver(manager.screen.get());
    if (!start)
        return ::testing::AssertionFailure() << "the clock did not ask how to start";
    start->button(QStringLiteral("Use defaults"))->click();
    // Relies on the SetUp observer answering "game_start"; with startsGames off, the test's own
    // observer must answer.
    const bool started = waitUntil([&] {
        for (auto &d : devices)
            if (!TestDoubles::state(*d->screen).gameRun.hasStarted)
                return false;
        return true;
    });
    if (!started)
        return ::testing::AssertionFailure() << "the game did not start";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::seatAndStart(Device &ava, Device &bo)
{
    // Stops at the first failure and returns its message unchanged.
    if (auto seated = takeSeat(ava, 1); !seated)
        return seated;
    if (auto seated = takeSeat(bo, 3); !seated)
        return seated;
    if (auto seated = seatElsewhere(5, QStringLiteral("Cy")); !seated)
        return seated;
    return startGame(ava);
}

void ComposedTable::click(QWidget *widget)
{
    // A 120x40 widget is clicked at (60, 20).
    clickAt(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
}

void ComposedTable::clickAt(QWidget *widget, const QPointF &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The release carries NoButton in its button state, because no button is held once it is
    // released.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

Device *ComposedTable::deviceFor(int seat)
{
    // Only seats 1 and 3 have devices, in join order; any other seat yields null.
    return seat == 1 ? devices[0].get() : seat == 3 ? devices[1].get() : nullptr;
}

::testing::AssertionResult ComposedTable::act(Device &device, const HandScript::Step &step)
{
    ActionPanel *panel = device.screen->actionPanel();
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
        // The panel opens on the bet floor: twice the big blind at these tables.
        const QString offered = QStringLiteral("Bet %1").arg(step.to);
        if (panel->betButton()->text() != offered)
            return ::testing::AssertionFailure() << "the bet button reads " << panel->betButton()->text().toStdString();
        panel->betButton()->click();
        break;
    }
    // These moves are never pressed here; play() expires TimeOut steps itself.
    case Move::AllIn:
    case Move::TimeOut:
        return ::testing::AssertionFailure() << "not played from the panel here";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::play(HandScript::HandPlayer &player)
{
    // Ties seats 1 and 3 to the two devices' connection numbers, so the hand player talks to the
    // right link.
    player.bindClient(1, devices[0]->connection);
    player.bindClient(3, devices[1]->connection);
    player.start();
    // At most 40 turns are attempted before giving up.
    for (int guard = 0; guard < 40 && !player.finished(); ++guard) {
        Device *turn = nullptr;
        // `turn` is set inside the wait and stays null for a seat with no device, so polling
        // continues until a device's panel shows or the hand ends.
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
        // Steps played are recorded before acting, so the wait below can detect that the server
        // took the action.
        const int played = player.stepsPlayed();
        // A turn that is meant to time out is expired on the server instead of being pressed on
        // the panel.
        if (player.pendingStep()->move == Move::TimeOut)
            player.expireTurn();
        else if (auto acted = act(*turn, *player.pendingStep()); !acted)
            return acted;
        if (!waitUntil([&] { return player.stepsPlayed() > played || !player.errors().isEmpty(); }))
            return ::testing::AssertionFailure() << "the action did not reach the server";
    }
    // The loop can also end by the 40-turn guard, which lands here.
    if (!player.finished())
        return ::testing::AssertionFailure() << "the hand did not finish";
    if (!player.errors().isEmpty())
        return ::testing::AssertionFailure() << player.errors().join("; ").toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComposedTable::stacks(const std::map<int, qint64> &expected)
{
    for (auto &d : devices) {
        // Each device gets its own wait; the shown buy-in must equal the expected chip count
        // exactly, after conversion to double.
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
    // Only visible labels whose whole text equals `text` count.
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

DetailedStatus *ComposedTable::results(Device &d, const std::function<void()> &open)
{
    // Results pages open over the window's page stack when there is one, else inside the screen.
    QWidget *root = d.window ? static_cast<QWidget *>(d.window.get()) : d.screen.get();
    // An earlier results page is deleted first, so the search below can only find the new one.
    for (DetailedStatus *old : root->findChildren<DetailedStatus *>())
        delete old;
    if (open)
        open();
    else
        d.screen->tableStandings().gameStatus();
    DetailedStatus *page = nullptr;
    // Returns null when no page appeared in time.
    waitUntil([&] { return (page = root->findChild<DetailedStatus *>()) != nullptr; });
    return page;
}

QStringList ComposedTable::sectionTexts(DetailedStatus *page, const QString &title)
{
    // Takes the first section with this title and expands it so its items are included; an
    // unmatched title gives an empty list.
    for (ResultsPage::ExpandableListSection *section : page->detailSections())
        if (section->title() == title) {
            section->setExpanded(true);
            return section->shownTexts();
        }
    return {};
}

QString ComposedTable::report(DetailedStatus *page)
{
    // A new report is detected by its path changing from the one recorded before the click.
    const QString before = GameReportPdf::lastOutcome().path;
    page->downloadButton()->click();
    if (!waitUntil([&] { return GameReportPdf::lastOutcome().path != before; }))
        return {};
    QProcess p;
    // Runs pdftotext in layout mode and writes the text to standard output ("-"), waiting up to 30
    // seconds.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), GameReportPdf::lastOutcome().path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString ComposedTable::grab(QWidget *widget, const QString &name) const
{
    // A picture shows where the theme toggles come to rest, not a frame of their move.
    TestingSupport::waitUntil([widget] {
        for (const TableThemeToggle *t : widget->findChildren<TableThemeToggle *>())
            if (t->moving())
                return false;
        for (const WideThemeToggle *t : widget->findChildren<WideThemeToggle *>())
            if (t->moving())
                return false;
        return true;
    });
    return TestingSupport::savePicture(widget, pictureFolder, name);
}

} // namespace Composed
