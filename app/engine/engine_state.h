#pragma once

#include "management/chart_data_holder.h"
#include "table/board_cards.h"
#include "table/game_action.h"
#include "table/seat_port.h"
#include "table/seats.h"
#include "table/view_key.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CreateGameState;
class StopwatchState;
class Timer;

// The turn-timer bar of a seat. The bars carry no view in this client; their keys only identify
// the seat whose bar the action panel points at.
class TimerBarPort;
using TimerKey = std::shared_ptr<ViewKey<TimerBarPort>>;

// The table engine's state, grouped by what it is about. The engine owns one of each, or the part of
// the engine that does the work on it does; the owner is the only writer, and the table screen reads
// them through the engine's const accessors.

// This device at the table: its seat, its turn and its role.
struct OwnSeat
{
    // Whether this device holds a seat at the table.
    bool holdsSeat = false;
    bool sittingOut = false;
    bool myTurnActive = false;
    // Turns of the own seat that ran out in a row.
    int timeoutStrikes = 0;
    int myBuyInChips = 0;
    // The seat this device asked the server for ("seat_taken"), until the server seats it there.
    int seatTakeSent = 0;
    // Whether this device is the game manager.
    bool gameManager = true;
    SeatKey mySeatKey;
    Seats *mySeatNotifier = nullptr;
};

// How the game runs as a whole.
struct GameRun
{
    bool hasStarted = false;
    bool loading = false;
};

// The turns of the hand: what the last turn allowed, and whether the table waits for players.
struct HandTurn
{
    // The "canOnlyCall" of the last turn, used again when the turn is shown anew.
    bool canOnlyCall = false;
    // A hand is under way: from its first street or turn until its result or a reset. Only a turn
    // of a hand under way is shown again (a resume, a reconnect, a seat taken) or stored as current.
    // After a restart it is what the stored turn says: a turn was stored only while a hand was under
    // way.
    bool handUnderWay = false;
    bool waitingForMorePlayers = false;
    // A turn of this device at a public table that arrived while nobody else sat there; it is
    // replayed when an opponent arrives in time.
    struct PendingPublicTurn
    {
        qint64 arrivedAtMs = 0; // monotonic
        bool canOnlyCall = false;
        int seatNr = 0;
    };
    std::optional<PendingPublicTurn> pendingPublicTurn;
};

// The cards of the hand as the server sent them and as they are shown, the street and the seats
// in play.
struct HandCards
{
    QStringList serverFlop;
    std::optional<QString> serverTurn;
    std::optional<QString> serverRiver;
    QStringList serverHoleCards;
    QStringList shownFlop;
    std::optional<QString> shownTurn;
    std::optional<QString> shownRiver;
    QStringList shownHoleCards;
    QString street = QStringLiteral("preflop");
    QList<int> playersInGame;
};

// The board card models of the normal and the wide layout, and the keys their views attach to,
// and the dealer-and-blind markers beside the seats.
struct BoardModels
{
    std::shared_ptr<ViewKey<FlopState>> flopKey;
    std::shared_ptr<ViewKey<TinyCardState>> turnKey;
    std::shared_ptr<ViewKey<TinyCardState>> riverKey;
    std::shared_ptr<ViewKey<FlopState>> wideFlopKey;
    std::shared_ptr<ViewKey<TinyCardState>> wideTurnKey;
    std::shared_ptr<ViewKey<TinyCardState>> wideRiverKey;
    std::shared_ptr<Flop> flop;
    std::shared_ptr<TinyCard> turn;
    std::shared_ptr<TinyCard> river;
    std::shared_ptr<Flop> wideFlop;
    std::shared_ptr<TinyCard> wideTurn;
    std::shared_ptr<TinyCard> wideRiver;
    std::array<std::shared_ptr<DealerAndChips>, 10> dealerAndChips;
};

