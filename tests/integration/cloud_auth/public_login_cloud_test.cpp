// The sign-in page as a new player meets it: the program's public services (the cloud sign-in on
// the local emulator, the account-service double), e-mail action links handed over the deep-link
// channel by a second start of the program, and the start panel that embeds the page.
#include "account_service_double.h"
#include "cloud_auth_fixture.h"
#include "engine/chips_table_state.h"
#include "game_server_double.h"
#include "platform/file_picker.h"
#include "platform/local_deep_link_channel.h"
#include "platform/tls_trust.h"
#include "platform_doubles.h"
#include "public/account_service.h"
#include "public/firebase_bootstrap.h"
#include "public/luxury_auth_dialog.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_login_page.h"
#include "public/public_session.h"
#include "start_panel_support.h"
#include "startup/create_game_state.h"
#include "startup/public_login_wiring.h"
#include "startup/public_play_services.h"
#include "startup/start_panel_placement.h"
#include "startup/start_panel_screen.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using TestingSupport::run;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// Drives the public sign-in page end to end against the cloud sign-in emulator and an
// account-service double. The fixture builds the program's public play services over a deep-link
// socket in a temporary folder and a manual clock. It then pushes the page, embedded in a host
// panel, onto a navigation stack inside a 440x900 window. Tests type into the page's fields, send
// synthetic clicks and Return keys, and wait on the page's busy, verifying and error state. They
// then check the session, the login requests the double recorded, and how often the signed-in
// callback ran. A derived fixture repeats the flow inside the home table's start panel against a
// game-server double.
constexpr int kNetworkMs = 30000;

// Counts every request made through it.
class CountingNetwork : public QNetworkAccessManager
{
public:
    int requests = 0;

protected:
    // Bumps the counter before the base class builds the reply, so comparing the count before and
    // after an action shows whether that action sent anything at all through this manager.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// Each test gets a fresh folder, double, services and window. SetUp returns early when the base
// fixture skipped the test, so the members below are only set up when the emulator is reachable.
class PublicLoginCloudTest : public CloudAuthFixture
{
protected:
    void SetUp() override
    {
        // The double must listen before its base URL is copied into the account config below, or
        // the services would be pointed at no server.
        CloudAuthFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        serveAccounts();
        // Listening is checked here, before the channel is moved into the services, so a failed
        // bind fails the test instead of leaving every later link unheard.
        auto channel = std::make_unique<LocalDeepLinkChannel>(socketName(), std::nullopt, clock);
        ASSERT_TRUE(channel->listen());
        PublicPlayServices::Setup setup;
        setup.preferences = &preferences;
        setup.clock = &clock;
        setup.secrets = std::make_unique<FakeSecretStore>();
        setup.deepLinks = std::move(channel);
        setup.accountConfig =
            std::make_shared<AccountServiceConfig>(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()});
        setup.firebaseOptions = std::make_shared<FirebaseOptions>(AuthEmulator::options());
        services = std::make_unique<PublicPlayServices>(std::move(setup));

        window = std::make_unique<QWidget>();
        window->resize(440, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new NavigationStack(window.get());
        layout->addWidget(stack);
        // The Home label gives the stack a bottom page, so pages pushed by the tests have
        // somewhere to pop back to.
        stack->push(new QLabel(QStringLiteral("Home")));
        window->show();
        settle();
    }

    // Destroying the window deletes the stack and every page pushed on it. Flushing deferred
    // deletes then runs the deleteLater calls those widgets queued, before the next test builds
    // its own.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The socket lives inside this test's temporary folder, so each test has its own channel name
    // and a second start reaches only this test's channel.
    QString socketName() const { return folder.filePath(QStringLiteral("links")); }

