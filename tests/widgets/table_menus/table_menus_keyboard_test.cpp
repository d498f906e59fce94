// The menus by keyboard alone: every entry of the three is reached with Tab and the arrow keys and
// runs with Enter or Space; Escape closes the drawer, the menu card and the leave confirmation, and
// the keyboard goes back to the control that opened them.

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "table/seat_state.h"
#include "table_menus_support.h"
#include "test_support.h"
#include "ui/overlay_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace TableMenusTest;
using TestingSupport::settle;

namespace {

// Presses `k` until `target` holds the keyboard focus; false when it never does.
bool reach(QWidget *target, int k, int most = 60)
{
    // Stops as soon as the focus lands on `target`, so it makes at most `most` presses. Each `key`
    // settles, so a focus change is in place before the next check. A target that the key never
    // reaches uses up all presses (60 by default) and gives false.
    for (int i = 0; i < most && focused() != target; ++i)
        key(k);
    return focused() == target;
}

// Picks how a row is driven: each case in the switch below has its own way to open its menu and
// reach the entry.
enum class Menu { AppBar, Drawer, Card };

// Adds, on top of Fixture, the bar and the "Menu" button. `compose` uses `window` and `rec`, so it
// must run after `SetUp`.
class TableMenusKeyboard : public Fixture
{
protected:
    // The three as the table screen composes them: the bar across the top (its menu button opens the
    // drawer) and the "Menu" button that brings the card up.
    void compose(bool publicMode, bool manager)
    {
        // The drawer lambda copies `publicMode` and `manager`, so every drawer the bar opens has
        // the row's mode and role. `rec.meny(publicMode)` adds a Profile operation only at public
        // tables.
        bar = placeBar(rec.meny(publicMode), true, publicMode,
                       [this, publicMode, manager] { return rec.drawer(publicMode, manager); });
        menuButton = new QPushButton(QStringLiteral("Menu"), window.get());
        // With auto-default on, a focused QPushButton also clicks on Return. The escape test opens
        // the card with Return, so it needs this.
        menuButton->setAutoDefault(true);
        menuButton->setGeometry(780, 580, 100, 40);
        menuButton->show();
        // Each click places a new card and points `card` at it.
        QObject::connect(menuButton, &QPushButton::clicked, window.get(),
                         [this, publicMode, manager] { card = placeCard(rec.card(publicMode, manager)); });
        // The window takes the focus, so the first Tab starts from it, and `key` has a target even
        // before any child is focused.
        window->setFocus();
        settle();
    }

    MenyAppBar *bar = nullptr;
    QPushButton *menuButton = nullptr;
    // A QPointer, so a card that is deleted reads as null rather than dangling.
    QPointer<PokerLobbyScreen> card;
};

} // namespace

