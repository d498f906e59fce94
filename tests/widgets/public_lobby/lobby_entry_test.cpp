/*
 * Covers taking a seat from the public lobby, through the fixture's scripted lobby service, game
 * link, store and clock. A seat is asked for by a card, a table tile, a bot duel or a friend's
 * table. The tests check the buy-in body, the exact seat request frame, the stored resume record
 * and the opened table entry. They also check each failure path: no seat within fifteen seconds,
 * an empty game code, a server that is down, and a resume record that cannot be stored. Each of
 * these ends in a cashout refund and a bottom notice, with no table opened.
 */
#include "lobby_fixture.h"
#include "public/public_table_list_view.h"
#include "public/public_table_session.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace LobbyTesting {
namespace {

using Table = PublicLobbyScript;

// Adds helpers to the lobby fixture that open the lobby at its default size and read back what
// went over the game link.
class LobbyEntry : public LobbyFixture
{
protected:
    // Opens the lobby and waits for its preview.
    void openWithPreview()
    {
        open();
        ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
        // Clears the server's recorded requests once the preview has loaded, so that later
        // bodiesTo counts hold only what the test itself set off.
        server.clearRequests();
    }
    Json wireText(const QString &frame) { return Json::parse(frame.toStdString()); }
    // The text of the last seat request exactly as it went over the link.
    QString lastSeatFrame() const
    {
        // Walks the received frames from newest to oldest, so the last request of either seat type
        // wins: an auto-join or a bot duel.
        for (auto it = game.received().crbegin(); it != game.received().crend(); ++it) {
            if (it->text.contains(QLatin1String("\"public_auto_join\""))
                || it->text.contains(QLatin1String("\"public_bot_duel\"")))
                return it->text;
        }
        // An empty string when no seat request was ever sent.
        return {};
    }
};

TEST_F(LobbyEntry, SixMaxWithCameraBuysInTakesTheSeatStoresItAndOpensTheTable)
{
    // The assignment says withFaces false. Yet the record and the entry below carry true, because
    // the face flag follows the six-seat request.
    lobby.assignment["maxSeats"] = 6;
    lobby.assignment["withFaces"] = false;
    openWithPreview();
    clickCentre(page->sixMaxCard());
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(consentAsked, 1);
    // The buy-in at the preview's stake; the service chooses the amount.
    ASSERT_EQ(bodiesTo("/buyin").size(), 1);
    // The amount is null because the service chooses it. The stake is the preview's small blind of
    // 25.
    EXPECT_EQ(bodiesTo("/buyin").first(), (Json{{"amount", nullptr}, {"smallBlind", 25}, {"roomId", nullptr}}));
    EXPECT_EQ(lastSeatFrame(), "{\"type\":\"public_auto_join\",\"playerName\":\"Ava\",\"smallBlind\":25,"
                               "\"buyIn\":2500,\"balance\":1500,\"seats\":6,\"username\":\"ava\"}");
    // The resume record, with the face flag of a six-seat request and the camera shared.
    const auto stored = PublicTableSession(store).load();
    ASSERT_TRUE(stored);
    // Field for field this is the same as the opened entry: game code PUB1, name Ava, seat 3,
    // blind 25, buy-in 2500, 6 seats, with faces, camera on.
    EXPECT_EQ(*stored, (PublicTableResume{"PUB1", "Ava", 3, 25, 2500.0, 6, true, true}));
    const LobbyTableEntry &entry = opened.first();
    EXPECT_EQ(entry.assignment.gameCode, "PUB1");
    EXPECT_EQ(entry.assignment.seatNr, 3);
    EXPECT_EQ(entry.maxSeats, 6);
    EXPECT_TRUE(entry.withFaces);
    EXPECT_TRUE(entry.cameraEnabled);
    EXPECT_EQ(entry.seatName, "Ava");
    // At the table: not busy, no refresh, no lobby handler, no list request.
    EXPECT_FALSE(page->state().busy);
    EXPECT_TRUE(page->state().inTable);
    EXPECT_FALSE(page->state().isRefreshRunning());
    EXPECT_EQ(link->publicLobbyHandler, nullptr);
    EXPECT_EQ(NavigationStack::of(page)->top(), tablePage.data());
    const int lists = lobby.listRequests();
    const int presences = int(bodiesTo("/presence").size());
    // Thirty seconds covers seven of the lobby's 4-second ticks (30000 / 4000). None of them may
    // ask for a list or send presence while at the table.
    app.clock.advance(30000);
    flush();
    EXPECT_EQ(lobby.listRequests(), lists);
    EXPECT_EQ(int(bodiesTo("/presence").size()), presences) << "no lobby presence while at a table";
    EXPECT_TRUE(bodiesTo("/cashout").isEmpty());

    // Back from the table: the list, the refresh and the handler come back and the wallet is settled.
    closeTable();
    // Closing the table asks for exactly one list.
    ASSERT_TRUE(waitFor([&] { return lobby.listRequests() == lists + 1; }));
    EXPECT_FALSE(page->state().inTable);
    EXPECT_TRUE(page->state().isRefreshRunning());
    EXPECT_EQ(link->publicLobbyHandler, page->state().handler());
    // Waits until at least two reconcile bodies have been sent.
    EXPECT_TRUE(waitFor([&] { return bodiesTo("/reconcile").size() >= 2; }));
}

// The program's own camera question (the launcher's, without a hook) at every size of the window,
// down to a short wide one: every text whole, scrolled into view where the window is too short for
// all of them at once, and the three buttons whole in the window.
TEST_F(LobbyEntry, TheCameraQuestionShowsEveryTextWholeAtEverySize)
{
    lobby.assignment["maxSeats"] = 6;
    PublicLobbyLaunch withQuestion = launch();
    // With no consent hook, the program's own camera question opens instead of the fixture's
    // scripted answer. That is why the page is opened here with a changed launch rather than
    // through open().
    withQuestion.cameraConsent = nullptr;
    page = openPublicLobby(home, withQuestion);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->state().preview.has_value(); }));
    // Seven sizes, from a large wide window down to 420x560. The smallest is too short for every
    // text at once, so the card has to scroll.
    const QSize sizes[] = {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 600), QSize(853, 480),
                           QSize(600, 900),   QSize(420, 800),  QSize(420, 560)};
    for (const QSize size : sizes) {
        // The same name labels the trace and the saved picture of each size.
        const QString at = QStringLiteral("camera_question_%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(at.toStdString());
        window->resize(size);
        flush();
        clickCentre(page->sixMaxCard());
        OverlayDialog *question = nullptr;
        ASSERT_TRUE(waitFor([&] {
            question = OverlayDialog::openOver(window.get());
            return question && question->card() && question->card()->accessibleName() == "Camera consent";
        }));
        QWidget *card = question->card();
        // Once it has faded in.
        ASSERT_TRUE(waitFor([&] { return !card->graphicsEffect(); }));
        // Several passes let nested layouts settle after the resize and the fade.
        for (int i = 0; i < 3; ++i)
            flush();
        const QRect inWindow(card->mapTo(window.get(), QPoint()), card->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "the card leaves the window";
        // Where the card scrolls, what a text lies in is the scrolled view; else the card itself.
        auto *scroll = card->findChild<QScrollArea *>();
        int texts = 0;
        for (QLabel *label : card->findChildren<QLabel *>()) {
            // Empty or hidden labels are not counted among the six texts.
            if (label->text().isEmpty() || !label->isVisibleTo(card))
                continue;
            ++texts;
            SCOPED_TRACE(label->text().toStdString());
            // As high as its lines need at its width, and brought into view whole.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed);
            EXPECT_GE(label->width(), label->minimumSizeHint().width());
            QWidget *view = scroll ? scroll->viewport() : card;
            // In a scrolling card, each label is scrolled into view with no margin before it is
            // checked against the viewport.
            if (scroll)
                scroll->ensureWidgetVisible(label, 0, 0);
            flush();
            const QRect shown(label->mapTo(view, QPoint()), label->size());
            EXPECT_TRUE(view->rect().contains(shown)) << "cut by the card";
        }
        EXPECT_EQ(texts, 6) << "the caption, the title, the text and the three facts";
        for (const QString &name : {QStringLiteral("Share camera & microphone"), QStringLiteral("Play without sharing"),
                                    QStringLiteral("Cancel")}) {
            QPushButton *button = nullptr;
            for (QPushButton *b : card->findChildren<QPushButton *>())
                if (b->accessibleName() == name)
                    button = b;
            ASSERT_NE(button, nullptr) << name.toStdString();
            const QRect r(button->mapTo(window.get(), QPoint()), button->size());
            EXPECT_TRUE(inWindow.contains(r)) << name.toStdString();
            EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name.toStdString();
        }
        // Scrolls back to the top so each picture shows the card from its beginning.
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
        picture(at);
        for (QPushButton *b : card->findChildren<QPushButton *>())
            if (b->accessibleName() == QStringLiteral("Cancel"))
                b->click();
        // The next size starts only once the question has closed and the page is no longer busy.
        ASSERT_TRUE(waitFor([&] { return !OverlayDialog::openOver(window.get()) && !page->state().busy; }));
    }
    // Every question was cancelled, so no table opened at any size.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LobbyEntry, OnlyFaceTablesAskForTheCameraAndPlayingWithoutStoresItOff)
{
    lobby.tables = Json::array({Table::table("PUBFACE", 10, 1, 6, 3), Table::table("PUBRING", 20, 1, 10, 3)});
    openWithPreview();
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 2; }));
    // Every way below answers "play without" if asked. So each stored record and entry must have
    // the camera off.
    consentAnswer = CameraConsentChoice::playWithout;
    struct Way
    {
        const char *name;
        std::function<void()> go;
        int asks;
        std::string type;
    };
    // Only the face tile asks for the camera. The 10-MAX card, both duels and the ring tile seat
    // without asking.
    const std::vector<Way> ways{
        {"10-MAX", [&] { clickCentre(page->tenMaxCard()); }, 0, "public_auto_join"},
        {"medium bot", [&] { page->state()._botDuel(QStringLiteral("medium")); }, 0, "public_bot_duel"},
        {"pro bot", [&] { page->state()._botDuel(QStringLiteral("pro")); }, 0, "public_bot_duel"},
        {"face tile", [&] { clickTile(0); }, 1, "public_auto_join"},
        {"ring tile", [&] { clickTile(1); }, 0, "public_auto_join"},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        const int asked = consentAsked;
        const int before = int(opened.size());
        way.go();
        ASSERT_TRUE(waitFor([&] { return int(opened.size()) == before + 1; }));
        EXPECT_EQ(consentAsked - asked, way.asks);
        EXPECT_FALSE(opened.last().cameraEnabled);
        // Each way's seat request carries the frame type listed for it.
        EXPECT_EQ(lobby.seatRequests().last().value("type", ""), way.type);
        EXPECT_FALSE(PublicTableSession(store).load()->cameraEnabled);
        closeTable();
        // Waits until the table has closed and the lobby is idle before the next way, so their
        // requests do not overlap.
        ASSERT_TRUE(waitFor([&] { return !page->state().inTable && !page->state().busy; }));
    }
    // The tiles asked for their own table and stake; the duels for their skill, without a game code.
    const QList<Json> requests = lobby.seatRequests();
    EXPECT_EQ(requests[1].value("skill", ""), "medium");
    EXPECT_FALSE(requests[1].contains("gameCode"));
    EXPECT_EQ(requests[3].value("gameCode", ""), "PUBFACE");
    EXPECT_EQ(requests[3].value("seats", 0), 6);
    EXPECT_EQ(requests[4].value("smallBlind", 0), 20);

    // Cancel stays in the lobby and buys nothing.
    consentAnswer = CameraConsentChoice::cancel;
    server.clearRequests();
    // Because the requests were just cleared, an empty buy-in list shows that this cancelled click
    // alone bought nothing.
    clickCentre(page->sixMaxCard());
    ASSERT_TRUE(waitFor([&] { return !page->state().busy; }));
    EXPECT_TRUE(bodiesTo("/buyin").isEmpty());
}

