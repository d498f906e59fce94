#pragma once

#include <QString>

#include <exception>
#include <string>

// A sign-in failure meant for the player: the message is shown word for word.
class PublicAuthException : public std::exception
{
public:
    explicit PublicAuthException(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A social sign-in met an existing password account with the same e-mail address: the caller asks
// for that account's password and finishes with PublicAuth::completeSocialLinkWithPassword.
class SocialNeedsPasswordLink : public std::exception
{
public:
    SocialNeedsPasswordLink(QString email, QString provider);
    const QString &email() const { return m_email; }
    // "google" or "facebook".
    const QString &provider() const { return m_provider; }
    const char *what() const noexcept override { return "social sign-in needs the account's password"; }

private:
    QString m_email;
    QString m_provider;
};

// The player cancelled a social sign-in; callers show nothing.
class AuthCancelledException : public std::exception
{
public:
    const char *what() const noexcept override { return "sign-in cancelled"; }
};
