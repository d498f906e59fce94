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
class Clock;
class EngineDialogs;
class EngineNotices;
class EnginePages;
class GameAction;
class GameActionState;
class PreferenceStore;
class QObject;
class Seats;
class TimerBarPort;
template <typename Port>
class ViewKey;
struct GameRun;
struct OwnSeat;

// The roles a part of the table engine is handed when it is made. Each part is handed the members it
// uses and no others: its models (read-only where it only reads them; what it changes of them goes
// through named operations of the engine, which owns them), its outlet (the services outside the
// table and the operations on the seats and this device's place that the engine carries out), the
// redraw marks of an engine step, and the other parts it needs, below it. It reaches the rest of the
// engine through them alone, never through the engine's own state. The engine implements the roles
// with a member of its own.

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

// The table screen's side of an engine step: whether it is on screen, and the redraw marks (one
// redraw per engine step).
class TableRedraw : public TableStep
{
public:
    // Whether the table screen is still on screen.
    virtual bool isMounted() const = 0;
    // Runs the change and marks the table screen to be redrawn (at once outside a step).
    virtual void setState(const std::function<void()> &change) = 0;
    // Marks every seat view and recounts the seated players of a public table.
    virtual void refreshSeatsFun() = 0;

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

// How the seats are redrawn after a change: their listeners are told, their views are refreshed, or
// nothing is redrawn now (a redraw that follows shows the change).
enum class SeatsRedraw {
    Notify,
    Refresh,
    Later,
};

// ---- the standings ----

// What the standings read: the table, the seats, and whether the pot was paid out.
class StandingsModels
{
public:
    virtual const ChipsTable &widget() const = 0;
    // Seat n (1..10), or nullptr for any other number.
    virtual const Seats *seat(int seatNr) const = 0;
    // The ten seats, seat 1 first.
    virtual QList<const Seats *> seats() const = 0;
    // A result paid the pot out to the winners and no new pot figure came since.
    virtual bool potPaidOut() const = 0;

protected:
    StandingsModels() = default;
    ~StandingsModels() = default;
    StandingsModels(const StandingsModels &) = delete;
    StandingsModels &operator=(const StandingsModels &) = delete;
};

// The results page the standings open, with the loading overlay around it.
class StandingsOutlet
{
public:
    virtual EnginePages &pages() = 0;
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
class ChipCheckModels
{
public:
    virtual const ChipsTable &widget() const = 0;
    virtual const Seats *seat(int seatNr) const = 0;
    virtual QList<const Seats *> seats() const = 0;
    virtual const GameAction &gameAction() const = 0;
    // The clock on show.
    virtual const MyStopwatch &currentClock() const = 0;
    virtual const OwnSeat &ownSeat() const = 0;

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
    ChipCheckModels(const ChipCheckModels &) = delete;
    ChipCheckModels &operator=(const ChipCheckModels &) = delete;
};

// What the chip check reaches outside itself: the store of the book, the clock of its log's
// throttle, the developer log, whether an engine step is open (the book is written when it ends),
// and the operations on this device's seat that a settled rejoin asks for.
class ChipCheckOutlet
{
public:
    virtual PreferenceStore &store() = 0;
    virtual Clock &clock() = 0;
    virtual void debugLog(const QString &line) const = 0;
    // Whether an engine step is open.
    virtual bool inStep() const = 0;
    // The server did not give this device its seat back: no seat, no turn.
    virtual void releaseOwnSeat(bool spectating) = 0;
    // Every seat learns the names of the players at the table.
    virtual void updateActivated() = 0;
    // The own seat changed: the table state is stored again when the engine step ends.
    virtual void storeTableState() = 0;

protected:
    ChipCheckOutlet() = default;
    ~ChipCheckOutlet() = default;
    ChipCheckOutlet(const ChipCheckOutlet &) = delete;
    ChipCheckOutlet &operator=(const ChipCheckOutlet &) = delete;
};

// ---- the table state kept across a restart ----

// What the table state keeps of the table, and how a restored one is put back.
class PersistenceModels
{
public:
    virtual const ChipsTable &widget() const = 0;
    virtual QList<const Seats *> seats() const = 0;
    virtual const OwnSeat &ownSeat() const = 0;
    virtual const GameRun &gameRun() const = 0;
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
    PersistenceModels(const PersistenceModels &) = delete;
    PersistenceModels &operator=(const PersistenceModels &) = delete;
};

// The store of the table state, the developer log, and what the engine keeps of a stored run.
class PersistenceOutlet
{
public:
    virtual PreferenceStore &store() = 0;
    virtual void debugLog(const QString &line) const = 0;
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
class PublicTableModels
{
public:
    virtual const ChipsTable &widget() const = 0;
    virtual const Seats *seat(int seatNr) const = 0;
    virtual const OwnSeat &ownSeat() const = 0;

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
    PublicTableModels(const PublicTableModels &) = delete;
    PublicTableModels &operator=(const PublicTableModels &) = delete;
};

// What the public table's flow reaches outside itself: the game link, notices and dialogs, the clock,
// the developer log and the keyboard focus, and the operations on the seats and on this device's
// place at the table that the engine carries out.
class PublicTableOutlet
{
public:
    // Sends one frame; false when the link dropped it.
    virtual bool sendFrame(const QString &frame) = 0;
    virtual bool linkConnected() = 0;
    // Tells the player that the link is down (while the screen is on screen).
    virtual void tellLinkDown() = 0;
    virtual EngineNotices &notices() = 0;
    virtual EngineDialogs &dialogs() = 0;
    // The dialogs, for work that waits on an answer.
    virtual std::shared_ptr<EngineDialogs> dialogsShared() const = 0;
    virtual Clock &clock() = 0;
    virtual void debugLog(const QString &line) const = 0;
    // The debug log, for work that may outlive the engine.
    virtual std::function<void(const QString &)> debugLogger() const = 0;
    // Drops the keyboard focus.
    virtual void unfocus() = 0;

