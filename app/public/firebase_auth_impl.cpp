/*
 * Signs the player in and out against the cloud authentication service's REST endpoints and holds
 * at most one CloudUser in memory. Sign-in and registration start a session from the reply, then
 * _reload fetches the account record. Each request that needs an ID token goes through
 * _freshIdToken, which renews it with the refresh token when it nears its end. m_generation rises
 * whenever the user is replaced or forgotten, and coroutines compare it after each reply before
 * touching m_user, so replies for an earlier user are dropped. Service errors leave the public
 * methods as PublicAuthException through FirebaseAuthErrors::friendly.
 */
#include "firebase_auth_impl.h"

#include "platform/clock.h"
#include "platform/secret_store.h"
#include "public/firebase_auth_error.h"
#include "wire/read.h"

#include <QDebug>

namespace {

using Json = Wire::Json;

// An absent key and a non-string value both give nullopt, so callers need not tell the two apart.
std::optional<QString> textAt(const Json &object, std::string_view key)
{
    const Json *value = Wire::Read::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return Wire::toQString(value->get<std::string>());
}

// A name made only of blanks counts as absent.
std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// "expiresIn" / "expires_in": seconds, sent as text.
qint64 expiresInMs(const Json &reply, std::string_view key)
{
    const Json *value = Wire::Read::find(reply, key);
    // One hour is used when the key is missing or neither text nor integer, or when its text does
    // not parse to a positive count; "3600" gives 3 600 000 ms.
    qint64 seconds = 3600;
    if (value && value->is_string()) {
        bool ok = false;
        const qint64 parsed = Wire::toQString(value->get<std::string>()).toLongLong(&ok);
        if (ok && parsed > 0)
            seconds = parsed;
    } else if (value && value->is_number_integer()) {
        seconds = value->get<qint64>();
    }
    return seconds * 1000;
}

// The provider name leads the sentence, so "Google" gives "Google sign-in in the … app is not
// available yet. …".
QString socialRefusal(const QString &provider)
{
    return provider
           + QStringLiteral(" sign-in in the Windows app is not available yet. Use email, or play in the browser.");
}

// Refusals of the verification mail that are worth one more try.
bool retryableVerificationRefusal(const QString &code)
{
    // _sendVerificationTo repeats the request once after any of these codes; every other code
    // fails at once.
    return code == QLatin1String("unauthorized-domain") || code == QLatin1String("auth/unauthorized-domain")
           || code == QLatin1String("invalid-continue-uri") || code == QLatin1String("missing-continue-uri");
}

} // namespace

FirebaseAuthImpl::FirebaseAuthImpl(FirebaseOptions options, QNetworkAccessManager &network, SecretStore &secrets,
                                   Clock &clock, AuthEmailActions links)
    : m_rest(std::move(options), network, clock)
    , m_secrets(secrets)
    , m_clock(clock)
    , m_links(std::move(links))
{}

// Google wins over Facebook whatever their order in the list; a user linked to neither is an
// e-mail account.
QString FirebaseAuthImpl::_providerFromUser(const CloudUser &user)
{
    for (const CloudUser::Provider &p : user.providers)
        if (p.providerId == QLatin1String("google.com"))
            return QStringLiteral("google");
    for (const CloudUser::Provider &p : user.providers)
        if (p.providerId == QLatin1String("facebook.com"))
            return QStringLiteral("facebook");
    return QStringLiteral("email");
}

AuthIdentity FirebaseAuthImpl::_identityOf(const CloudUser &user)
{
    AuthIdentity identity;
    identity.uid = user.uid;
    identity.provider = _providerFromUser(user);
    identity.email = user.email;
    // A blank account name gives way to the first provider's non-blank name, else the identity has
    // no name.
    identity.displayName = nonBlank(user.displayName);
    if (!identity.displayName) {
        for (const CloudUser::Provider &p : user.providers) {
            if (!p.displayName.trimmed().isEmpty()) {
                identity.displayName = p.displayName;
                break;
            }
        }
    }
    // Only e-mail accounts can be unverified; a user linked to Google or Facebook counts as
    // verified.
    identity.emailVerified = identity.provider == QLatin1String("email") ? user.emailVerified : true;
    return identity;
}

