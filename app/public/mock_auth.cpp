/*
 * Implements PublicAuth locally on top of the preference store. Google and Facebook sign-in both
 * return one device identity, whose identifier is made once and stored. Email addresses are
 * trimmed and lower-cased into keys: registerWithEmail adds a key to a JSON array in the store,
 * and signInWithEmail accepts only keys already in it. Passwords are checked only for presence or
 * length and are never stored. Password reset always fails, and the remaining operations finish
 * with no effect, no user and no token.
 */
#include "mock_auth.h"

#include "platform/clock.h"
#include "platform/preference_store.h"
#include "wire/wire_json.h"

#include <QRandomGenerator>

namespace {

QString emailKey(const QString &email)
{
    return email.trimmed().toLower();
}

AuthIdentity emailIdentity(const QString &key, std::optional<QString> displayName)
{
    // The same key always gives the same identity, because the first field joins the prefix
    // "mock_email_" to the key.
    return AuthIdentity{QStringLiteral("mock_email_") + key, QStringLiteral("email"), key, std::move(displayName),
                        true};
}

} // namespace

MockAuth::MockAuth(PreferenceStore &store, Clock &clock)
    : m_store(store)
    , m_clock(clock)
{}

QString MockAuth::_stableDeviceId()
{
    const std::optional<QString> stored = m_store.getFromStorage(MockAuthKeys::deviceExternalId);
    // An empty stored value counts as missing, so a new identifier replaces it.
    if (stored && !stored->isEmpty())
        return *stored;
    QString suffix;
    // Eight random hexadecimal digits follow the clock's milliseconds, as in "mock_1234_0a3f9c2e".
    for (int i = 0; i < 8; ++i)
        suffix += QString::number(QRandomGenerator::system()->bounded(16), 16);
    const QString id = QStringLiteral("mock_%1_%2").arg(m_clock.epochMs()).arg(suffix);
    m_store.saveToStorage(MockAuthKeys::deviceExternalId, id);
    return id;
}

QStringList MockAuth::_registeredEmails() const
{
    const std::optional<QString> raw = m_store.getFromStorage(MockAuthKeys::registeredEmails);
    if (!raw || raw->isEmpty())
        return {};
    // Parsing without exceptions returns a discarded value for bad JSON, so corrupt storage reads
    // as an empty list.
    const Wire::Json list = Wire::Json::parse(Wire::toStd(*raw), nullptr, false);
    if (list.is_discarded() || !list.is_array())
        return {};
    QStringList out;
    for (const Wire::Json &element : list) {
        // Each element is converted with textForm and added only once, so duplicates in storage
        // appear once and in first-seen order.
        const QString text = Wire::toQString(Wire::textForm(element));
        if (!out.contains(text))
            out.append(text);
    }
    return out;
}

void MockAuth::_markRegistered(const QString &email)
{
    QStringList emails = _registeredEmails();
    const QString key = emailKey(email);
    // Keys already present are not added again, but the whole list is written back either way.
    if (!emails.contains(key))
        emails.append(key);
    Wire::Json list = Wire::Json::array();
    for (const QString &e : emails)
        list.push_back(Wire::toStd(e));
    m_store.saveToStorage(MockAuthKeys::registeredEmails, Wire::dumpQ(list));
}

AuthIdentity MockAuth::_deviceIdentity()
{
    return AuthIdentity{_stableDeviceId(), QStringLiteral("mock"), std::nullopt, std::nullopt, true};
}

QCoro::Task<AuthIdentity> MockAuth::signInWithGoogle()
{
    co_return _deviceIdentity();
}

QCoro::Task<AuthIdentity> MockAuth::signInWithFacebook()
{
    co_return _deviceIdentity();
}

QCoro::Task<AuthIdentity> MockAuth::signInWithEmail(QString email, QString password)
{
    const QString key = emailKey(email);
    // Both checks throw inside the coroutine, so they fail the returned task with
    // PublicAuthException. An unregistered address fails even when a password is given.
    if (key.isEmpty() || password.isEmpty())
        throw PublicAuthException(QStringLiteral("Email and password required."));
    if (!_registeredEmails().contains(key))
        throw PublicAuthException(QStringLiteral("No account with that email. Register first."));
    co_return emailIdentity(key, std::nullopt);
}

QCoro::Task<AuthIdentity> MockAuth::registerWithEmail(QString email, QString password, QString username)
{
    const QString key = emailKey(email);
    // Registration needs at least 6 password characters, while sign-in only needs a non-empty
    // password.
    if (key.isEmpty() || password.size() < 6)
        throw PublicAuthException(QStringLiteral("Email and password (min 6 chars) required."));
    if (_registeredEmails().contains(key))
        throw PublicAuthException(QStringLiteral("That email is already registered."));
    // The key is stored before the identity is returned, so a later signInWithEmail with the same
    // address in any case or spacing succeeds.
    _markRegistered(key);
    co_return emailIdentity(key, username);
}

QCoro::Task<> MockAuth::sendPasswordResetEmail(QString email)
{
    (void)email;
    // The task always fails with this message; the co_return that follows is never reached.
    throw PublicAuthException(QStringLiteral("Password reset needs Firebase. Sign in is running in local mock mode."));
    co_return;
}

QCoro::Task<> MockAuth::sendEmailVerification()
{
    co_return;
}

QCoro::Task<std::optional<AuthIdentity>> MockAuth::reloadCurrentUser()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<AuthIdentity>> MockAuth::completePendingSocialSignIn()
{
    co_return std::nullopt;
}

QCoro::Task<> MockAuth::deleteSignedInAccount()
{
    co_return;
}

QCoro::Task<> MockAuth::signOut()
{
    co_return;
}

QCoro::Task<std::optional<QString>> MockAuth::identityToken()
{
    co_return std::nullopt;
}
