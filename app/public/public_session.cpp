/*
 * Keeps the signed-in public player's identity and account record, and runs each account operation
 * at the account service for that player. Sign-in stores the identity first, logs in with a
 * username chosen by _usableUsername or _usernameFromEmail, then stores the returned record. Most
 * operations get the player id from _requireId, which throws PublicSessionStateError without an
 * identity, then either store the returned record or call refresh(). Profile changes go through
 * _replaceProfile, so profileChanged() follows each one. A mystery box found in a login or
 * reconcile record waits until takeMysteryBox hands it out once.
 */
#include "public_session.h"

#include "public/firebase_bootstrap.h"
#include "public/public_auth_slot.h"
#include "public/public_display_name.h"

#include <QCoroSignal>
#include <QDebug>
#include <QRegularExpression>

#include <exception>

PublicSessionStateError::PublicSessionStateError()
    : std::logic_error("Not signed in to public mode.")
{}

// The auth slot and the account service are held by reference, so both must outlive the session.
// startUp is only used after a null check in _restore.
PublicSession::PublicSession(PublicAuthSlot &auth, AccountService &accounts, FirebaseBootstrap *startUp,
                             QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_accounts(accounts)
    , m_startUp(startUp)
{}

qint64 PublicSession::balance() const
{
    return m_profile ? m_profile->balance : 0;
}

QString PublicSession::tableDisplayName() const
{
    // Without an identity both optionals stay empty, and without a profile the username is an
    // empty QString, so the name is still formatted when signed out.
    std::optional<QString> provider;
    std::optional<QString> displayName;
    if (m_identity) {
        provider = m_identity->provider;
        displayName = m_identity->displayName;
    }
    return formatPublicTableName(provider, displayName, m_profile ? m_profile->username : QString());
}

QString PublicSession::_requireId() const
{
    // Only the identity is checked, not the profile. An identity stored by signInAndLoad whose
    // login then threw still passes this check.
    if (!m_identity)
        throw PublicSessionStateError();
    return m_identity->uid;
}

void PublicSession::_setProfile(const UserProfile &record)
{
    // Only a positive chip count overwrites the pending box. A login with 500 chips followed by a
    // reconcile with 0 still leaves 500 for takeMysteryBox.
    if (record.mysteryBoxChips > 0) {
        m_pendingMysteryBoxChips = record.mysteryBoxChips;
        m_pendingMysteryBoxKind = record.mysteryBoxKind;
    }
    _replaceProfile(record);
}

void PublicSession::_replaceProfile(std::optional<UserProfile> record)
{
    // The signal is emitted on every call, including a reset to nullopt and a record equal to the
    // old one.
    m_profile = std::move(record);
    emit profileChanged();
}

void PublicSession::_clearLocal()
{
    // The identity is reset before the profile, so isSignedIn() is already false when
    // profileChanged() fires.
    m_identity.reset();
    m_pendingMysteryBoxChips = 0;
    m_pendingMysteryBoxKind.clear();
    _replaceProfile(std::nullopt);
}

std::optional<QString> PublicSession::_usableUsername(const std::optional<QString> &username)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString trimmed = username.value_or(QString()).trimmed();
    // The regex is anchored, so every character must match. For example "  ab " trims to "ab",
    // which is too short and gives nullopt, while "Player_1" is kept.
    if (trimmed.size() < 3 || trimmed.size() > 12 || !allowed.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> PublicSession::_usernameFromEmail(const std::optional<QString> &email)
{
    const QString trimmed = email.value_or(QString()).trimmed();
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    // An address without "@" gives nullopt. Any address that has one yields a name.
    if (trimmed.isEmpty() || at < 0)
        return std::nullopt;
    QString local = trimmed.left(at);
    // The separators are tried in this order, and the first one found past index 0 cuts the name.
    // "john.doe+x" becomes "john". A separator at index 0 is passed over.
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char('_'), QLatin1Char('-'), QLatin1Char('+')}) {
        const qsizetype index = local.indexOf(separator);
        if (index > 0) {
            local = local.left(index);
            break;
        }
    }
    QString name;
    // Only ASCII letters, digits and "_" survive, so other letters are dropped.
    for (const QChar c : local) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_')
            name.append(c);
    }
    // A short result is padded, not rejected: "jo" becomes "joplayer", and an empty one becomes
    // "player".
    if (name.size() < 3)
        name += QStringLiteral("player");
    // A long result is cut: "abcdefghijklmn" becomes "abcdefghijkl".
    if (name.size() > 12)
        name = name.left(12);
    return name;
}

