// The app bar, the side drawer and the menu card on table screens as the running program builds
// them: each screen on a page stack as in the window, on a real link to the game-server double. The
// pages the entries open are the screen's own (no page port is handed in).

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "management/configure_game_state.h"
#include "management/configure_player_state.h"
#include "management/detailed_status.h"
#include "manual_clock.h"
#include "public/about_page.h"
#include "qt_print.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/bottom_sheet.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"
#include "ui/placeholder_page.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// One simulated client. The ports built in open keep raw pointers to link, store, lifecycle and
// log. Members are destroyed in reverse order, so window, and the table screen on it, goes before
// the objects those pointers reach.
struct Device
{
    std::unique_ptr<WebSocketManager> link;
    TestDoubles::MemoryStore store;
    TestDoubles::FakeLifecycle lifecycle;
    QStringList log;
    // The window's page stack: the table screen, the pages over it.
    std::unique_ptr<NavigationStack> window;
    ChipsTableState *screen = nullptr;
    int connection = -1;
};

// Each test runs one game-server double and one manual clock. It builds any number of devices
// against them, and each device has its own page stack.
class TableMenusComposedTest : public ::testing::Test
{
protected:
    // Menu and seat animations are switched off so a click's result is in place after settle(),
    // without waiting on a running animation.
    void SetUp() override
    {
        SeatState::setAnimationsEnabled(false);
        ChipsTableState::setMenuAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        ASSERT_TRUE(server.listen());
        // The double answers every seat_taken with a player_taken_seat broadcast for that seat and
        // name, carrying 500 chips. takeSeat waits on that broadcast.
        server.addObserver([this](int, const GameServerDouble::Json &m) {
            if (m.value("type", "") == "seat_taken") {
                server.broadcast({{"type", "player_taken_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"buyinchips", 500}});
            }
        });
    }

    // Any top notice left by a test is hidden first. Clearing devices then closes every window and
    // link before the menu-animation and seat-request switches are put back for the next test.
    void TearDown() override
    {
        Globals::_hideTopNotice();
        devices.clear();
        ChipsTableState::setMenuAnimationsEnabled(true);
        SeatValues::setSeatRequestInFlight(false);
    }

    // A table screen built by the composition function on its own page stack. `below`: a page lies
    // under the table (as the lobby lies under a public table).
    Device &open(std::unique_ptr<ChipsTable> table, bool below = false)
    {
        // Each device is heap-allocated so the reference returned by open stays valid when later
        // pushes make devices grow.
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        // The ports receive addresses of d's members. That is why d must outlive the screen.
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
        d.window = std::make_unique<NavigationStack>();
        // With below set, a plain widget named "lobby" is pushed first, so popping the table
        // screen reveals it.
        if (below) {
            auto *lobby = new QWidget;
            lobby->setObjectName(QStringLiteral("lobby"));
            d.window->push(lobby);
        }
        d.window->resize(900, 760);
        d.window->show();
        // The screen is built with the composition function, as the running program builds it, and
        // pushed over whatever the stack already holds.
        d.screen = buildTableScreen(std::move(table), std::move(ports));
        d.window->push(d.screen);
        d.window->activateWindow();
        QApplication::setActiveWindow(d.window.get());
        d.link->establishConnection();
        // The connection number is the device's position in devices. The first device gets 0 and
        // the second gets 1. This relies on the double numbering connections in the order they
        // open.
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        // Since open returns a reference, EXPECT is used: gtest's ASSERT macros only work in
        // functions returning void. For the second device the wait is for two open connections.
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        return d;
    }

    // A device already in the game "MENU01", as the one that made it (the game manager).
    Device &manager(const QString &name)
    {
        // Giving the table a game code and player name before the screen is built makes the screen
        // start inside game MENU01, with its app bar present.
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 20.0, 500.0);
        table->gameCode = QStringLiteral("MENU01");
        table->playerName = name;
        return open(std::move(table));
    }

    void joinedGame(Device &d, const QString &name, const QString &code)
    {
        // Sends only to this device's connection, as the server would after a join. The screen
        // takes the name and code from this message.
        server.sendTo(d.connection, {{"type", "joined_game"},
                                     {"playerName", name.toStdString()},
                                     {"gameCode", code.toStdString()},
                                     {"reconnect", false}});
    }

    // A null widget makes ASSERT_NE return from click alone. The test is marked failed but carries
    // on.
    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        // Press and release are sent straight to the widget at its centre, so no window
        // hit-testing decides which widget gets them. The settle() afterwards lets slots and
        // queued work run.
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        settle();
    }

    void takeSeat(Device &d, int seatNr)
    {
        SeatValues::setSeatRequestInFlight(false);
        click(d.screen->seatWidget(seatNr));
        // Both the seat widget's number and the state's holdsSeat must change. They do so only
        // after the double's player_taken_seat broadcast has come back.
        ASSERT_TRUE(waitUntil(
            [&] { return d.screen->widget().seatNr == seatNr && TestDoubles::state(*d.screen).ownSeat.holdsSeat; }));
    }

    // Runs `open`, expects a page of type T on top of the device's stack, and goes back.
    template <class T>
    ::testing::AssertionResult opensPage(Device &d, const std::function<void()> &open, const QString &name)
    {
        // The depth before the action is recorded so success means exactly one page was pushed,
        // not merely that some page is on top.
        const int depth = d.window->depth();
        open();
        if (!waitUntil([&] { return d.window->depth() == depth + 1; }))
            return ::testing::AssertionFailure() << name.toStdString() << ": no page opened";
        if (!qobject_cast<T *>(d.window->top()))
            return ::testing::AssertionFailure()
                   << name.toStdString() << ": opened " << d.window->top()->metaObject()->className();
        // Popping the page restores the starting depth, so several opensPage calls in a row each
        // start from the table screen.
        d.window->pop();
        settle();
        return ::testing::AssertionSuccess();
    }

    // Yields an empty string when no notice is showing, so a comparison still works after the
    // notice is hidden.
    static QString notice() { return Globals::currentNotice() ? Globals::currentNotice()->message() : QString(); }

    static void saveShot(QWidget *widget, const QString &name)
    {
        const QString dir = QStringLiteral(TABLE_MENUS_OUTPUT_DIR);
        QDir().mkpath(dir);
        // Grabbing the window rather than the widget captures pages, cards and dialogs lying over
        // the screen.
        widget->window()->grab().save(QDir(dir).filePath(name), "PNG");
    }

    // Each link is given time.clock, so nothing driven by time moves until a test advances the
    // clock.
    ScopedManualClock time;
    GameServerDouble server;
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace

TEST_F(TableMenusComposedTest, NoAppBarBeforeAGameThenOneOnceTheGameIsJoined)
{
    // The home table has no game code, so neither the app bar nor the menu button is shown.
    Device &d = open(ChipsTable::homeTable());
    settle();
    EXPECT_EQ(d.screen->appBar(), nullptr);
    EXPECT_FALSE(d.screen->menuButton()->isVisible());

    joinedGame(d, QStringLiteral("Ava"), QStringLiteral("JOIN01"));
    ASSERT_TRUE(waitUntil([&] { return d.screen->appBar() != nullptr; }));
    MenyAppBar *bar = d.screen->appBar();
    EXPECT_FALSE(bar->showsBack());
    QStringList shown;
    for (QPushButton *b : bar->actions())
        shown << b->toolTip();
    EXPECT_EQ(shown, (QStringList{"Game settings", "Game status", "Cashier", "Leave game"}));
    // The bar spans the whole width of the screen at its top edge and is Meny::kBarHeight tall.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, d.screen->width(), Meny::kBarHeight));
}

TEST_F(TableMenusComposedTest, TheEntriesOpenTheirPages)
{
    Device &ava = manager(QStringLiteral("Ava"));
    takeSeat(ava, 1);
    ASSERT_NE(ava.screen->appBar(), nullptr);
    settle();
    saveShot(ava.screen, QStringLiteral("table_app_bar_private.png"));
    MenyAppBar *bar = ava.screen->appBar();

    // Each app-bar action is checked by the page type it pushes. opensPage pops every page again,
    // so the next action starts on the table.
    EXPECT_TRUE(opensPage<ConfigureGameState>(
        ava, [&] { click(bar->action("Game settings")); }, "Game settings"));
    EXPECT_TRUE(opensPage<DetailedStatus>(
        ava, [&] { click(bar->action("Game status")); }, "Game status"));
    EXPECT_TRUE(opensPage<ConfigurePlayerState>(
        ava, [&] { click(bar->action("Cashier")); }, "Cashier"));

    // The drawer from the menu button.
    click(bar->leadingButton());
    ASSERT_NE(ava.screen->drawer(), nullptr);
    ASSERT_TRUE(ava.screen->drawer()->isOpen());
    settle();
    saveShot(ava.screen, QStringLiteral("table_drawer_open.png"));
    EXPECT_TRUE(opensPage<aboutPage>(
        ava, [&] { click(ava.screen->drawer()->entry("About page")); }, "About page"));
    // The drawer is opened again from the leading button before each entry is tried.
    click(bar->leadingButton());
    EXPECT_TRUE(opensPage<ConfigurePlayerState>(
        ava, [&] { click(ava.screen->drawer()->entry("Cashier")); }, "drawer Cashier"));
    click(bar->leadingButton());
    EXPECT_TRUE(opensPage<DetailedStatus>(
        ava, [&] { click(ava.screen->drawer()->entry("Game status")); }, "drawer status"));

    // The menu card from "Menu".
    ASSERT_TRUE(ava.screen->menuButton()->isVisible());
    click(ava.screen->menuButton());
    ASSERT_NE(ava.screen->menuCard(), nullptr);
    EXPECT_EQ(ava.screen->menuCard()->header()->text(), QStringLiteral("#MENU01"));
    EXPECT_NE(ava.screen->menuCard()->button("Game settings"), nullptr);
    // The manager's card has no "Become gamemanager" entry.
    EXPECT_EQ(ava.screen->menuCard()->button("Become gamemanager"), nullptr);
    settle();
    saveShot(ava.screen, QStringLiteral("table_menu_card_manager.png"));
    EXPECT_TRUE(opensPage<DetailedStatus>(
        ava, [&] { click(ava.screen->menuCard()->button("Leaderboard")); }, "card Leaderboard"));
    EXPECT_TRUE(opensPage<ConfigureGameState>(
        ava, [&] { click(ava.screen->menuCard()->button("Game settings")); }, "card Game settings"));
    // The close button hides the card and changes nothing else.
    const int sent = int(server.receivedOfType("game_action").size());
    click(ava.screen->menuCard()->closeButton());
    EXPECT_EQ(ava.screen->menuCard(), nullptr);
    EXPECT_FALSE(TestDoubles::state(*ava.screen).panelLayout.menuCardOpen);
    // Waiting until everything sent has arrived means a game_action sent by the close would be
    // counted before the comparison.
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_EQ(int(server.receivedOfType("game_action").size()), sent);
    // Depth 1 means only the table screen is on the stack, so no page was left open by the checks
    // above.
    EXPECT_EQ(ava.window->depth(), 1);
}

TEST_F(TableMenusComposedTest, APlayerWhoIsNotTheManager)
{
    Device &ava = manager(QStringLiteral("Ava"));
    takeSeat(ava, 1);
    Device &bo = open(ChipsTable::homeTable());
    // Bo joins the same game through a joined_game message, not as its maker, so Bo's state has
    // gameManager false.
    joinedGame(bo, QStringLiteral("Bo"), QStringLiteral("MENU01"));
    ASSERT_TRUE(waitUntil(
        [&] { return !TestDoubles::state(*bo.screen).ownSeat.gameManager && bo.screen->appBar() != nullptr; }));
    // The joined player's start panel closes with a slide.
    time.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    ASSERT_TRUE(waitUntil([&] { return bo.screen->menuButton()->isVisible(); }));

    click(bo.screen->menuButton());
    PokerLobbyScreen *card = bo.screen->menuCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->buttons().first()->text(), QStringLiteral("Become gamemanager"));
    EXPECT_EQ(card->button("Game settings"), nullptr);
    settle();
    saveShot(bo.screen, QStringLiteral("table_menu_card_player.png"));

    // "Rotate turn (AFK player)": the notice and nothing else.
    click(card->button("Rotate turn (AFK player)"));
    EXPECT_EQ(notice(), QStringLiteral("You need to be game manager to use this button."));
    // Fold and check are both looked for because either could rotate a turn. Neither may reach the
    // server.
    ASSERT_TRUE(waitSentArrived(server, *bo.link, bo.connection));
    EXPECT_TRUE(server.receivedOfType("game_action", "fold").empty());
    EXPECT_TRUE(server.receivedOfType("game_action", "check").empty());
    EXPECT_NE(bo.screen->menuCard(), nullptr);

    // The drawer refuses the manager's entries after it has closed.
    Globals::_hideTopNotice();
    click(bo.screen->menuCard()->closeButton());
    click(bo.screen->appBar()->leadingButton());
    ASSERT_NE(bo.screen->drawer(), nullptr);
    click(bo.screen->drawer()->entry("Remove a player"));
    // Either result passes: the drawer object may be gone or still there but closed.
    EXPECT_TRUE(!bo.screen->drawer() || !bo.screen->drawer()->isOpen());
    EXPECT_EQ(notice(), QStringLiteral("You need to be game manager to use this button."));
    ASSERT_TRUE(waitSentArrived(server, *bo.link, bo.connection));
    EXPECT_TRUE(server.receivedOfType("become_gamemanager").empty());
}

TEST_F(TableMenusComposedTest, LeavingAsksFirst)
{
    Device &ava = manager(QStringLiteral("Ava"));
    click(ava.screen->appBar()->action("Leave game"));
    QPointer<OverlayDialog> dialog = OverlayDialog::openOver(ava.screen);
    ASSERT_TRUE(dialog);
    settle();
    saveShot(ava.screen, QStringLiteral("table_leave_confirmation.png"));
    // Cancel closes the dialog and sends no leave_game.
    click(dialog->button("Cancel"));
    EXPECT_EQ(OverlayDialog::openOver(ava.screen), nullptr);
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_TRUE(server.receivedOfType("leave_game").empty());

    click(ava.screen->appBar()->action("Leave game"));
    dialog = OverlayDialog::openOver(ava.screen);
    ASSERT_TRUE(dialog);
    click(dialog->button("Leave"));
    EXPECT_EQ(OverlayDialog::openOver(ava.screen), nullptr);
    // The leave runs once: the server hears of it and the table is the empty home table again.
    EXPECT_TRUE(waitUntil([&] { return server.receivedOfType("leave_game").size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return ava.screen->widget().gameCode.isEmpty(); }));
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    // The count is checked again after all sent messages have arrived, so a second leave_game sent
    // late would still be caught.
    EXPECT_EQ(server.receivedOfType("leave_game").size(), 1);
}

TEST_F(TableMenusComposedTest, APublicTableShowsBackUntilItsGameCodeIsKnown)
{
    PublicTableOptions options;
    options.publicMode = true;
    options.publicPlayerName = QStringLiteral("Ava");
    // The table opens in public mode with a lobby under it, so "Back" has a page to return to.
    Device &d = open(std::make_unique<ChipsTable>(2, 20, 6, 5, 100.0, 100.0, options), true);
    settle();
    MenyAppBar *bar = d.screen->appBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->showsBack());
    EXPECT_EQ(bar->leadingButton()->toolTip(), QStringLiteral("Back"));
    QStringList shown;
    for (QPushButton *b : bar->actions())
        shown << b->toolTip();
    EXPECT_EQ(shown, (QStringList{"Profile", "Leave game"}));
    saveShot(d.screen, QStringLiteral("table_app_bar_public_before_code.png"));

