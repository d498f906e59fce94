#pragma once

#include "public/firebase_options.h"

#include <QList>
#include <QString>

#include <optional>

// The cloud sign-in's local emulator that the CTest fixture started (tools/auth-emulator.sh): where
// it listens, the options that point the client at it, and its out-of-band codes (the links of the
// mails it would have sent), read from its REST endpoint.
namespace AuthEmulator {

inline const QString projectId = QStringLiteral("demo-felthaven");

struct OobCode
{
    QString email;
    // "VERIFY_EMAIL", "PASSWORD_RESET", ...
    QString requestType;
    QString oobCode;
};

// "127.0.0.1:PORT", or none when the fixture did not start it.
std::optional<QString> host();
// Options for the emulator: its endpoints, a dummy key, the demo project.
FirebaseOptions options();
// A fresh address for this test run.
QString uniqueEmail(const QString &name);
// The codes the emulator issued for that address, oldest first.
QList<OobCode> oobCodes(const QString &email);
// The newest code of that kind for the address; an empty text when there is none.
QString latestCode(const QString &email, const QString &requestType);
// Resets a password with a PASSWORD_RESET code, as the service's own page would.
bool resetPassword(const QString &oobCode, const QString &newPassword);
// The payload of an ID token (a JWT) as JSON text.
QByteArray tokenPayload(const QString &idToken);
// The player ("user_id") that an "Authorization" header's bearer token names; none without a
// bearer token or a player in it.
std::optional<QString> bearerUid(const std::optional<QByteArray> &authorization);

} // namespace AuthEmulator

// Skips the test when the emulator is not running.
#define REQUIRE_AUTH_EMULATOR()                                                                                        \
    do {                                                                                                               \
        if (!AuthEmulator::host())                                                                                     \
            GTEST_SKIP() << "the auth emulator is not running (CTest fixture auth_emulator)";                          \
    } while (false)
