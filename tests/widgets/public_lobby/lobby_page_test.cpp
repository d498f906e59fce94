/*
 * Tests the lobby page beyond the table list. It covers a friend's player sheet at several sizes,
 * the 850-pixel wide/narrow switch and the stored evening look. It also covers refill and shop
 * calls to the wallet double, controls locked while a seat attempt runs, the heads-up bot choices,
 * mystery box timing, profile actions while busy, and leaving with back or Escape. The last test
 * hands off to the real composed table screen. Tests drive the page through clicks, the fake clock
 * and direct calls to its state's underscore methods.
 */
#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "lobby_fixture.h"
#include "public/friend_tile.h"
#include "public/mystery_box_overlay.h"
#include "public/own_profile_page.h"
#include "public/player_social_sheet.h"
#include "public/public_table_list_view.h"
#include "startup/create_game_state.h"
#include "startup/table_screen_builder.h"
#include "table/chips_table.h"
#include "table/seat_state.h"
#include "ui/bottom_sheet.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/play_private_instead_button.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace LobbyTesting {
namespace {

using Table = PublicLobbyScript;

class LobbyPage : public LobbyFixture
{};

// A friend's player sheet, opened from the own profile page over the lobby, with a long name and
// with one that never breaks: at every size every control of the sheet is whole inside it, and the
// name reads whole to a screen reader.
TEST_F(LobbyPage, APlayerSheetKeepsEveryControlWholeWithANameOfAnyLength)
{
    // One name is long but breakable. The other is 60 letters with no break anywhere.
    const QString names[] = {QStringLiteral("Alexandrina Montgomery-Featherstone"), QString(60, QLatin1Char('W'))};
    const QSize sizes[] = {QSize(1280, 720), QSize(1920, 1080), QSize(853, 480), QSize(420, 800)};
    open(440);
    for (const QString &name : names) {
        Json own = socialJson(QStringLiteral("ava"), QStringLiteral("Ava"));
        own["friends"] = Json::array({friendJson(QStringLiteral("alexandrina"), name, false, QString())});
        // The own profile lists one friend with this name, so the profile page shows a friend
        // tile.
        serveOwnProfile(own);
        // The lookup behind the friend tile answers with the same name, so the sheet shows it.
        server.on(
            "GET", QStringLiteral("/api/social/lookup"),
            Response::json(200, socialJson(QStringLiteral("alexandrina"), name, true, QStringLiteral("PUB-6-1"))));
        clickCentre(page->profileButton());
        OwnProfilePage *profile = nullptr;
        // Waits until the profile page is on top, showing its profile body, with the friend tile
        // built.
        ASSERT_TRUE(waitFor([&] {
            profile = qobject_cast<OwnProfilePage *>(stack->top());
            return profile && profile->body() == OwnProfilePage::Body::Profile && !profile->friendTiles().isEmpty();
        }));
        for (const QSize size : sizes) {
            const QString at =
                QStringLiteral("player_sheet_%1_%2x%3").arg(name.size()).arg(size.width()).arg(size.height());
            SCOPED_TRACE(at.toStdString());
            // The sheet is opened again after each resize, so it lays out fresh at every size.
            window->resize(size);
            flush();
            clickCentre(profile->friendTiles().first());
            PlayerSocialSheet *sheet = nullptr;
            ASSERT_TRUE(waitFor([&] {
                sheet = window->findChild<PlayerSocialSheet *>();
                return sheet && sheet->body() == PlayerSocialSheet::Body::Profile && sheet->isVisible();
            }));
            // Three passes let the sheet's layout settle before its geometry is measured.
            for (int i = 0; i < 3; ++i)
                flush();
            ASSERT_NE(sheet->addFriendButton(), nullptr);
            // Whole inside the sheet's view and the window, at least as wide as its text asks.
            QWidget *view = sheet->parentWidget();
            while (view && !qobject_cast<QAbstractScrollArea *>(view->parentWidget()) && view != window.get())
                view = view->parentWidget();
            ASSERT_NE(view, nullptr);
            const QRect room(view->mapTo(window.get(), QPoint()), view->size());
            for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>()) {
                if (!b->isVisibleTo(sheet))
                    continue;
                const QRect r(b->mapTo(window.get(), QPoint()), b->size());
                // QRect::right() is inclusive, so the window's last column is width() - 1.
                EXPECT_GE(r.left(), std::max(0, room.left())) << b->accessibleName().toStdString();
                EXPECT_LE(r.right(), std::min(window->width() - 1, room.right())) << b->accessibleName().toStdString();
                // A button narrower than its size hint would cut its text.
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->accessibleName().toStdString();
            }
            auto *shownName = sheet->findChild<QLabel *>(QStringLiteral("sheetDisplayName"));
            ASSERT_NE(shownName, nullptr);
            EXPECT_EQ(shownName->accessibleName(), name);
            const QRect nameRect(shownName->mapTo(window.get(), QPoint()), shownName->size());
            const QRect addRect(sheet->addFriendButton()->mapTo(window.get(), QPoint()),
                                sheet->addFriendButton()->size());
            // The name must end before the Add friend button starts, so the two never overlap.
            EXPECT_LT(nameRect.right(), addRect.left()) << "the name runs under \"Add friend\"";
            picture(at);
            // A QPointer turns null once the dismissed sheet is deleted, which the wait below
            // needs.
            const QPointer<PlayerSocialSheet> gone(sheet);
            BottomSheet::openOver(window.get())->dismiss();
            ASSERT_TRUE(waitFor([&] { return !gone; }));
            ASSERT_TRUE(waitFor([&] { return profile->body() == OwnProfilePage::Body::Profile; }));
        }
        // Finishing with no result pops the profile page back to the lobby before the next name.
        profile->finish(OwnProfileResult::none());
        ASSERT_TRUE(waitFor([&] { return stack->top() == page; }));
    }
}

