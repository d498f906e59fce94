// The game manager resets the game, and players leave it, on the table screens as the running
// program builds them, on real links to the game-server double. A leaving device sits below a
// restartable root, as in the running program, and starts afresh on an empty private home table.

#include "composed_table.h"
#include "engine/table_state_keys.h"
#include "management/poker_lobby_screen.h"
#include "management/stopwatch_state.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "startup/storage_service.h"
#include "startup/table_screen_builder.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/restartable_root.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// Store keys of the clock's times. They are removed before stored values are compared, so the
// comparisons look only at the rest of the store.
const QStringList kClockKeys = {"totalTime", "blindTimerElapsed", "blindTimerSavedAt", "blindTimerRunning"};

// A device whose table screen is the child of a restartable root: its first screen is at the game
// "HAND01", every later one is a fresh private home table, all built with the device's own ports.
struct RootedDevice
{
    // Owned here, not by a screen, so one link serves every screen the root builds.
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    // Owns the current table screen; each restart replaces it.
    std::unique_ptr<RestartableRoot> root;
    // Index of this device's connection on the server, taken before the link opens; -1 until then.
    int connection = -1;

    // Null when the root's child is not a table screen, as qobject_cast gives no object then.
    ChipsTableState *screen() const { return qobject_cast<ChipsTableState *>(root->child()); }
};