// The expiry is kept on the monotonic clock, so wall-clock changes do not shift it. A reply
// without a token, or with an empty one, leaves the token held before in place.
void FirebaseAuthImpl::_takeTokens(const Json &reply, const char *idKey, const char *refreshKey, const char *expiresKey)
{
    if (const std::optional<QString> idToken = textAt(reply, idKey); idToken && !idToken->isEmpty()) {
        m_user->idToken = *idToken;
        m_user->idTokenExpiresAtMs = m_clock.monotonicMs() + expiresInMs(reply, expiresKey);
    }
    if (const std::optional<QString> refreshToken = textAt(reply, refreshKey); refreshToken && !refreshToken->isEmpty())
        m_user->refreshToken = *refreshToken;
}

QCoro::Task<> FirebaseAuthImpl::restoreSignedInUser()
{
    std::optional<QString> stored;
    try {
        // Only the refresh token is stored, so a restored user has no ID token and no uid until
        // _freshIdToken or _reload asks the service.
        stored = co_await m_secrets.readSecret(refreshTokenKey);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[auth] the stored sign-in cannot be read:" << e.what();
    }
    // A user who signed in while the store was being read is kept, and the stored token is then
    // ignored.
    if (!stored || stored->isEmpty() || m_user)
        co_return;
    CloudUser user;
    user.refreshToken = *stored;
    m_user = std::move(user);
    ++m_generation;
}

QCoro::Task<> FirebaseAuthImpl::_keepRefreshToken(QString refreshToken)
{
    try {
        co_await m_secrets.writeSecret(refreshTokenKey, refreshToken);
    } catch (const std::exception &e) {
        // The sign-in holds for this run; it will not survive a restart.
        qWarning().noquote() << "[auth] the sign-in cannot be kept for the next start:" << e.what();
    }
}

QCoro::Task<> FirebaseAuthImpl::_forgetUser()
{
    // The generation rises before the await, so any reply arriving during the removal already
    // counts as stale.
    m_user.reset();
    ++m_generation;
    try {
        co_await m_secrets.removeSecret(refreshTokenKey);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[auth] the stored sign-in cannot be removed:" << e.what();
    }
}

QCoro::Task<> FirebaseAuthImpl::_startSession(Json reply, QString email)
{
    CloudUser user;
    // A missing localId leaves the uid empty; both callers check for localId before calling.
    user.uid = textAt(reply, "localId").value_or(QString());
    user.email = textAt(reply, "email");
    // The address the player typed stands in when the reply omits one.
    if (!user.email && !email.isEmpty())
        user.email = email;
    user.displayName = textAt(reply, "displayName");
    m_user = std::move(user);
    // Raised before the tokens are taken, so requests still running for the previous user find
    // their generation outdated.
    ++m_generation;
    _takeTokens(reply, "idToken", "refreshToken", "expiresIn");
    // Copied before awaiting, since m_user can change while the store writes.
    const QString refreshToken = m_user->refreshToken;
    co_await _keepRefreshToken(refreshToken);
}

QCoro::Task<QString> FirebaseAuthImpl::_freshIdToken(bool force)
{
    if (!m_user)
        throw FirebaseAuthError(QStringLiteral("no-current-user"));
    // The held token is reused while more than tokenRenewMarginMs remain: one expiring at 3 601
    // 000 ms is handed out while the clock is below 3 301 000. An empty token, as after a restore,
    // is always renewed.
    if (!force && !m_user->idToken.isEmpty()
        && m_clock.monotonicMs() < m_user->idTokenExpiresAtMs - tokenRenewMarginMs) {
        const QString current = m_user->idToken;
        co_return current;
    }
    // Captured so that a sign-out or another sign-in during the request is noticed afterwards.
    const quint64 generation = m_generation;
    const QString oldRefreshToken = m_user->refreshToken;
    Json reply;
    try {
        reply = co_await m_rest.refresh(oldRefreshToken);
    } catch (const FirebaseAuthError &e) {
        // Errors that do not invalidate the user, or that arrive for an earlier user, reach the
        // caller unchanged.
        if (!e.invalidatesUser() || generation != m_generation)
            throw;
        // Forgotten below, outside the handler.
        reply = Json();
    }
    // The reply belongs to a user who is gone; the caller gets the same code as for an expired
    // sign-in.
    if (generation != m_generation)
        throw FirebaseAuthError(QStringLiteral("user-token-expired"));
    // A null reply marks the invalidating error caught above; co_await cannot appear inside a
    // catch handler, so the forgetting happens here.
    if (reply.is_null()) {
        co_await _forgetUser();
        throw FirebaseAuthError(QStringLiteral("user-token-expired"));
    }
    // The token endpoint names its fields in snake_case, unlike the sign-in replies read by
    // _startSession.
    _takeTokens(reply, "id_token", "refresh_token", "expires_in");
    // The uid is filled in only when it is missing, which is the case for a user restored from the
    // store.
    if (const std::optional<QString> uid = textAt(reply, "user_id"); uid && m_user->uid.isEmpty())
        m_user->uid = *uid;
    // Only a changed refresh token is written back to the store.
    if (m_user->refreshToken != oldRefreshToken) {
        const QString refreshToken = m_user->refreshToken;
        co_await _keepRefreshToken(refreshToken);
    }
    // m_user may be gone after the write above; the caller then gets an empty token.
    const QString token = m_user ? m_user->idToken : QString();
    co_return token;
}

