// Public tables as the running program builds them, over real links: the game-server double owns
// the seats, the account-service double keeps each player's wallet, and every player is signed in
// through the public session.

#include "account_wallet.h"
#include "composed_table.h"
#include "platform/tls_trust.h"
#include "public/account_service.h"
#include "public/public_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_session.h"
#include "public/public_table_session.h"
#include "public/social_ports.h"
#include "public_seats.h"
#include "run_task.h"
#include "screen_ports.h"
#include "startup/create_game_state.h"
#include "startup/desktop_shortcut_offer.h"
#include "startup/public_table_play.h"
#include "startup/table_screen_builder.h"
#include "table/panel/action_panel.h"
#include "table/seat_painter.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/bottom_sheet.h"
#include "ui/clock_overlay_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

using HandScript::Move;
using TestingSupport::waitUntil;

namespace {

// The exact accessible name an empty, takeable seat must carry; offeredSeats compares against it
// character for character, so seat 4 must read "Seat 4, empty, press to take this seat".
QString freeSeatName(int seatNr)
{
    return QStringLiteral("Seat %1, empty, press to take this seat").arg(seatNr);
}

// The empty seats the player is offered as a user finds them: drawn on the screen, on top where
// they are drawn, and a button that says it takes the seat to a screen reader.
QList<int> offeredSeats(ChipsTableState &screen)
{
    // A seat is listed only if it passes four filters in turn: it exists and is free, it is
    // visible and painted, it is the top widget at its centre, and its accessible interface looks
    // like a pressable free-seat button.
    QList<int> out;
    // Seats are numbered 1 to 10, the same count sit passes as publicMaxSeats, so the result comes
    // out in ascending order and the tests compare it directly with a QList such as {1, 2, 4, …}.
    for (int n = 1; n <= 10; ++n) {
        SeatState *view = screen.seatWidget(n);
        if (!view || screen.seat(n)->occupied || !view->isVisibleTo(&screen) || !view->drawsSomething())
            continue;
        // The seat's centre is mapped into screen coordinates so that the hit test and the bounds
        // check below are both done in the screen's frame.
        const QPoint centre = view->mapTo(&screen, view->rect().center());
        QWidget *hit = screen.childAt(centre);
        // A centre outside the screen means a narrow window has cut the seat off. A hit on some
        // other widget means something covers the seat. In either case a user could not tap it.
        if (!screen.rect().contains(centre) || (hit != view && !view->isAncestorOf(hit)))
            continue;
        // A seat that looks free on screen still fails here if a screen reader would not announce
        // it as a button named by freeSeatName and offering the press action.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(view);
        if (!a || a->state().invisible || a->role() != QAccessible::Button
            || a->text(QAccessible::Name) != freeSeatName(n) || !a->actionInterface()
            || !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            continue;
        out << n;
    }
    return out;
}

// Seats whose drawing and accessible name disagree on the turn: "ACT" drawn without "to act" said,
// or the other way round.
QStringList turnDisagreements(ChipsTableState &screen, const QString &when)
{
    // Only occupied seats are checked, because only seated players can hold the turn.
    QStringList out;
    for (int n = 1; n <= 10; ++n) {
        SeatState *view = screen.seatWidget(n);
        if (!view || !screen.seat(n)->occupied)
            continue;
        // The painter's layout is computed from the same paint input the widget draws with, so a
        // non-null actChip rectangle means "ACT" is on screen for that seat.
        const bool drawsAct = !SeatPainter::layout(view->paintInput()).actChip.isNull();
        const QString name = QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name);
        // A mismatch in either direction yields one line, tagged with `when`, so one report can
        // gather the own-turn and after-fold checks from both devices.
        if (drawsAct != name.contains(QStringLiteral("to act")))
            out << QStringLiteral("%1: seat %2 %3 \"ACT\" and says \"%4\"")
                       .arg(when)
                       .arg(n)
                       .arg(drawsAct ? QStringLiteral("draws") : QStringLiteral("does not draw"), name);
    }
    return out;
}

// The cloud sign-in of a signed-in player: an identity token for every request.
class SignedInCloud final : public PublicAuth
{
public:
    // The sign-in, reload and account calls complete at once with empty results. In this fixture
    // the identity is handed straight to signInAndLoad instead.
    QCoro::Task<AuthIdentity> signInWithGoogle() override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> signInWithFacebook() override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> signInWithEmail(QString, QString) override { co_return AuthIdentity{}; }
    QCoro::Task<AuthIdentity> registerWithEmail(QString, QString, QString) override { co_return AuthIdentity{}; }
    QCoro::Task<> sendPasswordResetEmail(QString) override { co_return; }
    QCoro::Task<> sendEmailVerification() override { co_return; }
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override { co_return std::nullopt; }
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override { co_return std::nullopt; }
    QCoro::Task<> deleteSignedInAccount() override { co_return; }
    QCoro::Task<> signOut() override { co_return; }
    // Every request AccountService sends gets its identity token here, and this double always has
    // one ready.
    QCoro::Task<std::optional<QString>> identityToken() override { co_return QStringLiteral("token"); }
};

// Everything one signed-in player needs. The session is built from references to the slot and the
// service, and members are destroyed in reverse order of declaration, so the session goes before
// the two objects it refers to.
struct Account
{
    std::unique_ptr<PublicAuthSlot> slot;
    std::unique_ptr<AccountService> accounts;
    std::unique_ptr<PublicSession> session;
};

class PublicTableComposed : public Composed::ComposedTable
{
protected:
    // The base class brings up the game-server double and the shared time first. The account
    // double then listens, and the wallet installs its routes on it.
    void SetUp() override
    {
        ComposedTable::SetUp();
        ASSERT_TRUE(accountServer.listen());
        wallet.install(accountServer);
        // Both wallets open at 5000, which is where the balance sums in the first test start: Ava
        // 5000 - 500 - 500 + 1020.
        wallet.open(QStringLiteral("uid-ava"), QStringLiteral("ava"), 5000);
        wallet.open(QStringLiteral("uid-bo"), QStringLiteral("bo"), 5000);
    }
    void TearDown() override
    {
        for (auto &d : devices)
            d->screen.reset();
        // The closing screens' cash-outs and presence posts finish before their sessions go.
        EXPECT_TRUE(waitRequestsEnded(network));
        ComposedTable::TearDown();
        // The seated count is a shared value that outlives the fixture. It goes back to 0 so the
        // next test does not start with this test's players counted.
        SeatValues::publicSeatedCount().set(0);
    }

