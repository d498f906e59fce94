#pragma once

#include "engine/engine_ports.h"
#include "engine/engine_state.h"
#include "engine/hand_flow.h"
#include "engine/public_table_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_persistence.h"
#include "engine/table_roles.h"
#include "engine/table_standings.h"
#include "management/chart_data_holder.h"
#include "management/game_status.h"
#include "management/my_stopwatch.h"
#include "table/board_cards.h"
#include "table/chips_table.h"
#include "table/game_action.h"
#include "table/player_settings.h"
#include "table/seat_port.h"
#include "table/seats.h"
#include "table/view_key.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CreateGame;
class CreateGameState;
class QJsonObject;
class Timer;
struct SplitPot;
namespace Incoming {
struct ShowdownHand;
}
class StopwatchState;
struct ResetMatrixRow;

// The table engine: the game logic of one table screen. It owns the table's models (the table
// description, the ten seats, the action panel's model, the game clocks, the dealer-and-chips
// markers and the start panel with its callback slots), applies the server's events to them, sends
// the local player's actions, and refreshes the views that are attached to its keys.
//
// Model first: every operation writes the models, then refreshes an attached view; an unattached
// key skips only the view effect.
//
// The engine needs four things of the screen that carries it (the hooks below). The table screen
// `ChipsTableState` is the real host; tests derive a small fake host.
//
// Its parts (the hand's flow, the public table's flow, the standings, the chip check and the table's
// persistence) own their state. Each is handed only the roles it uses (table_roles.h: its models,
// read-only where it only reads them, its outlet and the redraw marks) and the parts below it; a
// private member of the engine implements the roles, so what the engine declares private is reached
// from nowhere else.
class ChipsTableStateBackend
{
public:
    explicit ChipsTableStateBackend(std::unique_ptr<ChipsTable> table, EnginePorts ports = {});
    virtual ~ChipsTableStateBackend();
    ChipsTableStateBackend(const ChipsTableStateBackend &) = delete;
    ChipsTableStateBackend &operator=(const ChipsTableStateBackend &) = delete;

    // ---- host hooks ----
protected:
    // Runs the step after the next frame has been drawn.
    virtual void addPostFrameCallback(std::function<void()> step) = 0;
    // Drops the keyboard focus.
    virtual void unfocus() = 0;

public:
    // Runs the change and schedules a redraw of the table screen.
    virtual void setState(const std::function<void()> &change) = 0;
    // Whether the table screen is still on screen (false once it is being disposed).
    virtual bool isMounted() const = 0;

    // ---- one redraw per engine step ----
protected:
    // One engine step (TableRedraw::RedrawBatch) of this engine: one slot call from the server, one
    // timer, one button or input handler. While a step is open, a state change and a seat refresh
    // only mark what is to be redrawn; when the outermost step ends, each marked seat view is
    // refreshed once and the screen redraws once. Steps nest.
    class RedrawBatch : public TableRedraw::RedrawBatch
    {
    public:
        explicit RedrawBatch(ChipsTableStateBackend &engine);
    };

private:
    bool inRedrawBatch() const { return m_batchDepth > 0; }
    // The operation, made into one engine step per call.
    template <typename F>
    auto batched(F op)
    {
        return [this, op = std::move(op)](auto &&...args) {
            RedrawBatch batch(*this);
            return op(std::forward<decltype(args)>(args)...);
        };
    }

    // ---- the models ----
protected:
    Observable<MyStopwatch *> &notifier();

private:
    // The attached action panel, or nullptr.
    GameActionState *gameActionView();
    // Puts a new clock with these settings into `notifier`; the engine keeps it and the clock it
    // replaces stops. `stopwatch` stays the first clock.
    MyStopwatch &setCurrentClock(MyStopwatch::Settings settings);
    // Whether the game clock's view is attached to `stopwatchKey`.
    bool clockViewMounted() const { return m_tableKeys.stopwatchKey->isAttached(); }
    // The attached view of seat n, or nullptr (no such seat, or no view attached).
    SeatPort *seatView(int seatNr);

public:
    ChipsTable &widget() { return *m_table; }
    const ChipsTable &widget() const { return *m_table; }
    // Seat n (1..10), or nullptr for any other number. Every lookup by seat number goes through here.
    Seats *seat(int seatNr);
    const Seats *seat(int seatNr) const;
    // The action panel's model, built on first use.
    GameAction &gameAction();
    // The first clock, built at the start (`stopwatch`), and the current one (`notifier`).
    MyStopwatch &stopwatch();
    MyStopwatch &currentClock() { return *notifier().value(); }
    // The start panel with the engine's callbacks (`cg`), built on first use.
    std::shared_ptr<CreateGame> cg();

