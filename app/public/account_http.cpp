/*
 * Sends one request to the account service and returns its status, body and content type. The base
 * address is trimmed and checked once, at construction. Each call may attach a bearer token,
 * dispatches by method through QNetworkAccessManager, and awaits ServiceReply::read. Time-outs,
 * oversized replies, transport failures and replies without an HTTP status become the account
 * exceptions; every other status is returned for the caller to judge.
 */
#include "account_http.h"

#include "platform/clock.h"
#include "platform/tls_trust.h"
#include "public/account_errors.h"
#include "public/service_reply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace {

AccountTransportError::Kind kindOf(QNetworkReply::NetworkError error)
{
    using Kind = AccountTransportError::Kind;
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return Kind::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return Kind::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return Kind::ConnectionFailed;
    case QNetworkReply::TimeoutError:
        return Kind::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return Kind::Tls;
    // HTTP-level and every other unlisted error map to Other.
    default:
        return Kind::Other;
    }
}

} // namespace

AccountHttp::AccountHttp(AccountServiceConfig config, QNetworkAccessManager &network, IdentityTokenProvider tokens,
                         Clock &clock)
    : m_baseUrl(trimmedBaseUrl(config.baseUrl))
    , m_baseAllowed(isAllowedBaseUrl(m_baseUrl))
    , m_tls(std::move(config.tls))
    , m_network(network)
    , m_tokens(std::move(tokens))
    , m_clock(clock)
{}

QString AccountHttp::trimmedBaseUrl(const QString &baseUrl)
{
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QString trimmed = baseUrl;
    trimmed.remove(trailingSlashes);
    return trimmed;
}

bool AccountHttp::isAllowedBaseUrl(const QString &baseUrl)
{
    const QUrl url(baseUrl, QUrl::StrictMode);
    // StrictMode rejects malformed addresses, and a host is required, so an address with no host
    // is refused.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http is allowed only for hosts that ServiceReply::isLoopbackHost accepts; every other
    // scheme is refused.
    return scheme == QLatin1String("http") && ServiceReply::isLoopbackHost(url.host());
}

QCoro::Task<AccountHttp::Reply> AccountHttp::send(Method method, QString pathAndQuery, std::optional<Wire::Json> body,
                                                  Proof proof)
{
    // The address is checked before any token is fetched, so no token is requested for a refused
    // address.
    if (!m_baseAllowed)
        throw AccountTransportError(AccountTransportError::Kind::InsecureAddress);

    std::optional<QString> token;
    if (proof != Proof::None && m_tokens) {
        token = co_await m_tokens();
        // An empty token counts as no token; with Proof::Optional the request is then sent without
        // an Authorization header.
        if (token && token->isEmpty())
            token.reset();
    }
    if (proof == Proof::Required && !token)
        throw MissingIdentityProof();

    QNetworkRequest request(QUrl(m_baseUrl + pathAndQuery));
    request.setSslConfiguration(TlsTrust::orDefault(m_tls));
    // The identity proof must not follow a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // GET sends no Content-Type; only a request with a body gets the charset parameter.
    if (method != Method::Get)
        request.setRawHeader("Content-Type", body ? "application/json; charset=utf-8" : "application/json");
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray payload = body ? QByteArray::fromStdString(Wire::dump(*body)) : QByteArray();

    QNetworkReply *raw = nullptr;
    switch (method) {
    case Method::Get:
        raw = m_network.get(request);
        break;
    case Method::Post:
        raw = m_network.post(request, payload);
        break;
    case Method::Put:
        raw = m_network.put(request, payload);
        break;
    case Method::Delete:
        raw = m_network.deleteResource(request);
        break;
    }
    // Owning the reply here deletes it later on every exit, including the throws below.
    std::unique_ptr<QNetworkReply, ServiceReply::DeleteLater> reply(raw);

    const ServiceReply::Read read = co_await ServiceReply::read(raw, m_clock);
    if (read.outcome == ServiceReply::Outcome::TimedOut)
        throw AccountTransportError(AccountTransportError::Kind::TimedOut);
    if (read.outcome == ServiceReply::Outcome::TooLarge)
        throw AccountReplyError(QStringLiteral("The account server's reply could not be read."));
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without an HTTP status counts as a transport failure, so its kind comes from the
    // network error and may be Other.
    if (ServiceReply::isTransportError(error) || !status.isValid())
        throw AccountTransportError(kindOf(error));

    Reply out;
    // Any status that gets this far, error statuses included, is returned rather than thrown.
    out.status = status.toInt();
    out.body = read.body;
    out.contentType = raw->rawHeader("Content-Type");
    co_return out;
}