    // The account service: a player's requests carry that player's own token; known players have a
    // record; usernames resolve to their addresses.
    void serveAccounts()
    {
        server.on("POST", QStringLiteral("/api/username/check"), Response::json(200, Json{{"available", true}}));
        // Accepts a login only when the body's externalId is non-empty and equals the uid named by
        // the bearer token. A success marks that uid as known, so a later profile GET finds it. A
        // null username becomes "player".
        server.on("POST", QStringLiteral("/api/users/login"), [this](const AccountServiceDouble::Request &r) {
            const Json body = r.json();
            const QString id = QString::fromStdString(body.value("externalId", ""));
            if (id.isEmpty() || AuthEmulator::bearerUid(r.header("Authorization")) != id)
                return Response::json(401, Json{{"error", "Sign-in could not be confirmed."}});
            known.insert(id);
            const Json name = body["username"].is_null() ? Json("player") : body["username"];
            return Response::json(200, Json{{"username", name}, {"balance", 5000}});
        });
        server.on("GET", QStringLiteral("/api/users/*"), [this](const AccountServiceDouble::Request &r) {
            // A path such as /api/users/abc splits on '/' into "", "api", "users" and "abc", so
            // section 3 is the uid.
            const QString id = r.path.section(QLatin1Char('/'), 3, 3);
            if (AuthEmulator::bearerUid(r.header("Authorization")) != id)
                return Response::json(401, Json{{"error", "Sign-in could not be confirmed."}});
            // The token matched but no login or pre-seeded entry put this uid in known, so the
            // player has no record yet.
            if (!known.contains(id))
                return Response::json(404, Json{{"error", "Not found"}});
            return Response::json(200, Json{{"username", "known"}, {"balance", 5000}});
        });
        // Every lookup by address answers not found, so the page cannot learn from this route
        // whether an address has an account.
        server.on("POST", QStringLiteral("/api/users/lookup-email"), Response::json(404, Json{{"error", "Not found"}}));
        // Only usernames a test seeded into usernames resolve to an address. Any other identifier
        // gets a 404 with the text the page may show.
        server.on("POST", QStringLiteral("/api/users/resolve-login"), [this](const AccountServiceDouble::Request &r) {
            const QString name = QString::fromStdString(r.json().value("identifier", ""));
            if (!usernames.contains(name))
                return Response::json(404, Json{{"error", "No account with that username."}});
            return Response::json(200, Json{{"email", usernames.value(name).toStdString()}});
        });
    }

    PublicLoginPorts ports() { return PublicLoginWiring::portsFor(*services, &lifecycle); }

    // The embedded form in a host panel on the stack, with both callbacks.
    PublicLoginPage *embedded(PublicLoginPorts p)
    {
        auto *host = new QWidget;
        host->setObjectName(QStringLiteral("hostPanel"));
        host->setStyleSheet(QStringLiteral("#hostPanel { background: #0A1628; }"));
        host->setAttribute(Qt::WA_StyledBackground);
        auto *column = new QVBoxLayout(host);
        auto *page = new PublicLoginPage(
            std::move(p), [] {}, [this] { ++signedInRuns; }, true, host);
        column->addWidget(page);
        column->addStretch(1);
        stack->push(host);
        settle();
        return page;
    }
    PublicLoginPage *embedded() { return embedded(ports()); }

    // A second start of the program handing `link` to this one; its exit code.
    int secondStart(const QUrl &link)
    {
        QProcess probe;
        probe.start(QStringLiteral(FELTHAVEN_DEEP_LINK_PROBE), {socketName(), QString::fromUtf8(link.toEncoded())});
        if (!probe.waitForStarted(30000))
            return -1;
        // The probe's own limit comes first.
        if (!waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 60000))
            return -1;
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    // Delivers a left press and release at the widget's centre straight to the widget, then
    // settles so the slots the click triggers run. The ASSERT on null only leaves this helper, so
    // callers keep going after a missing widget.
    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPointF centre = QRectF(widget->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        settle();
    }

    // Unlike click, this does not settle. Callers wait on the page's own state instead, since the
    // Return starts network work that outlasts one pass of the event loop.
    static void enter(QWidget *widget)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    // Switches to register mode before filling the fields, so the username and confirm fields
    // belong to the form being sent. Both password fields hold "secret1", so they always match.
    static void registerOn(PublicLoginPage *page, const QString &username, const QString &email)
    {
        page->setRegisterMode(true);
        page->usernameField()->setText(username);
        page->emailField()->setText(email);
        page->passwordField()->setText(QStringLiteral("secret1"));
        page->confirmField()->setText(QStringLiteral("secret1"));
        click(page->primaryButton());
    }

    // The identifier may be a username or an address. Pressing Return in the password field
    // submits the form the way a player would.
    static void signInOn(PublicLoginPage *page, const QString &identifier, const QString &password)
    {
        page->setRegisterMode(false);
        page->identifierField()->setText(identifier);
        page->passwordField()->setText(password);
        enter(page->passwordField());
    }

