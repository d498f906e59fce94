// The table's app bar, side drawer and menu card: what each shows for the table as it stands, and
// that every entry runs exactly its operation.

#include "management/table_menu_entries.h"
#include "manual_clock.h"
#include "public/about_page.h"
#include "qt_print.h"
#include "table_menus_support.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/overlay_dialog.h"
#include "ui/top_notice.h"

#include <QLabel>
#include <QPushButton>

using namespace TableMenusTest;
using TestingSupport::settle;

namespace {

// These are the tooltips of the app bar's actions and the titles that TableMenuEntries lists for
// them.
const QString kSettings = QStringLiteral("Game settings");
const QString kStatus = QStringLiteral("Game status");
const QString kCashier = QStringLiteral("Cashier");
const QString kProfile = QStringLiteral("Profile");
const QString kLeave = QStringLiteral("Leave game");

// Keeps the bar's action order, so comparisons check order as well as content.
QStringList tooltips(const MenyAppBar *bar)
{
    QStringList shown;
    for (QPushButton *b : bar->actions())
        shown << b->toolTip();
    return shown;
}

QStringList titles(const QList<QPushButton *> &buttons)
{
    QStringList shown;
    for (QPushButton *b : buttons)
        shown << b->text();
    return shown;
}

// An empty subclass that gives these tests their own fixture name on top of Fixture.
class TableMenus : public Fixture
{};

} // namespace

// ---- what each shows ----

TEST(TableMenuEntries, TheAppBarsCases)
{
    struct Case
    {
        const char *name;
        bool hasGame, publicMode, canGoBack, hasProfile;
        bool back;
        QStringList actions;
    };
    // "Back" shows only in the first case, the one public table that has no game but has a page to
    // go back to.
    const Case cases[] = {
        {"public table before its game code", false, true, true, true, true, {kProfile, kLeave}},
        {"private table with a game", true, false, true, false, false, {kSettings, kStatus, kCashier, kLeave}},
        {"public table in a game", true, true, true, true, false, {kProfile, kLeave}},
        {"public table without a profile operation", true, true, false, false, false, {kLeave}},
        {"private table, no game, nothing below", false, false, false, false, false, {kSettings, kStatus}},
    };
    for (const Case &c : cases) {
        // The entry tables are plain data here; no widget is built.
        const auto bar = TableMenuEntries::appBar(c.hasGame, c.publicMode, c.canGoBack, c.hasProfile);
        EXPECT_EQ(bar.backButton, c.back) << c.name;
        EXPECT_EQ(bar.actions, c.actions) << c.name;
    }
}

TEST(TableMenuEntries, TheDrawerAtPublicAndPrivateTables)
{
    using E = TableMenuEntries::DrawerEntry;
    // Each entry pairs a title with a number; the one with an empty title and -1 is the divider,
    // which the public drawer puts last and the private drawer puts before "About page".
    EXPECT_EQ(TableMenuEntries::drawer(true),
              (QList<E>{{"Game status", 0}, {"Cashier", 1}, {"PDF", 7}, {QString(), -1}}));
    EXPECT_EQ(TableMenuEntries::drawer(false), (QList<E>{{"Game status", 0},
                                                         {"Cashier", 1},
                                                         {"PDF", 7},
                                                         {"change seat / spectate", 5},
                                                         {"Remove a player", 2},
                                                         {"Rotate turn (AFK player)", 6},
                                                         {QString(), -1},
                                                         {"About page", 4}}));
}

TEST(TableMenuEntries, TheMenuCardsButtons)
{
    // At a public table the card has four buttons, whatever the role.
    EXPECT_EQ(TableMenuEntries::menuCard(true, false), (QStringList{"Cashier", "PDF", "Game status", "Leave game"}));
    // The role makes no difference at a public table.
    EXPECT_EQ(TableMenuEntries::menuCard(true, true), TableMenuEntries::menuCard(true, false));
    // A private non-manager gets "Become gamemanager" first and no "Game settings"; a manager
    // loses the former and gets "Game settings" just before "Leave game".
    EXPECT_EQ(TableMenuEntries::menuCard(false, false),
              (QStringList{"Become gamemanager", "Remove a player", "Rotate turn (AFK player)",
                           "change seat / spectate", "Cashier", "PDF", "Leaderboard", "Leave game"}));
    EXPECT_EQ(TableMenuEntries::menuCard(false, true),
              (QStringList{"Remove a player", "Rotate turn (AFK player)", "change seat / spectate", "Cashier", "PDF",
                           "Leaderboard", "Game settings", "Leave game"}));
}