    // Builds one player's sign-in stack. The slot wraps SignedInCloud, and AccountService talks to
    // the account double over the fixture's network manager and transfer clock, taking its token
    // from the slot.
    Account &signIn(const QString &uid)
    {
        auto account = std::make_unique<Account>();
        account->slot = std::make_unique<PublicAuthSlot>(std::make_unique<SignedInCloud>());
        account->accounts =
            std::make_unique<AccountService>(AccountServiceConfig{accountServer.baseUrl(), TlsTrust::configuration()},
                                             network, account->slot->identityTokenProvider(), transferClock);
        account->session = std::make_unique<PublicSession>(*account->slot, *account->accounts);
        AuthIdentity identity;
        identity.uid = uid;
        identity.provider = QStringLiteral("email");
        identity.email = uid + QStringLiteral("@example.com");
        identity.emailVerified = true;
        // run drives the coroutine to completion. EXPECT rather than ASSERT lets a failed sign-in
        // be reported and the test go on to fail where the missing profile shows.
        const auto signedIn = TestingSupport::run(account->session->signInAndLoad(identity));
        EXPECT_EQ(signedIn.error, nullptr) << signedIn.what();
        // The fixture keeps ownership. Because the vector holds unique_ptrs, growing it moves only
        // pointers, so the reference returned by an earlier signIn stays valid after later calls.
        accounts.push_back(std::move(account));
        return *accounts.back();
    }

    // The player buys in from the balance as the lobby does, and the table opens on the seat the
    // server assigned.
    Composed::Device &sit(Account &account, const QString &name, int seatNr, QSize size = QSize(390, 700))
    {
        // The 500 is taken from the balance before any screen exists, just as the lobby does it.
        // It is the first entry of the player's buyIns record.
        const auto bought = TestingSupport::run(account.session->buyIn(500, std::nullopt));
        EXPECT_EQ(bought.error, nullptr) << bought.what();
        auto device = std::make_unique<Composed::Device>();
        Composed::Device &d = *device;
        // Each device gets its own link to the game-server double, driven by the shared test
        // clock.
        d.link = std::make_unique<WebSocketManager>(server.url(), time.clock);
        TableScreenPorts ports = TestDoubles::screenPorts(d.link.get(), &d.store, &d.lifecycle, time.clock, &d.log);
        PublicTablePlay::Services services;
        services.session = account.session.get();
        services.store = &d.store;
        services.link = d.link.get();
        // The social ports are made on demand and reach the session through a raw pointer. This
        // holds because the Account lives in the fixture for the whole test.
        services.socialPorts = [session = account.session.get()] {
            SocialPorts social;
            social.session = session;
            return social;
        };
        ports.publicPlay = PublicPlayPorts::of(std::make_shared<PublicTablePlay>(services));
        PublicTableOptions options;
        options.publicMode = true;
        options.publicGameCode = QStringLiteral("PUB-T1");
        options.publicPlayerName = name;
        options.publicSeatNr = seatNr;
        options.publicMaxSeats = 10;
        auto table = std::make_unique<ChipsTable>(2, 20, 6, 10, 500.0, 500.0, options);
        // The table is put into public mode and laid out before buildTableScreen takes ownership
        // of it together with the ports.
        table->startPublicTable();
        table->applySeatLayout();
        d.screen.reset(buildTableScreen(std::move(table), std::move(ports)));
        d.screen->resize(size);
        d.screen->show();
        // The link connects only after the screen is shown, so the screen is already listening
        // when the first server messages arrive.
        d.link->establishConnection();
        // The device's connection number is its index before the push. Connections are expected to
        // open in this order, which is why the wait checks that openConnections equals connection
        // + 1.
        d.connection = int(devices.size());
        devices.push_back(std::move(device));
        EXPECT_TRUE(waitUntil([&] { return d.link->isConnected() && server.openConnections() == d.connection + 1; }));
        // Existing seats are announced to the new connection first, and only then is the player
        // seated, so the table learns about the others before its own seat arrives.
        seats.announceTo(d.connection);
        const QString username = account.session->profile()->username;
        // The seat is given the username from the profile that signInAndLoad loaded, with the 500
        // just bought as its stack.
        seats.seat(seatNr, name, username, 500, d.connection);
        // sit returns only once the screen marks the assigned seat as its own and the widget holds
        // a seat.
        EXPECT_TRUE(waitUntil([&] { return d.screen->seat(seatNr)->isMine && d.screen->widget().hasSeat; }));
        return d;
    }

