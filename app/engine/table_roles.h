#pragma once

#include "management/my_stopwatch.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ChipsTable;
class GameAction;
class GameActionState;
class QObject;
class Seats;
struct GameRun;
struct OwnSeat;

// The roles a part of the table engine is handed when it is made. Each part is handed the members it
// uses and no others: its models (read-only where it only reads them, through the reading roles the
// parts share; what it changes of them goes through named operations of the engine, which owns
// them), its outlet (the operations on the seats, on this device's place and on the engine's state
// that the engine carries out), the redraw marks of an engine step, and the other parts it needs,
// below it. The services outside the table (the link, the store, the clocks, notices, dialogs, pages
// and the developer log) are the engine's ports, handed to a part as they are. A part reaches the
// rest of the engine through these alone, never through the engine's own state. The engine
// implements the roles with a member of its own.

// An engine step that a part opens itself, for a timer's or a late reply's work, and the lifetime
// of the engine that such work checks first.
class TableStep
{
public:
    // Goes with the engine: the parent of a part's timers, and what its late steps check first.
    virtual QObject *lifetime() const = 0;

    // One engine step: a timer's or a late reply's work. While a step is open, state changes and
    // seat refreshes only mark what is to be redrawn; the outermost step's end redraws once. A step
    // whose engine went away meanwhile ends without touching it.
    class RedrawBatch
    {
    public:
        explicit RedrawBatch(TableStep &step);
        ~RedrawBatch();
        RedrawBatch(const RedrawBatch &) = delete;
        RedrawBatch &operator=(const RedrawBatch &) = delete;

    private:
        TableStep *m_step;
        QPointer<QObject> m_alive;
    };

protected:
    TableStep() = default;
    ~TableStep() = default;
    TableStep(const TableStep &) = delete;
    TableStep &operator=(const TableStep &) = delete;

    // A step opens and closes (see RedrawBatch).
    virtual void beginRedrawBatch() = 0;
    virtual void endRedrawBatch() = 0;
};

// The table screen's side of an engine step: whether it is on screen, the redraw marks (one redraw
// per engine step), and the notice of a link that is down, shown only while the screen is.
class TableRedraw : public TableStep
{
public:
    // Whether the table screen is still on screen.
    virtual bool isMounted() const = 0;
    // Runs the change and marks the table screen to be redrawn (at once outside a step).
    virtual void setState(const std::function<void()> &change) = 0;
    // Marks every seat view and recounts the seated players of a public table.
    virtual void refreshSeatsFun() = 0;
    // Tells the player that the link is down (while the table screen is on screen).
    virtual void tellLinkDown() = 0;

protected:
    TableRedraw() = default;
    ~TableRedraw() = default;
};

// What the own seat and the game's run look like in the table state kept across a restart.
struct StoredRun
{
    // The own stack ("buyinchips").
    int myBuyInChips = 0;
    // Whether the game has started ("hasStarted").
    bool hasStarted = false;
    // Whether this device's player sits out ("sittingOut").
    bool sittingOut = false;
};

// A configured game's settings as the game's book kept them across a restart.
struct StoredGame
{
    double startingChips = 0.0;
    bool individualConfig = false;
    bool cashGame = false;
    qint64 smallBlind = 0;
    int blindIncreaseInterval = 0;
    double blindIncrease = 0.0;
    int duration = 0;
    bool automatically = false;
};

// The turn, the current bet and the own seat as the table state kept them across a restart; a
// figure that could not be read is none and stays as the table has it.
struct StoredTable
{
    std::optional<int> currentTurnseatNr;
    std::optional<qint64> currentBet;
    // 1..10, or 0 for no seat.
    std::optional<int> seatNr;
};

// The three resets of a table, drawn from one change matrix (engine_resets.cpp): the engine tells a
// part which one happened, and the part resets its own rows of the matrix.
enum class TableReset {
    Runtime, // a started game is down to one player
    Server,  // the game manager reset the game
    All,     // this device also forgets its seat, name and game code
};