TEST_F(TableMenus, TheBuiltViewsShowWhatTheTablesSay)
{
    MenyAppBar *privateBar = placeBar(rec.meny(false), true, false);
    EXPECT_FALSE(privateBar->showsBack());
    EXPECT_EQ(privateBar->leadingButton()->toolTip(), QStringLiteral("Open navigation menu"));
    EXPECT_EQ(tooltips(privateBar), (QStringList{kSettings, kStatus, kCashier, kLeave}));
    // Icon-only buttons carry their tooltip as their accessible name.
    for (QPushButton *b : privateBar->actions()) {
        EXPECT_EQ(b->accessibleName(), b->toolTip());
        // Every action button is a fixed 36×34.
        EXPECT_EQ(b->size(), QSize(36, 34));
    }
    EXPECT_EQ(privateBar->leadingButton()->accessibleName(), QStringLiteral("Open navigation menu"));
    EXPECT_EQ(privateBar->titleLabel()->text(), QStringLiteral("Felthaven"));
    EXPECT_TRUE(privateBar->logoLoaded());
    // Deleted by hand, so the public bar below does not share the window with it.
    delete privateBar;

    // Without a page below the screen there is no "Back", even before a game.
    MenyAppBar *publicBar = placeBar(rec.meny(true), false, true);
    EXPECT_FALSE(publicBar->showsBack());
    EXPECT_EQ(tooltips(publicBar), (QStringList{kProfile, kLeave}));
    delete publicBar;

    for (bool publicMode : {false, true}) {
        // Built with no parent and never shown. `entries()` holds no divider, so the expected
        // titles skip it, while exactly one divider widget must exist in both modes.
        NavigationDrawerWidget drawer(rec.drawer(publicMode, true));
        QStringList expected;
        for (const auto &e : TableMenuEntries::drawer(publicMode))
            if (!e.isDivider())
                expected << e.title;
        EXPECT_EQ(titles(drawer.entries()), expected);
        EXPECT_EQ(drawer.versionLabel()->text(), QStringLiteral("Version 1.3.13"));
        EXPECT_EQ(drawer.findChildren<QWidget *>(QStringLiteral("drawerDivider")).size(), 1);
    }
    for (bool publicMode : {false, true}) {
        for (bool manager : {false, true}) {
            PokerLobbyScreen card(rec.card(publicMode, manager));
            EXPECT_EQ(titles(card.buttons()), TableMenuEntries::menuCard(publicMode, manager));
            EXPECT_EQ(card.closeButton()->toolTip(), QStringLiteral("Exit Lobby"));
            EXPECT_EQ(card.closeButton()->accessibleName(), QStringLiteral("Exit Lobby"));
            EXPECT_EQ(card.versionLabel()->text(), QStringLiteral("Version 1.3.13"));
        }
    }
    // Building and placing the menus must run no operation.
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(TableMenus, TheCardKeepsItsBoundsAndFlowsItsButtonsInRows)
{
    PokerLobbyScreen *card = placeCard(rec.card(false, true));
    EXPECT_EQ(card->minimumWidth(), 300);
    EXPECT_EQ(card->maximumWidth(), 390);
    EXPECT_GE(card->heightForWidth(300), 200);
    // A narrower card may only be as tall or taller.
    EXPECT_GE(card->heightForWidth(300), card->heightForWidth(390));
    // More than one row at the narrowest width, and "Game settings" comes just before "Leave game".
    card->resize(300, card->heightForWidth(300));
    settle();
    // Buttons that flow onto more rows show more than one distinct y.
    QSet<int> rows;
    for (QPushButton *b : card->buttons())
        rows.insert(b->y());
    EXPECT_GT(rows.size(), 1);
    const QStringList shown = titles(card->buttons());
    // "Game settings" must sit at the index just before "Leave game".
    EXPECT_EQ(shown.indexOf("Game settings") + 1, shown.indexOf("Leave game"));
}

TEST_F(TableMenus, AMissingLogoGivesTheIconAndTheName)
{
    const QString kept = Meny::logoAsset();
    Meny::setLogoAsset(QStringLiteral(":/no/such/logo.png"));
    MenyAppBar *bar = placeBar(rec.meny(false), true, false);
    // The asset path is put back before any assertion, so a failing check cannot leave the bad
    // path for later tests.
    Meny::setLogoAsset(kept);
    EXPECT_FALSE(bar->logoLoaded());
    ASSERT_FALSE(bar->logoLabel()->pixmap().isNull());
    // The stand-in is drawn: its middle is not empty.
    const QImage logo = bar->logoLabel()->pixmap().toImage();
    // The middle pixel of the drawn icon must not be fully clear.
    EXPECT_GT(qAlpha(logo.pixel(logo.width() / 2, logo.height() / 2)), 0);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Felthaven"));
    EXPECT_TRUE(bar->titleLabel()->isVisible());
    savePicture(bar, QStringLiteral("app_bar_without_logo.png"));
}

TEST_F(TableMenus, TheNameIsCutWithAnEllipsisWhenShortOfRoom)
{
    window->resize(330, 640);
    MenyAppBar *bar = placeBar(rec.meny(false), true, false);
    // The bar is set to the narrow width, so its own layout has to give way.
    bar->setGeometry(0, 0, 330, Meny::kBarHeight);
    settle();
    // Every button keeps its size; the name gives way.
    for (QPushButton *b : bar->actions())
        EXPECT_EQ(b->width(), 36);
    EXPECT_GT(bar->titleLabel()->width(), 0);
    // A title narrower than the full advance of "Felthaven" shows that the name was cut.
    EXPECT_LT(bar->titleLabel()->width(), bar->titleLabel()->fontMetrics().horizontalAdvance("Felthaven"));
    savePicture(bar, QStringLiteral("app_bar_narrow.png"));
}

// ---- what each entry runs ----

TEST_F(TableMenus, EveryAppBarButtonRunsExactlyItsOperation)
{
    // A private bar has no Profile button even when a profile operation is given, so Profile is
    // checked on a public bar below.
    MenyAppBar *bar = placeBar(rec.meny(true), true, false);
    const QList<QPair<QString, QString>> rows{
        {kSettings, "configureGameOnpressed2"}, {kStatus, "gameStatus"}, {kCashier, "showPlayerSettings"}};
    for (const auto &[tooltip, op] : rows) {
        // Cleared per row, so each row's check holds only that click's call.
        rec.calls.clear();
        click(bar->action(tooltip));
        EXPECT_EQ(rec.calls, QStringList{op}) << tooltip.toStdString();
    }
    delete bar;
    bar = placeBar(rec.meny(true), true, true);
    rec.calls.clear();
    click(bar->action(kProfile));
    EXPECT_EQ(rec.calls, QStringList{"openOwnPublicProfileFromTable"});
}

TEST_F(TableMenus, LeavingAsksFirstAndCancelCallsNothing)
{
    MenyAppBar *bar = placeBar(rec.meny(false), true, false);
    click(bar->action(kLeave));
    QPointer<OverlayDialog> dialog = OverlayDialog::openOver(window.get());
    ASSERT_TRUE(dialog);
    // A dialog that is not dismissible is why the click outside must leave it open.
    EXPECT_FALSE(dialog->options().dismissible);
    // Polled, because the buttons may appear after the dialog itself.
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return dialog->button("Cancel") && dialog->button("Leave"); }));
    savePicture(window.get(), QStringLiteral("leave_confirmation.png"));

    // A click outside does not close it.
    clickAt(dialog, QPoint(5, 5));
    EXPECT_EQ(OverlayDialog::openOver(window.get()), dialog.data());
    click(dialog->button("Cancel"));
    EXPECT_EQ(OverlayDialog::openOver(window.get()), nullptr);
    EXPECT_TRUE(rec.calls.isEmpty());

    // "Leave": the leave runs once, with the dialog already gone.
    click(bar->action(kLeave));
    dialog = OverlayDialog::openOver(window.get());
    ASSERT_TRUE(dialog);
    click(dialog->button("Leave"));
    EXPECT_EQ(rec.calls, QStringList{"leaveGame"});
    // The single snapshot is false: the dialog was gone before the leave ran.
    EXPECT_EQ(rec.dialogOpen, QList<bool>{false});
    // A further settle catches a second, delayed run of the leave.
    settle();
    EXPECT_EQ(rec.calls.size(), 1);
}