TEST_F(LobbyPage, EightHundredFiftyIsWideAndEightHundredFortyNineIsNarrow)
{
    lobby.tables = Json::array({Table::table("PUBA", 10, 2), Table::table("PUBB", 25, 0, 6, 5, false, 2)});
    // 850 is the narrowest wide layout. At 849 below, the page switches to narrow.
    open(850);
    // The wait includes the preview, since the balance shown below comes from it.
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 2 && page->state().preview; }));
    EXPECT_FALSE(page->isNarrow());
    EXPECT_TRUE(page->headerStrip()->isVisible());
    EXPECT_EQ(page->headerStrip()->text(), "PUBLIC CASH GAMES \u00b7 ava");
    EXPECT_FALSE(page->headerCard()->isVisible());
    EXPECT_FALSE(page->quotationCard()->isVisible());
    EXPECT_EQ(page->balanceLabel()->text(), "Balance");
    // The wide layout shows the bare number, while the narrow one below adds "chips".
    EXPECT_EQ(page->balanceValue()->text(), "4000");
    EXPECT_EQ(page->tablesTitle()->text(), "Live tables");
    picture(QStringLiteral("lobby_wide.png"));

    window->resize(849, 860);
    flush();
    EXPECT_TRUE(page->isNarrow());
    EXPECT_TRUE(page->headerCard()->isVisible());
    EXPECT_EQ(page->headerTitle()->text(), "FELTHAVEN CASINO");
    EXPECT_EQ(page->headerSubtitle()->text(), "ava \u00b7 Corvane");
    EXPECT_TRUE(page->quotationCard()->isVisible());
    EXPECT_EQ(page->balanceLabel()->text(), "YOUR STACK");
    EXPECT_EQ(page->balanceValue()->text(), "4000 chips");
    EXPECT_EQ(page->tablesTitle()->text(), "TABLES IN PLAY");
    EXPECT_TRUE(page->tableList()->isNarrow());
    // A taller window lets the picture hold the whole narrow page.
    window->resize(440, 1400);
    flush();
    picture(QStringLiteral("lobby_narrow_day.png"));
}

TEST_F(LobbyPage, TheEveningLookIsStoredAndSurvivesARestart)
{
    open(440);
    EXPECT_FALSE(page->scaffold()->evening());
    EXPECT_EQ(page->scaffold()->backdropAsset(), "assets/images/nylobbydagslys.png");
    // The setter writes the choice to the store at once and swaps the backdrop.
    page->state()._setEveningLobby(true);
    EXPECT_TRUE(store.getBoolFromStorage(QStringLiteral("public_lobby_evening")));
    EXPECT_EQ(page->scaffold()->backdropAsset(), "assets/images/insidelobby.png");
    // A new lobby (a restart) reads it back.
    NavigationStack::popPage(page);
    flush();
    open(440);
    EXPECT_TRUE(page->state().eveningLobby);
    EXPECT_TRUE(page->scaffold()->evening());
    lobby.tables = Json::array({Table::table("PUBA", 10, 2)});
    // Tables are requested directly, since the fake clock is not advanced to reach the refresh.
    page->state()._requestTables();
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 1; }));
    window->resize(440, 1400);
    flush();
    picture(QStringLiteral("lobby_narrow_evening.png"));
}