// What happened at the seats, as the engine tells the hand.
enum class SeatsChange {
    // This device sits at the table's seat: it took one now, or the table has one at its start.
    OwnSeatTaken,
    // This device gave its seat up.
    OwnSeatLeft,
    // The server gave this device its seat back in a game that runs.
    OwnSeatRegained,
    // At a public table: a player sat down; a player left.
    PlayerSeated,
    PlayerLeft,
    // At a public table: a player sits out; one sits out and the server says one player is left in
    // play; one plays again.
    PlayerSatOut,
    PlayerSatOutLeavingOne,
    PlayerRejoined,
};

// How the seats are redrawn after a change: their listeners are told, their views are refreshed, or
// nothing is redrawn now (a redraw that follows shows the change).
enum class SeatsRedraw {
    Notify,
    Refresh,
    Later,
};

// ---- what the parts read ----
// A part that only reads a model is handed it through these, shared by every part that reads it;
// the hand, which writes the table, the seats, the action panel and the clocks, is handed those
// writable in its own models instead.

// The table description and its ten seats.
class TableReading
{
public:
    virtual const ChipsTable &widget() const = 0;
    // The ten seats, seat 1 first.
    virtual QList<const Seats *> seats() const = 0;
    // Seat n (1..10), or nullptr for any other number.
    virtual const Seats *seat(int seatNr) const = 0;

protected:
    TableReading() = default;
    ~TableReading() = default;
    TableReading(const TableReading &) = delete;
    TableReading &operator=(const TableReading &) = delete;
};

// This device at the table: its seat, its turn and its role.
class OwnSeatReading
{
public:
    virtual const OwnSeat &ownSeat() const = 0;

protected:
    OwnSeatReading() = default;
    ~OwnSeatReading() = default;
    OwnSeatReading(const OwnSeatReading &) = delete;
    OwnSeatReading &operator=(const OwnSeatReading &) = delete;
};

// How the game runs as a whole.
class GameRunReading
{
public:
    virtual const GameRun &gameRun() const = 0;

protected:
    GameRunReading() = default;
    ~GameRunReading() = default;
    GameRunReading(const GameRunReading &) = delete;
    GameRunReading &operator=(const GameRunReading &) = delete;
};

// ---- what the parts ask of the engine ----

// The operations on this device's seat that the chip check and the public table's flow ask for.
class OwnSeatOperations
{
public:
    // The server did not give this device its seat back, or released it: no seat, no turn, and
    // sitting out when the player chose to watch.
    virtual void releaseOwnSeat(bool spectating) = 0;
    // Every seat learns the names of the players at the table.
    virtual void updateActivated() = 0;

protected:
    OwnSeatOperations() = default;
    ~OwnSeatOperations() = default;
    OwnSeatOperations(const OwnSeatOperations &) = delete;
    OwnSeatOperations &operator=(const OwnSeatOperations &) = delete;
};

// The table state kept across a restart, stored again when the engine step ends (the chip check's
// settled seat, the hand's end).
class TableStateSaving
{
public:
    virtual void storeTableState() = 0;

protected:
    TableStateSaving() = default;
    ~TableStateSaving() = default;
    TableStateSaving(const TableStateSaving &) = delete;
    TableStateSaving &operator=(const TableStateSaving &) = delete;
};

// ---- the standings ----

// What the standings read: the table, the seats, and whether the pot was paid out.
class StandingsModels : public virtual TableReading
{
public:
    // A result paid the pot out to the winners and no new pot figure came since.
    virtual bool potPaidOut() const = 0;

protected:
    StandingsModels() = default;
    ~StandingsModels() = default;
};

// The loading overlay around the results page the standings open.
class StandingsOutlet
{
public:
    virtual void setLoadingTrue() = 0;
    virtual void setLoadingFalse() = 0;

protected:
    StandingsOutlet() = default;
    ~StandingsOutlet() = default;
    StandingsOutlet(const StandingsOutlet &) = delete;
    StandingsOutlet &operator=(const StandingsOutlet &) = delete;
};

// ---- the chip check and the game's book ----