    // Returned by reference, so each read sees what the wallet double has recorded up to that
    // moment.
    AccountWallet::Record &record(const char *uid) { return wallet.records[QString::fromLatin1(uid)]; }

    // Leaving as the menus do: the chips go back, then the seat and the game are given up; the
    // screen closes after that.
    void leaveAndClose(Composed::Device &d)
    {
        ChipsTableState &screen = *d.screen;
        // The cash-out runs to completion before the leave. The first test then checks for exactly
        // one cash-out per player, so closing the screen must not send a second one.
        TestingSupport::run(screen.publicTableFlow().cashOutIfPublic());
        TestingSupport::run(TestDoubles::internals(screen).leaveGameServer());
        // The screen is destroyed after the leave, and settle lets any work that destruction
        // queues run before the caller goes on.
        d.screen.reset();
        TestingSupport::settle();
    }

    AccountServiceDouble accountServer;
    AccountWallet wallet;
    // The seat double speaks through the game-server double from the base class and records the
    // seating errors that the tests check.
    HandScript::PublicSeats seats{server};
    QNetworkAccessManager network;
    ManualClock transferClock;
    // Declared last, so the accounts are destroyed first, while the network manager and the
    // account double they use still exist.
    std::vector<std::unique_ptr<Account>> accounts;
};

TEST_F(PublicTableComposed, TwoPlayersBuyInPlayAddChipsAndLeaveWithOneCashOutEach)
{
    Account &avaAccount = signIn(QStringLiteral("uid-ava"));
    Account &boAccount = signIn(QStringLiteral("uid-bo"));
    Composed::Device &ava = sit(avaAccount, QStringLiteral("Ava"), 1);
    Composed::Device &bo = sit(boAccount, QStringLiteral("Bo"), 3);
    // Each device must see the other player before the hand starts, or the stack checks below
    // would run against a half-filled table.
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->seat(1)->occupied; }));
    grab(ava.screen.get(), QStringLiteral("public_two_players.png"));

    // A hand: Ava calls, Bo checks it down, Ava's pair wins the 40 chips.
    HandScript::Script script;
    script.gameCode = QStringLiteral("PUB-T1");
    script.seats = {{1, QStringLiteral("Ava"), 500}, {3, QStringLiteral("Bo"), 500}};
    // Blinds of 10 and 20. Ava's small blind calls 10 more, the pot is 40, and her aces win it:
    // 500 - 20 + 40 = 520 for Ava, 500 - 20 = 480 for Bo.
    script.smallBlind = 10;
    script.dealer = 1;
    script.smallBlindSeat = 1;
    script.bigBlindSeat = 3;
    script.holeCards = {{1, {"Ah", "Ad"}}, {3, {"7c", "2d"}}};
    script.board = {"Ks", "9h", "4c", "Jd", "3s"};
    script.streets = {{QStringLiteral("preflop"), {{1, Move::Call}, {3, Move::Check}}},
                      {QStringLiteral("flop"), {{3, Move::Check}, {1, Move::Check}}},
                      {QStringLiteral("turn"), {{3, Move::Check}, {1, Move::Check}}},
                      {QStringLiteral("river"), {{3, Move::Check}, {1, Move::Check}}}};
    script.ranking = {{1}, {3}};
    script.expected = {{1, 520}, {3, 480}};
    HandScript::HandPlayer hand(server, script);
    ASSERT_TRUE(play(hand));
    ASSERT_TRUE(stacks(script.expected));
    // The seat double is told the new stacks, so later seat messages it sends carry 520 and 480
    // instead of the buy-in.
    seats.setStack(1, 520);
    seats.setStack(3, 480);

    // Ava adds 500 chips from the cashier.
    ava.screen->publicTableFlow().showPublicCashier();
    BottomSheet *cashier = BottomSheet::openOver(ava.screen.get());
    ASSERT_NE(cashier, nullptr);
    // The first choice in the cashier leads to a second sheet. The wait below takes a sheet only
    // if it is a different one from the cashier and is still open.
    cashier->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"))->click();
    BottomSheet *amounts = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        amounts = BottomSheet::openOver(ava.screen.get());
        return amounts && amounts != cashier && !amounts->isDismissed();
    }));
    grab(ava.screen.get(), QStringLiteral("public_add_chips_sheet.png"));
    // The first amount adds 500. Ava's 520 becomes 1020, and both devices must show it on seat 1.
    amounts->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return ava.screen->seat(1)->buyInChips == 1020 && bo.screen->seat(1)->buyInChips == 1020; }));
    // The wallet saw two buy-ins: the one from sit and the one from the cashier.
    EXPECT_EQ(record("uid-ava").buyIns, (QList<qint64>{500, 500}));
    EXPECT_TRUE(seats.errors().isEmpty()) << seats.errors().join("; ").toStdString();

    leaveAndClose(ava);
    leaveAndClose(bo);
    // The wait needs at least one cash-out each. The exact checks below run only after every
    // request has ended, so a late duplicate would still be caught.
    ASSERT_TRUE(
        waitUntil([&] { return record("uid-ava").cashOuts.size() >= 1 && record("uid-bo").cashOuts.size() >= 1; }));
    ASSERT_TRUE(waitRequestsEnded(network));
    // Exactly one cash-out each, of the stack the table ended with.
    ASSERT_EQ(record("uid-ava").cashOuts.size(), 1);
    ASSERT_EQ(record("uid-bo").cashOuts.size(), 1);
    EXPECT_EQ(record("uid-ava").cashOuts[0], qMakePair(qint64(1020), QStringLiteral("PUB-T1")));
    EXPECT_EQ(record("uid-bo").cashOuts[0], qMakePair(qint64(480), QStringLiteral("PUB-T1")));
    // 5000 - 500 - 500 + 1020 = 5020 for Ava and 5000 - 500 + 480 = 4980 for Bo. Their sum, 10000,
    // shows no chips were made or lost.
    EXPECT_EQ(record("uid-ava").balance, 5000 - 500 - 500 + 1020);
    EXPECT_EQ(record("uid-bo").balance, 5000 - 500 + 480);
    EXPECT_EQ(record("uid-ava").balance + record("uid-bo").balance, 10000);
    // Both leaves reached the seat double, so no seat is still held.
    EXPECT_TRUE(seats.seats().empty());
}

