#pragma once

#include "engine/engine_ports.h"
#include "engine/engine_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class PublicTableModels;
class PublicTableOutlet;
class TablePersistence;
class TableRedraw;

// The flow of a public table: asking the server for a seat and following its answers, the cashier
// with its two flows, the one cash-out of a table screen, the presence heartbeat, the table camera
// and the moves from the table to the other screens. It owns this device's public seat state and
// the public-play ports, and reaches the rest of the engine through the roles it is handed.
class PublicTableFlow
{
public:
    // The services it uses outside the table: the game link, notices, dialogs, the clock and the
    // developer log.
    PublicTableFlow(PublicTableModels &models, PublicTableOutlet &outlet, TableRedraw &redraw,
                    TablePersistence &persistence, PublicPlayPorts ports, GameLink &link, EngineNotices &notices,
                    std::shared_ptr<EngineDialogs> dialogs, Clock &clock, DebugLog log);
    ~PublicTableFlow();
    PublicTableFlow(const PublicTableFlow &) = delete;
    PublicTableFlow &operator=(const PublicTableFlow &) = delete;

    const PublicSeat &state() const { return m_state; }
    PublicWallet &wallet() { return *m_ports.wallet; }
    PublicPresence &presence() { return *m_ports.presence; }
    PublicNavigation &navigation() { return *m_ports.navigation; }
    PublicCamera &camera() { return *m_ports.camera; }
    std::shared_ptr<PublicPresence> presenceShared() const { return m_ports.presence; }
    // The seat this device last held or asked for at the public table.
    void setLastPublicSeatNr(int seatNr) { m_state.lastPublicSeatNr = seatNr; }

    // ---- seating (public_table_flow_seating.cpp) ----
    // Public seats belong to the server: the table asks for a seat with "public_change_seat" and
    // moves its players only when the server answers with a changed or released seat, or refuses.
    // The seat-choice mode: any empty seat may be tapped to ask for it, for 30 seconds.
    void _setPublicSeatChoiceMode(bool on);
    // Sends "public_change_seat" for the seat; false when the link dropped it.
    bool _sendPublicSeatAction(int seatNr);
    // No seat can be tapped until a reply frees the seats again.
    void _lockEmptySeatButtons();
    // Asks the server for a seat: locks the seats and sends the request. On a dead link nothing is
    // asked and nothing locks; the player is told. Returns whether the request went out.
    bool _requestPublicSeat(int seatNr);
    void _onPublicSeatChanged(int oldSeat, int seatNr, const QString &playerName, double stack,
                              const std::optional<QString> &username);
    void _onPublicSeatReleased(int seatNr, const QString &playerName, const QString &reason, double stack);
    void _onPublicSeatActionError(const QString &message);
    // A watching player wants to play again: asks for the last seat, or any free one.
    QCoro::Task<void> _publicReclaimSeatAndRejoin();
    int _pickAvailablePublicSeat(int preferredSeat);
    bool _isPublicSeatAvailableLocally(int seatNr);
    // Whether a reply naming this player (and, when it carries one, this username) is this device's.
    bool _isOwnPublicPlayer(const QString &playerName, const std::optional<QString> &username) const;
    // Whether the table draws this empty seat for the player to ask for: while the seat-choice mode
    // is on, and while this device holds no seat and is not watching. Otherwise empty public seats
    // are left out.
    bool offersEmptySeat(int seatNr) const;
    void disposePublicSeatChoiceTimer();
    static constexpr int kPublicSeatChoiceMs = 30000;

    // ---- cashier, cash-out, presence and camera (public_table_flow_cashier.cpp) ----
    void showPublicCashier();
    QCoro::Task<void> _publicBuyChipsFlow();
    QCoro::Task<void> _publicAddChipsFlow();
    int _publicStakeBuyIn() const;
    // Credits the table's chips back to the account, once per table screen. True when credited.
    QCoro::Task<bool> cashOutIfPublic();
    // The amount a cash-out would credit now, or none when there is nothing to credit.
    std::optional<qint64> _publicCashOutAmount() const;
    void startPublicPresenceHeartbeat();
    void _publicPresenceBeat();
    // Shares or stops sharing the camera at a face table; `force` is the seated flag.
    QCoro::Task<void> _syncPublicCamera(bool force = false);
    // Notes the own stack of a public seat, for the cash-out.
    void notePublicStack(double stack);
    static constexpr int kPublicPresenceMs = 25000;
    static inline const QString kCashOutFailedNotice =
        QStringLiteral("Could not return your chips to your balance. They stay at the table.");
    // Chips bought for the table that neither reached it nor went back: they are at no table.
    static inline const QString kRefundFailedNotice = QStringLiteral("Could not return your chips to your balance.");

    // ---- moves from the table (public_table_flow_navigation.cpp) ----
    QCoro::Task<void> openPublicGames();
    QCoro::Task<void> _returnToPublicLobby();
    void _openPrivateGameHome();
    void onPublicOtherPlayerTap(const QString &playerName, const std::optional<QString> &username);
    QCoro::Task<void> _openPublicPlayerProfile(std::optional<QString> username, QString playerName);
    void _noteFriendJoinFromTable(const PublicNavigation::ProfileResult &result);
    QCoro::Task<void> openOwnPublicProfileFromTable();
    QCoro::Task<void> onPublicAccountLogOutFromTable();
    static constexpr int kReturnToLobbyDelayMs = 900;

private:
    friend struct EngineStateAccess;

    // Shares or stops sharing the camera beside the step that moved the seat; a failure is logged.
    void syncPublicCameraInBackground(bool seated);
    // Forgets the start panel's stored game and the shared preferences; a failure is logged.
    QCoro::Task<void> clearStoredSession(std::shared_ptr<PublicNavigation> port, QPointer<QObject> alive);

    PublicTableModels &m_models;
    PublicTableOutlet &m_outlet;
    TableRedraw &m_redraw;
    TablePersistence &m_persistence;
    PublicPlayPorts m_ports;
    GameLink &m_link;
    EngineNotices &m_notices;
    std::shared_ptr<EngineDialogs> m_dialogs;
    Clock &m_clock;
    DebugLog m_log;
    PublicSeat m_state;
};
