/*
 * Implements each account operation on top of AccountHttp. An operation builds a path and an
 * optional JSON body, sends it through m_http, checks the status with ensureOk and decodes the
 * reply with AccountJson. It then maps the result into a profile or result type. _request and
 * _requestOrNone share this send, check and decode path; the second answers none for a 404.
 * deleteAccount and updatePresence call m_http directly because they read no body. A status
 * outside 200..299 becomes a WalletApiException carrying the server's "error" text when that text
 * can be decoded and fits.
 */
#include "account_service.h"

#include "platform/build_settings.h"
#include "public/account_errors.h"
#include "public/account_json.h"
#include "public/service_text.h"
#include "wire/read.h"

#include <QUrl>

namespace {

using Json = Wire::Json;

// A per-player path: prefix, the id as one path segment, suffix.
QString playerPath(const char *prefix, const QString &id, const char *suffix = "")
{
    // Percent-encoding keeps the id one path segment, because "/" and "?" are escaped:
    // playerPath("/api/users/", "a b", "/presence") gives "/api/users/a%20b/presence".
    return QLatin1String(prefix) + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QLatin1String(suffix);
}

Json textOrNull(const std::optional<QString> &text)
{
    // An absent value is sent as an explicit null, so the key is always present in the body.
    return text ? Json(Wire::toStd(*text)) : Json(nullptr);
}

// The reply's "error" when it is present, not null and short enough to show; else none.
std::optional<QString> errorText(const Json &reply)
{
    const Json *error = Wire::Read::find(reply, "error");
    if (!error || error->is_null())
        return std::nullopt;
    // A non-text "error" is turned into text by Wire::textForm before the length check.
    const QString text = Wire::toQString(Wire::textForm(*error));
    // Text that ServiceText::fits rejects is dropped, so the caller falls back to its own message.
    if (!ServiceText::fits(text))
        return std::nullopt;
    return text;
}

// Passes a status from 200 to 299; otherwise fails with the reply's "error", or the status.
void ensureOk(const AccountHttp::Reply &reply)
{
    // Redirect and informational statuses fail here too; only 2xx passes.
    if (reply.status >= 200 && reply.status <= 299)
        return;
    // For example, a 500 with an unreadable body gives "Request failed (500)."
    QString message = QStringLiteral("Request failed (%1).").arg(reply.status);
    try {
        const Json body = AccountJson::decodeObject(reply.body, reply.contentType);
        if (const std::optional<QString> said = errorText(body))
            message = *said;
    } catch (const std::exception &) {
        // An error body that cannot be read leaves the status message.
    }
    throw WalletApiException(message);
}

} // namespace

AccountService::AccountService(AccountServiceConfig config, QNetworkAccessManager &network,
                               IdentityTokenProvider tokens, Clock &clock)
    : m_http(std::move(config), network, std::move(tokens), clock)
{}

QString AccountService::configuredBaseUrl()
{
    // An empty environment variable counts as unset and leaves the built-in origin.
    const QByteArray overrideUrl = qgetenv("FELTHAVEN_ACCOUNT_BASE_URL");
    if (!overrideUrl.isEmpty())
        return QString::fromUtf8(overrideUrl);
    return QString::fromUtf8(BuildSettings::accountBaseUrl);
}

AccountServiceConfig AccountService::defaultConfig()
{
    // The trusted authorities are read with the first request, not at start.
    return AccountServiceConfig{configuredBaseUrl(), std::nullopt};
}

QCoro::Task<Json> AccountService::_request(Method method, QString path, std::optional<Json> body, Proof proof)
{
    const AccountHttp::Reply reply = co_await m_http.send(method, std::move(path), std::move(body), proof);
    // The status is checked before decoding, so an error reply surfaces as WalletApiException, not
    // as a decode failure of its body.
    ensureOk(reply);
    co_return AccountJson::decodeObject(reply.body, reply.contentType);
}

QCoro::Task<std::optional<Json>> AccountService::_requestOrNone(Method method, QString path, std::optional<Json> body,
                                                                Proof proof)
{
    const AccountHttp::Reply reply = co_await m_http.send(method, std::move(path), std::move(body), proof);
    // The 404 is taken out before ensureOk, so only that status becomes none; every other failing
    // status still throws.
    if (reply.status == 404)
        co_return std::nullopt;
    ensureOk(reply);
    co_return AccountJson::decodeObject(reply.body, reply.contentType);
}