// The own turn, the own fold and the end of the hand: on both devices every seat draws "ACT" exactly
// while its accessible name says it is to act.
TEST_F(PublicTableComposed, ASeatDrawsAndSaysTheTurnAlikeAfterTheOwnFold)
{
    // signIn returns a reference that stays valid, so it can be passed straight into sit.
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    Composed::Device &bo = sit(signIn(QStringLiteral("uid-bo")), QStringLiteral("Bo"), 3);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->seat(1)->occupied; }));

    HandScript::Script script;
    script.gameCode = QStringLiteral("PUB-T1");
    script.seats = {{1, QStringLiteral("Ava"), 500}, {3, QStringLiteral("Bo"), 500}};
    script.dealer = 1;
    script.smallBlindSeat = 1;
    script.bigBlindSeat = 3;
    script.holeCards = {{1, {"7h", "2c"}}, {3, {"Ks", "Kd"}}};
    script.streets = {{QStringLiteral("preflop"), {{1, Move::Fold}}}};
    // Ava folds with only her small blind in the pot, so she ends at 490 and Bo at 510.
    script.expected = {{1, 490}, {3, 510}};
    HandScript::HandPlayer hand(server, script);
    // Unlike play() in the first test, the clients are bound and the hand is started by hand, so
    // Ava's fold has to come from a real click on her action panel.
    hand.bindClient(1, ava.connection);
    hand.bindClient(3, bo.connection);
    hand.start();
    // The own-turn check waits for both sides: Ava's action panel is up, and Bo's screen shows
    // seat 1 to act.
    ASSERT_TRUE(waitUntil([&] { return ava.screen->actionPanel()->isVisible() && bo.screen->seat(1)->isTurn; }));
    QStringList faults;
    for (auto *d : {&ava, &bo})
        faults << turnDisagreements(*d->screen, QStringLiteral("own turn"));
    // Besides agreeing with the drawing, Ava's own seat must actually say "to act" at this point.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(ava.screen->seatWidget(1))
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("to act")));

    ava.screen->actionPanel()->foldButton()->click();
    ASSERT_TRUE(waitUntil([&] { return hand.finished(); })) << hand.errors().join("; ").toStdString();
    ASSERT_TRUE(stacks(script.expected));
    // Each device first has to show seat 1 as folded. Only then is it checked, so a stale turn
    // marker cannot pass.
    for (auto *d : {&ava, &bo}) {
        ASSERT_TRUE(waitUntil([&] { return d->screen->seat(1)->folded; }));
        faults << turnDisagreements(*d->screen, QStringLiteral("after the fold"));
    }
    grab(ava.screen.get(), QStringLiteral("public_after_own_fold.png"));
    // Faults from both moments and both devices are reported together in one failure.
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_TRUE(hand.errors().isEmpty()) << hand.errors().join("; ").toStdString();
}