QCoro::Task<> FirebaseAuthImpl::_reload()
{
    // _freshIdToken may itself forget the user and throw. The generation is taken after it, so the
    // lookup is checked against the user that token belongs to.
    const QString idToken = co_await _freshIdToken();
    const quint64 generation = m_generation;
    Json body = Json::object();
    body["idToken"] = Wire::toStd(idToken);
    bool invalidated = false;
    Json reply;
    try {
        reply = co_await m_rest.accounts(QStringLiteral("lookup"), std::move(body));
    } catch (const FirebaseAuthError &e) {
        if (!e.invalidatesUser() || generation != m_generation)
            throw;
        invalidated = true;
    }
    // A user replaced during the lookup is left alone and no error is raised.
    if (generation != m_generation)
        co_return;
    const Json *users = Wire::Read::find(reply, "users");
    // An invalidating error and a reply without a usable first record both end the sign-in.
    if (invalidated || !users || !users->is_array() || users->empty() || !(*users)[0].is_object()) {
        co_await _forgetUser();
        throw FirebaseAuthError(QStringLiteral("user-token-expired"));
    }
    const Json &record = (*users)[0];
    if (const std::optional<QString> uid = textAt(record, "localId"))
        m_user->uid = *uid;
    // Email and display name are overwritten, so a field the record lacks becomes absent.
    m_user->email = textAt(record, "email");
    m_user->displayName = textAt(record, "displayName");
    const Json *verified = Wire::Read::find(record, "emailVerified");
    // Anything but a boolean true counts as unverified.
    m_user->emailVerified = verified && verified->is_boolean() && verified->get<bool>();
    // The provider list is rebuilt from the record: entries that are not objects are skipped, and
    // missing fields become empty strings.
    m_user->providers.clear();
    if (const Json *providers = Wire::Read::find(record, "providerUserInfo"); providers && providers->is_array()) {
        for (const Json &p : *providers) {
            if (!p.is_object())
                continue;
            m_user->providers.append(
                {textAt(p, "providerId").value_or(QString()), textAt(p, "displayName").value_or(QString())});
        }
    }
}

QCoro::Task<> FirebaseAuthImpl::_sendVerificationTo()
{
    // At most two requests, each with a token asked of _freshIdToken afresh; the loop ends only by
    // co_return or a throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString idToken = co_await _freshIdToken();
        Json body = Json::object();
        body["requestType"] = "VERIFY_EMAIL";
        body["idToken"] = Wire::toStd(idToken);
        try {
            co_await m_rest.accounts(QStringLiteral("sendOobCode"), std::move(body));
            co_return;
        } catch (const FirebaseAuthError &e) {
            if (attempt > 0 || !retryableVerificationRefusal(e.code()))
                throw;
        }
    }
}

QCoro::Task<AuthIdentity> FirebaseAuthImpl::signInWithGoogle()
{
    // The unreachable co_return makes the body a coroutine, so the refusal reaches the caller
    // through the task, before any request.
    throw PublicAuthException(socialRefusal(QStringLiteral("Google")));
    co_return AuthIdentity{};
}

QCoro::Task<AuthIdentity> FirebaseAuthImpl::signInWithFacebook()
{
    throw PublicAuthException(socialRefusal(QStringLiteral("Facebook")));
    co_return AuthIdentity{};
}