    // ---- the ports ----
protected:
    GameLink &link() { return *m_ports.link; }
    EngineNotices &notices() { return *m_ports.notices; }
    EngineDialogs &dialogs() { return *m_ports.dialogs; }
    EnginePages &pages() { return *m_ports.pages; }
    LifecycleSource *lifecycle() { return m_ports.lifecycle; }
    Clock &clock() { return *m_ports.clock; }
    // See EnginePorts::quietClock.
    Clock &quietClock() { return *m_ports.quietClock; }
    void debugLog(const QString &line) const;
    // Parent for the engine's timers and the owner of its start-panel slots: goes with the engine.
    QObject *lifetime() const { return m_lifetime.get(); }

private:
    ActionSoundPlayer *actionSoundPlayer() { return m_ports.sounds.get(); }
    EngineAppShell &appShell() { return *m_ports.appShell; }
    PreferenceStore &store() { return *m_ports.store; }

    // ---- engine state and wiring ----
protected:
    QList<Seats *> getNotifierSeatList();

private:
    // The clock's callback when it starts, stops or is reset.
    void refreshSeats();
    void isGameManager(bool manager);

    QList<SeatKey> getChildKeys();
    TimerKey getTimerKey(int seatNr) const;
    void refreshChildStatesAll(const QList<SeatKey> &keys);
    void refreshChildStates(const SeatKey &key);
    void refreshSeatsFun();
    void updatePublicSeatedCount();
    void updateActivated();

public:
    void initState();
    QList<Seats *> getSeatList();

    // ---- the game manager's controls (engine_manager.cpp) ----
protected:
    // Asks for the game-manager role with "become_gamemanager" and, once that went out, takes it:
    // the flag on this device and on its clocks, and the congratulation. With the link down nothing
    // is taken and the player is told so. Returns whether the role was taken.
    bool takeOwnershipGamemanager();

private:
    // The clock asks the table screen to redraw its app bar and clock area.
    void applyAppBar();
    void removeAppBar();

    // The game clock's callbacks, bound into every clock the engine makes.
    MyStopwatch::Callbacks clockCallbacks();
    // "game_start" (after saving the table state), "game_pause", "game_reset"; local state changes
    // only when the server answers. Each returns whether its message went out.
    bool start_game();
    bool pause_game();
    bool reset_game_server();

    // The clock's stop: opens the results page (gameStatus).
    void stopGame();

    // ---- the game-manager role and administration (engine_administration.cpp) ----
protected:
    // The manager's "Remove a player": the remove-players dialog; anyone else is offered the role
    // first and goes on once it is taken.
    void removePlayers();
    // Gives up the own seat to watch; the seat flag is cleared only once the server has been told.
    void spectate();

    // Opens this device's player settings from its seat view.
    void showPlayerSettings();
    // The start panel and the menu card, closed at once.
    void closeCreateGame();

private:
    // The seat view's player settings; what they save is stored at once, so that a restart keeps it
    // whether or not the server's echo came first.
    QCoro::Task<> _openPlayerSettings(SeatPort *view);
    // "new_gamemanager": a device that held the role loses it, on its clocks too.
    void newGamemanager(int seatNr);
    // "remove_players" for these seats; returns whether it went out.
    bool remove_player_server(const QList<int> &seatNrs);
    // The start panel and the menu card, slid out of view.
    void closeCreateGameWithSlide();
    // "game_code_not_found" outside a reconnect.
    void gameCodeNotFound();