// Sitting out at a public table: one "Rejoin" at every size, wide (the banner's, in place of REJOIN
// GAME) and narrow (REJOIN GAME), and the focus goes between the two controls as they change places.
TEST_F(PublicTableComposed, SittingOutThePlayerIsOfferedOneRejoinAtEverySize)
{
    // The wide size is used so the banner's Rejoin control is in play at the start.
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1, QSize(1280, 720));
    ASSERT_TRUE(
        waitUntil([&] { return Composed::controlsNamed(ava.screen.get(), QStringLiteral("sit out")).size() == 1; }));
    Composed::controlsNamed(ava.screen.get(), QStringLiteral("sit out")).first()->click();
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*ava.screen).ownSeat.sittingOut; }));
    // The grab callback lets oneRejoinFaults save a screenshot at each size it tries.
    const QStringList faults = Composed::oneRejoinFaults(*ava.screen, QStringLiteral("public_sitting_out"),
                                                         [this](QWidget *w, const QString &n) { return grab(w, n); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PublicTableComposed, ASeatChangeMovesThePlayerOnEveryDevice)
{
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    Composed::Device &bo = sit(signIn(QStringLiteral("uid-bo")), QStringLiteral("Bo"), 3);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied; }));

    // The table lets Ava choose; she taps the empty seat 4.
    ava.screen->publicTableFlow()._setPublicSeatChoiceMode(true);
    SeatState *four = ava.screen->seatWidget(4);
    ASSERT_TRUE(four->isVisibleTo(ava.screen.get()));
    click(four);
    // The move counts only when Ava's widget holds seat 4 and Bo's device shows 4 taken and 1
    // free.
    ASSERT_TRUE(waitUntil([&] {
        return ava.screen->widget().seatNr == 4 && bo.screen->seat(4)->occupied && !bo.screen->seat(1)->occupied;
    }));
    EXPECT_FALSE(ava.screen->seat(1)->occupied);
    EXPECT_TRUE(ava.screen->seat(4)->isMine);
    // The stored public session now holds seat 4, so what was saved matches the new seat.
    EXPECT_EQ(PublicTableSession(ava.store).load()->seatNr, 4);
    grab(ava.screen.get(), QStringLiteral("public_seat_changed.png"));

    // A refusal shows the server's text and frees the seats again.
    seats.refuseNext(QStringLiteral("<b>Seat 6 is reserved.</b>"));
    ava.screen->publicTableFlow()._setPublicSeatChoiceMode(true);
    click(ava.screen->seatWidget(6));
    ASSERT_TRUE(waitUntil([&] { return showsText(ava.screen.get(), QStringLiteral("<b>Seat 6 is reserved.</b>")); }));
    // After a refusal no seat request is left waiting, so the next tap is not blocked.
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_EQ(ava.screen->widget().seatNr, 4);
    // Still seated at 4: the choice closes and no seat is left waiting for an answer.
    EXPECT_FALSE(TestDoubles::state(*ava.screen).publicSeat.publicSeatChoiceMode);
    EXPECT_FALSE(ava.screen->seat(6)->occupied);
}