QCoro::Task<UserProfile> AccountService::login(QString externalId, QString authProvider, std::optional<QString> email,
                                               std::optional<QString> username)
{
    Json body = Json::object();
    body["externalId"] = Wire::toStd(externalId);
    body["authProvider"] = Wire::toStd(authProvider);
    body["email"] = textOrNull(email);
    body["username"] = textOrNull(username);
    // Proof::Required means that with no identity token available the call throws
    // MissingIdentityProof and sends nothing.
    co_return UserProfile::fromJson(
        co_await _request(Method::Post, QStringLiteral("/api/users/login"), std::move(body), Proof::Required));
}

QCoro::Task<UsernameCheck> AccountService::checkUsername(QString username)
{
    Json body = Json::object();
    body["username"] = Wire::toStd(username);
    const Json reply =
        co_await _request(Method::Post, QStringLiteral("/api/username/check"), std::move(body), Proof::None);
    UsernameCheck check;
    check.available = AccountJson::flag(reply, "available");
    check.error = errorText(reply);
    co_return check;
}

QCoro::Task<std::optional<UserProfile>> AccountService::getProfileByEmail(QString email)
{
    const QString trimmed = email.trimmed();
    // A blank or whitespace-only address answers none without any request.
    if (trimmed.isEmpty())
        co_return std::nullopt;
    Json body = Json::object();
    body["email"] = Wire::toStd(trimmed);
    const std::optional<Json> reply = co_await _requestOrNone(Method::Post, QStringLiteral("/api/users/lookup-email"),
                                                              std::move(body), Proof::Required);
    if (!reply)
        co_return std::nullopt;
    co_return UserProfile::fromJson(*reply);
}

QCoro::Task<std::optional<UserProfile>> AccountService::getProfile(QString id)
{
    const std::optional<Json> reply =
        co_await _requestOrNone(Method::Get, playerPath("/api/users/", id), std::nullopt, Proof::Required);
    if (!reply)
        co_return std::nullopt;
    co_return UserProfile::fromJson(*reply);
}

QCoro::Task<> AccountService::deleteAccount(QString id)
{
    const AccountHttp::Reply reply =
        co_await m_http.send(Method::Delete, playerPath("/api/users/", id), std::nullopt, Proof::Required);
    // A 404 means there is nothing left to delete: done. The reply body is not read.
    if (reply.status != 404)
        ensureOk(reply);
}

QCoro::Task<QString> AccountService::resolveLoginEmail(QString identifier)
{
    Json body = Json::object();
    body["identifier"] = Wire::toStd(identifier);
    const Json reply =
        co_await _request(Method::Post, QStringLiteral("/api/users/resolve-login"), std::move(body), Proof::None);
    // A 2xx reply without an email still fails, preferring the server's "error" text over the
    // generic message.
    const QString email = AccountJson::text(reply, "email");
    if (!email.isEmpty())
        co_return email;
    if (const std::optional<QString> said = errorText(reply))
        throw WalletApiException(*said);
    throw WalletApiException(QStringLiteral("Could not resolve login."));
}

QCoro::Task<> AccountService::updatePresence(QString id, QString displayName, bool online, bool clearTable,
                                             std::optional<QString> gameCode, std::optional<qint64> smallBlind,
                                             std::optional<int> maxSeats, std::optional<bool> withFaces)
{
    Json body = Json::object();
    body["displayName"] = Wire::toStd(displayName);
    if (gameCode)
        body["gameCode"] = Wire::toStd(*gameCode);
    if (smallBlind)
        body["smallBlind"] = *smallBlind;
    if (maxSeats)
        body["maxSeats"] = *maxSeats;
    if (withFaces)
        body["withFaces"] = *withFaces;
    if (clearTable)
        body["clearTable"] = true;
    // "online" is sent on every call, whether true or false, unlike the optional fields above it.
    body["online"] = online;
    // The reply body is not read.
    const AccountHttp::Reply reply = co_await m_http.send(Method::Post, playerPath("/api/users/", id, "/presence"),
                                                          std::move(body), Proof::Required);
    ensureOk(reply);
}

QCoro::Task<SocialProfile> AccountService::getOwnSocial(QString id)
{
    co_return SocialProfile::fromJson(co_await _request(Method::Get, playerPath("/api/users/", id, "/social-profile"),
                                                        std::nullopt, Proof::Required));
}

QCoro::Task<SocialProfile> AccountService::lookupSocial(QString name, std::optional<QString> viewer)
{
    // Query values are percent-encoded so "&" or "=" in a name cannot add parameters: "a&b"
    // becomes "a%26b". An empty viewer is left out, like an absent one.
    QString query = QStringLiteral("?name=") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    if (viewer && !viewer->isEmpty())
        query += QStringLiteral("&viewer=") + QString::fromLatin1(QUrl::toPercentEncoding(*viewer));
    co_return SocialProfile::fromJson(co_await _request(Method::Get, QStringLiteral("/api/social/lookup") + query,
                                                        std::nullopt, Proof::WhenAvailable));
}

