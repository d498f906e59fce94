#pragma once

#include "public/camera_consent_choice.h"
#include "public/friend_table_join.h"
#include "public/lobby_link.h"
#include "public/public_lobby_tables.h"
#include "public/user_profile.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class PreferenceStore;
class PublicSession;
class Timer;

// The run's services the lobby works with. The link, store, session and clock outlive the lobby.
struct PublicLobbyServices
{
    PublicSession *session = nullptr;
    LobbyLink *link = nullptr;
    PreferenceStore *store = nullptr;
    Clock *clock = nullptr;
    // The clock of the seat request's answer window: it stands still while received frames wait
    // their turn, so that an answer that came in time is not given up. None: `clock`.
    Clock *answerClock = nullptr;
};

// The table the lobby opens once the server granted a seat.
struct LobbyTableEntry
{
    SeatAssignment assignment;
    // The assignment's size, or the size asked for when that is below 1.
    int maxSeats = 10;
    // The size the player asked for (2, 6 or 10, or the chosen table's).
    int requestedSeats = 10;
    // The assignment says so, or six seats were asked for.
    bool withFaces = false;
    bool cameraEnabled = false;
    QString seatName;
};

// What the lobby asks of its screen. Every hook is called only while the page is mounted.
struct PublicLobbyView
{
    std::function<void()> redraw;
    // A short notice at the bottom of the page.
    std::function<void(const QString &text)> snack;
    // The camera question before a face table.
    std::function<QCoro::Task<CameraConsentChoice>()> askConsent;
    // Opens the table over the lobby; completes when it closes, with the text it closed with ("logout"
    // to sign out, anything else to come back to the lobby).
    std::function<QCoro::Task<QString>(LobbyTableEntry entry)> openTable;
    // Shows a mystery box that the account service granted.
    std::function<void(qint64 chips, const QString &kind)> showMysteryBox;
    // The player signed out from the lobby.
    std::function<void()> signedOut;
};

// A one-shot completion: the seat the server granted, or none.
class LobbySeatRequest : public QObject
{
    Q_OBJECT
public:
    void complete(std::optional<SeatAssignment> assignment);
    bool isCompleted() const { return m_completed; }
    const std::optional<SeatAssignment> &result() const { return m_result; }

signals:
    void completed();

private:
    bool m_completed = false;
    std::optional<SeatAssignment> m_result;
};

// The public lobby's state: the table list over the game-server link, the seat flow that buys in,
// asks for a seat and opens the table, the wallet actions, presence and the evening look. The page
// owns it through a shared pointer; a running step keeps it alive after the page is gone and then
// touches no view (mounted() is false).
class PublicLobbyPageState : public QObject, public std::enable_shared_from_this<PublicLobbyPageState>
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 4000;
    static constexpr int kEmptyAfterMs = 6000;
    static constexpr int kSeatWaitMs = 15000;
    static constexpr int kPresenceMs = 25000;

    static QString notSignedInText() { return QStringLiteral("Not signed in."); }
    static QString noTableText() { return QStringLiteral("Could not find a table right now. Try again."); }
    static QString cannotReachText() { return QStringLiteral("Cannot reach the game server. Try again later."); }
    static QString offlineText() { return QStringLiteral("Game server offline. Try again later."); }
    static QString failureText() { return QStringLiteral("Something went wrong."); }
    static QString refillText() { return QStringLiteral("Got 5000 free chips."); }
    static QString purchaseText() { return QStringLiteral("Chips added."); }
    static QString eveningKey() { return QStringLiteral("public_lobby_evening"); }

    PublicLobbyPageState(PublicLobbyServices services, PublicLobbyView view);
    ~PublicLobbyPageState() override;

    // The page's start: preview, handler, list, refresh, evening flag, presence.
    void start();
    // The page is gone: timers stop, the handler slot is cleared while it is still this lobby's, and
    // no view hook is called again.
    void dispose();
    bool mounted() const { return m_mounted; }

    // Table list.
    QList<PublicTable> tables;
    bool tablesLoaded = false;
    bool serverOffline = false;
    int listRequestGeneration = 0;
    bool inTable = false;
    // Page.
    bool botChoicesOpen = false;
    bool busy = false;
    std::optional<AutoBuyInPreview> preview;
    bool eveningLobby = false;

    const LobbyLink::Handler &handler() const { return m_handler; }
    LobbySeatRequest *seatRequest() const { return m_seatRequest; }
    bool isRefreshRunning() const;
    bool isPresenceRunning() const;
    PublicSession &session() const { return *m_services.session; }

    // The link side.
    void _installLobbyListener();
    QCoro::Task<bool> _ensureSocketReady();
    void _requestTables();
    QCoro::Task<> _requestTablesAsync();
    void _startRefresh();
    void _onLobbyMessage(const QString &frame);

    // The ways in (each with the busy guard and the failure notices).
    QCoro::Task<> _autoJoin(int seats);
    QCoro::Task<> _joinTable(PublicTable table);
    QCoro::Task<> _botDuel(QString skill);
    QCoro::Task<> _joinFriendTable(FriendTableJoin join);

    struct EntryRequest
    {
        int tableSize = 10;
        std::optional<QString> botSkill;
        std::optional<QString> gameCode;
        std::optional<qint64> smallBlind;
        bool withFaces = false;
    };
    QCoro::Task<> _enterTable(EntryRequest request);
    QCoro::Task<std::optional<SeatAssignment>> _requestSeat(qint64 balance, std::optional<QString> botSkill,
                                                            qint64 buyIn, std::optional<QString> gameCode,
                                                            QString seatName, int tableSize, qint64 smallBlind);

    // Page actions.
    QCoro::Task<> _loadPreview();
    void _maybeShowMysteryBox();
    QCoro::Task<> _run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _refill();
    QCoro::Task<> _purchase(QString product);
    QCoro::Task<> _finishLogOut();
    void _setEveningLobby(bool evening);
    void _startPresenceHeartbeat();
    void _snack(const QString &text);
    void setBotChoicesOpen(bool open);

private:
    QCoro::Task<> _guardedEntry(EntryRequest request);
    // Every exit after a buy-in that opens no table: "leave_game" for a seat that was granted, and
    // the buy-in credited back. A refund that fails throws.
    QCoro::Task<> _settle(qint64 buyIn, std::optional<SeatAssignment> seat, QString seatName);
    void redraw();
    void publishPresence();

    PublicLobbyServices m_services;
    PublicLobbyView m_view;
    Clock &m_clock;
    bool m_mounted = false;
    LobbyLink::Handler m_handler;
    QPointer<LobbySeatRequest> m_seatRequest;
    std::unique_ptr<Timer> m_refreshTimer;
    std::unique_ptr<Timer> m_presenceTimer;
};