TEST_F(PublicTableComposed, MovedOffItsSeatThePlayerTakesAFreeSeatByKeyboardScreenReaderOrMouse)
{
    // The window's size at the start of the program: the wide table.
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1, QSize(1280, 720));
    Composed::Device &bo = sit(signIn(QStringLiteral("uid-bo")), QStringLiteral("Bo"), 3, QSize(1280, 720));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied; }));
    ChipsTableState &screen = *ava.screen;
    // Every seat except Bo's 3. Ava's own seat 1 is in the list too, since she has just been moved
    // off it.
    const QList<int> free = {1, 2, 4, 5, 6, 7, 8, 9, 10};
    // While seated and with no choice open, no empty seat may be offered.
    EXPECT_TRUE(offeredSeats(screen).isEmpty());

    // The server moves Ava off her seat ("Tap the empty seat on the table that you want."): every
    // free seat is there to be taken.
    seats.moveOff(1);
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(screen).publicSeat.publicSeatChoiceMode; }));
    ASSERT_TRUE(waitUntil([&] { return offeredSeats(screen) == free; })) << offeredSeats(screen).size();
    grab(&screen, QStringLiteral("public_seat_choice_wide.png"));
    // From the keyboard: Tab comes to a free seat, Return takes it.
    QApplication::setActiveWindow(&screen);
    screen.setFocus(Qt::OtherFocusReason);
    int chosen = 0;
    // At most 100 Tabs, so a focus chain that never reaches a free seat fails instead of looping
    // forever.
    for (int tabs = 0; tabs < 100 && !chosen; ++tabs) {
        // If nothing holds the focus yet, the screen itself takes the Tab.
        QWidget *at = QApplication::focusWidget() ? QApplication::focusWidget() : &screen;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(at, &tab);
        auto *seat = qobject_cast<SeatState *>(QApplication::focusWidget());
        if (seat && seat->seat() && free.contains(seat->seat()->seatNrInt))
            chosen = seat->seat()->seatNrInt;
    }
    ASSERT_NE(chosen, 0) << "Tab never came to a free seat";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return goes to the seat that now holds the focus, the same way a keyboard user would press
    // it.
    QApplication::sendEvent(QApplication::focusWidget(), &enter);
    ASSERT_TRUE(waitUntil([&] { return screen.widget().seatNr == chosen && bo.screen->seat(chosen)->occupied; }));
    // Once she has a seat, the other seats stop being offered.
    EXPECT_TRUE(offeredSeats(screen).isEmpty());

    // Moved off again, on a narrow window, and the server refuses the seat asked for through the
    // screen reader: the seats stay there.
    screen.resize(390, 700);
    // Moved off the seat just taken, on a narrow window this time. The same nine seats must come
    // back, now laid out for the narrow size.
    seats.moveOff(chosen);
    ASSERT_TRUE(waitUntil([&] { return offeredSeats(screen) == free; })) << offeredSeats(screen).size();
    grab(&screen, QStringLiteral("public_seat_choice_narrow.png"));
    seats.refuseNext(QStringLiteral("Seat 6 is reserved."));
    // The press goes through the accessibility action, the path a screen reader uses, and the
    // server refuses it.
    QAccessible::queryAccessibleInterface(screen.seatWidget(6))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return showsText(&screen, QStringLiteral("Seat 6 is reserved.")); }));
    // After the refusal every free seat is still offered, including 6.
    ASSERT_TRUE(waitUntil([&] { return offeredSeats(screen) == free; })) << offeredSeats(screen).size();
    // A resize keeps them.
    screen.resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return offeredSeats(screen) == free; })) << offeredSeats(screen).size();
    // With the mouse, where the seat is drawn.
    SeatState *seven = screen.seatWidget(7);
    // The click lands on whatever widget is on top at seat 7's centre, in that widget's own
    // coordinates. This tests what a mouse really hits, not the seat widget directly.
    const QPoint at = seven->mapTo(&screen, seven->rect().center());
    QWidget *hit = screen.childAt(at);
    ASSERT_NE(hit, nullptr);
    clickAt(hit, QPointF(hit->mapFrom(&screen, at)));
    ASSERT_TRUE(waitUntil([&] { return screen.widget().seatNr == 7 && bo.screen->seat(7)->occupied; }));
    EXPECT_TRUE(screen.seat(7)->isMine);
    EXPECT_EQ(PublicTableSession(ava.store).load()->seatNr, 7);
    EXPECT_TRUE(offeredSeats(screen).isEmpty());
    EXPECT_TRUE(seats.errors().isEmpty()) << seats.errors().join("; ").toStdString();
}

