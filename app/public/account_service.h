#pragma once

#include "public/account_http.h"
#include "public/social_profile.h"
#include "public/user_profile.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class Clock;
class QNetworkAccessManager;

// The answer to a username check.
struct UsernameCheck
{
    bool available = false;
    std::optional<QString> error;
    bool operator==(const UsernameCheck &) const = default;
};

// The client of the account web service: everything a public player owns outside a table. Every
// operation sends one request and returns the decoded reply, or fails:
// - a status outside 200..299: WalletApiException with the reply's "error", else
//   "Request failed (<status>).";
// - no reply (network, certificate, time-out, refused address): AccountTransportError;
// - a reply that cannot be read: AccountReplyError;
// - a request that acts for a player while no identity proof is available: MissingIdentityProof,
//   and nothing is sent.
// The start-up code owns the one instance of the run.
class AccountService
{
public:
    AccountService(AccountServiceConfig config, QNetworkAccessManager &network, IdentityTokenProvider tokens,
                   Clock &clock);

    // The service's origin: FELTHAVEN_ACCOUNT_BASE_URL when set, else the built-in setting.
    static QString configuredBaseUrl();
    // The configured origin, the application's trusted authorities and a 30 s transfer time-out.
    static AccountServiceConfig defaultConfig();

    const QString &baseUrl() const { return m_http.baseUrl(); }

    QCoro::Task<UserProfile> login(QString externalId, QString authProvider, std::optional<QString> email,
                                   std::optional<QString> username);
    QCoro::Task<UsernameCheck> checkUsername(QString username);
    // Only the caller's own address: the request carries the identity proof.
    QCoro::Task<std::optional<UserProfile>> getProfileByEmail(QString email);
    QCoro::Task<std::optional<UserProfile>> getProfile(QString id);
    QCoro::Task<> deleteAccount(QString id);
    QCoro::Task<QString> resolveLoginEmail(QString identifier);
    // Unset values are left out of the request; "clearTable" is sent only when true.
    QCoro::Task<> updatePresence(QString id, QString displayName, bool online, bool clearTable,
                                 std::optional<QString> gameCode, std::optional<qint64> smallBlind,
                                 std::optional<int> maxSeats, std::optional<bool> withFaces);
    QCoro::Task<SocialProfile> getOwnSocial(QString id);
    // The viewer is also proven by the identity proof when one is available.
    QCoro::Task<SocialProfile> lookupSocial(QString name, std::optional<QString> viewer);
    QCoro::Task<SocialProfile> updateProfile(QString id, std::optional<QString> description,
                                             std::optional<int> avatarIndex);
    QCoro::Task<SocialProfile> uploadAvatar(QString id, QString imageBase64);
    QCoro::Task<SocialProfile> addFriend(QString id, QString username);
    QCoro::Task<SocialProfile> sendGift(QString id, QString giftType, QString toUsername);
    QCoro::Task<UserProfile> purchase(QString id, QString product);
    QCoro::Task<BuyInResult> buyIn(QString id, std::optional<qint64> amount, std::optional<qint64> smallBlind);
    QCoro::Task<qint64> cashOut(QString id, qint64 amount, std::optional<QString> roomId);
    QCoro::Task<UserProfile> refill(QString id);
    QCoro::Task<UserProfile> reconcile(QString id);
    QCoro::Task<AutoBuyInPreview> autoBuyInPreview(QString id);

private:
    using Method = AccountHttp::Method;
    using Proof = AccountHttp::Proof;

    // Sends the request, checks the status and decodes the body as a JSON object.
    QCoro::Task<Wire::Json> _request(Method method, QString path, std::optional<Wire::Json> body, Proof proof);
    // As _request, but a 404 answers none.
    QCoro::Task<std::optional<Wire::Json>> _requestOrNone(Method method, QString path, std::optional<Wire::Json> body,
                                                          Proof proof);

    AccountHttp m_http;
};
