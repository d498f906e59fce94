// Which text a failed sign-in step shows: the service's and the sign-in's own messages, the network
// layer's failures as unreachable, and raw texts only when they are short and carry no address.
#include "public/sign_in_failure_text.h"

#include "public/account_errors.h"
#include "public/firebase_auth_error.h"
#include "public/public_auth_exceptions.h"
#include "qt_print.h"
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Wraps any thrown value in an exception_ptr, as a failed sign-in step hands it over.
template <typename E>
std::exception_ptr failure(E e)
{
    return std::make_exception_ptr(std::move(e));
}

TEST(SignInFailureText, EachKindOfFailureHasItsText)
{
    using Kind = AccountTransportError::Kind;
    const QString unreachable = SignInFailureText::unreachable();
    const QString generic = SignInFailureText::generic();
    EXPECT_EQ(unreachable,
              QStringLiteral("Could not reach the game account server. Check your connection and try again."));
    EXPECT_EQ(generic, QStringLiteral("Could not complete sign-in. Please try again."));

    // 219 characters is the longest raw text still shown; 220 gives the generic text.
    const QString long219(219, QLatin1Char('x'));
    const QString long220(220, QLatin1Char('x'));
    struct Case
    {
        const char *what;
        std::exception_ptr failure;
        std::optional<QString> shown;
    };
    // The cases show that a cancel shows nothing, that service texts are trimmed and a blank one
    // counts as unreachable, that every transport kind but a certificate failure reads as
    // unreachable, and that a raw text loses its "Exception:" prefix and spaces.
    const Case cases[] = {
        {"cancelled", failure(AuthCancelledException()), std::nullopt},
        {"service", failure(WalletApiException(QStringLiteral("  Username is already taken.  "))),
         QStringLiteral("Username is already taken.")},
        {"service, blank", failure(WalletApiException(QStringLiteral("   "))), unreachable},
        {"sign-in", failure(PublicAuthException(QStringLiteral("Wrong email or password."))),
         QStringLiteral("Wrong email or password.")},
        {"host not found", failure(AccountTransportError(Kind::HostNotFound)), unreachable},
        {"refused", failure(AccountTransportError(Kind::ConnectionRefused)), unreachable},
        {"closed or temporary", failure(AccountTransportError(Kind::ConnectionFailed)), unreachable},
        {"time-out", failure(AccountTransportError(Kind::TimedOut)), unreachable},
        {"certificate", failure(AccountTransportError(Kind::Tls)),
         QStringLiteral("The account server's identity could not be verified.")},
        {"sign-in network", failure(FirebaseAuthError(QStringLiteral("network-request-failed"))), unreachable},
        {"sign-in refusal untranslated", failure(FirebaseAuthError(QStringLiteral("too-many-requests"))),
         QStringLiteral("Too many attempts. Wait a minute and try again.")},
        {"prefix", failure(std::runtime_error("Exception:   The kit stopped.")), QStringLiteral("The kit stopped.")},
        {"empty after prefix", failure(std::runtime_error("Exception:  ")), generic},
        {"219 characters", failure(std::runtime_error(long219.toStdString())), long219},
        {"220 characters", failure(std::runtime_error(long220.toStdString())), generic},
        {"address", failure(std::runtime_error("POST https://identity.example/v1/accounts:signUp failed")), generic},
        {"query", failure(std::runtime_error("request failed ?key=AIzaSECRET")), generic},
        {"not a std::exception", std::make_exception_ptr(42), generic},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SignInFailureText::forStep(c.failure), c.shown) << c.what;
}

} // namespace