TEST_F(TableMenusKeyboard, EveryEntryIsReachedAndRunByKeys)
{
    // `calls` is the exact list the recorder must hold after the entry runs; an empty list means
    // no operation is expected at all, as for "About page".
    struct Row
    {
        Menu menu;
        bool publicMode, manager;
        QString entry;
        QStringList calls;
    };
    const Row rows[] = {
        {Menu::AppBar, false, true, "Game settings", {"configureGameOnpressed2"}},
        {Menu::AppBar, false, true, "Game status", {"gameStatus"}},
        {Menu::AppBar, false, true, "Cashier", {"showPlayerSettings"}},
        {Menu::AppBar, false, true, "Leave game", {"leaveGame"}},
        {Menu::AppBar, true, false, "Profile", {"openOwnPublicProfileFromTable"}},
        {Menu::AppBar, true, false, "Leave game", {"leaveGame"}},
        {Menu::Drawer, false, true, "Game status", {"gameStatus"}},
        {Menu::Drawer, false, true, "Cashier", {"showPlayerSettings"}},
        {Menu::Drawer, true, false, "Cashier", {"showPublicCashier"}},
        {Menu::Drawer, false, true, "PDF", {"generateAndDownloadPDF"}},
        {Menu::Drawer, false, true, "change seat / spectate", {"spectate"}},
        {Menu::Drawer, false, true, "Remove a player", {"removePlayers"}},
        {Menu::Drawer, false, true, "Rotate turn (AFK player)", {"rotate_turn"}},
        {Menu::Drawer, false, true, "About page", {}},
        {Menu::Card, false, false, "Become gamemanager", {"takeOwnershipGamemanager"}},
        {Menu::Card, false, true, "Remove a player", {"removePlayers"}},
        {Menu::Card, false, true, "Rotate turn (AFK player)", {"rotate_turn"}},
        {Menu::Card, false, true, "change seat / spectate", {"spectate"}},
        {Menu::Card, false, true, "Cashier", {"showPlayerSettings"}},
        {Menu::Card, true, false, "Cashier", {"showPublicCashier"}},
        {Menu::Card, false, true, "PDF", {"generateAndDownloadPDF"}},
        {Menu::Card, false, true, "Leaderboard", {"gameStatus"}},
        {Menu::Card, true, true, "Game status", {"gameStatus"}},
        {Menu::Card, false, true, "Game settings", {"configureGameOnpressed2"}},
        {Menu::Card, false, true, "Leave game", {"leaveGame3"}},
        {Menu::Card, false, true, "Exit Lobby", {"closeCreateGame"}},
    };
    int n = 0;
    for (const Row &row : rows) {
        const std::string name = row.entry.toStdString() + (row.publicMode ? " public" : " private")
                                 + (row.manager ? " manager" : " player");
        // Enter and Space take turns.
        const int run = (n++ % 2) ? Qt::Key_Space : Qt::Key_Return;
        // Every row starts from a fresh window and recorder, so calls and open views from earlier
        // rows cannot leak into its checks. gtest still runs the last TearDown itself after the
        // loop.
        TearDown();
        SetUp();
        compose(row.publicMode, row.manager);
        QWidget *target = nullptr;
        switch (row.menu) {
        case Menu::AppBar:
            // App bar actions are found by their tooltip, and Tab from the window walks to them.
            target = bar->action(row.entry);
            ASSERT_NE(target, nullptr) << name;
            ASSERT_TRUE(reach(target, Qt::Key_Tab)) << name;
            break;
        case Menu::Drawer: {
            // The drawer opens from the bar's leading button with Return, which goes through
            // `menuRequested` to `openDrawer`.
            ASSERT_TRUE(reach(bar->leadingButton(), Qt::Key_Tab)) << name;
            key(Qt::Key_Return);
            NavigationDrawerWidget *drawer = openedDrawer();
            ASSERT_NE(drawer, nullptr) << name;
            // The focus must already be inside the drawer before any arrow key, because Down only
            // moves between the drawer's own entries.
            ASSERT_TRUE(drawer->isAncestorOf(focused())) << name << ": the drawer takes the focus";
            target = drawer->entry(row.entry);
            ASSERT_NE(target, nullptr) << name;
            ASSERT_TRUE(reach(target, Qt::Key_Down, 10)) << name;
            break;
        }
        case Menu::Card:
            ASSERT_TRUE(reach(menuButton, Qt::Key_Tab)) << name;
            key(Qt::Key_Space);
            ASSERT_TRUE(card) << name;
            ASSERT_TRUE(card->isAncestorOf(focused())) << name << ": the card takes the focus";
            // The close button is not among `button()`'s entries, so "Exit Lobby" is looked up
            // apart from them. The cast gives both branches of the conditional one type.
            target = row.entry == "Exit Lobby" ? static_cast<QWidget *>(card->closeButton()) : card->button(row.entry);
            ASSERT_NE(target, nullptr) << name;
            ASSERT_TRUE(reach(target, Qt::Key_Down, 12)) << name;
            break;
        }
        // `run` is Return on even rows and Space on odd ones, so every menu is driven with both
        // keys.
        key(run);
        // Only the app bar's "Leave game" asks first. The card's "Leave game" is expected to
        // record "leaveGame3" straight away.
        if (row.entry == "Leave game" && row.menu == Menu::AppBar) {
            // The confirmation takes the keyboard on "Cancel"; Tab goes on to "Leave".
            OverlayDialog *dialog = OverlayDialog::openOver(window.get());
            ASSERT_NE(dialog, nullptr) << name;
            // Nothing may run while the confirmation waits for an answer.
            EXPECT_TRUE(rec.calls.isEmpty()) << name;
            ASSERT_TRUE(reach(dialog->button("Leave"), Qt::Key_Tab, 4)) << name;
            key(run);
        }
        // The lists must be equal, so an entry that ran twice or ran a second operation fails too.
        EXPECT_EQ(rec.calls, row.calls) << name;
        if (row.entry == "About page") {
            // "About page" records no call; it must instead have left exactly one child named
            // "aboutPage" in the window.
            EXPECT_EQ(window->findChildren<QWidget *>("aboutPage").size(), 1) << name;
        }
    }
}