QCoro::Task<UserProfile> PublicSession::signInAndLoad(AuthIdentity identity, std::optional<QString> username)
{
    // The identity is stored before the login is awaited. If the login throws, the identity stays
    // set without a profile and isSignedIn() stays false.
    m_identity = identity;
    std::optional<QString> name = _usableUsername(username);
    if (!name)
        name = _usernameFromEmail(identity.email);
    const UserProfile record = co_await m_accounts.login(identity.uid, identity.provider, identity.email, name);
    _setProfile(record);
    co_return record;
}

QCoro::Task<bool> PublicSession::tryRestore()
{
    if (isSignedIn())
        co_return true;
    // While a restore runs, later callers wait for restoreSettled instead of starting a second
    // one. They then read m_lastRestore, which the running restore sets just before it emits.
    if (m_restoring) {
        co_await qCoro(this, &PublicSession::restoreSettled);
        co_return m_lastRestore;
    }
    m_restoring = true;
    const bool signedIn = co_await _restore();
    m_restoring = false;
    m_lastRestore = signedIn;
    emit restoreSettled(signedIn);
    co_return signedIn;
}

QCoro::Task<bool> PublicSession::_restore()
{
    try {
        // Without a start-up object, whatever sign-in the slot already holds is reloaded.
        if (m_startUp)
            co_await m_startUp->ensurePublicAuthReady();
        const std::optional<AuthIdentity> identity = co_await m_auth.current().reloadCurrentUser();
        if (!identity)
            co_return false;
        // An e-mail account that is not confirmed is not signed in to the account service.
        if (identity->provider == QLatin1String("email") && !identity->emailVerified)
            co_return false;
        AuthIdentity who = *identity;
        co_await signInAndLoad(std::move(who), std::nullopt);
    } catch (const std::exception &e) {
        // Any std::exception ends the restore as false, and nothing is rethrown to callers of
        // tryRestore.
        qInfo().noquote() << "[public] the stored sign-in could not be restored:" << e.what();
        co_return false;
    }
    // The session's own state is reported, not the mere end of signInAndLoad.
    co_return isSignedIn();
}

QCoro::Task<bool> PublicSession::accountExists(AuthIdentity identity)
{
    // The lookup by e-mail runs only when the id is unknown and the trimmed address is not empty.
    const std::optional<UserProfile> byId = co_await m_accounts.getProfile(identity.uid);
    if (byId)
        co_return true;
    const QString email = identity.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        co_return false;
    const std::optional<UserProfile> byEmail = co_await m_accounts.getProfileByEmail(email);
    co_return byEmail.has_value();
}

QCoro::Task<std::optional<UserProfile>> PublicSession::refresh()
{
    if (!m_identity)
        co_return std::nullopt;
    // The uid is copied before the await, so a sign-out during the request cannot change the id in
    // use.
    const QString id = m_identity->uid;
    const std::optional<UserProfile> record = co_await m_accounts.getProfile(id);
    // A missing record leaves the current profile as it is.
    if (record)
        _replaceProfile(record);
    co_return record;
}

QCoro::Task<UserProfile> PublicSession::purchase(QString product)
{
    const QString id = _requireId();
    const UserProfile record = co_await m_accounts.purchase(id, product);
    // The record goes through _replaceProfile, so a mystery box in it is not picked up.
    // reconcileLobby goes through _setProfile and does pick one up.
    _replaceProfile(record);
    co_return record;
}

QCoro::Task<UserProfile> PublicSession::refill()
{
    const QString id = _requireId();
    const UserProfile record = co_await m_accounts.refill(id);
    _replaceProfile(record);
    co_return record;
}

QCoro::Task<std::optional<UserProfile>> PublicSession::reconcileLobby()
{
    if (!m_identity)
        co_return std::nullopt;
    const QString id = m_identity->uid;
    const UserProfile record = co_await m_accounts.reconcile(id);
    _setProfile(record);
    co_return record;
}

QCoro::Task<AutoBuyInPreview> PublicSession::autoBuyInPreview()
{
    const QString id = _requireId();
    const AutoBuyInPreview preview = co_await m_accounts.autoBuyInPreview(id);
    co_return preview;
}

QCoro::Task<BuyInResult> PublicSession::buyIn(std::optional<qint64> amount, std::optional<qint64> smallBlind)
{
    const QString id = _requireId();
    const BuyInResult result = co_await m_accounts.buyIn(id, amount, smallBlind);
    // The buy-in result is not a profile, so the balance shown comes from a fresh refresh().
    co_await refresh();
    co_return result;
}