    void _openRemovePlayerDialog();
    // The occupied seats that are not this device's, seat 1 first.
    QList<Seats *> getPlayersInGameObjects();
    // What the manager's dialogs read of the table while they are open.
    EngineDialogs::ManagerTable managerTable();
    void _closePanels(bool slide);
    void _reopenCreateGamePanel();
    void setLoadingTrue();
    void setLoadingFalse();
    // A manager-only action on a device that is not the manager: the offer to take the role. When
    // the role is taken (its message went out), `goOn` runs.
    void offerManagerRole(const QString &reason, std::function<void()> goOn);

public:
    static constexpr int kPanelSlideMs = 520;

    // ---- game configuration (engine_configuration.cpp) ----
protected:
    // The app bar's and the menu card's "Game settings": opens the page as ConfigureGameOnpressed
    // does, not awaited.
    void configureGameOnpressed2();

private:
    // Opens the game settings page and sends the saved configuration. True only when a
    // configuration went out; false when the game runs, when this device is not the manager, when
    // the page closed without saving or when the link dropped the message (nothing changes then).
    QCoro::Task<bool> ConfigureGameOnpressed(QString gameCode);
    // Offered right after a game was created.
    QCoro::Task<> configureGameOnCreate(QString gameCode);
    // A received "configuration". While a game runs the settings apply but the stacks and the
    // initial buy-ins stay, and the running clock keeps its time.
    QCoro::Task<> configureGameFromServer(double startingChips, double blindIncrease, int blindIncreaseInterval,
                                          int smallBlind, int duration, bool cashGame, bool automatically,
                                          bool individualConfig, bool withCards);
    // A received "configure_player" for one seat (1..10; any other number changes nothing).
    void configPlayer(int seatNr, double rebuyChips, double buyInChips, double buyInChipsWhole,
                      const QMap<QString, double> &borrowList, bool eliminated);

    // ---- standings and status data (TableStandings) ----
public:
    // The chips in play, the rankings, the results page and the chart rows, with the departed
    // players and the chart rows they read.
    TableStandings &tableStandings() { return *m_tableStandings; }

    // ---- seats taken and left (engine_seats.cpp) ----
protected:
    bool iHaveASeat() const;
    Seats &notifierForSeat(int seatNr);

private:
    // Sends "seat_left" (leave: the player leaves the game, not only the seat).
    void leaveSeat(bool leave);
    void seatLeftFunc(int seatNr);

    // A started game is down to one player: unless this device sits out, it reports its stack
    // ("update_lastplayers_chips"; null without a seat of its own) and ends the hand and the clock,
    // keeping everything the standings need.
    void onePlayerLeft();
    // Every seat may be offered to this device again.
    void iHaveASeatFalse();
    void getMySeat(int seatNr);
    void getMySeatState(int seatNr);
    // The dealer-and-blind marker of seat n (1..10); any other number gives seat 1's.
    DealerAndChips &chipsForSeat(int seatNr);

public:
    void listenSeatTaken(int seatNr, const QString &name, int buyInChips, const std::optional<QString> &username = {},
                         bool bot = false);
    // This device takes a seat. True when a public seat request went to the server and the seat is
    // confirmed later; false when the seat is taken now.
    bool seatTakenFunc(int seatNr, bool serverConfirmed = false);

private:
    // Sends "seat_taken" for this device's seat and adds its chart row. When the link dropped the
    // message the seat is given up again and the player is told; returns whether it went out.
    bool takeSeat(int seatNr);
    void listenSeatLeft(bool newManagerNamed, int newManagerSeat, int seatNr, const QString &name, bool alone,
                        bool leave);
    // "remove_players": the listed seats are emptied on this device (a listed turn seat is moved on
    // first by the game manager's device); the players become departed players. A removed own seat
    // also ends this device's seat. With `alone`, a started game is down to one player.
    void resetSeats(const QList<int> &seatNrs, bool alone);
    // The order of eliminations kept in the table's `eliminatedSeats` (for the report's standings).
    void addEliminated(int seatNr);
    // Removes the first occurrence; nothing when absent.
    void removeEliminated(int seatNr);
    void clearEliminated();

public:
    // ---- the resets (engine_resets.cpp) ----
    // The three resets of a table are drawn from one change matrix (see TableReset): each row names
    // an item and what every reset makes of it; the hand's rows are the hand's own.
    using ResetKind = TableReset;

private:
    // The game back to its defaults (stacks 500, no configuration, the clock idle, the clock's mode
    // that of the table) and a new book: every first buy-in is the 500 each seat brings into the
    // next game, no rebuys, loans or departed players. The players stay seated, the hand's turn,
    // street and board lists stay until the server sends new ones. The stored start flag and the
    // chip check's figures follow.
    void resetFromServer();