QCoro::Task<AuthIdentity> FirebaseAuthImpl::signInWithEmail(QString email, QString password)
{
    // The trimmed address is sent, and _startSession keeps it as the user's email when the reply
    // lacks one.
    const QString address = email.trimmed();
    try {
        Json body = Json::object();
        body["email"] = Wire::toStd(address);
        body["password"] = Wire::toStd(password);
        body["returnSecureToken"] = true;
        Json reply = co_await m_rest.accounts(QStringLiteral("signInWithPassword"), std::move(body));
        // A PublicAuthException thrown here passes the handler below, which converts only
        // FirebaseAuthError.
        if (!textAt(reply, "localId") || !textAt(reply, "idToken"))
            throw PublicAuthException(QStringLiteral("Sign-in failed."));
        co_await _startSession(std::move(reply), address);
        co_await _reload();
    } catch (const FirebaseAuthError &e) {
        throw FirebaseAuthErrors::friendly(e);
    }
    // m_user can be gone if the user was forgotten or replaced during the awaits.
    if (!m_user)
        throw PublicAuthException(QStringLiteral("Sign-in failed."));
    AuthIdentity identity = _identityOf(*m_user);
    // Provider and verification come from the e-mail account itself, overriding what _identityOf
    // derives from linked providers.
    identity.provider = QStringLiteral("email");
    identity.emailVerified = m_user->emailVerified;
    co_return identity;
}

QCoro::Task<AuthIdentity> FirebaseAuthImpl::registerWithEmail(QString email, QString password, QString username)
{
    const QString address = email.trimmed();
    try {
        Json body = Json::object();
        body["email"] = Wire::toStd(address);
        body["password"] = Wire::toStd(password);
        body["returnSecureToken"] = true;
        Json reply = co_await m_rest.accounts(QStringLiteral("signUp"), std::move(body));
        if (!textAt(reply, "localId") || !textAt(reply, "idToken"))
            throw PublicAuthException(QStringLiteral("Registration failed."));
        co_await _startSession(std::move(reply), address);

        const QString name = username.trimmed();
        // A blank username sends no update request.
        if (!name.isEmpty()) {
            // Captured before the token request, so the update's tokens are taken only for the
            // user just registered.
            const quint64 generation = m_generation;
            const QString idToken = co_await _freshIdToken();
            Json update = Json::object();
            update["idToken"] = Wire::toStd(idToken);
            update["displayName"] = Wire::toStd(name);
            update["returnSecureToken"] = true;
            const Json updated = co_await m_rest.accounts(QStringLiteral("update"), std::move(update));
            if (generation == m_generation && m_user) {
                const QString oldRefreshToken = m_user->refreshToken;
                // Tokens in the update reply replace the held ones, and a changed refresh token is
                // stored.
                _takeTokens(updated, "idToken", "refreshToken", "expiresIn");
                if (m_user->refreshToken != oldRefreshToken) {
                    const QString refreshToken = m_user->refreshToken;
                    co_await _keepRefreshToken(refreshToken);
                }
            }
        }
        co_await _reload();
        // Because the handler catches std::exception, a FirebaseAuthError from the mail never
        // reaches the outer conversion and registration still succeeds.
        if (m_user && !m_user->emailVerified) {
            try {
                co_await _sendVerificationTo();
            } catch (const std::exception &e) {
                // The account stands; the player can ask for the mail again.
                qInfo().noquote() << "[auth] the verification mail could not be sent:" << e.what();
            }
        }
    } catch (const FirebaseAuthError &e) {
        throw FirebaseAuthErrors::friendly(e);
    }
    if (!m_user)
        throw PublicAuthException(QStringLiteral("Registration failed."));
    AuthIdentity identity = _identityOf(*m_user);
    identity.provider = QStringLiteral("email");
    identity.emailVerified = m_user->emailVerified;
    co_return identity;
}

QCoro::Task<> FirebaseAuthImpl::sendPasswordResetEmail(QString email)
{
    const QString address = email.trimmed();
    // Only a minimal check, non-empty with an '@', is done before the request.
    if (address.isEmpty() || !address.contains(QLatin1Char('@')))
        throw PublicAuthException(QStringLiteral("Please enter a valid email."));
    try {
        Json body = Json::object();
        body["requestType"] = "PASSWORD_RESET";
        body["email"] = Wire::toStd(address);
        co_await m_rest.accounts(QStringLiteral("sendOobCode"), std::move(body));
    } catch (const FirebaseAuthError &e) {
        // An address without an account is answered like one with an account.
        if (e.code() != QLatin1String("user-not-found"))
            throw FirebaseAuthErrors::friendly(e);
    }
}

QCoro::Task<> FirebaseAuthImpl::sendEmailVerification()
{
    if (!m_user)
        throw PublicAuthException(QStringLiteral("Sign in first, then resend the email."));
    // An already verified user causes no request.
    if (m_user->emailVerified)
        co_return;
    try {
        co_await _sendVerificationTo();
    } catch (const FirebaseAuthError &e) {
        throw FirebaseAuthErrors::friendly(e);
    }
}