TEST_F(LobbyPage, TheRefillFollowsTheServiceAndTheShopBuysOnlyAChoice)
{
    open(440);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    ASSERT_TRUE(waitFor([&] { return page->refillButton()->isVisible(); }));
    // "2 left" comes from refillsLeft's default of 2 in the starting profile.
    EXPECT_EQ(page->refillButton()->text(), "Claim free 5000 (2 left)");

    // The profile after the claim has balance 9000 and 1 refill left. The button text and balance
    // below follow it.
    serveProfile(profileJson(9000, true, 1));
    server.clearRequests();
    clickCentre(page->refillButton());
    ASSERT_TRUE(waitFor([&] { return bottomNotice() == "Got 5000 free chips."; }));
    ASSERT_TRUE(waitFor([&] { return page->refillButton()->text() == "Claim free 5000 (1 left)"; }));
    EXPECT_EQ(page->balanceValue()->text(), "9000 chips");
    ASSERT_TRUE(waitFor([&] { return !page->state().busy; }));

    // With canFreeRefill false, the reloaded preview hides the refill button.
    serveProfile(profileJson(9000, false, 0));
    page->state()._loadPreview();
    ASSERT_TRUE(waitFor([&] { return !page->refillButton()->isVisible(); }));

    // The shop sheet closed without a choice calls nothing and leaves the page idle.
    server.clearRequests();
    page->buyChips();
    BottomSheet *sheet = BottomSheet::openOver(page);
    ASSERT_TRUE(sheet);
    picture(QStringLiteral("lobby_shop_sheet.png"));
    sheet->dismiss();
    flush();
    EXPECT_FALSE(page->state().busy);
    EXPECT_TRUE(bodiesTo("/purchase").isEmpty());

    page->buyChips();
    sheet = BottomSheet::openOver(page);
    ASSERT_TRUE(sheet);
    // The shop's buttons are found by object name, which is also the product sent in the purchase
    // body.
    auto *choice = sheet->content()->findChild<QPushButton *>(QStringLiteral("5000_for_15"));
    ASSERT_TRUE(choice);
    choice->click();
    ASSERT_TRUE(waitFor([&] { return bottomNotice() == "Chips added."; }));
    EXPECT_EQ(bodiesTo("/purchase").first(),
              (Json{{"product", "5000_for_15"}, {"store", "mock"}, {"storeTxn", nullptr}}));

    // A refusal shows the service's message.
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/refill"),
              Response::json(409, Json{{"error", "No free refills left today."}}));
    // A balance of 100 with a refill allowed shows the refill button again.
    serveProfile(profileJson(100, true, 1));
    // serveProfile also answers refill with the profile, so the 409 refusal is set again after it.
    server.on("POST", QStringLiteral("/api/wallet/uid-ava/refill"),
              Response::json(409, Json{{"error", "No free refills left today."}}));
    page->state()._loadPreview();
    ASSERT_TRUE(waitFor([&] { return page->refillButton()->isVisible() && !page->state().busy; }));
    // The refusal's error text becomes the bottom notice.
    page->state()._refill();
    ASSERT_TRUE(waitFor([&] { return bottomNotice() == "No free refills left today."; }));
}

TEST_F(LobbyPage, WhileBusyTheCardsDimAndTheControlsRest)
{
    // The seat request gets no answer, so the page stays busy until the attempt gives up.
    lobby.seatAnswer = PublicLobbyScript::SeatAnswer::nothing;
    lobby.tables = Json::array({Table::table("PUBA", 10, 2)});
    open(440);
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 1 && page->state().preview; }));
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return lobby.seatRequests().size() == 1; }));
    EXPECT_TRUE(page->busyBar()->isVisible());
    // While busy, log-out, refresh, buy and the table list are off. Profile, back and play-private
    // stay on.
    EXPECT_FALSE(page->logOutButton()->isEnabled());
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    EXPECT_FALSE(page->buyButton()->isEnabled());
    EXPECT_FALSE(page->tableList()->isInteractive());
    EXPECT_TRUE(page->profileButton()->isEnabled());
    EXPECT_TRUE(page->backButton()->isEnabled());
    EXPECT_TRUE(page->playPrivateButton()->isEnabled());
    // A second card does nothing while the first attempt runs.
    clickCentre(page->sixMaxCard());
    clickTile(0);
    flush();
    // Neither the second card nor the tile started an attempt, so camera consent was never asked.
    EXPECT_EQ(consentAsked, 0);
    window->resize(440, 1400);
    flush();
    picture(QStringLiteral("lobby_busy.png"));
    // Advancing 15000 ms ends the unanswered attempt, and the controls come back.
    app.clock.advance(15000);
    ASSERT_TRUE(waitFor([&] { return !page->state().busy; }));
    EXPECT_TRUE(page->buyButton()->isEnabled());
}

