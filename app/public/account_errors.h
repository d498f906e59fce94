#pragma once

#include <QString>

#include <exception>
#include <string>

// The account service refused an operation, or its reply lacked what the operation needs. The
// message is the text to show to the player.
class WalletApiException : public std::exception
{
public:
    explicit WalletApiException(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// A per-player request was not sent because no proof of the signed-in identity was available.
class MissingIdentityProof : public WalletApiException
{
public:
    MissingIdentityProof();
};

// The request did not get a reply: no network, an unknown host, a refused or dropped connection,
// a certificate that is not trusted, a time-out, or a base address the client refuses to use. The
// message never names the address or carries a token.
class AccountTransportError : public std::exception
{
public:
    enum class Kind {
        HostNotFound,
        ConnectionRefused,
        ConnectionFailed,
        TimedOut,
        Tls,
        InsecureAddress,
        Other,
    };
    explicit AccountTransportError(Kind kind);
    Kind kind() const { return m_kind; }
    // A host not found, a refused or failed connection or a time-out: the service could not be reached.
    bool unreachable() const;
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    std::string m_utf8;
};

// A reply that passed the status check but could not be read.
class AccountReplyError : public std::exception
{
public:
    explicit AccountReplyError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};