TEST_F(LobbyEntry, NoSeatWithinFifteenSecondsRefundsAndALateSeatIsIgnored)
{
    // The scripted lobby never answers the seat request, so only the timeout can end the wait.
    lobby.seatAnswer = PublicLobbyScript::SeatAnswer::nothing;
    openWithPreview();
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return lobby.seatRequests().size() == 1; }));
    // While the request waits, the page is busy and the 4-second ticks ask for no list; a list that
    // still arrives does not end the wait.
    const int lists = lobby.listRequests();
    // Advances 8 seconds, which spans two 4-second ticks. None of them may ask for a list while
    // the page is busy.
    app.clock.advance(8000);
    // The wait counts the time in which no frame waits its turn: the list is taken in first.
    const quint64 handed = link->framesHandedOn();
    game.send(Json{{"type", "public_tables"}, {"tables", Json::array()}});
    // Waits until the link has handed on the list frame and has no step left pending. Only then is
    // the frame taken in, before the clock moves on.
    ASSERT_TRUE(waitFor([&] { return link->framesHandedOn() > handed && link->steps().pending() == 0; }));
    flush();
    EXPECT_EQ(lobby.listRequests(), lists);
    EXPECT_TRUE(page->state().busy);
    EXPECT_TRUE(bodiesTo("/cashout").isEmpty());
    // 8000 + 6999 = 14999 ms: still no refund. The next single millisecond reaches the 15000 ms
    // limit.
    app.clock.advance(6999);
    flush();
    EXPECT_TRUE(bodiesTo("/cashout").isEmpty());
    app.clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return bodiesTo("/cashout").size() == 1; }));
    // The refund returns the whole 2500 buy-in of the seat request.
    EXPECT_EQ(bodiesTo("/cashout").first(), (Json{{"amount", 2500}, {"roomId", nullptr}}));
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    EXPECT_EQ(bottomNotice(), "Could not find a table right now. Try again.");
    EXPECT_FALSE(page->state().busy);
    // An assignment sent after the timeout opens no table and stores no resume record.
    lobby.sendAssignment();
    flush();
    SocialFixture::flush();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(PublicTableSession(store).load());
}

