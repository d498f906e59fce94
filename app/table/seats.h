#pragma once

#include "table/change_notifier.h"
#include "table/player_settings.h"
#include "table/seat_port.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChipsTable;

// The model of one seat: its number and label, the player in it, the chips, the per-hand flags and
// the engine's callbacks that the seat view calls. The engine makes ten, writes their fields in
// place and then calls notifyChanged() (or asks the seat's view to redraw through `key`).
class Seats : public ChangeNotifier
{
    Q_OBJECT
public:
    using UpdateActivated = std::function<void()>;
    // (player name, initial buy-in, 0, stack with its fraction dropped)
    using AddChartData = std::function<void(const QString &, qint64, int, qint64)>;
    // true: the request went to the server and the seat is confirmed later; false: taken now.
    using SeatTakenFunc = std::function<bool(int)>;
    using SeatLeftFunc = std::function<void(int)>;
    // Sends "seat_taken" for the seat and adds the player's chart row; false when the link dropped
    // the message (the engine has then given the seat up again).
    using TakeSeat = std::function<bool(int)>;
    using LeaveSeat = std::function<void(bool)>;
    using ProfileTap = std::function<void(const QString &, const std::optional<QString> &)>;
    // Hands one frame to the game-server link; true when it went out. The player settings page sends
    // "config_player" through it.
    using SendData = std::function<bool(const QString &)>;

    // Constructor inputs; everything else starts at its initial value.
    struct Init
    {
        SeatKey key;
        UpdateActivated updateActivated;
        AddChartData addChartData;
        std::shared_ptr<TextController> nameController;
        SeatTakenFunc seatTakenFunc;
        SeatLeftFunc seatLeftFunc;
        LeaveSeat leaveSeat;
        TakeSeat takeSeat;
        // Whether the game-server link is up now.
        std::function<bool()> linkUp;
        SendData sendData;
        QString seatNr; // the label, "Player 1" .. "Player 10"
        int seatNrInt = 0;
        QString gameCode;
        QString playerName;
        double stack = 500.0;
        double buyInMoney = 20.0;
        bool individualConfig = true;
        bool isRunning = false;
        bool thisDeviceSeated = false;
    };

    explicit Seats(Init init);

    // The table-derived inputs of seat n as the engine builds it: label "Player n", number n, the
    // table's game code, player name, starting chips, buy-in, individual settings and seat lock, and
    // the clock's running flag. The engine adds its key, controller and callbacks.
    static Init tableSeatInit(int n, const ChipsTable &table, bool clockRunning);

    // An independent copy for the standings: a fresh key, do-nothing callbacks, a new name controller
    // with the same text, `thisDeviceSeated` false; lists and maps are copied.
    std::unique_ptr<Seats> snapshot() const;

    // Model effects of the view's operations.
    // Empties the seat: the reset values, then `lock` without `wasMine` keeps this device locked out
    // of the seat while the game runs, and `wasMine` frees the device's seat lock.
    void resetAll(bool lock, bool wasMine);
    void sitout(bool value) { sittingOut = value; }
    void removeTimer() { isTurn = false; }
    void setIDontHaveASeat() { thisDeviceSeated = false; }
    // A value other than true also ends the device's seat request.
    void thisDeviceSitAlready(bool seated);
    void setShowdownCards(const QStringList &cards) { showdownCards = cards; }
    // Takes over a saved player-settings result: a non-empty borrow map always; the buy-in only
    // while the game is not running.
    void applyPlayerSettings(const BoxedReturns &result);
    PlayerSettingsRequest playerSettingsRequest() const;

    // Derived values.
    bool isPublicTable() const;
    // An empty private seat that this device may take now.
    bool canPickOpenSeat() const;
    // The own seat's leave control: private tables, game not running.
    bool showLeaveSeatX() const;
    bool isHandWinner() const { return winner && !eliminated; }
    // The seat is to act: its turn, and still in the hand. A folded seat keeps `isTurn` until the
    // server names the next turn or a new hand, but it no longer acts; what the seat draws ("ACT",
    // the turn's frame and bar) and what it tells a screen reader ("to act") both follow this.
    bool toAct() const { return isTurn && !folded; }
    bool isDimmed() const { return !isHandWinner() && (sittingOut || folded); }
    qint64 stackChips() const;     // the stack to the nearest whole chip
    qint64 stackTruncated() const; // the stack with its fraction dropped
    QString shownName() const;     // trimmed, cut to 12, first letter upper-cased
    QString seatSuit() const;      // ♠ ♥ ♦ ♣ by seat number
    bool seatSuitIsRed() const;
    QString seatTag() const; // "P01" .. "P10"
    // What a screen reader hears, e.g. "Seat 3, Ava, 480 chips, to act"; `shownAction` is the label
    // the view draws.
    QString accessibleText(const QString &shownAction) const;

    // Fields.
    const SeatKey key;
    UpdateActivated updateActivated;
    AddChartData addChartData;
    const std::shared_ptr<TextController> nameController;
    QString seatNr;
    const int seatNrInt;
    QString action;
    bool folded = false;
    bool individualConfig;
    bool isTurn = false;
    qint64 chipsPutIn = 0;
    bool acted = false;
    QStringList activePlayerNames;
    double buyInChips;
    qint64 initialBuyIn = 500;
    double buyInMoney;
    QList<double> rebuyChips;
    QMap<QString, double> borrowList;
    bool rebuyPending = false;
    bool eliminated = false;
    bool isRunning;
    SeatTakenFunc seatTakenFunc;
    SeatLeftFunc seatLeftFunc;
    LeaveSeat leaveSeat;
    TakeSeat takeSeat;
    std::function<bool()> linkUp;
    SendData sendData;
    bool winner = false;
    bool isMine = false;
    QString gameCode;
    QString playerName;
    std::optional<QString> username;
    bool bot = false;
    ProfileTap onProfileTap;
    bool occupied = false;
    bool thisDeviceSeated;
    bool isSmallBlind = false;
    bool isBigBlind = false;
    bool sittingOut = false;
    QStringList showdownCards;

    static constexpr double kResetStack = 500.0;
    static constexpr qint64 kResetInitialBuyIn = 500;
    static constexpr double kResetBuyInMoney = 20.0;
};