TEST_F(TableMenusKeyboard, EscapeClosesEachAndTheFocusGoesBack)
{
    // A private table with a manager, so the bar has "Leave game" and the drawer has its full
    // private list.
    compose(false, true);
    // The drawer.
    ASSERT_TRUE(reach(bar->leadingButton(), Qt::Key_Tab));
    key(Qt::Key_Return);
    QPointer<NavigationDrawerWidget> drawer = openedDrawer();
    ASSERT_TRUE(drawer && drawer->isOpen());
    // Up and Down stay in the drawer, round and round.
    key(Qt::Key_Up);
    // The focus comes into the drawer on its first entry, so one Up wraps to the last entry and
    // one Down wraps back to the first.
    EXPECT_EQ(focused(), drawer->entries().last());
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), drawer->entries().first());
    key(Qt::Key_Escape);
    // Either a deleted drawer (the QPointer is null) or a hidden one counts as closed.
    EXPECT_TRUE(!drawer || !drawer->isVisible());
    // Escape gives the focus back to the opener handed to `open`, which is the leading button.
    EXPECT_EQ(focused(), bar->leadingButton());

    // A click on the scrim closes it too.
    key(Qt::Key_Space);
    // Space lands on the leading button, which has the focus again, so a second drawer opens and
    // `openedDrawer` now gives the new one.
    drawer = openedDrawer();
    ASSERT_TRUE(drawer && drawer->isOpen());
    // The click goes to the drawer widget itself, 10 px in from its right edge at half its height.
    clickAt(drawer, QPoint(drawer->width() - 10, drawer->height() / 2));
    EXPECT_TRUE(!drawer || !drawer->isVisible());
    // Neither way of closing the drawer may run an operation.
    EXPECT_TRUE(rec.calls.isEmpty());

    // The leave confirmation: Escape is "Cancel".
    ASSERT_TRUE(reach(bar->action("Leave game"), Qt::Key_Tab));
    key(Qt::Key_Space);
    ASSERT_NE(OverlayDialog::openOver(window.get()), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(OverlayDialog::openOver(window.get()), nullptr);
    // After Cancel, the keyboard must be back on the action that opened the confirmation.
    EXPECT_EQ(focused(), bar->action("Leave game"));
    EXPECT_TRUE(rec.calls.isEmpty());

    // The menu card: Escape is its close.
    ASSERT_TRUE(reach(menuButton, Qt::Key_Tab));
    // Return works here only because `compose` made the button auto-default.
    key(Qt::Key_Return);
    ASSERT_TRUE(card);
    key(Qt::Key_Escape);
    // Escape on the card must run exactly the card's close operation and nothing else.
    EXPECT_EQ(rec.calls, QStringList{"closeCreateGame"});
}

// ---- on the table screen ----