TEST_F(LobbyEntry, AnEmptyGameCodeRefundsAtOnce)
{
    // An assignment with an empty game code is refused at once, without any clock advance.
    lobby.seatAnswer = PublicLobbyScript::SeatAnswer::emptyCode;
    openWithPreview();
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return bodiesTo("/cashout").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    EXPECT_EQ(bottomNotice(), "Could not find a table right now. Try again.");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LobbyEntry, AServerThatIsDownRefundsWithoutWaiting)
{
    openWithPreview();
    // Stops the game server from listening and closes its connections. The link is down before the
    // click, so no seat request is ever sent.
    game.stopListening();
    game.closeAll();
    ASSERT_TRUE(waitFor([&] { return !link->isConnected(); }));
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return bodiesTo("/cashout").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    EXPECT_EQ(bottomNotice(), "Cannot reach the game server. Try again later.");
    EXPECT_TRUE(lobby.seatRequests().isEmpty());
}

TEST_F(LobbyEntry, AResumeRecordThatCannotBeStoredGivesTheSeatBackAndRefunds)
{
    openWithPreview();
    // Storing the resume record fails after the seat was already assigned. The seat is therefore
    // left again with a leave_game for seat 3 at PUB1, and the buy-in is refunded.
    store.failWrites = true;
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return bodiesTo("/cashout").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !game.receivedOfType("leave_game").isEmpty(); }));
    EXPECT_EQ(game.receivedOfType("leave_game").first(),
              (Json{{"type", "leave_game"}, {"seatNr", 3}, {"playerName", "Ava"}, {"gameCode", "PUB1"}}));
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    EXPECT_EQ(bottomNotice(), "Something went wrong.");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LobbyEntry, ATableClosedWithLogoutSignsOutWithoutListingAgain)
{
    openWithPreview();
    clickCentre(page->tenMaxCard());
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    const int lists = lobby.listRequests();
    // Closing the table with the result "logout" signs the player out. It sends presence going
    // offline with the table cleared.
    closeTable(QStringLiteral("logout"));
    ASSERT_TRUE(waitFor([&] { return signedOut == 1; }));
    EXPECT_FALSE(session->isSignedIn());
    EXPECT_EQ(bodiesTo("/presence").last(), (Json{{"displayName", "Ava"}, {"clearTable", true}, {"online", false}}));
    SocialFixture::flush();
    // After the pending work has run, no list was asked for on the way out.
    EXPECT_EQ(lobby.listRequests(), lists);
}