    // Ends the hand and stops the clock when a started game is down to one player. Stacks, buy-ins,
    // rebuys, eliminations, departed players and chart rows stay for the standings; nobody is
    // unseated. The stored start flag is cleared.
    void _resetGameRuntimeKeepStatusData();
    // After leaving a game: the server reset, resetAll, and the table emptied completely for the
    // next game (seats, markers, action panel, start panel).
    void _resetLobbyAfterLeave();
    // The server reset without the stored keys (leaving has cleared them).
    void _applyServerReset();
    // The start panel's reset callback: the lobby reset, then the start panel again, or the private
    // home table for a resumed public seat or when there is no page to go back to.
    void resetLobbyAfterLeaveSlot();
    // The change matrix: the names of the items each reset changes, in the matrix's order.
    static QStringList resetMatrixItems(ResetKind kind);

    // The defaults of the server reset, and this device's seat, name and game code forgotten.
    void resetAll();

    // ---- leaving a game (engine_leave.cpp) ----
protected:
    // Leaves the game: tells the server, clears the stored session, then returns to the public
    // lobby or the private home (public table) or resets the table and restarts the screen tree
    // (private table). Every step's failure is logged; the last step always runs: automatic
    // reconnection on again and the link opened when it is down. The arguments are not read.
    QCoro::Task<> leaveGame(QString reason = QStringLiteral("Left game"), QObject *context = nullptr);

    // Asks first ("Leaving Game"); "Leave Game" leaves, "Cancel" (or Escape) changes nothing.
    void leaveGame3();

private:
    // Gives up the seat and tells the server this device leaves the game: "seat_left" with leave
    // true, then "leave_game" with this device's seat. Frames are lost while the link is down.
    QCoro::Task<> leaveGameServer();

    // ---- the hand (HandFlow) ----
public:
    // The course of a hand: rounds, turns, bets and their echoes, cards, the showdown, results and
    // eliminations. The start panel's slots of the hand are bound to it.
    HandFlow &handFlow() { return *m_hand; }
    const HandFlow &handFlow() const { return *m_hand; }

protected:
    // The game manager's "Rotate turn (AFK player)" (see HandFlow::rotate_turn).
    bool rotateTurn();

private:
    void _resetTimeoutStrikeForSeat(int seatNr);
    // The action panel follows the own seat (none below 1): its turn-timer key, and the hand's side
    // of the seat taken or given up.
    void followOwnSeat(int seatNr);
    // The action panel's countdown follows the turn timer of this seat (none below 1).
    void _syncGameActionTimerKey(int seatNr);
    // Both clocks and every seat run, or stand.
    void _setAllSeatsIsRunning(bool running);
    int occupiedSeatCount();

    // ---- chip-conservation check (TableChipCheck) ----
public:
    // The chip check and the game's book kept across a restart, with their figures.
    TableChipCheck &tableChipCheck() { return *m_tableChipCheck; }

    // ---- the table state kept across a restart (TablePersistence) ----
public:
    // Saving, restoring and clearing it; the start panel's slots of the same names are bound to it.
    TablePersistence &tablePersistence() { return *m_tablePersistence; }

    // ---- session metadata and reconnect (engine_reconnect.cpp) ----
protected:
    // This device's player name on the table; the action panel's messages carry the same name.
    void setTablePlayerName(const QString &playerName);

private:
    // The game code and this device's player name after the server confirmed the game. A fresh
    // join (reconnect false) forgets any seat and start of an earlier game on this table.
    void updateAliasAndGameCode(const QString &playerName, const QString &gameCode, bool reconnect);

    void _applySessionMetadataToSeats(const QString &playerName, const QString &gameCode, int seatNr);
    // After a restart, the restored seat (the table's `seatNr`, 1..10) is this device's again.
    void _restoreOwnSeat();