TEST_F(LobbyPage, HeadsUpOpensTheBotChoicesOverAHundredAndEightyMilliseconds)
{
    open(440);
    EXPECT_FALSE(page->botChoices()->isVisible());
    clickCentre(page->headsUpCard());
    EXPECT_TRUE(page->state().botChoicesOpen);
    // At 90 ms, halfway through the 180 ms opening, the panel already has some height. By 190 ms
    // it is taller and fully shown.
    app.clock.advance(90);
    const int midway = page->botChoices()->maximumHeight();
    EXPECT_GT(midway, 0);
    app.clock.advance(100);
    flush();
    EXPECT_TRUE(page->botChoices()->isVisible());
    EXPECT_GT(page->botChoices()->maximumHeight(), midway);
    EXPECT_TRUE(page->mediumBotCard()->isVisible());
    EXPECT_EQ(page->headsUpCard()->accessibleName(), "HEADS-UP, Play one bot, CLOSE");
    clickCentre(page->headsUpCard());
    // Clicking the card again closes the panel, and within 200 ms it is hidden.
    app.clock.advance(200);
    flush();
    EXPECT_FALSE(page->botChoices()->isVisible());
}

TEST_F(LobbyPage, AMysteryBoxFromTheReconcileShowsOnceAndClosesByItself)
{
    // The reconcile hands out a welcome box of 2500 chips.
    serveProfile(profileJson(4000, false, 0, 2500, QStringLiteral("welcome")));
    open(440);
    ASSERT_TRUE(waitFor([&] { return MysteryBoxOverlay::openOver(page) != nullptr; }));
    MysteryBoxOverlay *box = MysteryBoxOverlay::openOver(page);
    EXPECT_EQ(box->chips(), 2500);
    EXPECT_EQ(box->accessibleName(), "Mystery box");
    EXPECT_EQ(MysteryBoxOverlay::kindText(box->kind()), "Welcome to Corvane!");
    EXPECT_EQ(MysteryBoxOverlay::kindText(QString()), "Low balance refill \u2014 good luck!");
    // Timing of the box: it is still open at 1800 + 1200 + 1599 = 4599 ms and gone at 4600.
    app.clock.advance(1800);
    flush();
    picture(QStringLiteral("lobby_mystery_box_midway.png"));
    // Reloading the preview with the same box on the service: the session already handed it out once
    // and the service's next grant is what counts; here it grants none.
    serveProfile(profileJson(4000, false, 0));
    app.clock.advance(1200 + 1599);
    flush();
    EXPECT_TRUE(MysteryBoxOverlay::openOver(page));
    app.clock.advance(1);
    flush();
    EXPECT_FALSE(MysteryBoxOverlay::openOver(page));
    page->state()._loadPreview();
    // A second autobuyin request shows that the preview reload has run.
    ASSERT_TRUE(waitFor([&] { return bodiesTo("/autobuyin").size() >= 2; }));
    SocialFixture::flush();
    EXPECT_FALSE(MysteryBoxOverlay::openOver(page));

    // A tap closes at once; the timer that comes later does nothing.
    bool closed = false;
    // Shows an overlay directly, with a close callback, to test closing by tap.
    showMysteryBoxOverlay(
        page, 100, QStringLiteral("low"), [&] { closed = true; }, &app.clock);
    box = MysteryBoxOverlay::openOver(page);
    ASSERT_TRUE(box);
    // A tap closes the box and runs the callback at once. Its timer, firing later, opens nothing.
    clickCentre(box);
    EXPECT_TRUE(closed);
    app.clock.advance(5000);
    flush();
    EXPECT_FALSE(MysteryBoxOverlay::openOver(page));
}

TEST_F(LobbyPage, TheProfileStaysOpenWhileBusyAndALogOutThereSignsOutAtOnce)
{
    serveOwnProfile(socialJson(QStringLiteral("ava"), QStringLiteral("Ava")));
    lobby.seatAnswer = PublicLobbyScript::SeatAnswer::nothing;
    open(440);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return lobby.seatRequests().size() == 1; }));
    ASSERT_TRUE(page->state().busy);
    // While busy, log-out asks no question, so no dialog is open.
    clickCentre(page->logOutButton());
    flush();
    EXPECT_FALSE(OverlayDialog::openOver(page)) << "no log-out question while busy";
    // The profile opens even while busy, and logging out there signs out at once through the
    // onSignedOut hook.
    clickCentre(page->profileButton());
    auto *profile = qobject_cast<OwnProfilePage *>(stack->top());
    ASSERT_TRUE(profile);
    profile->finish(OwnProfileResult::logout());
    ASSERT_TRUE(waitFor([&] { return signedOut == 1; }));
    EXPECT_FALSE(session->isSignedIn());
}