    // The login requests the double saw, with the player their token names.
    QList<std::pair<Json, QString>> logins() const
    {
        QList<std::pair<Json, QString>> found;
        for (const auto &r : server.requests()) {
            if (r.method == "POST" && r.path == QStringLiteral("/api/users/login"))
                found.append({r.json(), AuthEmulator::bearerUid(r.header("Authorization")).value_or(QString())});
        }
        return found;
    }

    // An account whose address is confirmed, made elsewhere.
    AuthIdentity verifiedAccount(const QString &email)
    {
        std::unique_ptr<FirebaseAuthImpl> elsewhere = makeAuth();
        return registerVerified(*elsewhere, email, QStringLiteral("secret1"));
    }

    QTemporaryDir folder;
    TestDoubles::MemoryStore preferences;
    TestDoubles::FakeLifecycle lifecycle;
    AccountServiceDouble server;
    std::unique_ptr<PublicPlayServices> services;
    // Declared after services, so members are destroyed in reverse order and the pages go before
    // the services they point to.
    std::unique_ptr<QWidget> window;
    NavigationStack *stack = nullptr;
    // Uids that have an account record at the double, filled by its login handler or seeded by a
    // test.
    QSet<QString> known;
    // Username to address, as the resolve-login route answers it.
    QMap<QString, QString> usernames;
    // Bumped by every embedded page's signed-in callback. Tests wait for it to reach an exact
    // count.
    int signedInRuns = 0;
};

// Registration leaves the page verifying, with the address shown. The mail's code becomes an
// action link that a second start hands over the deep-link channel. The test expects exactly one
// login, whose token and externalId both name the new uid and which carries the chosen username.
TEST_F(PublicLoginCloudTest, ANewPlayerRegistersConfirmsThroughTheMailsLinkAndIsSignedIn)
{
    PublicLoginPage *page = embedded();
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("nova"));
    registerOn(page, QStringLiteral("nova_1"), email);
    ASSERT_TRUE(waitUntil([&] { return page->isVerifying() && !page->isBusy(); }, kNetworkMs))
        << page->errorText().value_or(QString()).toStdString();
    EXPECT_TRUE(page->verifyText()->text().contains(email));
    StartPanelSupport::savePicture(window.get(), QStringLiteral("cloud_verify_embedded_440x900"));

    // The player opens the mail's link: the program started with it hands it to this one.
    const QString code = AuthEmulator::latestCode(email, QStringLiteral("VERIFY_EMAIL"));
    // An empty code means the emulator sent no verification mail, so no link could be built.
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(secondStart(actionLink(QStringLiteral("verifyEmail"), code)), 0);
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }, kNetworkMs))
        << page->errorText().value_or(QString()).toStdString();

    PublicSession &session = services->session();
    ASSERT_TRUE(session.isSignedIn());
    const QString uid = session.identity()->uid;
    const auto seen = logins();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).second, uid);
    EXPECT_EQ(seen.at(0).first["externalId"], uid.toStdString());
    EXPECT_EQ(seen.at(0).first["username"], "nova_1");
    // Once the link signs the player in, the verification poll must have stopped.
    EXPECT_FALSE(page->isPollRunning());
}

// The address is confirmed through another auth instance, so no link reaches this program.
// Settling alone must not sign in; only moving the manual clock one poll interval ahead makes the
// page check again.
TEST_F(PublicLoginCloudTest, AnAddressConfirmedWithoutALinkIsSignedInByThePollAfterOneTick)
{
    PublicLoginPage *page = embedded();
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("poll"));
    registerOn(page, QStringLiteral("poller"), email);
    ASSERT_TRUE(waitUntil([&] { return page->isVerifying() && !page->isBusy(); }, kNetworkMs));
    ASSERT_TRUE(page->isPollRunning());

    // Confirmed on another device: this one hears nothing until its next tick.
    const QString code = AuthEmulator::latestCode(email, QStringLiteral("VERIFY_EMAIL"));
    std::unique_ptr<FirebaseAuthImpl> elsewhere = makeAuth();
    ASSERT_EQ(run(elsewhere->applyEmailActionLink(actionLink(QStringLiteral("verifyEmail"), code))).error, nullptr);
    settle();
    // Zero here shows the sign-in below comes from the poll's tick and not from anything the
    // confirmation itself triggered.
    EXPECT_EQ(signedInRuns, 0);
    clock.advance(PublicLoginPage::kVerifyPollMs);
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }, kNetworkMs))
        << page->errorText().value_or(QString()).toStdString();
    EXPECT_TRUE(services->session().isSignedIn());
    ASSERT_EQ(logins().size(), 1);
    EXPECT_EQ(logins().at(0).first["username"], "poller");
}