    // The server's "reconnect": the seat it holds for this device, with its stack and flags. A seat
    // outside 1..10 is no seat, a stack that is not a finite number is 0. `manager` is not used:
    // the role comes from the stored table state.
    void reconnect(int seatNr, bool manager, double buyInChips, bool eliminated, bool isRunning, bool sittingOut);

    // ---- the start panel's replies (engine_start_panel.cpp) ----
    // The rebuy prompt's "Yes": the player settings of the busted seat (this device's seat when the
    // prompt names none), where the rebuy is entered.
    void openRebuySettings(int seatNr);

    // ---- sit-out, rejoin and turn time-outs (engine_sitout.cpp) ----
protected:
    // Sends "rejoin" for the own seat. When the link dropped it the player still sits out and is
    // told; returns whether it went out.
    bool rejoinToServer();

    // This device's player sits out (true) or rejoins (false); the caller has set `sittingOut`.
    void sitout(bool out);

private:
    // The server's "sitout" and "rejoin" of a seat; only a seat above 0 that is this device's
    // changes this device's own state.
    void sitoutFromServer(int seatNr, bool alone);
    void rejoinFromServer(int seatNr);
    // A fold of the seat that the server forced when its turn ran out. Two in a row of this
    // device's seat sit the player out.
    void onTimeoutFoldFromServer(int seatNr);

    // Sends "sitout" for the own seat. When it cannot go out (no game, no seat, the link dropped it)
    // the sit-out is undone and the player is told; returns whether it went out.
    bool sitoutToServer(bool wasMyTurn);
    void _applySittingOutToSeat(int seatNr, bool sittingOutFlag);

    // ---- the public table (PublicTableFlow) ----
public:
    // The public table's flow: seats asked of the server, the cashier and the cash-out, presence,
    // the camera and the moves to other screens, with its ports and its state. The start panel's
    // public-seat slots are bound to it.
    PublicTableFlow &publicTableFlow() { return *m_publicFlow; }
    const PublicTableFlow &publicTableFlow() const { return *m_publicFlow; }

    // ---- action sounds ----
protected:
    void initActionSounds();
    void disposeActionSounds();

private:
    void playActionSound(const QString &path);
    void _fixAudioCachePrefix();

public:
    // The sound assets.
    static inline const QString &kBetSound = ActionSoundPlayer::kBetSound;
    static inline const QString &kRaiseSound = ActionSoundPlayer::kRaiseSound;
    static inline const QString &kCallSound = ActionSoundPlayer::kCallSound;
    static inline const QString &kCheckSound = ActionSoundPlayer::kCheckSound;
    static inline const QString &kFoldSound = ActionSoundPlayer::kFoldSound;
    static constexpr int kStartPanelDelayMs = 250;
    static inline const QString &kLinkDownNotice = EngineNotices::kLinkDownNotice;
    // The table screen's mute toggles.
    void setSoundsMuted(bool muted);

    // ---- the engine's state, read by the table screen ----
public:
    const OwnSeat &ownSeat() const { return m_ownSeat; }

protected:
    const GameRun &gameRun() const { return m_gameRun; }

public:
    const SoundState &soundState() const { return m_soundState; }
    const ChipCheck &chipCheck() const { return m_tableChipCheck->state(); }
    const PanelLayout &panelLayout() const { return m_panelLayout; }
    const Standings &standings() const { return m_tableStandings->state(); }
    const TableKeys &tableKeys() const { return m_tableKeys; }

    // ---- what the table screen and the start-up decide ----
protected:
    void setSittingOut(bool out) { m_ownSeat.sittingOut = out; }

public:
    void setCreatePanelShown(bool shown) { m_panelLayout.createPanelShown = shown; }
    void setHoldsSeat(bool holds) { m_ownSeat.holdsSeat = holds; }
    void setCreatePanelClosed(bool closed) { m_panelLayout.createPanelClosed = closed; }
    void setMenuCardOpen(bool open) { m_panelLayout.menuCardOpen = open; }

protected:
    void setTableVisible(bool visible) { m_panelLayout.tableVisible = visible; }
    void setClockBarExpanded(bool expanded) { m_panelLayout.clockBarExpanded = expanded; }

