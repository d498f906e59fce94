/*
 * Turns a failed sign-in step, given as an exception_ptr, into the line the sign-in page shows.
 * forStep rethrows the failure to sort it: a cancelled sign-in shows nothing, and the wallet's and
 * the sign-in's own exceptions give their messages. Anything else goes to unknownError, which
 * first asks isUnreachable about the transport's and Firebase's network failures, then takes the
 * failure's own text, falling back to the generic text when that text is unfit to show.
 */
#include "public/sign_in_failure_text.h"

#include "public/account_errors.h"
#include "public/firebase_auth_error.h"
#include "public/public_auth_exceptions.h"

#include <QRegularExpression>

namespace SignInFailureText {

namespace {

constexpr int kLongText = 220;

// An address ("https://…") or a query value ("?key=…", "&x=…").
bool holdsAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(R"(://|[?&][A-Za-z0-9_.\-]+=)"));
    return address.match(text).hasMatch();
}

} // namespace

QString unreachable()
{
    return QStringLiteral("Could not reach the game account server. Check your connection and try again.");
}

QString generic()
{
    return QStringLiteral("Could not complete sign-in. Please try again.");
}

bool isUnreachable(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AccountTransportError &e) {
        return e.unreachable();
    } catch (const FirebaseAuthError &e) {
        return e.code() == QLatin1String("network-request-failed");
    } catch (...) {
    }
    return false;
}

QString unknownError(std::exception_ptr failure)
{
    if (isUnreachable(failure))
        return unreachable();
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const AccountTransportError &e) {
        text = e.message();
    } catch (const AccountReplyError &e) {
        text = e.message();
    } catch (const FirebaseAuthError &e) {
        text = FirebaseAuthErrors::friendly(e).message();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    static const QRegularExpression prefix(QStringLiteral(R"(^Exception:\s*)"));
    // Only a leading "Exception:" is stripped, so "Exception: Bad code" becomes "Bad code" once
    // trimmed; the length and address checks then run on that rest.
    text.remove(prefix);
    text = text.trimmed();
    if (text.isEmpty() || text.size() >= kLongText || holdsAddress(text))
        return generic();
    return text;
}

std::optional<QString> forStep(std::exception_ptr failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const AuthCancelledException &) {
        return std::nullopt;
    } catch (const WalletApiException &e) {
        const QString text = e.message().trimmed();
        // A wallet failure with no words of its own shows the unreachable text.
        return text.isEmpty() ? unreachable() : text;
    } catch (const PublicAuthException &e) {
        return e.message();
    } catch (...) {
    }
    return unknownError(failure);
}

} // namespace SignInFailureText
