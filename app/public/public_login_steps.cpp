// The sign-in page's steps: running one at a time and sorting its failure, signing in, registering,
// confirming the address, the reset mail, the opening steps, and what follows a social identity.
#include "platform/callback_task.h"
#include "platform/clock.h"
#include "public/account_errors.h"
#include "public/account_service.h"
#include "public/firebase_bootstrap.h"
#include "public/luxury_auth_dialog.h"
#include "public/public_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_login_page.h"
#include "public/public_session.h"
#include "public/sign_in_failure_text.h"
#include "ui/focus_return.h"

#include <QDebug>
#include <QLineEdit>

namespace {

// The page went away while a step waited: the step ends quietly.
struct PageGone : std::exception
{
    const char *what() const noexcept override { return "the sign-in page is gone"; }
};

// Whether the failure is an `E` (or one made from it).
template <typename E>
bool failedWith(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) {
    }
    return false;
}

std::optional<std::pair<QString, QString>> passwordLinkOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SocialNeedsPasswordLink &link) {
        return std::make_pair(link.email(), link.provider());
    } catch (...) {
    }
    return std::nullopt;
}

bool isUnverifiedEmail(const AuthIdentity &identity)
{
    return identity.provider == QLatin1String("email") && !identity.emailVerified;
}

[[noreturn]] void refuse(const QString &text)
{
    throw PublicAuthException(text);
}

// Ends the step when the page is no longer shown.
void ensureShown(const QPointer<PublicLoginPage> &page)
{
    if (!page || page->isClosed())
        throw PageGone();
}

bool shown(const QPointer<PublicLoginPage> &page)
{
    return page && !page->isClosed();
}

// The failure's kind for the developer log; never its text (it may name an address).
const char *kindOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletApiException &) {
        return "account service";
    } catch (const PublicAuthException &) {
        return "sign-in";
    } catch (const AuthCancelledException &) {
        return "cancelled";
    } catch (...) {
    }
    return SignInFailureText::isUnreachable(failure) ? "unreachable" : "other";
}

QCoro::Task<> signOutQuietly(PublicAuth &auth)
{
    try {
        co_await auth.signOut();
    } catch (...) {
        qInfo().noquote() << "[sign-in] signing out after the verification view failed:"
                          << kindOf(std::current_exception());
    }
}

} // namespace

PublicAuth &PublicLoginPage::auth() const
{
    return m_ports.auth->current();
}

// ---- running a step ----