// The first sign-in uses a username, resolved once to its address. The second signs out, opens a
// fresh page and types the address in capitals. Both must reach the same uid, and the identity
// must keep the address in lower case.
TEST_F(PublicLoginCloudTest, APlayerSignsInByUsernameOrByAnAddressInCapitals)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("zoe"));
    const AuthIdentity zoe = verifiedAccount(email);
    usernames.insert(QStringLiteral("zoe_7"), email);
    // registerVerified never passes through the double's login route. Without this line the
    // profile GET for this uid would answer 404.
    known.insert(zoe.uid);

    PublicLoginPage *page = embedded();
    signInOn(page, QStringLiteral("zoe_7"), QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }, kNetworkMs))
        << page->errorText().value_or(QString()).toStdString();
    EXPECT_EQ(services->session().identity()->uid, zoe.uid);
    int resolves = 0;
    for (const auto &r : server.requests())
        resolves += r.path == QStringLiteral("/api/users/resolve-login") && r.json()["identifier"] == "zoe_7";
    EXPECT_EQ(resolves, 1);
    // The address the username stands for is shown nowhere on the page.
    for (QLabel *label : page->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(email, Qt::CaseInsensitive)) << label->text().toStdString();
    for (QLineEdit *field : page->findChildren<QLineEdit *>())
        EXPECT_FALSE(field->text().contains(email, Qt::CaseInsensitive));

    // Signs out before the second page, so that page shows its form instead of going straight on
    // as a signed-in page does.
    ASSERT_EQ(run(services->session().signOut()).error, nullptr);
    PublicLoginPage *again = embedded();
    signInOn(again, email.toUpper(), QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 2; }, kNetworkMs))
        << again->errorText().value_or(QString()).toStdString();
    EXPECT_EQ(services->session().identity()->uid, zoe.uid);
    EXPECT_EQ(services->session().identity()->email, email.toLower());
}

// Gets the expected refusal by making the same wrong sign-in on a separate instance. The page must
// show exactly that text, keep the typed password, and send no login to the account service.
TEST_F(PublicLoginCloudTest, AWrongPasswordStaysOnTheFormWithTheSignInsText)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("wren"));
    verifiedAccount(email);
    std::unique_ptr<FirebaseAuthImpl> elsewhere = makeAuth();
    const QString expected = refusal(run(elsewhere->signInWithEmail(email, QStringLiteral("wrong-one"))));
    ASSERT_FALSE(expected.startsWith(QStringLiteral("(no refusal")));

    PublicLoginPage *page = embedded();
    signInOn(page, email, QStringLiteral("wrong-one"));
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isBusy(); }, kNetworkMs));
    EXPECT_EQ(*page->errorText(), expected);
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("wrong-one"));
    EXPECT_FALSE(services->session().isSignedIn());
    EXPECT_EQ(signedInRuns, 0);
    EXPECT_TRUE(logins().isEmpty());
}

// askReset fills the identifier, opens the forgot dialog over the window and sends the link. When
// no dialog opens or no answer comes, it returns a marker string, so a failed comparison shows
// what went wrong. Both addresses must get the same answer. Only the known one gets a reset code
// at the emulator.
TEST_F(PublicLoginCloudTest, AResetSaysTheSameForAKnownAndAnUnknownAddress)
{
    const QString knownEmail = AuthEmulator::uniqueEmail(QStringLiteral("known"));
    verifiedAccount(knownEmail);
    const QString unknownEmail = AuthEmulator::uniqueEmail(QStringLiteral("ghost"));

    PublicLoginPage *page = embedded();
    const auto askReset = [&](const QString &address) -> QString {
        page->setRegisterMode(false);
        page->identifierField()->setText(address);
        click(page->forgotButton());
        OverlayDialog *open = OverlayDialog::openOver(window.get());
        if (!open)
            return QStringLiteral("(no dialog)");
        open->button(QStringLiteral("Send link"))->click();
        if (!waitUntil([&] { return page->infoText().has_value() && !page->isBusy(); }, kNetworkMs))
            return QStringLiteral("(no answer: %1)").arg(page->errorText().value_or(QString()));
        return *page->infoText();
    };
    const QString forKnown = askReset(knownEmail);
    const QString forUnknown = askReset(unknownEmail);
    EXPECT_EQ(forKnown, QStringLiteral("If that email has a password account, we sent a reset link from "
                                       "noreply@felthaven.firebaseapp.com. Check inbox and spam."));
    EXPECT_EQ(forUnknown, forKnown);
    EXPECT_FALSE(AuthEmulator::latestCode(knownEmail, QStringLiteral("PASSWORD_RESET")).isEmpty());
    EXPECT_TRUE(AuthEmulator::latestCode(unknownEmail, QStringLiteral("PASSWORD_RESET")).isEmpty());
}