class ComposedLeaveTest : public Composed::ComposedTable
{
protected:
    // Start-panel and menu animations are turned off, so panels and menus take their places at
    // once. They are process-wide settings, restored in TearDown.
    void SetUp() override
    {
        ComposedTable::SetUp();
        StartPanelPlacement::setAnimationsEnabled(false);
        ChipsTableState::setMenuAnimationsEnabled(false);
        // The server tells every device who left, and names the manager's successor when the
        // manager left; it answers a reset with its announcement.
        server.addObserver([this](int, const Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_left") {
                // The successor is seat 3 when the manager at seat 1 leaves, else seat 1; it is 0
                // when a player who is not the manager leaves.
                const int seat = m.value("seat_nr", 0);
                const bool manager = m.value("gameManager", false);
                server.broadcast({{"type", "player_left_seat"},
                                  {"seat_nr", seat},
                                  {"playerName", m["playerName"]},
                                  {"newGameManager", manager},
                                  {"newGameManagerInt", manager ? (seat == 1 ? 3 : 1) : 0},
                                  {"alone", false},
                                  {"leave", m.value("leave", false)}});
            } else if (type == "game_reset") {
                // The reset is echoed to every device with the name of the player who asked for
                // it.
                server.broadcast({{"type", "client_game_reset"}, {"resetBy", m["playerName"]}});
            }
        });
    }

    void TearDown() override
    {
        // The root and its screen go first, while the link, store and fixture clock their ports
        // point to still exist.
        if (rooted)
            rooted->root.reset();
        ComposedTable::TearDown();
        // Widgets left to deleteLater are deleted here, before the animation settings go back on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StartPanelPlacement::setAnimationsEnabled(true);
        ChipsTableState::setMenuAnimationsEnabled(true);
    }

    RootedDevice &joinRooted(const QString &name, bool manager)
    {
        // A fixture holds one rooted device; a second call replaces the first.
        rooted = std::make_unique<RootedDevice>();
        RootedDevice &d = *rooted;
        // The connection count before opening is the index the new link gets. Example: with two
        // devices joined it is 2, and the wait below looks for 3 open connections.
        d.connection = server.connectionCount();
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        int built = 0;
        // The root calls this for each build; the captured count makes only the first build a
        // table at HAND01 and every later one a home table. The ports are rebuilt each time from
        // the same device members.
        d.root = std::make_unique<RestartableRoot>([this, name, built](QWidget *parent) mutable -> QWidget * {
            RootedDevice &dev = *rooted;
            TableScreenPorts ports =
                TestDoubles::screenPorts(dev.link.get(), &dev.store, &dev.lifecycle, time.clock, &dev.log);
            if (built++ > 0)
                return buildHomeTableScreen(std::move(ports), parent);
            auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
            table->gameCode = QStringLiteral("HAND01");
            table->playerName = name;
            return buildTableScreen(std::move(table), std::move(ports), parent);
        });
        d.root->resize(1280, 720);
        d.root->show();
        // The link is opened only after the screen is shown and listening.
        d.link->establishConnection();
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        // A device not meant to be the manager is told it joined, which clears its manager role;
        // the manager device keeps the role it has as creator.
        if (!manager) {
            server.sendTo(d.connection, {{"type", "joined_game"},
                                         {"playerName", name.toStdString()},
                                         {"gameCode", "HAND01"},
                                         {"reconnect", false}});
            EXPECT_TRUE(waitUntil([&] { return !TestDoubles::state(*d.screen()).ownSeat.gameManager; }));
        }
        return d;
    }

    // The device at connection 0 joined rather than created the game.
    void makeJoiner(Composed::Device &d, const char *name)
    {
        // The first joined device created the game; this message makes it a joiner, so the role
        // can go to the rooted device.
        server.sendTo(d.connection,
                      {{"type", "joined_game"}, {"playerName", name}, {"gameCode", "HAND01"}, {"reconnect", false}});
        ASSERT_TRUE(waitUntil([&] { return !TestDoubles::state(*d.screen).ownSeat.gameManager; }));
    }

    static bool sit(ChipsTableState *screen, int n, const std::function<bool()> &seenElsewhere)
    {
        // A click on a free seat asks the server for it; success needs the own seat number and the
        // seat seen taken by the other device.
        click(screen->seatWidget(n));
        const bool ok = waitUntil([&] { return screen->widget().seatNr == n && seenElsewhere(); });
        // The in-flight mark lives in SeatValues, shared by every screen in the process, so it is
        // cleared after each attempt, whatever its outcome.
        SeatValues::setSeatRequestInFlight(false);
        return ok;
    }

    // "Leave game" from the table's menu card, then "Leave Game" in the question.
    static void confirmLeave(ChipsTableState *screen)
    {
        // Each step is asserted before it is used, so a failure names the missing menu item or
        // button instead of crashing.
        ASSERT_NE(screen->menuButton(), nullptr);
        ASSERT_TRUE(screen->menuButton()->isVisible());
        click(screen->menuButton());
        ASSERT_NE(screen->menuCard(), nullptr);
        ASSERT_NE(screen->menuCard()->button(QStringLiteral("Leave game")), nullptr);
        click(screen->menuCard()->button(QStringLiteral("Leave game")));
        // Takes the question that is open over this screen.
        ClockOverlayDialog *question = ClockOverlayDialog::openOver(screen);
        ASSERT_NE(question, nullptr);
        ASSERT_NE(question->button(QStringLiteral("Leave Game")), nullptr);
        question->button(QStringLiteral("Leave Game"))->click();
    }

    // Takes its argument by value, so the caller's map is left whole.
    static QMap<QString, QVariant> withoutClock(QMap<QString, QVariant> values)
    {
        for (const QString &key : kClockKeys)
            values.remove(key);
        return values;
    }

    // The leaving device's link after a leave: automatic reconnection on, open, and handing frames
    // to the panel of the screen on show.
    ::testing::AssertionResult linkBackFor(WebSocketManager &link, ChipsTableState *screen)
    {
        if (!waitUntil([&] { return link.isConnected(); }))
            return ::testing::AssertionFailure() << "the link did not reopen";
        // After a leave the link must go back to reconnecting on its own.
        if (link.manualReconnectOnly)
            return ::testing::AssertionFailure() << "manual reconnect is still on";
        // The new screen's start panel must be the receiver of the link's frames, not the screen
        // that was left.
        CreateGameState *panel = startPanelStateOf(screen);
        if (!panel || link.gameTableHandler != panel->serverHandler)
            return ::testing::AssertionFailure() << "the screen's dispatcher is not installed";
        return ::testing::AssertionSuccess();
    }

    // Who leaves: the player (Bo at seat 3) or the game manager (Ava at seat 1).
    void leaveBelowTheRoot(bool managerLeaves)
    {
        const QString leaverName = managerLeaves ? QStringLiteral("Ava") : QStringLiteral("Bo");
        const int leaverSeat = managerLeaves ? 1 : 3;
        const int otherSeat = managerLeaves ? 3 : 1;
        // The plain device joins first and takes connection 0. When the manager leaves, this
        // device is made a joiner, so the rooted leaver, created as manager, holds the role.
        Composed::Device &other = join(managerLeaves ? QStringLiteral("Bo") : QStringLiteral("Ava"));
        if (managerLeaves)
            makeJoiner(other, "Bo");
        RootedDevice &leaver = joinRooted(leaverName, managerLeaves);
        ASSERT_EQ(TestDoubles::state(*other.screen).ownSeat.gameManager, !managerLeaves);
        ChipsTableState *first = leaver.screen();
        // The leaver sits first, seen on the other screen; then the other device sits, seen on the
        // leaver's.
        ASSERT_TRUE(sit(first, leaverSeat, [&] { return other.screen->seat(leaverSeat)->occupied; }));
        ASSERT_TRUE(sit(other.screen.get(), otherSeat, [&] { return first->seat(otherSeat)->occupied; }));
        ASSERT_EQ(leaver.store.values.value(TableStateKeys::seatTaken).toInt(), leaverSeat);
        // The stack is kept to show after the leave that the store still holds it.
        const QVariant stack = leaver.store.values.value(TableStateKeys::buyinchips);
        // A clock time that is not zero, so its clearing can be seen.
        leaver.store.values[QStringLiteral("totalTime")] = 1234;
        // From here the server's list holds only the traffic of the leave.
        server.clearReceived();

        // Turns null once the old screen is deleted.
        QPointer<ChipsTableState> old(first);
        // A later count above this one shows the link was closed and opened again.
        const int connectionsBefore = server.connectionCount();
        confirmLeave(first);

        // Both messages go out, in order, with the own seat.
        ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("leave_game").size() == 1; }));
        // Only object messages from the leaver's connection are listed, in the order they arrived.
        QStringList types;
        for (const auto &r : server.received())
            if (r.connection == leaver.connection && r.message.is_object())
                types.append(QString::fromStdString(r.message.value("type", "")));
        EXPECT_EQ(types.mid(0, 2), QStringList({"seat_left", "leave_game"}));
        // The seat goes out under "seat_nr" in one message and "seatNr" in the other.
        EXPECT_EQ(server.receivedOfType("seat_left")[0]["seat_nr"], leaverSeat);
        EXPECT_EQ(server.receivedOfType("seat_left")[0]["leave"], true);
        EXPECT_EQ(server.receivedOfType("leave_game")[0]["seatNr"], leaverSeat);

        // The other device sees the seat freed and, after the manager left, holds the role.
        ASSERT_TRUE(waitUntil([&] { return !other.screen->seat(leaverSeat)->occupied; }));
        // Either the server named this device successor, or it already held the role when the
        // player left.
        EXPECT_TRUE(TestDoubles::state(*other.screen).ownSeat.gameManager);

        // The leaving device starts afresh below its root: a new screen over an empty home table.
        ASSERT_TRUE(waitUntil([&] { return leaver.root->restarts() == 1; }));
        // The old screen goes by deferred delete, so pending deletions are run before the pointer
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
        ChipsTableState *fresh = leaver.screen();
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->widget().gameCode.isEmpty());
        EXPECT_EQ(fresh->widget().seatNr, 0);
        // All ten seats of the fresh table are free.
        for (int n = 1; n <= 10; ++n)
            EXPECT_FALSE(fresh->seat(n)->occupied) << n;
        // The start panel is not marked closed; it appears only after its delay on the test clock.
        EXPECT_FALSE(TestDoubles::state(*fresh).panelLayout.createPanelClosed);
        time.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
        settle();
        StartPanelScreen *panel = startPanelScreenOf(fresh);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(fresh->rect().contains(panel->geometry())) << "the start panel rests on the table";
        EXPECT_TRUE(startPanelStateOf(fresh)->gameCode.isEmpty());

        // The stored session is gone, the table state zeroed, the clock's times cleared; the last
        // stack stays.
        const auto &kept = leaver.store.values;
        // Game code, player name and alias are emptied.
        for (const QString &key : {SessionKeys::gameCode, SessionKeys::playerName, SessionKeys::alias})
            EXPECT_TRUE(kept.value(key).toString().isEmpty()) << key.toStdString();
        EXPECT_EQ(kept.value(TableStateKeys::seatTaken).toInt(), 0);
        EXPECT_EQ(kept.value(TableStateKeys::currentTurn).toInt(), 0);
        EXPECT_FALSE(kept.value(TableStateKeys::hasStarted).toBool());
        EXPECT_FALSE(kept.value(TableStateKeys::gameManager).toBool());
        EXPECT_EQ(kept.value(QStringLiteral("totalTime")).toInt(), 0);
        // The stack stored before the leave is unchanged.
        EXPECT_EQ(kept.value(TableStateKeys::buyinchips), stack);

        EXPECT_TRUE(linkBackFor(*leaver.link, fresh));
        // The server counts a new connection, so the link was closed and opened, not left open.
        EXPECT_GT(server.connectionCount(), connectionsBefore) << "the link was closed and opened again";
        grab(leaver.root.get(), managerLeaves ? QStringLiteral("left_as_manager.png") : QStringLiteral("left.png"));
    }

    // Held by the fixture so the root's factory can reach the device; released first in TearDown.
    std::unique_ptr<RootedDevice> rooted;
};