QCoro::Task<> PublicLoginPage::_run(std::function<QCoro::Task<>()> step)
{
    // This guard is the only one-at-a-time gate: a call made while a step runs, or after the page
    // closed, is dropped rather than queued.
    if (m_busy || m_closed)
        co_return;
    // Every later member access first checks this pointer, because the page can be destroyed while
    // the step awaits.
    QPointer<PublicLoginPage> self(this);
    // The control the step was started from waits with the others, and the keyboard focus moves on
    // from it; once the step is over the focus goes back to it, unless the player moved it meanwhile.
    const QPointer<QWidget> startedFrom = window()->focusWidget();
    setBusy(true);
    // movedTo is where the focus landed once setBusy ran; the focus is handed back only if it
    // still sits there when the step ends, i.e. the player did not move it meanwhile.
    const QPointer<QWidget> movedTo = window()->focusWidget();
    std::exception_ptr failure;
    // Every exception from the step is caught here, so awaiting _run never throws and callers
    // cannot tell success from failure by it.
    try {
        co_await step();
    } catch (...) {
        failure = std::current_exception();
    }
    // _failureText can itself await (the social-link password prompt), so the page is checked
    // again after it returns.
    if (failure && shown(self)) {
        const std::optional<QString> text = co_await _failureText(failure);
        if (text && shown(self)) {
            qInfo().noquote() << "[sign-in] a step failed:" << kindOf(failure);
            // A nullopt text (page gone, or a social link that completed) leaves the error line as
            // it was.
            m_error = text;
        }
    }
    // Nothing is touched on a gone page; a closed page keeps m_busy true, which the guard above
    // refuses anyway.
    if (shown(self)) {
        m_busy = false;
        refresh();
        // Example: the step starts from the primary button and setBusy moves the focus to another
        // control; if the focus is still on that control when the step ends, and the primary
        // button can take focus, it goes back to the primary button.
        if (startedFrom && startedFrom != movedTo && window()->focusWidget() == movedTo.data()
            && FocusReturn::takesFocus(startedFrom))
            startedFrom->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<std::optional<QString>> PublicLoginPage::_failureText(std::exception_ptr failure)
{
    // A step ended by ensureShown produces no text at all.
    if (failedWith<PageGone>(failure))
        co_return std::nullopt;
    const std::optional<std::pair<QString, QString>> link = passwordLinkOf(failure);
    // Any failure other than a needed password link goes straight to the shared wording.
    if (!link)
        co_return SignInFailureText::forStep(failure);
    // A social identity that meets a password account with its address: link them with that password.
    std::exception_ptr linkFailure;
    // The linking runs while _run still holds m_busy, so it counts as part of the failed step.
    try {
        co_await _completeSocialAfterPassword(link->first, link->second);
    } catch (...) {
        linkFailure = std::current_exception();
    }
    // A link that succeeds, or ends because the page went, leaves no error; a link that fails is
    // worded like any other step failure.
    if (!linkFailure || failedWith<PageGone>(linkFailure))
        co_return std::nullopt;
    co_return SignInFailureText::forStep(linkFailure);
}

// ---- signing in and registering ----

QCoro::Task<> PublicLoginPage::_loginWithPassword()
{
    QPointer<PublicLoginPage> self(this);
    // The identifier is trimmed but the password is taken exactly as typed.
    const QString identifier = m_identifierField->text().trimmed();
    if (identifier.isEmpty())
        refuse(QStringLiteral("Enter your username or email."));
    const QString password = m_passwordField->text();
    if (password.isEmpty())
        refuse(QStringLiteral("Enter your password."));
    FirebaseBootstrap &startUp = *m_ports.startUp;
    AccountService &accounts = *m_ports.accounts;
    PublicAuthSlot &slot = *m_ports.auth;

    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    // The address a username resolves to stays inside this step: never shown, never logged.
    QString email;
    if (identifier.contains(QLatin1Char('@'))) {
        email = identifier.toLower();
    } else {
        email = co_await accounts.resolveLoginEmail(identifier);
        ensureShown(self);
    }
    const AuthIdentity identity = co_await slot.current().signInWithEmail(email, password);
    ensureShown(self);
    // No username is passed because signing in is for an existing account; the notice only appears
    // if the address still needs confirming.
    co_await _enterIfVerified(identity, std::nullopt, QStringLiteral("Please verify your email to continue."));
}

QCoro::Task<> PublicLoginPage::_register()
{
    QPointer<PublicLoginPage> self(this);
    const QString username = m_usernameField->text().trimmed();
    if (username.isEmpty())
        refuse(QStringLiteral("Please choose a username."));
    const QString email = m_emailField->text().trimmed();
    // The only shape check is a non-empty address containing '@'; unlike sign-in, the address is
    // not lowercased here.
    if (email.isEmpty() || !email.contains(QLatin1Char('@')))
        refuse(QStringLiteral("Please enter a valid email."));
    const QString password = m_passwordField->text();
    if (password.size() < kMinPasswordLength)
        refuse(QStringLiteral("Password must be at least 6 characters."));
    if (password != m_confirmField->text())
        refuse(QStringLiteral("Passwords do not match."));
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;

    // Availability is checked before Firebase is readied and the account created, so a taken name
    // fails without making an auth account.
    co_await _requireAvailable(username);
    ensureShown(self);
    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    const AuthIdentity identity = co_await slot.current().registerWithEmail(email, password, username);
    ensureShown(self);
    // The chosen username travels on so the session can create the profile once the address is
    // confirmed.
    co_await _enterIfVerified(identity, username, std::nullopt);
}

QCoro::Task<> PublicLoginPage::_requireAvailable(QString username)
{
    AccountService &accounts = *m_ports.accounts;
    const UsernameCheck check = co_await accounts.checkUsername(username);
    if (check.available)
        co_return;
    // The service's own reason is used when it is non-blank; otherwise the fixed "taken" text.
    // Either way it is thrown as the same kind as other account-service failures.
    const QString said = check.error.value_or(QString()).trimmed();
    throw WalletApiException(said.isEmpty() ? QStringLiteral("Username is already taken.") : said);
}

QCoro::Task<> PublicLoginPage::_enterIfVerified(AuthIdentity identity, std::optional<QString> username,
                                                std::optional<QString> notice)
{
    // An unconfirmed e-mail account opens the verification view instead of signing in; every other
    // identity signs in at once.
    if (isUnverifiedEmail(identity)) {
        co_await _beginEmailVerification(identity, notice);
        co_return;
    }
    co_await _finishSignIn(identity, username);
}

QCoro::Task<> PublicLoginPage::_finishSignIn(AuthIdentity identity, std::optional<QString> username)
{
    QPointer<PublicLoginPage> self(this);
    PublicSession &session = *m_ports.session;
    // The lobby opens only after the session has signed in and loaded the profile.
    co_await session.signInAndLoad(identity, username);
    ensureShown(self);
    _goToLobby();
}

// ---- confirming the address ----

QCoro::Task<> PublicLoginPage::_beginEmailVerification(AuthIdentity identity, std::optional<QString> notice)
{
    QPointer<PublicLoginPage> self(this);
    PublicAuthSlot &slot = *m_ports.auth;
    try {
        // A mail that fails to send is only logged: the view still opens, so the player can use
        // Resend.
        co_await slot.current().sendEmailVerification();
    } catch (...) {
        qInfo().noquote() << "[sign-in] the verification mail was not sent:" << kindOf(std::current_exception());
    }
    ensureShown(self);
    m_verifying = true;
    // The address shown in the view comes from the identity, not from what was typed.
    m_pendingEmail = identity.email;
    m_error.reset();
    m_info = notice;
    refresh();
    // The poll starts only after the view is shown, so each tick finds m_verifying set.
    _startVerifyPoll();
}

void PublicLoginPage::_startVerifyPoll()
{
    // A closed page never starts the poll.
    if (m_closed)
        return;
    if (!m_poll) {
        // The timer is made once, from the ports' clock or the application clock, and owned by the
        // page; later calls reuse it.
        m_poll = m_ports.clockOrDefault().createTimer();
        connect(m_poll.get(), &Timer::timeout, this, [this] { _tryCompleteAfterResume(); });
    }
    // Stop-then-start restarts the interval, so the next tick is kVerifyPollMs (3000 ms) from now.
    m_poll->stop();
    m_poll->start(kVerifyPollMs);
}

void PublicLoginPage::_stopVerifyPoll()
{
    if (m_poll)
        m_poll->stop();
}

QCoro::Task<> PublicLoginPage::_tryCompleteAfterResume()
{
    // One check at a time, and none while a step runs.
    if (!m_verifying || m_busy || m_closed || m_checking)
        co_return;
    // m_checking keeps a second tick from starting another reload while this one awaits.
    m_checking = true;
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;
    std::optional<AuthIdentity> user;
    bool checked = false;
    try {
        co_await startUp.ensureFirebaseAuthOrThrow();
        user = co_await slot.current().reloadCurrentUser();
        checked = true;
    } catch (...) {
        // A failed check shows nothing; the next tick tries again.
    }
    // On a destroyed page nothing may be touched, not even the flag.
    if (!self)
        co_return;
    m_checking = false;
    // The flags are read again after the await, because the player may have cancelled, or a step
    // may have completed meanwhile.
    if (!checked || m_closed || !m_verifying || !user || isUnverifiedEmail(*user))
        co_return;
    // The completion is started but not awaited, so this tick ends at once.
    _completeVerifiedSignIn();
}

QCoro::Task<> PublicLoginPage::_completeVerifiedSignIn()
{
    if (m_busy || m_closed)
        co_return;
    QPointer<PublicLoginPage> self(this);
    // _run swallows the step's failure, so this shared flag is the only way to learn afterwards
    // whether the sign-in really completed; the step sets it last.
    auto completed = std::make_shared<bool>(false);
    std::function<QCoro::Task<>()> step = [this, completed] { return _completeVerifiedStep(completed); };
    co_await _run(std::move(step));
    // A completion that failed leaves the verification view, and its poll runs again.
    if (shown(self) && m_verifying && !*completed)
        _startVerifyPoll();
}

QCoro::Task<> PublicLoginPage::_completeVerifiedStep(std::shared_ptr<bool> completed)
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;
    PublicSession &session = *m_ports.session;

    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    const std::optional<AuthIdentity> user = co_await slot.current().reloadCurrentUser();
    ensureShown(self);
    // No current user means the session was lost, so the player must sign in again.
    if (!user)
        refuse(QStringLiteral("Sign in again after verifying your email."));
    if (isUnverifiedEmail(*user))
        refuse(QStringLiteral("Open the link in your email first. We will sign you in automatically after that."));

    std::optional<QString> username;
    const bool known = co_await session.accountExists(*user);
    ensureShown(self);
    if (!known) {
        // The username comes from the register field, then the identity's display name, then a
        // prompt, each trimmed; the first non-empty one wins.
        QString name = m_usernameField->text().trimmed();
        if (name.isEmpty())
            name = user->displayName.value_or(QString()).trimmed();
        if (name.isEmpty()) {
            const std::optional<QString> asked = co_await _promptUsername();
            ensureShown(self);
            name = asked.value_or(QString()).trimmed();
        }
        if (name.isEmpty())
            refuse(QStringLiteral("Please choose a username."));
        co_await _requireAvailable(name);
        ensureShown(self);
        username = name;
    }
    // The poll stops only just before the final sign-in; until then ticks keep firing but return
    // at once because a step is busy.
    _stopVerifyPoll();
    // The completed flag is set only after this returns without throwing.
    co_await _finishSignIn(*user, username);
    *completed = true;
}

void PublicLoginPage::_cancelVerification()
{
    // Ignored while a step runs, so an in-flight completion cannot be cut off midway.
    if (m_busy || m_closed)
        return;
    _stopVerifyPoll();
    // The sign-out is not waited for; its failure changes nothing here.
    signOutQuietly(auth());
    m_verifying = false;
    m_pendingEmail.reset();
    // Cancelling always lands on the sign-in mode with a hint, not back on registration.
    m_registerMode = false;
    m_error.reset();
    m_info = QStringLiteral("Verify your email, then sign in.");
    refresh();
}

QCoro::Task<> PublicLoginPage::_resendVerification()
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;
    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    // Unlike the first mail, a failure here propagates, so it reaches the error line.
    co_await slot.current().sendEmailVerification();
    ensureShown(self);
    m_info = QStringLiteral("Verification email sent. Check inbox and spam.");
}

