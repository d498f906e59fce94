/*
 * Turns the sign-in service's error messages into FirebaseAuthError values, and those values into
 * the text the player reads. fromServiceMessage splits a message into a service code and an
 * optional detail. codeForServiceCode maps the service code to its client-side form. friendly
 * picks the player's text from that code, falling back to the detail and then to the code itself.
 * invalidatesUser tells callers which codes mean the held sign-in must be dropped.
 */
#include "firebase_auth_error.h"

#include "public/service_text.h"

#include <QDebug>
#include <QHash>

// what() hands out m_utf8's buffer, so the text is built once here and lives as long as the error;
// it holds only the code, never the message.
FirebaseAuthError::FirebaseAuthError(QString code, std::optional<QString> message)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_utf8(("auth error " + m_code).toStdString())
{}

FirebaseAuthError FirebaseAuthError::fromServiceMessage(const QString &serviceMessage)
{
    // A message too long to be one of the service's codes carries nothing the player may see.
    if (!ServiceText::fits(serviceMessage))
        return FirebaseAuthError(QStringLiteral("internal-error"));
    // Without the separator the whole trimmed message is the code. With it, "WEAK_PASSWORD :
    // Password should be at least 6 characters" gives the code "WEAK_PASSWORD" and the text after
    // the separator as detail.
    const qsizetype separator = serviceMessage.indexOf(QLatin1String(" : "));
    const QString serviceCode = (separator < 0 ? serviceMessage : serviceMessage.left(separator)).trimmed();
    std::optional<QString> detail;
    if (separator >= 0) {
        // The 3 skips the " : " separator itself; a detail that is blank after trimming stays
        // absent.
        const QString rest = serviceMessage.mid(separator + 3).trimmed();
        if (!rest.isEmpty())
            detail = rest;
    }
    // A message such as " : something" has no code; it is reported as internal-error but keeps its
    // detail for friendly to show.
    if (serviceCode.isEmpty())
        return FirebaseAuthError(QStringLiteral("internal-error"), detail);
    return FirebaseAuthError(FirebaseAuthErrors::codeForServiceCode(serviceCode), detail);
}

// codeForServiceCode maps both TOKEN_EXPIRED and USER_NOT_FOUND to user-token-expired, so a
// deleted account also counts here.
bool FirebaseAuthError::invalidatesUser() const
{
    return m_code == QLatin1String("user-token-expired") || m_code == QLatin1String("user-disabled")
           || m_code == QLatin1String("invalid-user-token");
}

namespace FirebaseAuthErrors {

QString codeForServiceCode(const QString &serviceCode)
{
    // Several service codes share one client code, so friendly and invalidatesUser test fewer
    // cases; the table is built once, on the first call.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-credential")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("INVALID_IDENTIFIER"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_PASSWORD"), QStringLiteral("missing-password")},
        {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("WEAK_PASSWORD"), QStringLiteral("weak-password")},
        {QStringLiteral("OPERATION_NOT_ALLOWED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("PASSWORD_LOGIN_DISABLED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
        {QStringLiteral("RESET_PASSWORD_EXCEED_LIMIT"), QStringLiteral("too-many-requests")},
        {QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("too-many-requests")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("INVALID_OOB_CODE"), QStringLiteral("invalid-action-code")},
        {QStringLiteral("EXPIRED_OOB_CODE"), QStringLiteral("expired-action-code")},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("user-token-expired")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-token-expired")},
        {QStringLiteral("UNAUTHORIZED_DOMAIN"), QStringLiteral("unauthorized-domain")},
        {QStringLiteral("INVALID_CONTINUE_URI"), QStringLiteral("invalid-continue-uri")},
        {QStringLiteral("MISSING_CONTINUE_URI"), QStringLiteral("missing-continue-uri")},
        {QStringLiteral("API_KEY_INVALID"), QStringLiteral("invalid-api-key")},
    };
    const auto it = codes.constFind(serviceCode);
    if (it != codes.constEnd())
        return *it;
    // This service message is a sentence rather than a code, so it is matched by its start.
    if (serviceCode.startsWith(QLatin1String("API key not valid")))
        return QStringLiteral("invalid-api-key");
    // Fallback for codes not in the table: "SOME_NEW CODE" becomes "some-new-code".
    QString code = serviceCode.toLower();
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    code.replace(QLatin1Char(' '), QLatin1Char('-'));
    return code;
}

PublicAuthException friendly(const FirebaseAuthError &error)
{
    // Both credential codes get the same text, so the player is not told which of the two was
    // wrong.
    static const QString wrongCredentials = QStringLiteral("Wrong email/username or password.");
    static const QString recaptcha = QStringLiteral(
        "Google Play services could not verify this device. Update Play Store / Play services and try again.");
    static const QHash<QString, QString> texts = {
        {QStringLiteral("wrong-password"), wrongCredentials},
        {QStringLiteral("invalid-credential"), wrongCredentials},
        {QStringLiteral("user-not-found"), QStringLiteral("No account found. Register first.")},
        {QStringLiteral("invalid-email"), QStringLiteral("Invalid email address.")},
        {QStringLiteral("email-already-in-use"),
         QStringLiteral("That email is already registered. Sign in, or reset your password.")},
        {QStringLiteral("weak-password"), QStringLiteral("Password is too weak (min 6 characters).")},
        {QStringLiteral("account-exists-with-different-credential"),
         QStringLiteral("This email already has a Felthaven account. Sign in with that password.")},
        {QStringLiteral("too-many-requests"), QStringLiteral("Too many attempts. Wait a minute and try again.")},
        {QStringLiteral("network-request-failed"),
         QStringLiteral("Network error talking to Firebase. Check your connection and try again.")},
        {QStringLiteral("missing-recaptcha-token"), recaptcha},
        {QStringLiteral("invalid-recaptcha-token"), recaptcha},
    };
    // Instructions for whoever runs the service: logged for the developer, never shown to players.
    static const QString unauthorizedDomain = QStringLiteral(
        "This domain is not authorized in Firebase. Add it under Authentication → Settings → Authorized domains.");
    static const QHash<QString, QString> operatorTexts = {
        {QStringLiteral("operation-not-allowed"),
         QStringLiteral("This sign-in method is not enabled in Firebase. Enable Google and Facebook under "
                        "Authentication → Sign-in method.")},
        {QStringLiteral("auth/unauthorized-domain"), unauthorizedDomain},
        {QStringLiteral("unauthorized-domain"), unauthorizedDomain},
    };

    // Lookup order is player texts, then operator texts, then the service's detail, then a text
    // naming the code. A code without text or detail, such as expired-action-code, gives
    // "Authentication failed (expired-action-code).".
    const QString &code = error.code();
    if (const auto it = texts.constFind(code); it != texts.constEnd())
        return PublicAuthException(*it);
    // The operator's instruction goes only to the warning log; the player gets a neutral sentence.
    if (const auto it = operatorTexts.constFind(code); it != operatorTexts.constEnd()) {
        qWarning().noquote() << "[auth]" << *it;
        return PublicAuthException(QStringLiteral("This sign-in method is not available right now."));
    }
    // A detail that is present but empty falls through to the text naming the code.
    if (error.message() && !error.message()->isEmpty())
        return PublicAuthException(*error.message());
    return PublicAuthException(QStringLiteral("Authentication failed (") + code + QStringLiteral(")."));
}

} // namespace FirebaseAuthErrors
