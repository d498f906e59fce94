#pragma once

#include "management/my_stopwatch.h"

#include <QCoroTask>
#include <QList>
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
class SeatPort;
class Seats;
class TimerBarPort;
template <typename Port>
class ViewKey;
struct ChipCheck;
struct GameRun;
struct OwnSeat;

// The roles a part of the table engine is handed when it is made. Each part takes only the roles it
// uses, and the other parts it needs, by reference; it reaches the rest of the engine through them
// alone, never through the engine's own state. The engine implements the roles with a member of its
// own. What a part changes of the engine's state goes through the named operations of a role.

// The table's models: the table description, the ten seats with their views, the action panel's
// model, the clock on show, and what the engine keeps of this device and of the game's run, to read.
class TableModels
{
public:
    virtual ChipsTable &widget() = 0;
    // Seat n (1..10), or nullptr for any other number.
    virtual Seats *seat(int seatNr) = 0;
    // The attached view of seat n, or nullptr.
    virtual SeatPort *seatView(int seatNr) = 0;
    // The ten seats, seat 1 first.
    virtual QList<Seats *> getNotifierSeatList() = 0;
    virtual GameAction &gameAction() = 0;
    // The clock on show (`notifier`).
    virtual MyStopwatch &currentClock() = 0;
    // Puts a new clock with these settings on show; the one it replaces stops.
    virtual MyStopwatch &setCurrentClock(MyStopwatch::Settings settings) = 0;
    virtual const OwnSeat &ownSeat() const = 0;
    virtual const GameRun &gameRun() const = 0;
    // The chip check's figures (whether the pot has been paid out).
    virtual const ChipCheck &chipCheck() const = 0;

protected:
    TableModels() = default;
    ~TableModels() = default;
    TableModels(const TableModels &) = delete;
    TableModels &operator=(const TableModels &) = delete;
};

// What the table reaches outside itself: the game link, notices, dialogs and pages, the store of the
// table state kept across a restart, the clock and the developer log.
class TableServices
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
    // The pages the table opens (the results page).
    virtual EnginePages &pages() = 0;
    // The loading overlay, shown and hidden around work that opens a page.
    virtual void setLoadingTrue() = 0;
    virtual void setLoadingFalse() = 0;
    // The table state kept across a restart.
    virtual PreferenceStore &store() = 0;
    virtual Clock &clock() = 0;
    // The clock of the time-outs that decide something about the server's frames (whether a frame
    // still belongs to an answer): it stands still while received frames wait their turn.
    virtual Clock &quietClock() { return clock(); }
    virtual void debugLog(const QString &line) const = 0;
    // The debug log, for work that may outlive the engine.
    virtual std::function<void(const QString &)> debugLogger() const = 0;

protected:
    TableServices() = default;
    ~TableServices() = default;
    TableServices(const TableServices &) = delete;
    TableServices &operator=(const TableServices &) = delete;
};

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
    // Whether an engine step is open (see RedrawBatch).
    virtual bool inStep() const = 0;
    // Drops the keyboard focus.
    virtual void unfocus() = 0;
    // Runs the change and marks the table screen to be redrawn (at once outside a step).
    virtual void setState(const std::function<void()> &change) = 0;
    // Marks the seat's view to be refreshed (or tells the seat's listeners when it has no view).
    virtual void refreshSeatViewOf(Seats &model) = 0;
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

// The operations on the seats and on this device's place at the table that the engine keeps for
// itself: a part asks for them, the engine carries them out on its own state.
class TableSeatOps
{
public:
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
    // The own seat and the game's run as the table state keeps them, restored from the store or
    // just stored: the own stack, whether the game has started and whether this device sits out.
    virtual void keepStoredRun(const StoredRun &stored) = 0;
    // The game-manager role as the table state kept it: on this device and on its clocks.
    virtual void restoreGameManager(bool manager) = 0;
    // The own seat changed outside a save of the table state: the table state is stored again.
    virtual void storeTableState() = 0;

protected:
    TableSeatOps() = default;
    ~TableSeatOps() = default;
    TableSeatOps(const TableSeatOps &) = delete;
    TableSeatOps &operator=(const TableSeatOps &) = delete;
};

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
    HandOutlet(const HandOutlet &) = delete;
    HandOutlet &operator=(const HandOutlet &) = delete;
};
