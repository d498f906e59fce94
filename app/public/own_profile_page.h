#pragma once

#include "public/friend_table_join.h"
#include "public/social_ports.h"
#include "public/social_profile.h"
#include "ui/modal_cover.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AvatarChoice;
class FriendTile;
class PageAppBar;
class ProfilePortrait;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ReceivedGiftsStrip;
class Timer;

// How the own profile page closed: the player logged out or deleted the account ("logout": the
// opener signs out and leaves public play), chose a friend's table (the opener takes the player
// there), or went back (nothing to do).
struct OwnProfileResult
{
    enum class Kind { None, Logout, Join };
    Kind kind = Kind::None;
    // Set for Kind::Join.
    std::optional<FriendTableJoin> join;

    // The text the page closes with after a log-out or a deletion.
    static QString logoutText() { return QStringLiteral("logout"); }
    static OwnProfileResult none() { return {}; }
    static OwnProfileResult logout() { return {Kind::Logout, std::nullopt}; }
    static OwnProfileResult joinTable(const FriendTableJoin &join) { return {Kind::Join, join}; }
    bool operator==(const OwnProfileResult &) const = default;
};
Q_DECLARE_METATYPE(OwnProfileResult)

// Where the signed-in public player manages what other players see: photo or avatar, description,
// received gifts and friends with their presence; and where the player logs out or deletes the
// account. A full-screen page of the screen stack, reloaded every 20 s while open.
class OwnProfilePage : public QWidget
{
    Q_OBJECT
public:
    enum class Body { Loading, Error, Empty, Profile };

    static constexpr int kDescriptionMax = 160;
    static constexpr int kRefreshMs = 20000;

    explicit OwnProfilePage(SocialPorts ports, QWidget *parent = nullptr);
    ~OwnProfilePage() override;

    // Loads the profile and starts the periodic refresh.
    void start();
    // Leaves the screen stack with `result` (once).
    void finish(const OwnProfileResult &result);
    // The page left the screen stack: the refresh stops and replies arriving later change nothing.
    void markClosed();
    bool isClosed() const { return m_closed; }

    Body body() const;
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // From the click on the upload button until the chosen file is read and checked: the picker
    // is open or the photo is being prepared; nothing of the window can be used meanwhile.
    bool isPicking() const { return m_picking; }
    const std::optional<SocialProfile> &profile() const { return m_profile; }
    const std::optional<QString> &error() const { return m_error; }
    bool isRefreshRunning() const;

    PageAppBar *appBar() const { return m_appBar; }
    QPushButton *appBarLogOut() const { return m_appBarLogOut; }
    QLabel *errorLabel() const { return m_errorLabel; }
    ProfilePortrait *portrait() const { return m_portrait; }
    QLabel *displayNameLabel() const { return m_name; }
    QLabel *usernameLabel() const { return m_handle; }
    QPushButton *uploadButton() const { return m_upload; }
    const QList<AvatarChoice *> &avatarChoices() const { return m_avatars; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QLabel *descriptionCounter() const { return m_counter; }
    QPushButton *saveButton() const { return m_save; }
    ReceivedGiftsStrip *receivedGifts() const { return m_received; }
    QList<FriendTile *> friendTiles() const;
    QLabel *noFriendsLabel() const { return m_noFriends; }
    QPushButton *logOutButton() const { return m_logOut; }
    QPushButton *deleteButton() const { return m_delete; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Back: closes without a result.
    void back();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> _load();
    void _refreshTick();
    QCoro::Task<> _refresh();
    QCoro::Task<> _saveDescription();
    QCoro::Task<> _pickAvatar(int avatarIndex);
    QCoro::Task<> _upload();
    QCoro::Task<> _logOut();
    QCoro::Task<> _deleteAccount();
    QCoro::Task<> _openFriend(FriendSummary friendSummary);

    QWidget *buildBody();
    void limitDescription();
    void showState();
    void showProfile();
    void rebuildFriends();
    void setBusy(bool busy);
    bool gone() const { return m_closed; }

    SocialPorts m_ports;
    std::optional<SocialProfile> m_profile;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_busy = false;
    bool m_closed = false;
    bool m_started = false;
    bool m_picking = false;
    // What lies under the file dialog while the player chooses.
    ModalCover m_pickerCover;
    // Whether the controls show busy, and where the focus was and went when they began to.
    bool m_controlsBusy = false;
    struct BusyFocus
    {
        QPointer<QWidget> startedFrom;
        QPointer<QWidget> movedTo;
    };
    BusyFocus m_busyFocus;
    std::unique_ptr<Timer> m_refreshTimer;

    PageAppBar *m_appBar = nullptr;
    QPushButton *m_appBarLogOut = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingBox = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_emptyBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    ProfilePortrait *m_portrait = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_handle = nullptr;
    QPushButton *m_upload = nullptr;
    QList<AvatarChoice *> m_avatars;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_save = nullptr;
    ReceivedGiftsStrip *m_received = nullptr;
    QWidget *m_friendList = nullptr;
    QVBoxLayout *m_friendRows = nullptr;
    QLabel *m_noFriends = nullptr;
    QPushButton *m_logOut = nullptr;
    QPushButton *m_delete = nullptr;
};

// Opens the own profile page on the screen stack that holds `context`; onClosed runs once when the
// page closes. Returns the page, or null when there is no screen stack (onClosed then ran with
// none).
OwnProfilePage *openOwnProfilePage(QWidget *context, SocialPorts ports, std::function<void(OwnProfileResult)> onClosed);
// The same, completing when the page closes.
QCoro::Task<OwnProfileResult> openOwnProfilePage(QWidget *context, SocialPorts ports);
