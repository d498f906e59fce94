#pragma once

#include "public/account_service.h"
#include "public/auth_identity.h"
#include "public/user_profile.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class FirebaseBootstrap;
class PublicAuthSlot;

// The session failed because nobody is signed in ("Not signed in to public mode.").
class PublicSessionStateError : public std::logic_error
{
public:
    PublicSessionStateError();
    QString message() const { return QString::fromUtf8(what()); }
};

// The signed-in public player as the rest of the program sees it: who is signed in, the account
// record, and every account operation the screens need, each for the signed-in player. Signed in
// means an identity and a profile are both present. The start-up code owns the one session of the
// run; everything runs on the UI thread.
class PublicSession : public QObject
{
    Q_OBJECT
public:
    // startUp may be null: restoring then uses whatever sign-in the slot holds.
    PublicSession(PublicAuthSlot &auth, AccountService &accounts, FirebaseBootstrap *startUp = nullptr,
                  QObject *parent = nullptr);

    const std::optional<AuthIdentity> &identity() const { return m_identity; }
    // The observable account record: profileChanged() follows every change.
    const std::optional<UserProfile> &profile() const { return m_profile; }
    bool isSignedIn() const { return m_identity && m_profile; }
    // The profile's balance; 0 without a profile.
    qint64 balance() const;
    // The name for public seats, from the identity's provider and display name and the username.
    QString tableDisplayName() const;

    // Sets the identity at once, then logs in at the account service with a usable username (the
    // given one, else one made from the e-mail, else none).
    QCoro::Task<UserProfile> signInAndLoad(AuthIdentity identity, std::optional<QString> username = std::nullopt);
    // Signs in again with the sign-in that survived (a restart, or an earlier screen); false when
    // there is none, it is an unverified e-mail account, or anything fails. Callers that ask while
    // a restore runs share it.
    QCoro::Task<bool> tryRestore();
    // Whether the account service knows the identity, by id, else by its e-mail address.
    QCoro::Task<bool> accountExists(AuthIdentity identity);
    QCoro::Task<std::optional<UserProfile>> refresh();
    QCoro::Task<UserProfile> purchase(QString product);
    QCoro::Task<UserProfile> refill();
    QCoro::Task<std::optional<UserProfile>> reconcileLobby();
    QCoro::Task<AutoBuyInPreview> autoBuyInPreview();
    QCoro::Task<BuyInResult> buyIn(std::optional<qint64> amount = std::nullopt,
                                   std::optional<qint64> smallBlind = std::nullopt);
    QCoro::Task<qint64> cashOut(qint64 amount, std::optional<QString> roomId = std::nullopt);
    // The pending mystery box (chips, kind), handed out once; (0, "") when there is none.
    std::pair<qint64, QString> takeMysteryBox();

    struct Presence
    {
        bool online = true;
        bool clearTable = false;
        std::optional<QString> gameCode;
        std::optional<qint64> smallBlind;
        std::optional<int> maxSeats;
        std::optional<bool> withFaces;
    };
    // Publishes the player's presence; never fails and sends nothing without an identity.
    QCoro::Task<> publishPresence(Presence presence);
    QCoro::Task<> publishPresence();
    // Goes offline, forgets the player and signs out of the cloud sign-in; never fails.
    QCoro::Task<> signOut();
    // Deletes the player's data at the account service, then the cloud account; see the source.
    QCoro::Task<> deleteAccount();

    QCoro::Task<SocialProfile> loadOwnSocial();
    QCoro::Task<SocialProfile> loadSocial(QString name);
    QCoro::Task<SocialProfile> updateProfile(std::optional<QString> description = std::nullopt,
                                             std::optional<int> avatarIndex = std::nullopt);
    QCoro::Task<SocialProfile> uploadAvatar(QString imageBase64);
    QCoro::Task<SocialProfile> addFriend(QString username);
    QCoro::Task<SocialProfile> sendGift(QString toUsername, QString giftKey);

    // The trimmed text when it has 3 to 12 characters, all ASCII letters, digits or "_".
    static std::optional<QString> _usableUsername(const std::optional<QString> &username);
    // A username made from the part of the e-mail address before the "@".
    static std::optional<QString> _usernameFromEmail(const std::optional<QString> &email);

signals:
    void profileChanged();
    // A restore ended (result: signed in).
    void restoreSettled(bool signedIn);

private:
    QString _requireId() const;
    void _setProfile(const UserProfile &record);
    void _replaceProfile(std::optional<UserProfile> record);
    void _clearLocal();
    QCoro::Task<bool> _restore();

    PublicAuthSlot &m_auth;
    AccountService &m_accounts;
    FirebaseBootstrap *m_startUp;
    std::optional<AuthIdentity> m_identity;
    std::optional<UserProfile> m_profile;
    qint64 m_pendingMysteryBoxChips = 0;
    QString m_pendingMysteryBoxKind;
    bool m_restoring = false;
    bool m_lastRestore = false;
};
