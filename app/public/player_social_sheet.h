#pragma once

#include "public/friend_table_join.h"
#include "public/gift_kind.h"
#include "public/social_ports.h"
#include "public/social_profile.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FittedLabel;
class GiftTile;
class PresenceStatusLabel;
class ProfilePortrait;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class ReceivedGiftsStrip;

// Another public player's profile, the content of the player sheet: who the player is, whether
// online and at a table, the description, the gifts to send and the gifts received, with "Add
// friend", "Join their table" and the gift tiles. It loads the profile once when started.
class PlayerSocialSheet : public QWidget
{
    Q_OBJECT
public:
    enum class Body { Loading, Error, Empty, Profile };

    PlayerSocialSheet(SocialPorts ports, std::optional<QString> username, std::optional<QString> displayName,
                      std::optional<QString> currentGameCode, QWidget *parent = nullptr);
    ~PlayerSocialSheet() override;

    // The name looked up: the username trimmed, else the display name trimmed.
    static QString lookupKey(const std::optional<QString> &username, const std::optional<QString> &displayName);

    // Loads the profile (once, when the sheet opens).
    void start();
    // The sheet went away: replies arriving later change nothing.
    void markClosed() { m_closed = true; }

    Body body() const;
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<SocialProfile> &profile() const { return m_profile; }
    const std::optional<QString> &error() const { return m_error; }

    // The controls of the shown profile (null when not shown).
    ProfilePortrait *portrait() const { return m_portrait; }
    PresenceStatusLabel *presence() const { return m_presence; }
    QPushButton *addFriendButton() const;
    QWidget *friendChip() const;
    QPushButton *joinButton() const;
    QLabel *descriptionLabel() const { return m_description; }
    QLabel *errorLabel() const { return m_errorLabel; }
    const QList<GiftTile *> &giftTiles() const { return m_giftTiles; }
    ReceivedGiftsStrip *receivedGifts() const { return m_received; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // "Join their table" was pressed: the sheet closes with this request.
    void joinChosen(const FriendTableJoin &join);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _addFriend();
    QCoro::Task<> _sendGift(GiftKind kind);

    QWidget *buildProfileBody();
    void showState();
    void showProfile();
    void setBusy(bool busy);
    bool gone() const { return m_closed; }

    SocialPorts m_ports;
    QString m_lookupKey;
    QString m_currentGameCode;
    std::optional<SocialProfile> m_profile;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    bool m_started = false;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingBox = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_emptyBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    ProfilePortrait *m_portrait = nullptr;
    FittedLabel *m_name = nullptr;
    FittedLabel *m_handle = nullptr;
    PresenceStatusLabel *m_presence = nullptr;
    QPushButton *m_addFriend = nullptr;
    QWidget *m_friendChip = nullptr;
    QPushButton *m_join = nullptr;
    QLabel *m_description = nullptr;
    QList<GiftTile *> m_giftTiles;
    ReceivedGiftsStrip *m_received = nullptr;
};

// Opens another player's profile in a bottom sheet over `context`'s window and looks it up. The
// sheet closes on a click outside, Escape or a downward drag (none), or with the player's table
// when "Join their table" was pressed. `currentGameCode` is the table the viewer sits at (none from
// the own profile page). Returns the sheet's content, or null when there is no window to open on
// (then onClosed ran with none).
PlayerSocialSheet *showPublicPlayerSheet(QWidget *context, SocialPorts ports, std::optional<QString> username,
                                         std::optional<QString> displayName,
                                         std::function<void(std::optional<FriendTableJoin>)> onClosed,
                                         std::optional<QString> currentGameCode = std::nullopt);
// The same, completing when the sheet closes.
QCoro::Task<std::optional<FriendTableJoin>>
showPublicPlayerSheet(QWidget *context, SocialPorts ports, std::optional<QString> username,
                      std::optional<QString> displayName, std::optional<QString> currentGameCode = std::nullopt);
