#pragma once

#include "public/public_auth.h"
#include "wire/wire_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>

#include <optional>

class Clock;
class QNetworkAccessManager;

// Where and how the account service is reached.
struct AccountServiceConfig
{
    // The service's origin; trailing "/" are dropped. Only https is used, except on this machine.
    QString baseUrl;
    // Certificate authorities trusted for the service (none: the application's, see TlsTrust);
    // certificate errors are never ignored.
    std::optional<QSslConfiguration> tls;
};

// One request to the account service and its reply: the URL, the headers, the identity proof, the
// deadline and size limit of ServiceReply and the translation of transport failures. Statuses are
// the caller's.
class AccountHttp
{
public:
    enum class Method { Get, Post, Put, Delete };
    // Whether the request carries the proof of the signed-in identity.
    enum class Proof {
        None,
        // Sent when one is available.
        WhenAvailable,
        // Refused locally, before anything is sent, when none is available.
        Required,
    };

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
    };

    AccountHttp(AccountServiceConfig config, QNetworkAccessManager &network, IdentityTokenProvider tokens,
                Clock &clock);

    // Sends one request to base URL + pathAndQuery, with body (when given) as UTF-8 JSON text.
    // Throws AccountTransportError when no reply arrives in time, AccountReplyError when the reply
    // is too long to read, MissingIdentityProof when a required proof is missing.
    QCoro::Task<Reply> send(Method method, QString pathAndQuery, std::optional<Wire::Json> body, Proof proof);

    const QString &baseUrl() const { return m_baseUrl; }
    // https with a host, or http to this machine (127.0.0.0/8, ::1, localhost).
    static bool isAllowedBaseUrl(const QString &baseUrl);
    // The base URL without its trailing "/".
    static QString trimmedBaseUrl(const QString &baseUrl);

private:
    QString m_baseUrl;
    bool m_baseAllowed;
    std::optional<QSslConfiguration> m_tls;
    QNetworkAccessManager &m_network;
    IdentityTokenProvider m_tokens;
    Clock &m_clock;
};