QCoro::Task<SocialProfile> AccountService::updateProfile(QString id, std::optional<QString> description,
                                                         std::optional<int> avatarIndex)
{
    // Only the given fields are sent; with neither given, an empty object is still sent.
    Json body = Json::object();
    if (description)
        body["description"] = Wire::toStd(*description);
    if (avatarIndex)
        body["avatarIndex"] = *avatarIndex;
    co_return SocialProfile::fromJson(
        co_await _request(Method::Put, playerPath("/api/users/", id, "/profile"), std::move(body), Proof::Required));
}

QCoro::Task<SocialProfile> AccountService::uploadAvatar(QString id, QString imageBase64)
{
    Json body = Json::object();
    body["imageBase64"] = Wire::toStd(imageBase64);
    co_return SocialProfile::fromJson(
        co_await _request(Method::Post, playerPath("/api/users/", id, "/avatar"), std::move(body), Proof::Required));
}

QCoro::Task<SocialProfile> AccountService::addFriend(QString id, QString username)
{
    Json body = Json::object();
    body["username"] = Wire::toStd(username);
    co_return SocialProfile::fromJson(
        co_await _request(Method::Post, playerPath("/api/users/", id, "/friends"), std::move(body), Proof::Required));
}

QCoro::Task<SocialProfile> AccountService::sendGift(QString id, QString giftType, QString toUsername)
{
    Json body = Json::object();
    body["toUsername"] = Wire::toStd(toUsername);
    body["giftType"] = Wire::toStd(giftType);
    const Json reply =
        co_await _request(Method::Post, playerPath("/api/users/", id, "/gifts"), std::move(body), Proof::Required);
    // The profile is nested under "profile"; a 2xx reply without it as an object still fails.
    const Json *profile = Wire::Read::find(reply, "profile");
    if (!profile || !profile->is_object())
        throw WalletApiException(QStringLiteral("Gift sent but profile was missing."));
    co_return SocialProfile::fromJson(*profile);
}

QCoro::Task<UserProfile> AccountService::purchase(QString id, QString product)
{
    Json body = Json::object();
    body["product"] = Wire::toStd(product);
    body["store"] = "mock";
    body["storeTxn"] = nullptr;
    co_return UserProfile::fromJson(
        co_await _request(Method::Post, playerPath("/api/wallet/", id, "/purchase"), std::move(body), Proof::Required));
}

QCoro::Task<BuyInResult> AccountService::buyIn(QString id, std::optional<qint64> amount,
                                               std::optional<qint64> smallBlind)
{
    Json body = Json::object();
    // Absent amounts are sent as explicit null, and roomId is always null here.
    body["amount"] = amount ? Json(*amount) : Json(nullptr);
    body["smallBlind"] = smallBlind ? Json(*smallBlind) : Json(nullptr);
    body["roomId"] = nullptr;
    co_return BuyInResult::fromJson(
        co_await _request(Method::Post, playerPath("/api/wallet/", id, "/buyin"), std::move(body), Proof::Required));
}

QCoro::Task<qint64> AccountService::cashOut(QString id, qint64 amount, std::optional<QString> roomId)
{
    Json body = Json::object();
    body["amount"] = amount;
    body["roomId"] = textOrNull(roomId);
    const Json reply =
        co_await _request(Method::Post, playerPath("/api/wallet/", id, "/cashout"), std::move(body), Proof::Required);
    const Json *balance = Wire::Read::find(reply, "balance");
    // The balance must be a JSON number; text such as "100" is refused here even though
    // AccountJson::number would read it.
    if (!balance || !balance->is_number())
        throw AccountReplyError(QStringLiteral("The account server's reply has no balance."));
    co_return AccountJson::number(*balance);
}

QCoro::Task<UserProfile> AccountService::refill(QString id)
{
    // Sent with no body; the reply is decoded as the updated user profile.
    co_return UserProfile::fromJson(
        co_await _request(Method::Post, playerPath("/api/wallet/", id, "/refill"), std::nullopt, Proof::Required));
}

QCoro::Task<UserProfile> AccountService::reconcile(QString id)
{
    co_return UserProfile::fromJson(
        co_await _request(Method::Post, playerPath("/api/wallet/", id, "/reconcile"), std::nullopt, Proof::Required));
}

QCoro::Task<AutoBuyInPreview> AccountService::autoBuyInPreview(QString id)
{
    co_return AutoBuyInPreview::fromJson(
        co_await _request(Method::Get, playerPath("/api/wallet/", id, "/autobuyin"), std::nullopt, Proof::Required));
}