// ---- a new password ----

QCoro::Task<> PublicLoginPage::_forgotPassword()
{
    // This checks only at the start: the dialog below is awaited outside _run, so the page is not
    // busy while it is open.
    if (m_busy || m_closed)
        co_return;
    QPointer<PublicLoginPage> self(this);
    // The dialog is prefilled with whatever is typed in the sign-in field.
    const QString initial = m_identifierField->text().trimmed();
    std::function<void(std::function<void(std::optional<QString>)>)> ask =
        [this, initial](std::function<void(std::optional<QString>)> done) {
            LuxuryAuthDialogs::askResetAddress(this, initial, std::move(done));
        };
    const std::optional<QString> answer = co_await CallbackTask::await<std::optional<QString>>(std::move(ask));
    // A cancelled dialog, an empty answer or a page that went ends quietly, without a step.
    if (!shown(self) || !answer || answer->isEmpty())
        co_return;
    std::function<QCoro::Task<>()> step = [this, identifier = *answer] { return _sendReset(identifier); };
    co_await _run(std::move(step));
}

QCoro::Task<> PublicLoginPage::_sendReset(QString identifier)
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    AccountService &accounts = *m_ports.accounts;
    PublicAuthSlot &slot = *m_ports.auth;
    const QString sender = m_ports.resetSender;

    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    QString email;
    // Same rule as sign-in: an '@' means an address (lowercased), anything else a username to
    // resolve.
    if (identifier.contains(QLatin1Char('@'))) {
        email = identifier.toLower();
    } else {
        // The lookup failure is kept aside so that a gone page ends quietly before any error is
        // raised.
        std::exception_ptr lookupFailure;
        try {
            email = co_await accounts.resolveLoginEmail(identifier);
        } catch (...) {
            lookupFailure = std::current_exception();
        }
        ensureShown(self);
        if (lookupFailure) {
            try {
                std::rethrow_exception(lookupFailure);
            } catch (const WalletApiException &e) {
                // An account-service refusal keeps its own message with a hint appended; any other
                // lookup failure becomes one fixed refusal.
                throw WalletApiException(e.message().trimmed()
                                         + QStringLiteral(" Or enter the email address for the account."));
            } catch (...) {
                refuse(QStringLiteral("Could not look up that username. Enter the email address instead."));
            }
        }
    }
    co_await slot.current().sendPasswordResetEmail(email);
    ensureShown(self);
    // The wording never confirms that the account exists, whatever address was given.
    m_info = QStringLiteral("If that email has a password account, we sent a reset link from ") + sender
             + QStringLiteral(". Check inbox and spam.");
}