TEST_F(TableMenus, EveryDrawerEntryClosesTheDrawerAndThenRunsItsOperation)
{
    struct Row
    {
        bool publicMode, manager;
        QString entry;
        // A refused row also expects the manager-only notice.
        QStringList calls; // empty: refused
    };
    const Row rows[] = {
        {false, true, "Game status", {"gameStatus"}},
        {false, true, "Cashier", {"showPlayerSettings"}},
        {true, false, "Cashier", {"showPublicCashier"}},
        {false, true, "PDF", {"generateAndDownloadPDF"}},
        {true, true, "PDF", {"generateAndDownloadPDF"}},
        {false, false, "change seat / spectate", {"spectate"}},
        {false, true, "Remove a player", {"removePlayers"}},
        {false, true, "Rotate turn (AFK player)", {"rotate_turn"}},
        {false, false, "Remove a player", {}},
        {false, false, "Rotate turn (AFK player)", {}},
    };
    for (const Row &row : rows) {
        const std::string name =
            (row.entry + (row.publicMode ? " public" : " private") + (row.manager ? " manager" : " player"))
                .toStdString();
        rec.calls.clear();
        // Both lists are cleared, so the check that every `drawerOpen` item is false sees only
        // this row's calls.
        rec.drawerOpen.clear();
        // Clears any notice from the last row, so `noticeText` reflects this click alone.
        Globals::_hideTopNotice();
        // Opened with no opener, since these rows only click.
        QPointer<NavigationDrawerWidget> drawer = openDrawer(rec.drawer(row.publicMode, row.manager));
        ASSERT_NE(drawer->entry(row.entry), nullptr) << name;
        click(drawer->entry(row.entry));
        EXPECT_EQ(rec.calls, row.calls) << name;
        EXPECT_TRUE(!drawer || !drawer->isVisible()) << name;
        // The drawer was gone by the time the action ran.
        for (bool open : rec.drawerOpen)
            EXPECT_FALSE(open) << name;
        if (row.calls.isEmpty()) {
            EXPECT_EQ(noticeText(), QStringLiteral("You need to be game manager to use this button.")) << name;
        } else {
            EXPECT_EQ(noticeText(), QString()) << name;
        }
        // Lets anything still pending from this row finish before the next drawer opens.
        settle();
    }
}