TEST_F(ComposedLeaveTest, APlayerLeavesAndStartsAfreshOnAnEmptyHomeTable)
{
    leaveBelowTheRoot(false);
}

TEST_F(ComposedLeaveTest, TheManagerLeavesAndTheOtherDeviceTakesTheRole)
{
    leaveBelowTheRoot(true);
}

TEST_F(ComposedLeaveTest, CancelSendsNothingAndATapOutsideKeepsTheQuestion)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    ChipsTableState *screen = ava.screen.get();
    server.clearReceived();
    // Opens the question directly, without the menu.
    TestDoubles::internals(*screen).leaveGame3();
    ClockOverlayDialog *question = ClockOverlayDialog::openOver(screen);
    ASSERT_NE(question, nullptr);
    // The Leave Game button has an accessible name.
    EXPECT_EQ(question->button(QStringLiteral("Leave Game"))->accessibleName().isEmpty(), false);
    grab(screen, QStringLiteral("leave_question.png"));

    // A press at the overlay's top-left corner, away from its buttons, must leave the same
    // question open.
    const QPointF corner(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, corner, question->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(question, &press);
    ASSERT_EQ(ClockOverlayDialog::openOver(screen), question) << "a tap outside does not close it";

    // Escape closes the question as Cancel; settle lets the close take effect.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(question, &escape);
    settle();
    EXPECT_EQ(ClockOverlayDialog::openOver(screen), nullptr) << "Escape answers Cancel";

    // The question is opened again, this time answered with Cancel.
    TestDoubles::internals(*screen).leaveGame3();
    ClockOverlayDialog::openOver(screen)->button(QStringLiteral("Cancel"))->click();
    // The wait until anything sent has arrived keeps the emptiness check from passing merely
    // because messages are still on the way.
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_TRUE(server.received().isEmpty());
    // Cancel keeps the game and leaves automatic reconnection on.
    EXPECT_EQ(screen->widget().gameCode, QStringLiteral("HAND01"));
    EXPECT_FALSE(ava.link->manualReconnectOnly);
}