// ---- opening ----

QCoro::Task<> PublicLoginPage::_bootstrap()
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;
    PublicSession &session = *m_ports.session;

    // This wait is not caught here, so its failure leaves this coroutine.
    co_await startUp.ensurePublicAuthReady();
    if (!shown(self))
        co_return;

    // A social sign-in that was still under way when the page opened.
    std::optional<AuthIdentity> pending;
    std::exception_ptr pendingFailure;
    try {
        pending = co_await slot.current().completePendingSocialSignIn();
    } catch (...) {
        pendingFailure = std::current_exception();
    }
    if (!shown(self))
        co_return;
    // A pending social identity is finished as a normal step and not awaited; the opening ends
    // there.
    if (pending) {
        std::function<QCoro::Task<>()> step = [this, identity = *pending] { return _finishSocialSignIn(identity); };
        _run(std::move(step));
        co_return;
    }
    if (pendingFailure) {
        // A social identity that met a password account goes straight to linking, again as an
        // unawaited step.
        if (const auto link = passwordLinkOf(pendingFailure)) {
            std::function<QCoro::Task<>()> step = [this, link = *link] {
                return _completeSocialAfterPassword(link.first, link.second);
            };
            _run(std::move(step));
            co_return;
        }
        // Only a sign-in refusal is shown; any other failure is dropped, and the opening goes on
        // to the current-user check.
        try {
            std::rethrow_exception(pendingFailure);
        } catch (const PublicAuthException &e) {
            m_error = e.message();
            refresh();
        } catch (...) {
        }
    }

    // A signed-in player whose address is not confirmed yet goes on confirming it.
    std::optional<AuthIdentity> user;
    // A reload that fails counts as no signed-in user.
    try {
        user = co_await slot.current().reloadCurrentUser();
    } catch (...) {
    }
    if (!shown(self))
        co_return;
    if (user && isUnverifiedEmail(*user)) {
        // Failures here, including PageGone, are swallowed: the opening has no error line of its
        // own.
        try {
            co_await _beginEmailVerification(*user, std::nullopt);
        } catch (...) {
        }
        co_return;
    }

    // Signed in already, or a sign-in kept from before: straight on.
    bool signedIn = session.isSignedIn();
    // A restore is tried only when no session is signed in, and its failure counts as not signed
    // in.
    if (!signedIn) {
        try {
            signedIn = co_await session.tryRestore();
        } catch (...) {
            signedIn = false;
        }
    }
    if (signedIn && shown(self))
        _goToLobby();
}

