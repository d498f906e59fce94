/*
 * Sends the cloud sign-in's REST requests. accounts and refresh build the URL and body, and _post
 * does the shared work: it adds the API key, sends, reads the reply and maps the outcome. Every
 * failure is thrown as a FirebaseAuthError: unusable options or no HTTP reply become
 * network-request-failed, an oversized or non-object body becomes internal-error, and a status
 * outside 2xx is decoded from the body by refusalFrom.
 */
#include "firebase_rest.h"

#include "platform/clock.h"
#include "platform/tls_trust.h"
#include "public/firebase_auth_error.h"
#include "public/service_reply.h"
#include "wire/read.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

FirebaseAuthError networkFailure()
{
    return FirebaseAuthError(QStringLiteral("network-request-failed"));
}

FirebaseAuthError unreadableReply()
{
    return FirebaseAuthError(QStringLiteral("internal-error"),
                             QStringLiteral("The sign-in service sent a reply that cannot be read."));
}

// The service's refusal from an error body: {"error": {"message": "EMAIL_EXISTS", …}} or, from the
// token endpoint, {"error": "invalid_grant", "error_description": …} style bodies.
FirebaseAuthError refusalFrom(int status, const QByteArray &body)
{
    // Parsing without exceptions means a body that is not JSON is discarded and ends in the
    // status-based message below.
    const Wire::Json json = Wire::Json::parse(body.toStdString(), nullptr, false);
    if (!json.is_discarded() && json.is_object()) {
        const Wire::Json *error = Wire::Read::find(json, "error");
        if (error && error->is_object()) {
            const Wire::Json *message = Wire::Read::find(*error, "message");
            if (message && message->is_string())
                return FirebaseAuthError::fromServiceMessage(Wire::toQString(message->get<std::string>()));
        }
        // The token endpoint's lowercase codes are upper-cased before fromServiceMessage maps
        // them, for example "invalid_grant" becomes "INVALID_GRANT".
        if (error && error->is_string())
            return FirebaseAuthError::fromServiceMessage(Wire::toQString(error->get<std::string>()).toUpper());
    }
    return FirebaseAuthError(QStringLiteral("internal-error"),
                             QStringLiteral("The sign-in service answered with status %1.").arg(status));
}

} // namespace

FirebaseRest::FirebaseRest(FirebaseOptions options, QNetworkAccessManager &network, Clock &clock)
    : m_options(std::move(options))
    , m_network(network)
    , m_clock(clock)
{}

QCoro::Task<Wire::Json> FirebaseRest::accounts(QString method, Wire::Json body)
{
    // For example, method "signUp" gives "<identity toolkit>/accounts:signUp".
    const QString url = m_options.identityToolkitBase + QStringLiteral("/accounts:") + method;
    const QByteArray payload = QByteArray::fromStdString(Wire::dump(body));
    Wire::Json reply = co_await _post(url, "application/json", payload);
    co_return reply;
}

QCoro::Task<Wire::Json> FirebaseRest::refresh(QString refreshToken)
{
    // Form-encoded. The token is percent-encoded so that characters such as "&" or "+" cannot
    // break the field.
    const QByteArray payload = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    Wire::Json reply = co_await _post(m_options.secureTokenBase + QStringLiteral("/token"),
                                      "application/x-www-form-urlencoded", payload);
    co_return reply;
}

QCoro::Task<Wire::Json> FirebaseRest::_post(QString url, QByteArray contentType, QByteArray payload)
{
    // Checked on every request, so options that fail problem() never reach the network, even when
    // start-up was skipped.
    if (m_options.problem())
        throw networkFailure();
    QUrl target(url);
    // setQuery replaces any query already on the URL. The key is percent-encoded.
    target.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(m_options.apiKey)));

    QNetworkRequest request(target);
    request.setSslConfiguration(TlsTrust::orDefault(m_options.tls));
    // Passwords and tokens must not follow a redirect anywhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Owned through DeleteLater, so the reply is released on every exit path, including the throws
    // below.
    std::unique_ptr<QNetworkReply, ServiceReply::DeleteLater> reply(m_network.post(request, payload));
    QNetworkReply *raw = reply.get();

    const ServiceReply::Read read = co_await ServiceReply::read(raw, m_clock);
    // Checked before the status, because a truncated body cannot be trusted whatever the status
    // is.
    if (read.outcome == ServiceReply::Outcome::TooLarge)
        throw unreadableReply();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A missing status attribute means no HTTP answer arrived, so this counts as a network
    // failure, not a refusal.
    if (read.outcome == ServiceReply::Outcome::TimedOut || ServiceReply::isTransportError(raw->error())
        || !status.isValid())
        throw networkFailure();
    const QByteArray &body = read.body;
    const int code = status.toInt();
    // For example, 400 goes to refusalFrom, while 200 to 299 are read as success.
    if (code < 200 || code > 299)
        throw refusalFrom(code, body);
    Wire::Json json = Wire::Json::parse(body.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw unreadableReply();
    co_return json;
}
