#pragma once

#include <QString>

#include <optional>

// Who signed in: the result of every sign-in. The account service knows the player by uid.
struct AuthIdentity
{
    // The account's stable identifier.
    QString uid;
    // How the player signed in: "email", "google", "facebook" or "mock".
    QString provider;
    std::optional<QString> email;
    std::optional<QString> displayName;
    // The e-mail address is confirmed; true for every provider other than "email".
    bool emailVerified = false;

    bool operator==(const AuthIdentity &) const = default;
};
