#pragma once

#include "management/my_stopwatch.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ChipsTable;
class Clock;
class EngineDialogs;
class EngineNotices;
class EnginePages;
class GameAction;
class PreferenceStore;
class QObject;
class SeatPort;
class Seats;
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

// The table screen's side of an engine step: its lifetime, whether it is on screen, and the redraw
// marks (one redraw per engine step).
class TableRedraw
{
public:
    // Goes with the engine: the parent of a part's timers, and what its late steps check first.
    virtual QObject *lifetime() const = 0;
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

    // One engine step: a timer's or a late reply's work. While a step is open, state changes and
    // seat refreshes only mark what is to be redrawn; the outermost step's end redraws once. A step
    // whose engine went away meanwhile ends without touching it.
    class RedrawBatch
    {
    public:
        explicit RedrawBatch(TableRedraw &redraw);
        ~RedrawBatch();
        RedrawBatch(const RedrawBatch &) = delete;
        RedrawBatch &operator=(const RedrawBatch &) = delete;

    private:
        TableRedraw *m_redraw;
        QPointer<QObject> m_alive;
    };

protected:
    TableRedraw() = default;
    ~TableRedraw() = default;
    TableRedraw(const TableRedraw &) = delete;
    TableRedraw &operator=(const TableRedraw &) = delete;

    // A step opens and closes (see RedrawBatch).
    virtual void beginRedrawBatch() = 0;
    virtual void endRedrawBatch() = 0;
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