TEST_F(LobbyPage, AFriendsTableChosenOnTheProfileIsEntered)
{
    serveOwnProfile(socialJson(QStringLiteral("ava"), QStringLiteral("Ava")));
    open(440);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    page->openProfile();
    auto *profile = qobject_cast<OwnProfilePage *>(stack->top());
    ASSERT_TRUE(profile);
    // Joining a friend's table from the profile sends a seat request with that table's code and a
    // small blind of 50, then opens the table.
    profile->finish(OwnProfileResult::joinTable(
        FriendTableJoin::fromPresence(QStringLiteral("Bo"), QStringLiteral("PUBBO"), 10, 50, false)));
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(lobby.seatRequests().last().value("gameCode", ""), "PUBBO");
    EXPECT_EQ(lobby.seatRequests().last().value("smallBlind", 0), 50);
}

TEST_F(LobbyPage, BackAndEscapeLeaveTheLobbyAndTheHandlerGoesWithIt)
{
    open(440);
    EXPECT_EQ(link->publicLobbyHandler, page->state().handler());
    // Escape pops the lobby. Its QPointer turns null, and its handler is taken off the link.
    pressKey(page, Qt::Key_Escape);
    flush();
    EXPECT_FALSE(page);
    EXPECT_EQ(link->publicLobbyHandler, nullptr);
    EXPECT_EQ(stack->top(), home);
}

// The table opened through the composition root: the real table screen in public mode over the lobby.
TEST_F(LobbyPage, TheLobbyOpensTheComposedPublicTableScreen)
{
    CreateGameState::setInitialPrefsLoaded(true);
    TestDoubles::FakeLifecycle lifecycle;
    PublicLobbyLaunch l = launch();
    QPointer<ChipsTableState> screen;
    // Copies the lobby's entry into a seat assignment, with the buy-in converted to double, and
    // builds the real table screen over the shared link, store and clock.
    l.buildTable = [&](const LobbyTableEntry &entry) -> QWidget * {
        PublicSeatAssignment seat;
        seat.gameCode = entry.assignment.gameCode;
        seat.seatNr = entry.assignment.seatNr;
        seat.smallBlind = entry.assignment.smallBlind;
        seat.buyIn = double(entry.assignment.buyIn);
        seat.maxSeats = entry.maxSeats;
        seat.withFaces = entry.withFaces;
        seat.requestedSeats = entry.requestedSeats;
        seat.seatName = entry.seatName;
        seat.cameraEnabled = entry.cameraEnabled;
        TableScreenPorts ports;
        ports.link = link.get();
        ports.store = &store;
        ports.lifecycle = &lifecycle;
        ports.clock = &app.clock;
        ports.sounds = std::make_unique<TestDoubles::FakeSoundPlayer>();
        screen = buildTableScreen(ChipsTable::assignedPublicTable(seat), std::move(ports));
        return screen;
    };
    window->resize(1280, 720);
    page = openPublicLobby(home, l);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    // Auto-join is called directly, with 10 passed as its argument.
    page->state()._autoJoin(10);
    ASSERT_TRUE(waitFor([&] { return screen != nullptr; }));
    EXPECT_EQ(stack->top(), screen.data());
    const ChipsTable &table = screen->widget();
    EXPECT_TRUE(table.publicMode);
    // The small blind of 25 and buy-in of 2500 match the fixture's autobuyin and buyin answers.
    EXPECT_EQ(table.publicGameCode, "PUB1");
    EXPECT_EQ(table.publicSeatNr, 3);
    EXPECT_EQ(table.publicMaxSeats, 10);
    EXPECT_EQ(table.smallBlind, 25);
    EXPECT_DOUBLE_EQ(table.buyIn, 2500.0);
    EXPECT_EQ(table.publicPlayerName, "Ava");
    // The table's dispatcher took the game frames; lobby frames no longer reach the lobby.
    EXPECT_EQ(link->publicLobbyHandler, nullptr);
    // Popping the table gives lobby frames back to the lobby's handler.
    NavigationStack::popPage(screen);
    flush();
    ASSERT_TRUE(waitFor([&] { return link->publicLobbyHandler == page->state().handler(); }));
}

} // namespace
} // namespace LobbyTesting