TEST_F(TableMenus, TheDrawersAboutEntryOpensTheAboutPage)
{
    QPointer<NavigationDrawerWidget> drawer = openDrawer(rec.drawer(false, true));
    click(drawer->entry("About page"));
    EXPECT_TRUE(!drawer || !drawer->isVisible());
    // The page is looked up among the window's children by type.
    auto pages = window->findChildren<aboutPage *>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front()->isVisible());
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(TableMenus, EveryMenuCardButtonRunsExactlyItsOperation)
{
    struct Row
    {
        bool publicMode, manager;
        QString button;
        QStringList calls;
    };
    // On the card a non-manager can still run "Remove a player", while "Rotate turn (AFK player)"
    // is refused.
    const Row rows[] = {
        {false, false, "Become gamemanager", {"takeOwnershipGamemanager"}},
        // No role test on the card: the engine offers a non-manager the role.
        {false, false, "Remove a player", {"removePlayers"}},
        {false, true, "Remove a player", {"removePlayers"}},
        {false, true, "Rotate turn (AFK player)", {"rotate_turn"}},
        {false, false, "Rotate turn (AFK player)", {}},
        {false, false, "change seat / spectate", {"spectate"}},
        {false, false, "Cashier", {"showPlayerSettings"}},
        {true, false, "Cashier", {"showPublicCashier"}},
        {false, false, "PDF", {"generateAndDownloadPDF"}},
        {false, false, "Leaderboard", {"gameStatus"}},
        {true, false, "Game status", {"gameStatus"}},
        {false, true, "Game settings", {"configureGameOnpressed2"}},
        {false, false, "Leave game", {"leaveGame3"}},
        {true, false, "Leave game", {"leaveGame3"}},
    };
    for (const Row &row : rows) {
        const std::string name =
            (row.button + (row.publicMode ? " public" : " private") + (row.manager ? " manager" : " player"))
                .toStdString();
        rec.calls.clear();
        Globals::_hideTopNotice();
        PokerLobbyScreen *card = placeCard(rec.card(row.publicMode, row.manager));
        ASSERT_NE(card->button(row.button), nullptr) << name;
        click(card->button(row.button));
        EXPECT_EQ(rec.calls, row.calls) << name;
        EXPECT_EQ(noticeText(),
                  row.calls.isEmpty() ? QStringLiteral("You need to be game manager to use this button.") : QString())
            << name;
        // The card is deleted per row, so the next row's `button` lookup cannot find an old card.
        delete card;
    }
}

TEST_F(TableMenus, TheCardsHeaderAndCloseButton)
{
    PokerLobbyScreen *card = placeCard(rec.card(false, false, QStringLiteral("K7Q2")));
    EXPECT_EQ(card->header()->text(), QStringLiteral("#K7Q2"));
    click(card->closeButton());
    EXPECT_EQ(rec.calls, QStringList{"closeCreateGame"});
}

TEST_F(TableMenus, TheRefusalShowsForTwoSeconds)
{
    // The manual clock decides when the notice times out, so no real waiting is needed.
    ScopedManualClock time;
    QPointer<NavigationDrawerWidget> drawer = openDrawer(rec.drawer(false, false));
    click(drawer->entry("Remove a player"));
    ASSERT_NE(Globals::currentNotice(), nullptr);
    EXPECT_EQ(noticeText(), QStringLiteral("You need to be game manager to use this button."));
    // At 1999 ms the notice must still be up, and one more millisecond, making 2000, must remove
    // it.
    time.clock.advance(1999);
    settle();
    EXPECT_NE(Globals::currentNotice(), nullptr);
    time.clock.advance(1);
    // Polled, because the notice may leave on a later pass of the event loop.
    EXPECT_TRUE(TestingSupport::waitUntil([] { return Globals::currentNotice() == nullptr; }));
}