TEST_F(PublicTableComposed, AnIdlePlayerIsReturnedToTheLobbyOnceWithOneCashOut)
{
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    Composed::Device &bo = sit(signIn(QStringLiteral("uid-bo")), QStringLiteral("Bo"), 3);
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied; }));
    // The received log is cleared so the leave_game count below counts only what follows the
    // release.
    server.clearReceived();
    seats.releaseIdle(1);
    // Released for idling: Bo's device frees seat 1 and Ava's screen holds no seat.
    ASSERT_TRUE(waitUntil([&] { return !bo.screen->seat(1)->occupied && ava.screen->widget().seatNr == 0; }));
    // At 899 ticks after the release no cash-out has happened yet. The next tick, making 900,
    // brings exactly one cash-out and one leave_game.
    time.clock.advance(899);
    ASSERT_TRUE(waitRequestsEnded(network));
    EXPECT_TRUE(record("uid-ava").cashOuts.isEmpty());
    time.clock.advance(1);
    ASSERT_TRUE(
        waitUntil([&] { return !record("uid-ava").cashOuts.isEmpty() && server.receivedOn(0, "leave_game") == 1; }));
    // The stack of 500 goes back, so the balance ends where it began: 5000 - 500 + 500.
    EXPECT_EQ(record("uid-ava").cashOuts[0], qMakePair(qint64(500), QStringLiteral("PUB-T1")));
    // The screen's closing adds nothing.
    ava.screen.reset();
    // A long advance after closing the screen gives any timer the closing might leave a chance to
    // fire. The counts must stay at one.
    time.clock.advance(5000);
    ASSERT_TRUE(waitRequestsEnded(network));
    ASSERT_TRUE(waitSentArrived(server, *ava.link, ava.connection));
    EXPECT_EQ(record("uid-ava").cashOuts.size(), 1);
    EXPECT_EQ(server.receivedOn(0, "leave_game"), 1);
    EXPECT_EQ(record("uid-ava").balance, 5000);
}

TEST_F(PublicTableComposed, OnADeadLinkNoSeatIsAskedAndNoChipsAreBought)
{
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    // Manual reconnect keeps the link down after the drop, so the actions below meet a dead link.
    ava.link->setManualReconnect(true);
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !ava.link->isConnected(); }));
    server.clearReceived();
    ava.screen->publicTableFlow()._setPublicSeatChoiceMode(true);
    // With no link, the tap sends no seat request and does not lock the seat buttons. The player
    // is told to wait instead.
    click(ava.screen->seatWidget(5));
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    EXPECT_FALSE(ava.screen->widget().seatButtonsLocked);
    EXPECT_TRUE(showsText(ava.screen.get(),
                          QStringLiteral("Not connected to the game server. Please wait a moment and try again.")));

    // The add-chips flow is opened directly, without going through the cashier.
    ava.screen->publicTableFlow()._publicAddChipsFlow();
    BottomSheet *amounts = BottomSheet::openOver(ava.screen.get());
    ASSERT_NE(amounts, nullptr);
    amounts->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"))->click();
    ASSERT_TRUE(waitRequestsEnded(network));
    // No chips are bought from the balance while the table cannot be reached.
    EXPECT_EQ(record("uid-ava").buyIns, QList<qint64>{500}) << "only the lobby's buy-in";
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(PublicTableComposed, ChipsThatReachNeitherTheTableNorTheBalanceAreReported)
{
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    // The link goes down while the buy-in is under way, and the wallet cannot take the chips back.
    accountServer.on("POST", QStringLiteral("/api/wallet/uid-ava/buyin"), [&](const AccountServiceDouble::Request &) {
        ava.link->onAppPaused();
        return AccountServiceDouble::Response::json(200, {{"buyIn", 500}, {"balance", 4000}});
    });
    // The refund then fails with 503, so the chips reach neither the table nor the balance, and
    // the screen and the log have to say so.
    accountServer.on("POST", QStringLiteral("/api/wallet/uid-ava/cashout"),
                     AccountServiceDouble::Response::json(503, {{"error", "The wallet is offline."}}));
    server.clearReceived();
    ava.screen->publicTableFlow()._publicAddChipsFlow();
    BottomSheet *amounts = BottomSheet::openOver(ava.screen.get());
    ASSERT_NE(amounts, nullptr);
    amounts->content()->findChild<QAbstractButton *>(QStringLiteral("ChoiceRow0"))->click();
    ASSERT_TRUE(waitUntil(
        [&] { return showsText(ava.screen.get(), QStringLiteral("Could not return your chips to your balance.")); }));
    // No add-chips message went out on the paused link.
    EXPECT_TRUE(server.receivedOfType("public_add_chips").isEmpty());
    // Exactly one log line for the failed refund, so it is neither lost nor repeated.
    EXPECT_EQ(ava.log.filter(QStringLiteral("[publicAddChips] refund of 500 chips failed")).size(), 1)
        << ava.log.join('\n').toStdString();
    grab(ava.screen.get(), QStringLiteral("public_add_chips_refund_failed.png"));
}

// What holds the keyboard focus says what it is: a control with a name, never a window-sized barrier.
::testing::AssertionResult focusIsANamedControlIn(QWidget *area)
{
    // Checks whatever holds the focus right now.
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return ::testing::AssertionFailure() << "nothing holds the focus";
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(focused);
    const QString name = a ? a->text(QAccessible::Name) : QString();
    // Three ways to fail: no accessible name, a widget as large as its window (a barrier, not a
    // control), or a widget outside `area`.
    if (name.isEmpty() || focused->size() == focused->window()->size() || !area->isAncestorOf(focused))
        return ::testing::AssertionFailure()
               << focused->metaObject()->className() << " \"" << focused->objectName().toStdString() << "\" named \""
               << name.toStdString() << "\" " << focused->width() << "x" << focused->height()
               << (area->isAncestorOf(focused) ? "" : ", outside");
    return ::testing::AssertionSuccess();
}

