/*
 * Builds the player-facing text of the account error exceptions. Each exception keeps its message
 * as a QString plus a UTF-8 copy, so what() can return a pointer that stays valid as long as the
 * exception does.
 */
#include "account_errors.h"

namespace {

QString transportText(AccountTransportError::Kind kind)
{
    using Kind = AccountTransportError::Kind;
    switch (kind) {
    case Kind::HostNotFound:
        return QStringLiteral("The account server could not be found.");
    case Kind::ConnectionRefused:
        return QStringLiteral("The account server refused the connection.");
    case Kind::ConnectionFailed:
        return QStringLiteral("The connection to the account server failed.");
    case Kind::TimedOut:
        return QStringLiteral("The account server did not answer in time.");
    case Kind::Tls:
        return QStringLiteral("The account server's identity could not be verified.");
    case Kind::InsecureAddress:
        return QStringLiteral("The account server's address is not a secure one.");
    // Other, and any value not listed, falls through to the generic text after the switch.
    case Kind::Other:
        break;
    }
    return QStringLiteral("Could not talk to the account server.");
}

} // namespace

WalletApiException::WalletApiException(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{}

MissingIdentityProof::MissingIdentityProof()
    : WalletApiException(QStringLiteral("Your sign-in could not be confirmed. Sign in again."))
{}

AccountTransportError::AccountTransportError(Kind kind)
    : m_kind(kind)
    , m_message(transportText(kind))
    , m_utf8(m_message.toStdString())
{}

bool AccountTransportError::unreachable() const
{
    // Tls, InsecureAddress and Other do not count as unreachable: the server was reached, or no
    // request was made.
    return m_kind == Kind::HostNotFound || m_kind == Kind::ConnectionRefused || m_kind == Kind::ConnectionFailed
           || m_kind == Kind::TimedOut;
}

AccountReplyError::AccountReplyError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{}
