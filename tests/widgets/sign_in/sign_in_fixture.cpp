/*
 * Supplies the sign-in tests with a scripted PublicAuth and a fixture that wires it into the real
 * start-up, account service, session and a window holding a NavigationStack. ScriptedAuth records
 * each call in its lists and counters and answers through its optional std::function members. It
 * keeps the last e-mail or registration identity in current, where reloadCurrentUser,
 * identityToken and signOut find it. SetUp depends on its order: the double listens and gets
 * default routes, the start-up moves the scripted auth into the slot, and only then are the
 * account service and session built over that slot. The mouse helpers flush posted and
 * deferred-delete events after sending, so queued work finishes before the test checks anything.
 */
#include "sign_in_fixture.h"

#include "picture_support.h"
#include "platform/tls_trust.h"
#include "public/auth_form_parts.h"
#include "public/luxury_auth_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace SignInTesting {

QCoro::Task<AuthIdentity> ScriptedAuth::signInWithGoogle()
{
    calls << QStringLiteral("google");
    // An unscripted social sign-in returns an empty AuthIdentity rather than throwing; an
    // exception thrown by `social` comes out of the task.
    co_return social ? social(QStringLiteral("google")) : AuthIdentity{};
}

QCoro::Task<AuthIdentity> ScriptedAuth::signInWithFacebook()
{
    calls << QStringLiteral("facebook");
    co_return social ? social(QStringLiteral("facebook")) : AuthIdentity{};
}

QCoro::Task<AuthIdentity> ScriptedAuth::signInWithEmail(QString email, QString password)
{
    calls << QStringLiteral("email:") + email;
    // The call is recorded before the hold, so a test sees it in calls while the step is still
    // suspended, waiting for release() to emit released.
    if (holdEmailSignIn)
        co_await qCoro(this, &ScriptedAuth::released);
    if (!emailSignIn)
        co_return AuthIdentity{};
    AuthIdentity who = emailSignIn(email, password);
    // Only a scripted answer becomes the current user; an unscripted call returns an empty
    // identity and leaves current as it was.
    current = who;
    co_return who;
}

QCoro::Task<AuthIdentity> ScriptedAuth::registerWithEmail(QString email, QString password, QString username)
{
    calls << QStringLiteral("register:") + email;
    if (!registered)
        co_return AuthIdentity{};
    AuthIdentity who = registered(email, password, username);
    current = who;
    co_return who;
}

QCoro::Task<> ScriptedAuth::sendPasswordResetEmail(QString email)
{
    resetAddresses << email;
    co_return;
}

QCoro::Task<> ScriptedAuth::sendEmailVerification()
{
    ++verificationMails;
    co_return;
}

QCoro::Task<std::optional<AuthIdentity>> ScriptedAuth::reloadCurrentUser()
{
    ++reloads;
    // A copy: the task takes what it is given by moving it.
    std::optional<AuthIdentity> user = current;
    co_return user;
}

QCoro::Task<AuthIdentity> ScriptedAuth::completeSocialLinkWithPassword(QString password)
{
    linkPasswords << password;
    // The password is recorded even when no link is scripted, so linkPasswords also counts the
    // attempts that are refused.
    if (!link)
        throw PublicAuthException(QStringLiteral("Sign-in expired. Tap Google or Facebook again."));
    co_return link(password);
}

QCoro::Task<std::optional<AuthIdentity>> ScriptedAuth::completePendingSocialSignIn()
{
    // Unscripted, nothing is pending, so the page has no social step to finish when it opens.
    co_return pending ? pending() : std::nullopt;
}

QCoro::Task<> ScriptedAuth::deleteSignedInAccount()
{
    co_return;
}

QCoro::Task<> ScriptedAuth::signOut()
{
    ++signOuts;
    // Clearing current makes later reloads answer nullopt and identityToken answer "token-none".
    current.reset();
    co_return;
}

QCoro::Task<std::optional<QString>> ScriptedAuth::identityToken()
{
    // The token is built from the current uid: with "uid-ava" signed in it reads "token-uid-ava".
    co_return QStringLiteral("token-") + (current ? current->uid : QStringLiteral("none"));
}

AuthIdentity emailIdentity(const QString &uid, const QString &email, bool verified)
{
    AuthIdentity who;
    who.uid = uid;
    who.provider = QStringLiteral("email");
    who.email = email;
    who.emailVerified = verified;
    return who;
}

AuthIdentity socialIdentity(const QString &uid, const QString &provider, const QString &email)
{
    AuthIdentity who;
    who.uid = uid;
    who.provider = provider;
    who.email = email;
    // Social identities are always marked verified; emailIdentity instead takes the flag from its
    // caller.
    who.emailVerified = true;
    return who;
}

void SignInFixture::flush()
{
    // Three rounds, because handling one batch of posted events can post more. DeferredDelete is
    // sent by type so that widgets given deleteLater are destroyed without going back to an event
    // loop.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QString SignInFixture::savePicture(QWidget *widget, const QString &name)
{
    // The mode switch's slide ends first.
    TestingSupport::settle();
    // A running animation fails the test only through EXPECT, and the picture is still taken;
    // flush then runs whatever the finished animations posted.
    EXPECT_TRUE(TestingSupport::waitAnimationsEnded(widget));
    flush();
    return TestingSupport::savePicture(widget, QStringLiteral(SIGN_IN_OUTPUT_DIR), name);
}

void SignInFixture::key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void SignInFixture::type(QWidget *widget, const QString &text)
{
    // Key code 0 with the character as its text makes each character plain typed text, so the
    // field treats it as typing and applies whatever it does to typed input.
    for (const QChar c : text)
        key(widget, 0, Qt::NoModifier, QString(c));
}

void SignInFixture::click(QWidget *widget)
{
    // A failed ASSERT here only returns from this void helper; the calling test carries on after
    // the fatal failure.
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isEnabled());
    // Press and release both land at the centre; the release reports no buttons held, as a real
    // release does.
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    flush();
}