TEST_F(ComposedLeaveTest, WithoutARestartableRootTheSameScreenListensAgain)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    ChipsTableState *screen = ava.screen.get();
    ASSERT_TRUE(sit(screen, 1, [] { return true; }));
    const int before = server.connectionCount();
    confirmLeave(screen);
    // Without a root the same screen stays; the link closes and opens once, giving one more
    // connection.
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == before + 1; }));
    EXPECT_TRUE(linkBackFor(*ava.link, screen));
    EXPECT_TRUE(screen->widget().gameCode.isEmpty());
    EXPECT_FALSE(TestDoubles::state(*screen).panelLayout.createPanelClosed);
    EXPECT_EQ(server.receivedOfType("leave_game").size(), 1);
}

TEST_F(ComposedLeaveTest, WithTheLinkDownTheLeaveIsLocalAndTheLinkReopensLater)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    ChipsTableState *screen = ava.screen.get();
    ASSERT_TRUE(sit(screen, 1, [] { return true; }));
    const quint16 port = server.port();
    // New connections are refused and open ones cut, so the link cannot reconnect yet.
    server.stopListening();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !ava.link->isConnected(); }));
    // Anything received before the cut is cleared, so the checks below see only the leave.
    server.clearReceived();

    // With no link, nothing reaches the server, yet the game is cleared on the screen.
    confirmLeave(screen);
    settle();
    EXPECT_TRUE(server.receivedOfType("seat_left").isEmpty());
    EXPECT_TRUE(server.receivedOfType("leave_game").isEmpty());
    EXPECT_TRUE(screen->widget().gameCode.isEmpty());
    EXPECT_FALSE(ava.link->manualReconnectOnly);

    // The server comes back: the link's own retries find it.
    ASSERT_TRUE(server.listen(port));
    // The server listens on its old port again, so the link's URL still holds. Each round moves
    // the test clock by one reconnect delay and waits for that attempt to end; at most 20 rounds
    // are tried.
    for (int i = 0; i < 20 && !ava.link->isConnected(); ++i) {
        time.clock.advance(WebSocketManager::kReconnectDelayMs);
        ASSERT_TRUE(openEnded(*ava.link));
    }
    EXPECT_TRUE(linkBackFor(*ava.link, screen));
}