// What the chip check reads: the table, the seats, the pot on the action panel, the clock's settings
// and this device at the table; and what the game's book restores of them.
class ChipCheckModels : public virtual TableReading, public virtual OwnSeatReading
{
public:
    virtual const GameAction &gameAction() const = 0;
    // The clock on show.
    virtual const MyStopwatch &currentClock() const = 0;

    // A configured game's stored settings back on the table and a clock of them on show.
    virtual void applyStoredGame(const StoredGame &game) = 0;
    // The seat's player takes his stored book back: first buy-in, rebuys and loans.
    virtual void takeStoredBook(int seatNr, qint64 initialBuyIn, const QList<double> &rebuyChips,
                                const QMap<QString, double> &borrowList) = 0;
    // The seat no longer shows this device's player as its own; a seat that shows him by name is
    // emptied.
    virtual void forgetOwnSeatShown(int seatNr) = 0;
    // No seat shows this device as seated any more.
    virtual void showNoDeviceSeated() = 0;

protected:
    ChipCheckModels() = default;
    ~ChipCheckModels() = default;
};

// What the chip check asks of the engine: whether an engine step is open (the book is written when
// it ends), and the operations on this device's seat that a settled rejoin asks for.
class ChipCheckOutlet : public virtual OwnSeatOperations, public virtual TableStateSaving
{
public:
    // Whether an engine step is open.
    virtual bool inStep() const = 0;

protected:
    ChipCheckOutlet() = default;
    ~ChipCheckOutlet() = default;
};

// ---- the table state kept across a restart ----

// What the table state keeps of the table, and how a restored one is put back.
class PersistenceModels : public virtual TableReading, public virtual OwnSeatReading, public virtual GameRunReading
{
public:
    // Whether a hand is under way: only its turn is stored as current.
    virtual bool handUnderWay() const = 0;

    // The stored turn, current bet and own seat back on the table.
    virtual void restoreTableState(const StoredTable &stored) = 0;
    // The restored seat shows this device's stored stack and sit-out again, and every seat a running
    // game when the stored game had started.
    virtual void showRestoredOwnSeat() = 0;

protected:
    PersistenceModels() = default;
    ~PersistenceModels() = default;
};

// What the engine keeps of a stored run.
class PersistenceOutlet
{
public:
    // The own seat and the game's run as the table state keeps them, restored from the store or
    // just stored: the own stack, whether the game has started and whether this device sits out.
    virtual void keepStoredRun(const StoredRun &stored) = 0;
    // The game-manager role as the table state kept it: on this device and on its clocks.
    virtual void restoreGameManager(bool manager) = 0;

protected:
    PersistenceOutlet() = default;
    ~PersistenceOutlet() = default;
    PersistenceOutlet(const PersistenceOutlet &) = delete;
    PersistenceOutlet &operator=(const PersistenceOutlet &) = delete;
};

// ---- the public table ----

// What the public table's flow reads of the table, and how it shows the seats the server gives and
// takes.
class PublicTableModels : public virtual TableReading, public virtual OwnSeatReading
{
public:
    // The public seat this device holds (0: none).
    virtual void setPublicSeatNr(int seatNr) = 0;
    // The seats cannot be tapped while `locked`.
    virtual void lockSeatButtons(bool locked) = 0;
    // Every seat shows whether this device is seated, its views as well, and is redrawn as asked.
    virtual void showThisDeviceSeated(bool seated, SeatsRedraw redraw) = 0;
    // Another player (whose name may read like this device's) sits at the seat with this stack.
    virtual void showOtherPlayerAt(int seatNr, const QString &playerName, double stack,
                                   const std::optional<QString> &username) = 0;
    // The seat is empty; `mine` when it was this device's.
    virtual void emptyPublicSeat(int seatNr, bool mine) = 0;

protected:
    PublicTableModels() = default;
    ~PublicTableModels() = default;
};

// What the public table's flow asks of the engine: the keyboard focus, and the operations on the
// seats and on this device's place at the table that the engine carries out.
class PublicTableOutlet : public virtual OwnSeatOperations
{
public:
    // Drops the keyboard focus.
    virtual void unfocus() = 0;