// Only the cloud start-up runs over the counting manager; the account client uses the fixture's
// network. Account-service traffic is therefore checked through the double's request log, which is
// cleared just before the clicks.
TEST_F(PublicLoginCloudTest, BothSocialButtonsShowTheirRefusalAndSendNothing)
{
    // The cloud sign-in over a network that counts what it sends.
    CountingNetwork counted;
    PublicAuthSlot slot(std::make_unique<MockAuth>(preferences, clock));
    FirebaseBootstrap startUp(slot, FirebaseStartUp::cloudInit(AuthEmulator::options(), counted, secrets, clock));
    AccountService accounts(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()}, network,
                            slot.identityTokenProvider(), clock);
    PublicSession session(slot, accounts, &startUp);
    ASSERT_EQ(run(startUp.ensureFirebaseAuthOrThrow()).error, nullptr);
    PublicLoginPorts p;
    p.auth = &slot;
    p.startUp = &startUp;
    p.accounts = &accounts;
    p.session = &session;
    p.clock = &clock;
    PublicLoginPage *page = embedded(p);
    settle();
    // The baseline is taken after start-up has finished its own requests, so only requests made by
    // the clicks could change the count.
    const int before = counted.requests;
    server.clearRequests();

    click(page->googleButton());
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isBusy(); }));
    EXPECT_EQ(*page->errorText(), QStringLiteral("Google") + PublicLoginPage::socialRefusalSuffix());
    StartPanelSupport::savePicture(window.get(), QStringLiteral("cloud_social_refused_440x900"));
    click(page->facebookButton());
    // Only busy is waited on, because the first button's error text is still set and would satisfy
    // a wait on the error at once.
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(*page->errorText(), QStringLiteral("Facebook") + PublicLoginPage::socialRefusalSuffix());
    settle();
    EXPECT_EQ(counted.requests, before);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(signedInRuns, 0);
    // The page holds pointers to this test's local slot, start-up, accounts and session. Resetting
    // the window now removes it before those locals are destroyed at the end of the test.
    window.reset();
}

// After one real sign-in, a second embedded page runs its signed-in action with no input. A page
// opened on its own replaces itself on the stack with the lobby from makeLobbyPage. Its close
// callback waits until the lobby is popped.
TEST_F(PublicLoginCloudTest, OpeningWhileSignedInGoesStraightOn)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("ivy"));
    verifiedAccount(email);
    PublicLoginPage *first = embedded();
    signInOn(first, email, QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 1; }, kNetworkMs))
        << first->errorText().value_or(QString()).toStdString();

    // Embedded: its signed-in action runs without a tap.
    embedded();
    ASSERT_TRUE(waitUntil([&] { return signedInRuns == 2; }, kNetworkMs));

    // A page of its own gives its place to the lobby.
    PublicLoginPorts withLobby = ports();
    // QPointer turns null if the lobby is deleted, so the wait below cannot compare against a
    // dangling pointer.
    QPointer<QWidget> lobby;
    withLobby.makeLobbyPage = [&](std::function<void()>, std::function<void()>) {
        lobby = new QLabel(QStringLiteral("Lobby"));
        return lobby.data();
    };
    bool closed = false;
    ASSERT_NE(openPublicLoginPage(stack, withLobby, {}, [&] { closed = true; }), nullptr);
    ASSERT_TRUE(waitUntil([&] { return lobby && stack->top() == lobby; }, kNetworkMs));
    EXPECT_FALSE(closed);
    stack->pop();
    EXPECT_TRUE(closed);
}