TEST_F(ComposedLeaveTest, TheManagersResetPutsEverySeatBackTo500)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    // Both seats are taken and each is seen on the other device before the game is configured.
    ASSERT_TRUE(sit(ava.screen.get(), 1, [&] { return bo.screen->seat(1)->occupied; }));
    ASSERT_TRUE(sit(bo.screen.get(), 3, [&] { return ava.screen->seat(3)->occupied; }));
    // A tournament of 1000 chips a seat.
    server.broadcast({{"type", "configuration"},
                      {"startingChips", 1000},
                      {"blindIncrease", 2.0},
                      {"blindIncreaseInterval", 20},
                      {"smallBlind", 10},
                      {"duration", 5},
                      {"cashGame", false},
                      {"automatically", false},
                      {"individualConfig", false}});
    // The configured starting chips must reach both screens before their stores are taken as the
    // baseline.
    ASSERT_TRUE(waitUntil(
        [&] { return ava.screen->widget().startingChips == 1000.0 && bo.screen->widget().startingChips == 1000.0; }));
    // Snapshots of each store without the clock's times, compared after the reset.
    const auto aKeys = withoutClock(ava.store.values);
    const auto bKeys = withoutClock(bo.store.values);

    // The reset is asked from the manager's clock view and confirmed in the question over Ava's
    // screen.
    ava.screen->clockView()->resetButton()->click();
    ClockOverlayDialog *confirm = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(confirm, nullptr);
    confirm->button(QStringLiteral("Reset"))->click();
    // The server's echo of the reset brings both screens back to 500 a seat.
    ASSERT_TRUE(waitUntil(
        [&] { return ava.screen->widget().startingChips == 500.0 && bo.screen->widget().startingChips == 500.0; }));
    EXPECT_EQ(server.receivedOfType("game_reset").size(), 1);
    for (Composed::Device *d : {&ava, &bo}) {
        ChipsTableState &s = *d->screen;
        for (int n : {1, 3}) {
            EXPECT_TRUE(s.seat(n)->occupied) << n;
            EXPECT_EQ(s.seat(n)->buyInChips, 500.0) << n;
        }
        // After the reset the game is again a cash game, not configured and not started, while
        // each device keeps its own seat.
        EXPECT_TRUE(s.widget().cashGame);
        EXPECT_FALSE(s.widget().configured);
        EXPECT_FALSE(TestDoubles::state(s).gameRun.hasStarted);
    }
    EXPECT_EQ(ava.screen->widget().seatNr, 1);
    EXPECT_EQ(bo.screen->widget().seatNr, 3);
    // The stored table state stays; the stored book is the new game's, at 500 a seat.
    const auto withoutBook = [](QMap<QString, QVariant> values) {
        // The book is left out of the comparison; it is checked on its own below.
        values.remove(TableStateKeys::chipLedger);
        return values;
    };
    // Apart from the clock's times and the book, each stored value is as it was before the reset.
    EXPECT_EQ(withoutBook(withoutClock(ava.store.values)), withoutBook(aKeys));
    EXPECT_EQ(withoutBook(withoutClock(bo.store.values)), withoutBook(bKeys));
    for (Composed::Device *d : {&ava, &bo}) {
        const QString book = d->store.values.value(TableStateKeys::chipLedger).toString();
        // The book stored after the reset is the new game's, with a buy-in of 500 and none of
        // 1000.
        EXPECT_TRUE(book.contains(QStringLiteral("\"initialBuyIn\":500"))) << book.toStdString();
        EXPECT_FALSE(book.contains(QStringLiteral("\"initialBuyIn\":1000"))) << book.toStdString();
    }
    grab(bo.screen.get(), QStringLiteral("after_reset.png"));
}

} // namespace
