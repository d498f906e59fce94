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
class PublicTableFlow;
class QObject;
class SeatPort;
class Seats;
class TableChipCheck;
class TablePersistence;
class TableStandings;
struct ChipCheck;
struct GameRun;
struct OwnSeat;

// What a part of the table engine may use of the engine it belongs to. The engine implements it and
// hands it to each of its parts when it is made; a part reaches the rest of the engine through it
// alone, never through the engine's own state. The engine's state stays the engine's to write: what
// a part changes of it goes through the named operations at the end.
class TableContext
{
public:
    // ---- the models ----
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
    // What the engine keeps of this device at the table and of the game's run, to read.
    virtual const OwnSeat &ownSeat() const = 0;
    virtual const GameRun &gameRun() const = 0;
    // The chip check's figures, to read (whether the pot has been paid out).
    virtual const ChipCheck &chipCheck() const = 0;

    // Whether an engine step is open (see RedrawBatch).
    virtual bool inStep() const = 0;

    // ---- the lifetime ----
    // Goes with the engine: the parent of a part's timers, and what its late steps check first.
    virtual QObject *lifetime() const = 0;
    // Whether the table screen is still on screen.
    virtual bool isMounted() const = 0;

    // ---- the link, notices, dialogs and the clock ----
    // Sends one frame; false when the link dropped it.
    virtual bool sendFrame(const QString &frame) = 0;
    virtual bool linkConnected() = 0;
    // Tells the player that the link is down (while the screen is on screen).
    virtual void tellLinkDown() = 0;
    virtual EngineNotices &notices() = 0;
    virtual EngineDialogs &dialogs() = 0;
    // The pages the table opens (the results page).
    virtual EnginePages &pages() = 0;
    // The table state kept across a restart.
    virtual PreferenceStore &store() = 0;
    // The dialogs, for work that waits on an answer.
    virtual std::shared_ptr<EngineDialogs> dialogsShared() const = 0;
    virtual Clock &clock() = 0;
    virtual void debugLog(const QString &line) const = 0;
    // The debug log, for work that may outlive the engine.
    virtual std::function<void(const QString &)> debugLogger() const = 0;
    // Drops the keyboard focus.
    virtual void unfocus() = 0;
    // The loading overlay, shown and hidden around work that opens a page.
    virtual void setLoadingTrue() = 0;
    virtual void setLoadingFalse() = 0;

    // ---- one redraw per engine step ----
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
        explicit RedrawBatch(TableContext &context);
        ~RedrawBatch();
        RedrawBatch(const RedrawBatch &) = delete;
        RedrawBatch &operator=(const RedrawBatch &) = delete;

    private:
        TableContext *m_context;
        QPointer<QObject> m_alive;
    };

    // ---- the other parts ----
    virtual PublicTableFlow &publicTableFlow() = 0;
    // The standings: the chips in play, the rankings, the departed players and the chart rows.
    virtual TableStandings &tableStandings() = 0;
    // The chip check, with the game's book kept across a restart.
    virtual TableChipCheck &tableChipCheck() = 0;
    // The table state kept across a restart: saving, restoring and clearing it.
    virtual TablePersistence &tablePersistence() = 0;

    // ---- the seats ----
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

    // ---- this device at the table ----
    // Whether this device's player sits out.
    virtual void setSittingOut(bool out) = 0;
    // The server released this device's seat: no seat, no turn, and sitting out when the player
    // chose to watch.
    virtual void releaseOwnSeat(bool spectating) = 0;
    // Gives up the seat and leaves the game on the server.
    virtual QCoro::Task<> leaveGameServer() = 0;
    // The own stack as the table state keeps it ("buyinchips").
    virtual void setMyBuyInChips(int chips) = 0;
    // Whether the game has started, as the table state kept it across a restart.
    virtual void setGameStarted(bool started) = 0;
    // The game-manager role as the table state kept it: on this device and on its clocks.
    virtual void restoreGameManager(bool manager) = 0;

protected:
    TableContext() = default;
    virtual ~TableContext() = default;
    TableContext(const TableContext &) = delete;
    TableContext &operator=(const TableContext &) = delete;

    // A step opens and closes (see RedrawBatch).
    virtual void beginRedrawBatch() = 0;
    virtual void endRedrawBatch() = 0;
};