namespace {

// Drives the menus on a full ChipsTableState built from test doubles, in place of the bare window
// that Fixture gives.
class TableScreenMenusKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With both kinds of animation off, a menu opens or closes within one `settle`.
        SeatState::setAnimationsEnabled(false);
        ChipsTableState::setMenuAnimationsEnabled(false);
        // `link`, `store` and the clock are handed over as pointers to fixture members, so they
        // must outlive `screen`. `screen` is declared last and is also reset first in TearDown.
        EnginePorts ports;
        ports.link = &link;
        ports.store = &store;
        ports.clock = &time.clock;
        ports.quietClock = &time.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        // Every debug line lands in `log`, which the test searches at its end.
        ports.debugLog = [this](const QString &line) { log.append(line); };
        auto table = ChipsTable::homeTable();
        // The menu card's header is later expected to read "#" followed by this code.
        table->gameCode = QStringLiteral("QX7K2P");
        table->playerName = QStringLiteral("Ava");
        screen = std::make_unique<ChipsTableState>(std::move(table), std::move(ports));
        screen->resize(900, 760);
        screen->show();
        screen->activateWindow();
        // The screen must be the active window, or `key` would find no focus widget and no active
        // window to send to.
        QApplication::setActiveWindow(screen.get());
        settle();
    }

    void TearDown() override
    {
        // The screen goes before menu animations are turned back on, so tearing it down runs with
        // them still off.
        screen.reset();
        ChipsTableState::setMenuAnimationsEnabled(true);
        settle();
    }

    ScopedManualClock time;
    TestDoubles::FakeGameLink link;
    TestDoubles::MemoryStore store;
    QStringList log;
    std::unique_ptr<ChipsTableState> screen;
};

} // namespace

TEST_F(TableScreenMenusKeyboard, TheMenusOpenAndCloseByKeysOnTheTableScreen)
{
    ASSERT_NE(screen->appBar(), nullptr);
    ASSERT_NE(screen->menuButton(), nullptr);
    ASSERT_TRUE(screen->menuButton()->isVisible());
    // Tab starts from the screen. The limit of 80 allows for the table screen's many focusable
    // widgets.
    screen->setFocus();

    // The drawer from the app bar's menu button.
    ASSERT_TRUE(reach(screen->appBar()->leadingButton(), Qt::Key_Tab, 80));
    key(Qt::Key_Return);
    ASSERT_NE(screen->drawer(), nullptr);
    EXPECT_TRUE(screen->drawer()->isAncestorOf(focused()));
    key(Qt::Key_Escape);
    EXPECT_TRUE(!screen->drawer() || !screen->drawer()->isOpen());
    EXPECT_EQ(focused(), screen->appBar()->leadingButton());

    // The menu card from "Menu": Escape runs its close, and "Menu" has the keyboard again.
    ASSERT_TRUE(reach(screen->menuButton(), Qt::Key_Tab, 80));
    key(Qt::Key_Space);
    // Opening the card must also set the state's layout flag, not only show a widget.
    ASSERT_TRUE(TestDoubles::state(*screen).panelLayout.menuCardOpen);
    ASSERT_NE(screen->menuCard(), nullptr);
    EXPECT_TRUE(screen->menuCard()->isAncestorOf(focused()));
    EXPECT_EQ(screen->menuCard()->header()->text(), QStringLiteral("#QX7K2P"));
    key(Qt::Key_Escape);
    // The Escape path must clear the flag and remove the card widget, and both are checked.
    EXPECT_FALSE(TestDoubles::state(*screen).panelLayout.menuCardOpen);
    EXPECT_EQ(screen->menuCard(), nullptr);
    EXPECT_EQ(focused(), screen->menuButton());

    // The leave confirmation.
    ASSERT_TRUE(reach(screen->appBar()->action("Leave game"), Qt::Key_Tab, 80));
    key(Qt::Key_Return);
    ASSERT_NE(OverlayDialog::openOver(screen.get()), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(OverlayDialog::openOver(screen.get()), nullptr);
    EXPECT_EQ(focused(), screen->appBar()->action("Leave game"));
    // No line tagged "[menu]" may have been logged while the three menus opened and closed.
    EXPECT_FALSE(log.join('\n').contains("[menu]"));
}
