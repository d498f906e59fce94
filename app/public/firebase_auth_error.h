#pragma once

#include "public/public_auth_exceptions.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// A refusal of the cloud sign-in service, with the code in its client-side form ("wrong-password",
// "user-not-found", "network-request-failed", …) and the service's own explanation, if any. It
// never carries an address, a key, a token or a password.
class FirebaseAuthError : public std::exception
{
public:
    explicit FirebaseAuthError(QString code, std::optional<QString> message = std::nullopt);

    // From the service's error message: "EMAIL_NOT_FOUND", or "WEAK_PASSWORD : Password should be …".
    static FirebaseAuthError fromServiceMessage(const QString &serviceMessage);

    const QString &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

    // The signed-in user is no longer valid at the service (deleted, disabled, or its sign-in
    // expired): it must be forgotten.
    bool invalidatesUser() const;

private:
    QString m_code;
    std::optional<QString> m_message;
    std::string m_utf8;
};

namespace FirebaseAuthErrors {

// The client-side code for the service's error code ("EMAIL_EXISTS" -> "email-already-in-use");
// an unknown one is lower-cased with "-" for "_".
QString codeForServiceCode(const QString &serviceCode);

// What the player is told. Texts that would instruct the service's operator go to the developer
// log, and the player reads "This sign-in method is not available right now." instead.
PublicAuthException friendly(const FirebaseAuthError &error);

} // namespace FirebaseAuthErrors