// Goes round with Tab as far as `tabs` keys: every stop is a named control in `area`.
::testing::AssertionResult tabStopsAreNamedControlsIn(QWidget *area, int tabs)
{
    for (int i = 0; i < tabs; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        // Stops at the first bad stop and says after how many Tabs it was reached.
        if (::testing::AssertionResult r = focusIsANamedControlIn(area); !r)
            return r << " after " << i + 1 << " Tab";
    }
    return ::testing::AssertionSuccess();
}

// Another player's profile opened with Return: the focus goes to the sheet (named while the profile
// loads) and then to its first control, and Tab stays on the sheet's named controls. The same for the
// desktop-shortcut offer over the table.
TEST_F(PublicTableComposed, TheProfileSheetAndTheShortcutOfferTakeTheFocusOnTheirControls)
{
    // The lookup route answers with Bo's profile, so the sheet can finish loading.
    accountServer.on("GET", QStringLiteral("/api/social/lookup"),
                     AccountServiceDouble::Response::json(
                         200, AccountServiceDouble::Json{{"username", "bo"}, {"displayName", "Bo"}}, 200));
    Composed::Device &ava = sit(signIn(QStringLiteral("uid-ava")), QStringLiteral("Ava"), 1);
    // Bo's device is only needed so his seat shows on Ava's screen. It is not kept.
    sit(signIn(QStringLiteral("uid-bo")), QStringLiteral("Bo"), 3);
    ChipsTableState &screen = *ava.screen;
    ASSERT_TRUE(waitUntil([&] { return screen.seat(3)->occupied; }));
    // From the keyboard: Tab comes to Bo's seat, Return opens his profile.
    QApplication::setActiveWindow(&screen);
    screen.setFocus(Qt::OtherFocusReason);
    SeatState *bo = nullptr;
    // Same bounded Tab walk as in the seat-choice test, this time looking for Bo's seat 3.
    for (int tabs = 0; tabs < 100 && !bo; ++tabs) {
        QWidget *at = QApplication::focusWidget() ? QApplication::focusWidget() : &screen;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(at, &tab);
        auto *seat = qobject_cast<SeatState *>(QApplication::focusWidget());
        if (seat && seat->seat() && seat->seat()->seatNrInt == 3)
            bo = seat;
    }
    ASSERT_NE(bo, nullptr) << "Tab never came to Bo's seat";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bo, &enter);
    BottomSheet *sheet = nullptr;
    // The wait stores the sheet it finds, so the checks below use that exact sheet.
    ASSERT_TRUE(waitUntil([&] { return (sheet = BottomSheet::openOver(&screen)) != nullptr; }));
    // Even before the profile arrives, the focus must already sit on a named control inside the
    // sheet's panel.
    EXPECT_TRUE(focusIsANamedControlIn(sheet->panel())) << "while the profile loads";
    QWidget *addFriend = sheet->content()->findChild<QWidget *>(QStringLiteral("sheetAddFriend"));
    ASSERT_NE(addFriend, nullptr);
    ASSERT_TRUE(waitUntil([&] { return addFriend->isVisible(); }));
    // Once "add friend" is visible, the focus moves onto it.
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == addFriend; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Twelve Tabs go around the sheet's controls, and the focus must never leave its panel.
    EXPECT_TRUE(tabStopsAreNamedControlsIn(sheet->panel(), 12));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &escape);
    // Escape from the focused control closes the sheet, so the offer below opens over the bare
    // table.
    ASSERT_TRUE(waitUntil([&] { return BottomSheet::openOver(&screen) == nullptr; }));

    // Every path the shortcut offer may use lies inside a temporary directory that is removed at
    // the end of the test.
    QTemporaryDir home;
    const DesktopShortcut::Paths paths =
        DesktopShortcut::Paths::from(home.path(), home.path() + QStringLiteral("/data"),
                                     home.path() + QStringLiteral("/config"), home.path() + QStringLiteral("/bin/fh"));
    // The launch callback does nothing. A non-null result means the offer was shown over the
    // table.
    ClockOverlayDialog *offer =
        DesktopShortcut::maybeOfferWindowsDesktopShortcut(&screen, paths, [](const QString &, const QStringList &) {});
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(focusIsANamedControlIn(offer->card()));
    // The offer card is smaller, so four Tabs are enough to go around it.
    EXPECT_TRUE(tabStopsAreNamedControlsIn(offer->card(), 4));
    // "Not now" dismisses the offer before the fixture tears the screen down.
    offer->button(DesktopShortcut::kNotNow)->click();
}

} // namespace