// The start panel of the home table, composed as the program composes it: "Play online" shows the
// embedded sign-in page, and a sign-in there leaves it and opens public play.
class StartPanelSignInTest : public PublicLoginCloudTest
{
protected:
    // Resets static state shared across tests: animations off so placement and seats change at
    // once, no seat request in flight, preferences marked loaded, and an empty game code, player
    // name and form mode. Otherwise an earlier test's values would leak into this panel.
    void SetUp() override
    {
        PublicLoginCloudTest::SetUp();
        if (IsSkipped())
            return;
        StartPanelPlacement::setAnimationsEnabled(false);
        SeatState::setAnimationsEnabled(false);
        SeatValues::setSeatRequestInFlight(false);
        CreateGameState::setInitialPrefsLoaded(true);
        CreateGameState::gameCodeController().set(QString());
        CreateGameState::playerNameController().set(QString());
        CreateGameState::_formMode.clear();
        ASSERT_TRUE(gameServer.listen());
    }

    // The screen goes first, while the fixture's services and window it may refer to are still
    // alive. Placement animations are then turned back on for other tests.
    void TearDown() override
    {
        device.screen.reset();
        StartPanelPlacement::setAnimationsEnabled(true);
        PublicLoginCloudTest::TearDown();
    }

    GameServerDouble gameServer;
    StartPanelSupport::Device device;
};

// Connects a table link to the game-server double and builds the home table screen with the
// services' sign-in access and embedded form. Then it moves the clock past the start panel's
// delay, so the panel is showing before the test looks for it.
TEST_F(StartPanelSignInTest, TheStartPanelsSignInPageSignsInAndOpensPublicPlay)
{
    const QString email = AuthEmulator::uniqueEmail(QStringLiteral("pia"));
    verifiedAccount(email);

    device.link = std::make_unique<WebSocketManager>(gameServer.url(), clock);
    device.link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return device.link->isConnected(); }));
    TableScreenPorts tablePorts = StartPanelSupport::portsFor(device, clock);
    tablePorts.publicSignIn = services->signInAccess();
    tablePorts.publicSignInForm = PublicLoginWiring::embeddedForm(services.get(), &device.lifecycle);
    device.screen.reset(buildHomeTableScreen(std::move(tablePorts)));
    device.screen->resize(1280, 720);
    device.screen->show();
    settle();
    clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    settle();
    StartPanelScreen &panel = *startPanelScreenOf(device.screen.get());
    CreateGameState &state = *startPanelStateOf(device.screen.get());
    // Opening public play is the table engine's: here it is only counted.
    int openings = 0;
    state.widget().openPublicGames = [&] { ++openings; };

    click(panel.button(QStringLiteral("Play online")));
    ASSERT_TRUE(waitUntil([&] { return panel.page() == StartPanelScreen::Page::signIn; }, kNetworkMs));
    auto *page = qobject_cast<PublicLoginPage *>(panel.signInForm());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isEmbedded());
    // The "onlineUnavailable" label must be absent while the sign-in form is wired in.
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("onlineUnavailable")), nullptr);
    StartPanelSupport::savePicture(device.screen.get(), QStringLiteral("start_panel_sign_in_1280x720"));

    // Escape in the form is the panel's Back; the next visit starts a fresh form.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page->passwordField(), &escape);
    settle();
    EXPECT_EQ(panel.page(), StartPanelScreen::Page::chooser);
    click(panel.button(QStringLiteral("Play online")));
    ASSERT_TRUE(waitUntil([&] { return panel.page() == StartPanelScreen::Page::signIn; }, kNetworkMs));
    // The form is fetched again because the panel builds a new one on each visit, and the old
    // pointer belongs to the form that Escape left.
    page = qobject_cast<PublicLoginPage *>(panel.signInForm());
    ASSERT_NE(page, nullptr);

    signInOn(page, email, QStringLiteral("secret1"));
    ASSERT_TRUE(waitUntil([&] { return openings == 1; }, kNetworkMs))
        << page->errorText().value_or(QString()).toStdString();
    // A successful sign-in returns the panel to its chooser and opens public play exactly once,
    // with a single login at the account service.
    EXPECT_EQ(panel.page(), StartPanelScreen::Page::chooser);
    EXPECT_TRUE(services->session().isSignedIn());
    EXPECT_EQ(logins().size(), 1);
}

} // namespace