QCoro::Task<std::optional<AuthIdentity>> FirebaseAuthImpl::reloadCurrentUser()
{
    // With no user there is no request and no error.
    if (!m_user)
        co_return std::nullopt;
    try {
        co_await _reload();
    } catch (const FirebaseAuthError &e) {
        throw FirebaseAuthErrors::friendly(e);
    }
    // A restored user whose record never filled a uid is reported as no identity.
    if (!m_user || m_user->uid.isEmpty())
        co_return std::nullopt;
    co_return _identityOf(*m_user);
}

QCoro::Task<std::optional<AuthIdentity>> FirebaseAuthImpl::applyEmailActionLink(QUrl link)
{
    const std::optional<QString> code = m_links.oobCodeFrom(link);
    const std::optional<QString> mode = m_links.modeFrom(link);
    // Only a link to the app's continue address carrying both a code and an applied mode is sent
    // to the service; any other link only reloads the user.
    if (m_links.isAuthContinueUri(link) && code && mode && AuthEmailActions::isAppliedMode(*mode)) {
        bool applied = false;
        try {
            Json body = Json::object();
            body["oobCode"] = Wire::toStd(*code);
            // The body carries only the code, so it is sent whether or not a user is signed in.
            co_await m_rest.accounts(QStringLiteral("update"), std::move(body));
            applied = true;
        } catch (const FirebaseAuthError &e) {
            // A code used already, or too old: nothing left to apply.
            if (e.code() != QLatin1String("invalid-action-code") && e.code() != QLatin1String("expired-action-code"))
                throw FirebaseAuthErrors::friendly(e);
        }
        // The ID token must say what the code changed before the account service sees it.
        if (applied && m_user) {
            try {
                co_await _freshIdToken(true);
            } catch (const FirebaseAuthError &e) {
                throw FirebaseAuthErrors::friendly(e);
            }
        }
    }
    // Runs for every link, applied or not, so the caller always gets the current identity or
    // nullopt.
    std::optional<AuthIdentity> identity = co_await reloadCurrentUser();
    co_return identity;
}

QCoro::Task<AuthIdentity> FirebaseAuthImpl::completeSocialLinkWithPassword(QString password)
{
    (void)password;
    // The password is ignored: this always refuses.
    throw PublicAuthException(QStringLiteral("Sign-in expired. Tap Google or Facebook again."));
    co_return AuthIdentity{};
}

QCoro::Task<std::optional<AuthIdentity>> FirebaseAuthImpl::completePendingSocialSignIn()
{
    // Always nullopt, since no social sign-in is ever started by this class.
    co_return std::nullopt;
}

QCoro::Task<> FirebaseAuthImpl::deleteSignedInAccount()
{
    if (!m_user)
        throw PublicAuthException(QStringLiteral("Sign in again, then delete the account."));
    try {
        // Captured before the token request, so the user is forgotten only if it is still the one
        // whose account was deleted.
        const quint64 generation = m_generation;
        const QString idToken = co_await _freshIdToken();
        Json body = Json::object();
        body["idToken"] = Wire::toStd(idToken);
        co_await m_rest.accounts(QStringLiteral("delete"), std::move(body));
        if (generation == m_generation)
            co_await _forgetUser();
    } catch (const FirebaseAuthError &e) {
        // This code gets its own advice instead of friendly's text.
        if (e.code() == QLatin1String("requires-recent-login"))
            throw PublicAuthException(
                QStringLiteral("For security, sign out, sign in again, and then delete the account."));
        throw FirebaseAuthErrors::friendly(e);
    }
}

QCoro::Task<> FirebaseAuthImpl::signOut()
{
    // No Google account component runs on this desktop: ending the session is all there is.
    co_await _forgetUser();
}

QCoro::Task<std::optional<QString>> FirebaseAuthImpl::identityToken()
{
    if (!m_user)
        co_return std::nullopt;
    try {
        const QString token = co_await _freshIdToken();
        if (token.isEmpty())
            co_return std::nullopt;
        co_return token;
    } catch (const FirebaseAuthError &e) {
        // If _freshIdToken forgot the user because the refresh token was refused, the caller gets
        // nullopt as if signed out; other errors reach it as player text.
        if (!m_user)
            co_return std::nullopt;
        throw FirebaseAuthErrors::friendly(e);
    }
}