    // "Profile" opens the own profile through the public services; without a signed-in session
    // there is none to open and the table stays.
    click(bar->action("Profile"));
    settle();
    // With no profile to open, nothing is pushed and the table stays on top.
    EXPECT_EQ(d.window->top(), d.screen);

    // Once the game code is known: the menu button, and the drawer's public entries.
    joinedGame(d, QStringLiteral("Ava"), QStringLiteral("PUB001"));
    ASSERT_TRUE(waitUntil([&] { return d.screen->appBar() && !d.screen->appBar()->showsBack(); }));
    settle();
    saveShot(d.screen, QStringLiteral("table_app_bar_public.png"));
    click(d.screen->appBar()->leadingButton());
    ASSERT_NE(d.screen->drawer(), nullptr);
    QStringList entries;
    for (QPushButton *b : d.screen->drawer()->entries())
        entries << b->text();
    EXPECT_EQ(entries, (QStringList{"Game status", "Cashier", "PDF"}));
    // The public cashier rises as a sheet over the table.
    click(d.screen->drawer()->entry("Cashier"));
    // The public cashier opens as a bottom sheet over the screen, not as a page on the stack.
    // Dismissing it leaves the table on top.
    ASSERT_TRUE(waitUntil([&] { return BottomSheet::openOver(d.screen) != nullptr; }));
    EXPECT_EQ(BottomSheet::openOver(d.screen)->content()->accessibleName(), QStringLiteral("Cashier"));
    saveShot(d.screen, QStringLiteral("public_cashier_from_drawer.png"));
    BottomSheet::openOver(d.screen)->dismiss();
    EXPECT_EQ(d.window->top(), d.screen);

    // "Back" before the code: the table goes, the lobby shows again.
    Device &early = open(std::make_unique<ChipsTable>(2, 20, 6, 5, 100.0, 100.0, options), true);
    settle();
    ASSERT_TRUE(early.screen->appBar() && early.screen->appBar()->showsBack());
    // Before a game code is known, the leading button is "Back". It pops the table and the lobby
    // beneath it becomes the top page.
    click(early.screen->appBar()->leadingButton());
    EXPECT_EQ(early.window->top()->objectName(), QStringLiteral("lobby"));
}