// ---- social sign-in ----

QCoro::Task<> PublicLoginPage::_loginWithProvider(QString provider)
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicAuthSlot &slot = *m_ports.auth;
    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    AuthIdentity identity;
    // Only "facebook" chooses Facebook; any other provider string signs in with Google.
    if (provider == QLatin1String("facebook"))
        identity = co_await slot.current().signInWithFacebook();
    else
        identity = co_await slot.current().signInWithGoogle();
    ensureShown(self);
    co_await _finishSocialSignIn(identity);
}

QCoro::Task<> PublicLoginPage::_finishSocialSignIn(AuthIdentity identity)
{
    QPointer<PublicLoginPage> self(this);
    FirebaseBootstrap &startUp = *m_ports.startUp;
    PublicSession &session = *m_ports.session;
    co_await startUp.ensureFirebaseAuthOrThrow();
    ensureShown(self);
    std::optional<QString> username;
    const bool known = co_await session.accountExists(identity);
    ensureShown(self);
    if (!known) {
        QString name = m_usernameField->text().trimmed();
        // A name shorter than 3 characters (e.g. "Al") brings up the prompt; the answer is then
        // checked only for emptiness before the availability check.
        if (name.size() < 3) {
            const std::optional<QString> asked = co_await _promptUsername();
            ensureShown(self);
            name = asked.value_or(QString()).trimmed();
            if (name.isEmpty())
                refuse(QStringLiteral("Please choose a username."));
        }
        co_await _requireAvailable(name);
        ensureShown(self);
        username = name;
    }
    // Social identities also pass the verification gate, which sends only unconfirmed e-mail
    // accounts to the verification view.
    co_await _enterIfVerified(identity, username, std::nullopt);
}