    // The server seats a player (see the start panel's slot of the same name).
    virtual void listenSeatTaken(int seatNr, const QString &name, int buyInChips,
                                 const std::optional<QString> &username = {}, bool bot = false) = 0;
    // This device takes a seat; with `serverConfirmed` the server has given it.
    virtual bool seatTakenFunc(int seatNr, bool serverConfirmed = false) = 0;
    // The number of seated players that a public table shows.
    virtual void updatePublicSeatedCount() = 0;
    // The hand hears of a player seated or gone (SeatsChange::PlayerSeated, PlayerLeft).
    virtual void seatsChanged(SeatsChange change) = 0;
    // This device's player plays again (a public seat given or asked for): no longer sitting out.
    virtual void endSittingOut() = 0;
    // Gives up the seat and leaves the game on the server.
    virtual QCoro::Task<> leaveGameServer() = 0;

protected:
    PublicTableOutlet() = default;
    ~PublicTableOutlet() = default;
};

// ---- the hand ----

// The models the hand's flow writes: the table's live figures, the ten seats, the action panel's
// model and view, and the clocks; and, to read, this device at the table and the game's run. The
// table, a seat, the action panel and the clock on show are named here as in TableReading and
// ChipCheckModels, but writable: the hand is the one part that writes them, so it is handed them
// this way and not through the reading roles.
class HandModels : public virtual OwnSeatReading, public virtual GameRunReading
{
public:
    virtual ChipsTable &widget() = 0;
    // Seat n (1..10), or nullptr for any other number.
    virtual Seats *seat(int seatNr) = 0;
    // The ten seats, seat 1 first.
    virtual QList<Seats *> getNotifierSeatList() = 0;
    virtual GameAction &gameAction() = 0;
    // The action panel's view, made when the hand first needs it; nullptr while it is not on screen.
    virtual GameActionState *gameActionView() = 0;
    // Redraws the action panel when it is on screen (a panel not made yet is not made for this).
    virtual void refreshActionPanel() = 0;
    // The first clock (`stopwatch`) and the clock on show (`notifier`).
    virtual MyStopwatch &stopwatch() = 0;
    virtual MyStopwatch &currentClock() = 0;

protected:
    HandModels() = default;
    ~HandModels() = default;
};

// What a hand does outside the table's models: the sounds it plays, the countdowns and cards it
// shows on the seats' views, and what it tells the engine of this device and of the game's run.
class HandOutlet : public virtual TableStateSaving
{
public:
    virtual void playActionSound(const QString &path) = 0;

    // ---- the seats' views ----
    // Whether seat n's view is on screen.
    virtual bool seatOnScreen(int seatNr) = 0;
    // The seat's turn countdown starts again at 30 s; paused; ended (its turn no longer shows).
    virtual void restartCountdown(int seatNr) = 0;
    virtual void pauseCountdown(int seatNr) = 0;
    virtual void endCountdown(int seatNr) = 0;
    virtual void showShowdownCards(int seatNr, const QStringList &cards) = 0;
    // Marks the seat's view to be refreshed (or tells the seat's listeners when it has no view).
    virtual void refreshSeatViewOf(Seats &model) = 0;
    // Marks every seat view to be refreshed.
    virtual void refreshAllSeatViews() = 0;
    // Runs the step after the next frame has been drawn.
    virtual void afterNextFrame(std::function<void()> step) = 0;

    // ---- this device and the game's run ----
    // It is (or is no longer) this device's turn with the action panel raised.
    virtual void setMyTurnActive(bool active) = 0;
    // This device's seat acted: its turns that ran out in a row start again from none.
    virtual void resetTimeoutStrikeForSeat(int seatNr) = 0;
    // The start panel stays out of view for this device's turn.
    virtual void keepStartPanelClosed() = 0;
    // The game has started; the stored table state learns of it (storeGameStarted).
    virtual void markGameStarted() = 0;
    virtual void storeGameStarted() = 0;
    // The own stack of a public seat, kept for the cash-out.
    virtual void notePublicStack(double stack) = 0;
    // This device's player settings, where a rebuy is entered.
    virtual void openOwnPlayerSettings() = 0;

protected:
    HandOutlet() = default;
    ~HandOutlet() = default;
};