void SignInFixture::clickOutside()
{
    OverlayDialog *open = dialog();
    ASSERT_NE(open, nullptr);
    // Only a press is sent, at (3, 3) in the overlay's own coordinates, with no release; the tests
    // judge each dialog by whether it stays open after that press.
    const QPointF corner(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, corner, open->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(open, &press);
    flush();
}

void SignInFixture::SetUp()
{
    ASSERT_TRUE(server.listen());
    // The login route echoes externalId from the request, uses the sent username or "player" when
    // it is missing or null, and always reports a balance of 1000.
    server.on("POST", QStringLiteral("/api/users/login"), [](const AccountServiceDouble::Request &r) {
        const Json body = r.json();
        const Json name = body.contains("username") && !body["username"].is_null() ? body["username"] : Json("player");
        return Response::json(
            200, Json{{"externalId", body.value("externalId", "")}, {"username", name}, {"balance", 1000}});
    });
    server.on("POST", QStringLiteral("/api/username/check"), Response::json(200, Json{{"available", true}}));

    // The scripted auth sits in a shared holder so the start-up's factory can hand it over by
    // moving; auth keeps a raw pointer, valid while the slot owns the object.
    auto made = std::make_shared<std::unique_ptr<PublicAuth>>(std::make_unique<ScriptedAuth>());
    auth = static_cast<ScriptedAuth *>(made->get());
    // The slot starts with a sign-in nobody uses; the start-up puts the scripted one in its place.
    slot = std::make_unique<PublicAuthSlot>(std::make_unique<ScriptedAuth>());
    startUp = std::make_unique<FirebaseBootstrap>(
        *slot, [made]() -> QCoro::Task<std::unique_ptr<PublicAuth>> { co_return std::move(*made); });
    // The start-up must finish without error and leave the scripted auth current in the slot
    // before the account service takes its token provider from it.
    ASSERT_EQ(TestingSupport::run(startUp->ensureFirebaseAuthOrThrow()).error, nullptr);
    ASSERT_EQ(&slot->current(), static_cast<PublicAuth *>(auth));
    // Identity tokens come from the slot and time comes from the manual clock, so both stay under
    // the test's control.
    accounts = std::make_unique<AccountService>(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()},
                                                network, slot->identityTokenProvider(), time.clock);
    session = std::make_unique<PublicSession>(*slot, *accounts, startUp.get());

    window = std::make_unique<QWidget>();
    window->resize(440, 900);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The stack starts one deep with a Home label, so the depths the tests check are counted from
    // 1.
    stack = new NavigationStack(window.get());
    layout->addWidget(stack);
    stack->push(new QLabel(QStringLiteral("Home")));
    window->show();
    flush();
}

void SignInFixture::TearDown()
{
    // The window goes first, taking the stack and its pages with it, while the session and
    // services they point at still exist; flush then runs the pending deletes.
    window.reset();
    flush();
}

PublicLoginPorts SignInFixture::ports()
{
    PublicLoginPorts p;
    p.auth = slot.get();
    p.startUp = startUp.get();
    p.accounts = accounts.get();
    p.session = session.get();
    p.lifecycle = &lifecycle;
    p.clock = &time.clock;
    // A fixed sender makes the reset notice's text predictable for the tests.
    p.resetSender = QStringLiteral("noreply@example.test");
    return p;
}

PublicLoginPage *SignInFixture::embedded()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("hostPanel"));
    host->setStyleSheet(QStringLiteral("#hostPanel { background: #0A1628; }"));
    // Without WA_StyledBackground a plain QWidget does not paint its stylesheet background, so the
    // host panel would show no background.
    host->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(24, 24, 24, 24);
    // Both callbacks only count their runs in playPrivateRuns and signedInRuns, which the tests
    // poll for.
    auto *page = new PublicLoginPage(
        ports(), [this] { ++playPrivateRuns; }, [this] { ++signedInRuns; }, true, host);
    column->addWidget(page);
    column->addStretch(1);
    stack->push(host);
    flush();
    return page;
}

PublicLoginPage *SignInFixture::fullPage(std::function<void()> onPlayPrivate)
{
    PublicLoginPage *page = openPublicLoginPage(stack, ports(), std::move(onPlayPrivate));
    flush();
    return page;
}

OverlayDialog *SignInFixture::dialog() const
{
    return OverlayDialog::openOver(window.get());
}

QLineEdit *SignInFixture::dialogField() const
{
    return LuxuryAuthDialogs::fieldOf(dialog());
}

QList<Json> SignInFixture::logins() const
{
    QList<Json> found;
    // Only login POSTs count; username checks and lookups sent to the same double are skipped.
    for (const auto &r : server.requests()) {
        if (r.method == "POST" && r.path == QStringLiteral("/api/users/login"))
            found << r.json();
    }
    return found;
}

void SignInFixture::signInWith(PublicLoginPage *page, const QString &identifier, const QString &password)
{
    // Sign-in mode is forced first because the page opens in register mode; Return in the password
    // field is what submits the form.
    page->setRegisterMode(false);
    page->identifierField()->setText(identifier);
    page->passwordField()->setText(password);
    key(page->passwordField(), Qt::Key_Return);
}

} // namespace SignInTesting