QCoro::Task<> PublicLoginPage::_completeSocialAfterPassword(QString email, QString provider)
{
    QPointer<PublicLoginPage> self(this);
    PublicAuthSlot &slot = *m_ports.auth;
    QString password = m_passwordField->text();
    // fromField records whether the password came from the page, which decides below whether one
    // more prompt is allowed.
    const bool fromField = !password.isEmpty();
    if (!fromField) {
        const std::optional<QString> asked = co_await _promptSocialLinkPassword(email, provider);
        ensureShown(self);
        password = asked.value_or(QString());
    }
    if (password.isEmpty())
        refuse(QStringLiteral("Enter the password for this email to continue."));

    std::optional<AuthIdentity> linked;
    std::exception_ptr firstFailure;
    try {
        // The failure is kept so the page check runs before deciding whether to retry.
        linked = co_await slot.current().completeSocialLinkWithPassword(password);
    } catch (...) {
        firstFailure = std::current_exception();
    }
    ensureShown(self);
    if (!firstFailure) {
        co_await _finishSocialSignIn(*linked);
        co_return;
    }
    // The page's password was the wrong one: ask once; an answer tries again, anything else keeps
    // the first failure.
    if (fromField && failedWith<PublicAuthException>(firstFailure)) {
        const std::optional<QString> asked = co_await _promptSocialLinkPassword(email, provider);
        ensureShown(self);
        if (asked && !asked->isEmpty()) {
            // Failures of this second attempt propagate as they are, replacing the first failure.
            const AuthIdentity again = co_await slot.current().completeSocialLinkWithPassword(*asked);
            ensureShown(self);
            co_await _finishSocialSignIn(again);
            co_return;
        }
    }
    // Any other case ends the step with the first failure.
    std::rethrow_exception(firstFailure);
}

QCoro::Task<std::optional<QString>> PublicLoginPage::_promptUsername()
{
    std::function<void(std::function<void(std::optional<QString>)>)> ask =
        [this](std::function<void(std::optional<QString>)> done) {
            LuxuryAuthDialogs::promptUsername(this, std::move(done));
        };
    // The dialog's callback is turned into an await; callers read the answer with value_or, so no
    // answer counts as an empty name.
    co_return co_await CallbackTask::await<std::optional<QString>>(std::move(ask));
}

QCoro::Task<std::optional<QString>> PublicLoginPage::_promptSocialLinkPassword(QString email, QString provider)
{
    std::function<void(std::function<void(std::optional<QString>)>)> ask =
        [this, email, provider](std::function<void(std::optional<QString>)> done) {
            LuxuryAuthDialogs::promptSocialLinkPassword(this, email, provider, std::move(done));
        };
    // The same callback-to-await bridge for the social-link password; callers treat no answer as
    // an empty password.
    co_return co_await CallbackTask::await<std::optional<QString>>(std::move(ask));
}