    // For the host's state change: true when the redraw waits for the end of the open step (it is
    // marked), false when the host redraws now.
    bool deferRedraw();
    // The host redraws once, at the end of a step in which something asked to redraw.
    virtual void flushRedraw() {}
    // The host makes the action panel's view when the engine first needs it (a screen that never
    // joins a game never makes it).
    virtual void makeGameActionView() {}

private:
    // The engine fixture of the tests arranges and reads the state directly.
    friend struct EngineStateAccess;

    // The roles the engine's parts are handed, implemented on the engine's own state.
    class Roles;

    void beginRedrawBatch();
    void endRedrawBatch();
    // The models whose views redraw on every write (the seats, the action panel) are held while a
    // step is open: their views redraw once when it ends, not once per write.
    void holdViewModels();
    void releaseViewModels();
    void ensureSeats();
    void bindCreateGameSlots(CreateGame &panel);
    // The own seat while sitting out: `seatNr`, or at a public table the public seat.
    int sitoutSeatNr() const;
    void setOwnSeatSittingOut(bool sittingOutFlag);
    std::unique_ptr<MyStopwatch> makeFirstClock();
    // Makes a clock with the engine's callbacks, registered for the app's pause and resume.
    std::unique_ptr<MyStopwatch> makeClock(MyStopwatch::Settings settings);
    void applySeatToChild(int seatNr, const std::function<void(Seats &)> &apply);
    void refreshSeatViewOf(Seats &model);
    void refreshActionPanel();
    // The change matrix of the resets: one row per item.
    static std::span<const ResetMatrixRow> resetMatrix();
    // One pass of the change matrix for a reset, without the redraws.
    void applyResetMatrix(ResetKind kind);
    // The redraws after a reset: the board views, the action panel and every seat view.
    void finishReset(ResetKind kind);
    bool sendFrame(const QString &frame);
    bool linkConnected();
    void tellLinkDown();
    // What a part asks of the engine's own state (see table_roles.h).
    void releaseOwnSeat(bool spectating);
    void restoreGameManager(bool manager);
    // The table state is stored when the engine step ends (one is opened when none is).
    void storeTableStateAtStepEnd();
    // A configured game's stored settings back on the table, with a clock of them on show.
    void applyStoredGame(const StoredGame &game);
    void forgetOwnSeatShown(int seatNr);
    void showThisDeviceSeated(bool seated, SeatsRedraw redraw);
    void showOtherPlayerAt(int seatNr, const QString &playerName, double stack, const std::optional<QString> &username);
    void emptyPublicSeat(int seatNr, bool mine);
    void restoreTableState(const StoredTable &stored);
    void showRestoredOwnSeat();
    // Shows why the game cannot be configured now (a game runs, or this device is not the manager,
    // with the offer of the role); false when it can.
    bool refuseConfiguration();

    std::unique_ptr<QObject> m_lifetime;
    std::unique_ptr<ChipsTable> m_table;
    EnginePorts m_ports;
    std::unique_ptr<Roles> m_roles;
    std::array<std::unique_ptr<Seats>, 10> m_seats;
    std::unique_ptr<GameAction> m_gameAction;
    std::unique_ptr<MyStopwatch> m_stopwatch;
    std::vector<std::unique_ptr<MyStopwatch>> m_laterClocks;
    std::unique_ptr<Observable<MyStopwatch *>> m_notifier;
    std::shared_ptr<CreateGame> m_cg;

    OwnSeat m_ownSeat;
    GameRun m_gameRun;
    std::unique_ptr<TableChipCheck> m_tableChipCheck;
    std::unique_ptr<TablePersistence> m_tablePersistence;
    PanelLayout m_panelLayout;
    std::unique_ptr<TableStandings> m_tableStandings;
    TableKeys m_tableKeys;
    SoundState m_soundState;
    std::unique_ptr<PublicTableFlow> m_publicFlow;
    std::unique_ptr<HandFlow> m_hand;
    // The seats this public table's view was last laid out for (the count shared by the program
    // may read it already when another table set it).
    int m_publicSeatedLaidOut = -1;
    // The open engine steps, and what their end redraws.
    int m_batchDepth = 0;
    bool m_redrawPending = false;
    // The table state is to be stored when the step ends.
    bool m_tableStateDue = false;
    QList<SeatKey> m_seatsToRefresh;
    QList<QPointer<ChangeNotifier>> m_heldModels;
};