    // The server seats a player (see the start panel's slot of the same name).
    virtual void listenSeatTaken(int seatNr, const QString &name, int buyInChips,
                                 const std::optional<QString> &username = {}, bool bot = false) = 0;
    // This device takes a seat; with `serverConfirmed` the server has given it.
    virtual bool seatTakenFunc(int seatNr, bool serverConfirmed = false) = 0;
    // Every seat learns the names of the players at the table.
    virtual void updateActivated() = 0;
    // The number of seated players that a public table shows.
    virtual void updatePublicSeatedCount() = 0;
    // Two players or more sit at the table: the wait for players ends, and a turn of this device
    // that arrived while it sat alone is played out.
    virtual void endWaitIfOpponentSeated() = 0;
    // One player or none sits at the table: it waits for players and hides the turn.
    virtual void waitIfAlone() = 0;
    // This device's player plays again (a public seat given or asked for): no longer sitting out.
    virtual void endSittingOut() = 0;
    // The server released this device's seat: no seat, no turn, and sitting out when the player
    // chose to watch.
    virtual void releaseOwnSeat(bool spectating) = 0;
    // Gives up the seat and leaves the game on the server.
    virtual QCoro::Task<> leaveGameServer() = 0;

protected:
    PublicTableOutlet() = default;
    ~PublicTableOutlet() = default;
    PublicTableOutlet(const PublicTableOutlet &) = delete;
    PublicTableOutlet &operator=(const PublicTableOutlet &) = delete;
};

// ---- the hand ----

// The models the hand's flow writes: the table's live figures, the ten seats, the action panel's
// model and view, and the clocks; and, to read, this device at the table and the game's run.
class HandModels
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
    // The turn-timer key of seat n (1..10), or none.
    virtual std::shared_ptr<ViewKey<TimerBarPort>> getTimerKey(int seatNr) const = 0;
    virtual const OwnSeat &ownSeat() const = 0;
    virtual const GameRun &gameRun() const = 0;

protected:
    HandModels() = default;
    ~HandModels() = default;
    HandModels(const HandModels &) = delete;
    HandModels &operator=(const HandModels &) = delete;
};

// What a hand does outside itself: the frames, sounds, notices and dialogs it sends out, the
// countdowns and cards it shows on the seats' views, and what it tells the engine of this device
// and of the game's run.
class HandOutlet
{
public:
    // Sends one frame; false when the link dropped it.
    virtual bool sendFrame(const QString &frame) = 0;
    // Tells the player that the link is down (while the screen is on screen).
    virtual void tellLinkDown() = 0;
    virtual void debugLog(const QString &line) const = 0;
    virtual void playActionSound(const QString &path) = 0;
    virtual EngineNotices &notices() = 0;
    virtual EngineDialogs &dialogs() = 0;
    virtual Clock &clock() = 0;
    // The clock that stands still while received frames wait their turn.
    virtual Clock &quietClock() = 0;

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
    // The table state is stored again when the engine step ends: a hand is over, its turn no longer
    // current.
    virtual void storeTableState() = 0;
    // The own stack of a public seat, kept for the cash-out.
    virtual void notePublicStack(double stack) = 0;
    // This device's player settings, where a rebuy is entered.
    virtual void openOwnPlayerSettings() = 0;

protected:
    HandOutlet() = default;
    ~HandOutlet() = default;
    HandOutlet(const HandOutlet &) = delete;
    HandOutlet &operator=(const HandOutlet &) = delete;
};