TEST_F(LobbyEntry, AFriendsTableUsesThePreviewWithoutAStakeAndKeepsTheBusyGuard)
{
    openWithPreview();
    FriendTableJoin join = FriendTableJoin::fromPresence(QStringLiteral("Bo"), QStringLiteral("PUBBO"), 10, 0, false);
    // The first join sets the busy guard. The second call, made while busy, is ignored, so only
    // one buy-in is made.
    page->state()._joinFriendTable(join);
    EXPECT_TRUE(page->state().busy);
    page->state()._joinFriendTable(join);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(bodiesTo("/buyin").size(), 1) << "a second tap while busy buys nothing";
    // The buy-in uses the preview's blind of 25, not a stake from the friend's table.
    EXPECT_EQ(bodiesTo("/buyin").first().value("smallBlind", 0), 25);
    EXPECT_EQ(lobby.seatRequests().last().value("gameCode", ""), "PUBBO");
}

TEST_F(LobbyEntry, WithoutAProfileNothingIsBought)
{
    openWithPreview();
    // Signs out after the preview has loaded, so the join finds no profile. It shows "Not signed
    // in." and makes no buy-in.
    TestingSupport::run(session->signOut());
    page->state()._autoJoin(10);
    ASSERT_TRUE(waitFor([&] { return !bottomNotice().isEmpty(); }));
    EXPECT_EQ(bottomNotice(), "Not signed in.");
    EXPECT_TRUE(bodiesTo("/buyin").isEmpty());
}

} // namespace
} // namespace LobbyTesting