// The chip-conservation check: its last figures and what it counts as brought to the table.
struct ChipCheck
{
    qint64 lastCheckStacks = -1;
    qint64 lastCheckPot = -1;
    std::optional<qint64> lastCheckTime; // monotonic milliseconds
    qint64 lastCheckExpected = -1;
    qint64 lastCheckDelta = 0;
    // Reason of an echo's chip check still to run, or empty.
    QString pendingEchoCheck;
    bool potPaidOut = false;
    // Chips that players who left during this game brought and lost to the others.
    qint64 chipsLeftBehind = 0;
    // A seat's book as stored before a restart, while the restored book waits (below).
    struct LedgerSeat
    {
        QString playerName;
        qint64 initialBuyIn = 0;
        QList<double> rebuyChips;
        QMap<QString, double> borrowList;
        // The seat's stack when the book was stored (none in a book stored without it).
        std::optional<double> stack;
    };
    QMap<int, LedgerSeat> restoredLedger;
    // Where a restarted device's stored book stands. It is restored at start-up and waits for the
    // server's word on each seat; no clock and no hand decides about it. An entry is taken up by the
    // same sitting of its player, however late its seat frame comes; it ends, as the departed
    // player's, on a frame that shows its seat held by another player or emptied, its player
    // leaving or sitting anew; it is dropped on a reset, a leave or a new game on this table. The
    // rejoin is complete once no entry waits and the own seat is settled.
    enum class RestoredBook {
        None,      // nothing restored waits
        Restored,  // restored at start-up; the rejoin is not confirmed yet
        Answering, // the rejoin is confirmed; the entries wait for the server's word on their seats
    };
    RestoredBook restoredBook = RestoredBook::None;
    // The seat the server's "reconnect" gave this device while the rejoin was not complete (0: none).
    std::optional<int> rejoinSeatAnswer;
    // The seat this device held before the restart is its own again from the rejoin until the
    // server's word on it: "reconnect", a frame that shows it held by another player or empty, or the
    // next hand.
    bool ownSeatOpen = false;
    // The entries the rejoin has taken up so far, and those that ended without their player.
    int rejoinTaken = 0;
    int rejoinGone = 0;
    // After a rejoin the check counts from the chips it sees, whatever happened while this device
    // was away; it holds until a check that knows the pot from the server, or a new book.
    bool countFromSeen = false;
};

// Where the start panel, the menu card, the clock bar and the table stand on screen.
struct PanelLayout
{
    bool createPanelClosed = false;
    bool createPanelShown = false;
    bool menuCardOpen = false;
    bool panelSliding = false;
    // Counts the panel changes, so that a slide that was overtaken does not finish.
    int panelGeneration = 0;
    bool tableVisible = false;
    bool clockBarExpanded = false;
    bool clockBarInstant = false;
};

// The seats a result left without chips and the elimination display still to come.
struct Eliminations
{
    struct Busted
    {
        QList<int> busted;
        QList<int> eliminated;
        bool ownSeat = false;
    };
    // The seats the last result left without chips, for the elimination step.
    Busted lastBusts;
    // The busted seats of the elimination display still to come (with `eliminationUiTimer`).
    Busted pendingEliminations;
    std::unique_ptr<Timer> eliminationUiTimer;
};

// What the standings read besides the seats.
struct Standings
{
    // Players who left the game or were removed, in order of departure: at most one snapshot per seat
    // number and player name (a newer one replaces it).
    std::vector<std::unique_ptr<Seats>> departedSeats;
    // A player who gave up her seat without leaving the game: her snapshot above waits for her to sit
    // again, when her book goes with her to the new seat. `leftBehind` is what the chip check counted
    // as left behind for her when she stood up.
    struct SeatChange
    {
        int seatNr = 0;
        QString playerName;
        qint64 leftBehind = 0;
    };
    QList<SeatChange> seatChanges;
    // The results chart's rows, one per player name; kept for the life of the table screen.
    ChartDataHolder chartData;
};

// The keys the table's views attach to.
struct TableKeys
{
    GameActionKey gameActionKey;
    std::shared_ptr<ViewKey<CreateGameState>> createGameKey;
    std::shared_ptr<ViewKey<StopwatchState>> stopwatchKey;
    std::array<SeatKey, 10> seatKeys;
    std::array<TimerKey, 10> timerKeys;
    std::array<std::shared_ptr<TextController>, 10> seatControllers; // Seat1 .. Seat10
    std::shared_ptr<TextController> SeatX;
};

// The action sounds.
struct SoundState
{
    bool soundsMuted = false;
    bool audioCacheFixed = false;
};

// This device's seat at a public table: seat choice, cash-out, presence and the way back to the
// lobby.
struct PublicSeat
{
    bool publicSeatChoiceMode = false;
    int lastPublicSeatNr = 0;
    bool cashedOut = false;
    bool returningToLobby = false;
    bool hadPositiveStack = false;
    double lastKnownStack = 0.0;
    std::unique_ptr<Timer> publicSeatChoiceTimer;
    std::unique_ptr<Timer> presenceTimer;
};
