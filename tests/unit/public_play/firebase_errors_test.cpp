// What the player reads for each refusal of the cloud sign-in service.
#include "public/firebase_auth_error.h"
#include "qt_print.h"
#include <gtest/gtest.h>

namespace {

// Takes a refusal along its full path: parse the service message into an error, map that error to
// the player's text, and read the text.
QString shown(const QString &serviceMessage)
{
    return FirebaseAuthErrors::friendly(FirebaseAuthError::fromServiceMessage(serviceMessage)).message();
}

TEST(FirebaseErrors, ServiceCodesBecomeThePlayersTexts)
{
    // A service message may carry " : explanation" after its code. Known codes ignore the
    // explanation, as with WEAK_PASSWORD. An unknown code shows it, as with SOMETHING_NEW. An
    // empty message is treated as internal-error.
    const std::vector<std::pair<QString, QString>> cases = {
        {"INVALID_PASSWORD", "Wrong email/username or password."},
        {"INVALID_LOGIN_CREDENTIALS", "Wrong email/username or password."},
        {"EMAIL_NOT_FOUND", "No account found. Register first."},
        {"INVALID_EMAIL", "Invalid email address."},
        {"EMAIL_EXISTS", "That email is already registered. Sign in, or reset your password."},
        {"WEAK_PASSWORD : Password should be at least 6 characters", "Password is too weak (min 6 characters)."},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Too many unsuccessful login attempts.",
         "Too many attempts. Wait a minute and try again."},
        // Operator instructions are not for players.
        {"OPERATION_NOT_ALLOWED", "This sign-in method is not available right now."},
        {"PASSWORD_LOGIN_DISABLED", "This sign-in method is not available right now."},
        {"UNAUTHORIZED_DOMAIN", "This sign-in method is not available right now."},
        // Others: the service's own explanation, else the code.
        {"USER_DISABLED", "Authentication failed (user-disabled)."},
        {"SOMETHING_NEW : The service explains it", "The service explains it"},
        {"", "Authentication failed (internal-error)."},
    };
    // The streamed message names the row that failed.
    for (const auto &[message, text] : cases)
        EXPECT_EQ(shown(message), text) << message.toStdString();
}

TEST(FirebaseErrors, KitCodesOfTheTable)
{
    // Builds errors directly from kit codes, bypassing the service-message parser.
    const auto text = [](const char *code) {
        return FirebaseAuthErrors::friendly(FirebaseAuthError(QString::fromLatin1(code))).message();
    };
    EXPECT_EQ(text("network-request-failed"),
              QStringLiteral("Network error talking to Firebase. Check your connection and try again."));
    EXPECT_EQ(text("account-exists-with-different-credential"),
              QStringLiteral("This email already has a Felthaven account. Sign in with that password."));
    // Both recaptcha codes map to the same text.
    EXPECT_EQ(text("invalid-recaptcha-token"), text("missing-recaptcha-token"));
    // A code with the "auth/" prefix is still mapped, and gives the same text as the service's
    // operator codes.
    EXPECT_EQ(text("auth/unauthorized-domain"), QStringLiteral("This sign-in method is not available right now."));
    // A kit code with no entry of its own falls back to "Authentication failed (code)".
    EXPECT_EQ(text("requires-recent-login"), QStringLiteral("Authentication failed (requires-recent-login)."));
}

TEST(FirebaseErrors, InvalidatingCodes)
{
    // invalidatesUser is true for these three service codes and false for a network failure.
    EXPECT_TRUE(FirebaseAuthError::fromServiceMessage(QStringLiteral("USER_NOT_FOUND")).invalidatesUser());
    EXPECT_TRUE(FirebaseAuthError::fromServiceMessage(QStringLiteral("TOKEN_EXPIRED")).invalidatesUser());
    EXPECT_TRUE(FirebaseAuthError::fromServiceMessage(QStringLiteral("INVALID_REFRESH_TOKEN")).invalidatesUser());
    EXPECT_FALSE(FirebaseAuthError(QStringLiteral("network-request-failed")).invalidatesUser());
}

} // namespace