QCoro::Task<qint64> PublicSession::cashOut(qint64 amount, std::optional<QString> roomId)
{
    const QString id = _requireId();
    const qint64 balance = co_await m_accounts.cashOut(id, amount, roomId);
    // The balance returned is the service's answer, not the refreshed profile's value.
    co_await refresh();
    co_return balance;
}

std::pair<qint64, QString> PublicSession::takeMysteryBox()
{
    // The pending box is cleared as it is taken, so a second call returns (0, "").
    std::pair<qint64, QString> box{m_pendingMysteryBoxChips, m_pendingMysteryBoxKind};
    m_pendingMysteryBoxChips = 0;
    m_pendingMysteryBoxKind.clear();
    return box;
}

QCoro::Task<> PublicSession::publishPresence()
{
    // A default Presence is online, keeps the table, and leaves every optional field empty.
    co_await publishPresence(Presence{});
}

QCoro::Task<> PublicSession::publishPresence(Presence presence)
{
    if (!m_identity)
        co_return;
    try {
        const QString id = m_identity->uid;
        // The name is formatted from the identity and profile as they are at the moment of
        // publishing.
        const QString name = tableDisplayName();
        co_await m_accounts.updatePresence(id, name, presence.online, presence.clearTable, presence.gameCode,
                                           presence.smallBlind, presence.maxSeats, presence.withFaces);
    } catch (const std::exception &e) {
        qInfo().noquote() << "[public] presence not published:" << e.what();
    }
}

QCoro::Task<> PublicSession::signOut()
{
    // Presence goes out before _clearLocal, because publishPresence sends nothing once the
    // identity is gone.
    Presence offline;
    offline.online = false;
    offline.clearTable = true;
    co_await publishPresence(offline);
    // Local state is cleared before the cloud sign-out, so a failure there still leaves the player
    // signed out here.
    _clearLocal();
    try {
        co_await m_auth.current().signOut();
    } catch (const std::exception &e) {
        qInfo().noquote() << "[public] the cloud sign-out failed:" << e.what();
    }
}

// The player's data goes first, while the cloud identity that proves who owns it still exists;
// the cloud account follows. A failure at the account service leaves the player signed out here
// (the cloud account stays, so a later sign-in can try again) and is reported; a failure deleting
// the cloud account is reported and leaves the player signed in.
QCoro::Task<> PublicSession::deleteAccount()
{
    const QString id = _requireId();
    std::exception_ptr serviceFailure;
    try {
        co_await m_accounts.deleteAccount(id);
    } catch (...) {
        serviceFailure = std::current_exception();
    }
    if (serviceFailure) {
        _clearLocal();
        std::rethrow_exception(serviceFailure);
    }
    co_await m_auth.current().deleteSignedInAccount();
    _clearLocal();
}

QCoro::Task<SocialProfile> PublicSession::loadOwnSocial()
{
    const QString id = _requireId();
    const SocialProfile profile = co_await m_accounts.getOwnSocial(id);
    co_return profile;
}

QCoro::Task<SocialProfile> PublicSession::loadSocial(QString name)
{
    std::optional<QString> viewer;
    // This works while signed out: the viewer id is passed only when an identity exists.
    if (m_identity)
        viewer = m_identity->uid;
    const SocialProfile profile = co_await m_accounts.lookupSocial(name, viewer);
    co_return profile;
}

QCoro::Task<SocialProfile> PublicSession::updateProfile(std::optional<QString> description,
                                                        std::optional<int> avatarIndex)
{
    const QString id = _requireId();
    const SocialProfile profile = co_await m_accounts.updateProfile(id, description, avatarIndex);
    co_return profile;
}

QCoro::Task<SocialProfile> PublicSession::uploadAvatar(QString imageBase64)
{
    const QString id = _requireId();
    const SocialProfile profile = co_await m_accounts.uploadAvatar(id, imageBase64);
    co_return profile;
}

QCoro::Task<SocialProfile> PublicSession::addFriend(QString username)
{
    const QString id = _requireId();
    const SocialProfile profile = co_await m_accounts.addFriend(id, username);
    co_return profile;
}

QCoro::Task<SocialProfile> PublicSession::sendGift(QString toUsername, QString giftKey)
{
    const QString id = _requireId();
    // The service takes the gift key before the recipient, the reverse of this method's
    // parameters.
    const SocialProfile profile = co_await m_accounts.sendGift(id, giftKey, toUsername);
    co_await refresh();
    co_return profile;
}
