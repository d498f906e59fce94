#pragma once

#include "public/auth_email_actions.h"
#include "public/firebase_rest.h"
#include "public/public_auth.h"

#include <QList>

class Clock;
class QNetworkAccessManager;
class SecretStore;

// The signed-in user of the cloud sign-in as the service last described it, with its tokens.
struct CloudUser
{
    struct Provider
    {
        QString providerId;
        QString displayName;
    };

    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool emailVerified = false;
    QList<Provider> providers;

    QString idToken;
    // Monotonic ms after which the ID token is no longer accepted.
    qint64 idTokenExpiresAtMs = 0;
    QString refreshToken;
};

// Sign-in over the cloud authentication service's public REST API: e-mail and password accounts,
// verification and reset mails, e-mail action codes, display names, deletion, and fresh ID tokens
// from the token endpoint. The user's refresh token is kept in the secret store, so that the user
// stays signed in across restarts; it is forgotten at sign-out, at deletion, and when the service
// no longer accepts it. Google and Facebook sign-in are refused before any request.
class FirebaseAuthImpl final : public PublicAuth
{
public:
    // The secret store's key for the refresh token.
    static inline const QString refreshTokenKey = QStringLiteral("cloud_auth_refresh_token");
    // An ID token this close to its end is renewed before it is handed out.
    static constexpr qint64 tokenRenewMarginMs = 5 * 60 * 1000;

    FirebaseAuthImpl(FirebaseOptions options, QNetworkAccessManager &network, SecretStore &secrets, Clock &clock,
                     AuthEmailActions links = AuthEmailActions());

    // Takes up the user who was signed in when the program last ran (the stored refresh token). A
    // store that cannot be read counts as no stored user.
    QCoro::Task<> restoreSignedInUser();

    QCoro::Task<AuthIdentity> signInWithGoogle() override;
    QCoro::Task<AuthIdentity> signInWithFacebook() override;
    QCoro::Task<AuthIdentity> signInWithEmail(QString email, QString password) override;
    QCoro::Task<AuthIdentity> registerWithEmail(QString email, QString password, QString username) override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> sendEmailVerification() override;
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override;
    QCoro::Task<std::optional<AuthIdentity>> applyEmailActionLink(QUrl link) override;
    QCoro::Task<AuthIdentity> completeSocialLinkWithPassword(QString password) override;
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override;
    QCoro::Task<> deleteSignedInAccount() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<std::optional<QString>> identityToken() override;

    bool hasCurrentUser() const { return m_user.has_value(); }

    // The identity of a user: "google" or "facebook" when linked to one, else "email"; the display
    // name, else the first linked provider's; verified unless an e-mail account says otherwise.
    static AuthIdentity _identityOf(const CloudUser &user);
    static QString _providerFromUser(const CloudUser &user);

private:
    // Starts a new signed-in user from a sign-in or sign-up reply, and keeps its refresh token.
    QCoro::Task<> _startSession(Wire::Json reply, QString email);
    // An ID token that the service accepts now; renewed first when force is set or it runs out.
    QCoro::Task<QString> _freshIdToken(bool force = false);
    // Asks the service for the user's record.
    QCoro::Task<> _reload();
    QCoro::Task<> _sendVerificationTo();
    QCoro::Task<> _keepRefreshToken(QString refreshToken);
    QCoro::Task<> _forgetUser();
    void _takeTokens(const Wire::Json &reply, const char *idKey, const char *refreshKey, const char *expiresKey);

    FirebaseRest m_rest;
    SecretStore &m_secrets;
    Clock &m_clock;
    AuthEmailActions m_links;
    std::optional<CloudUser> m_user;
    // Changes whenever another user signs in or the user signs out: replies that arrive for an
    // earlier user are dropped.
    quint64 m_generation = 0;
};
