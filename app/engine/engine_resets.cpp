// The resets of a table, drawn from one change matrix. Each row names an item and what each of the
// three resets makes of it; an empty cell leaves the item alone:
// - the runtime reset: a started game is down to one player. The hand and the clock end; stacks,
//   buy-ins, rebuys, eliminations, departed players and chart rows stay for the standings.
// - the server reset: the game manager reset the game. Settings and stacks go back to their
//   defaults; the players stay seated, and the turn, the street and the board lists stay until the
//   server sends new ones. It closes the game's book (the finished game's results were taken
//   before): first buy-ins, rebuys, loans and departed players start afresh.
// - resetAll: the defaults, and this device's seat, name and game code forgotten.
// None of them touches a seat's occupant (occupied, name, own seat, sitting out, pending rebuy,
// label), the game-manager role or this device's sit-out.
//
// The lobby reset after leaving a game runs the server reset and resetAll, then empties the table
// for the next game.

#include "contract/create_game.h"
#include "engine/chips_table_state_backend.h"
#include "table/game_action_state.h"
#include "table/seat_shared_values.h"

namespace {

using Engine = ChipsTableStateBackend;
using Kind = Engine::ResetKind;
using Change = void (*)(Engine &);

} // namespace

struct ResetMatrixRow
{
    const char *item;
    Change runtime;
    Change server;
    Change all;
};

namespace {

void forEachSeat(Engine &e, const std::function<void(Seats &)> &change)
{
    for (Seats *s : e.getSeatList())
        change(*s);
}

void bothClocksConfigured(Engine &e, bool configured)
{
    e.stopwatch().setConfigured(configured);
    e.currentClock().setConfigured(configured);
}

// A seat at the start of a new book: the default stack, which is also its first buy-in, and
// nothing bought or borrowed yet.
void newBookSeat(Seats &s)
{
    s.buyInChips = Seats::kResetStack;
    s.initialBuyIn = Seats::kResetInitialBuyIn;
    s.buyInMoney = Seats::kResetBuyInMoney;
    s.rebuyChips.clear();
    s.borrowList.clear();
    s.eliminated = false;
    s.isRunning = false;
    s.individualConfig = true;
}

// The clock after the game manager's reset: its settings back to those it is built with, idle,
// with no running time, in the table's game mode.
void clockToConstructionValues(Engine &e)
{
    MyStopwatch &clock = e.currentClock();
    MyStopwatch::Settings settings = clock.settings();
    const MyStopwatch::Settings built;
    settings.cashGame = e.widget().cashGame;
    e.stopwatch().setCashGame(settings.cashGame);
    settings.smallBlind = built.smallBlind;
    settings.blindIncreaseInterval = built.blindIncreaseInterval;
    settings.blindIncrease = built.blindIncrease;
    settings.duration = built.duration;
    settings.automatically = built.automatically;
    settings.configured = false;
    clock.applySettings(settings);
    clock.setIsRunning(false);
    // The clock's reset also brings the seats' running and fold flags in line with it.
    clock.reset();
    clock.resetStopwatchCompletely();
    bothClocksConfigured(e, false);
}

} // namespace

// The matrix's cells are written here, inside the engine, because they change its state.
std::span<const ResetMatrixRow> ChipsTableStateBackend::resetMatrix()
{
    // The board card models: hidden, whatever they showed.
    static constexpr Change hideBoard = [](Engine &e) { e.m_hand->hideBoard(); };
    // clang-format off
    static const ResetMatrixRow matrix[] = {
    {"hasStarted",
     [](Engine &e) { e.m_gameRun.hasStarted = false; },
     [](Engine &e) { e.m_gameRun.hasStarted = false; },
     nullptr},
    {"myTurnActive",
     [](Engine &e) { e.m_ownSeat.myTurnActive = false; },
     [](Engine &e) { e.m_ownSeat.myTurnActive = false; },
     [](Engine &e) { e.m_ownSeat.myTurnActive = false; }},
    {"currentTurnseatNr",
     [](Engine &e) { e.widget().currentTurnseatNr = 0; },
     nullptr,
     [](Engine &e) { e.widget().currentTurnseatNr = 0; }},
    // No hand is under way after a reset: the turn the table keeps is shown again to nobody.
    {"hand under way",
     [](Engine &e) { e.m_hand->_handEnded(); },
     [](Engine &e) { e.m_hand->_handEnded(); },
     [](Engine &e) { e.m_hand->_handEnded(); }},
    {"currentBet, chipsPutIn",
     [](Engine &e) { e.widget().currentBet = 0; e.widget().chipsPutIn = 0; },
     [](Engine &e) { e.widget().currentBet = 0; e.widget().chipsPutIn = 0; },
     [](Engine &e) { e.widget().currentBet = 0; e.widget().chipsPutIn = 0; }},
    {"pot",
     [](Engine &e) { e.m_hand->_updateGameActionPot(0.0); },
     [](Engine &e) { e.m_hand->_updateGameActionPot(0.0); },
     [](Engine &e) { e.m_hand->_updateGameActionPot(0.0); }},
    {"street",
     [](Engine &e) { e.m_hand->resetStreet(); },
     nullptr,
     nullptr},
    {"board lists",
     [](Engine &e) { e.m_hand->forgetCards(); },
     nullptr,
     nullptr},
    {"board views",
     [](Engine &e) { e.m_hand->_applyTableBoardForMode(); },
     hideBoard,
     nullptr},
    {"action panel",
     [](Engine &e) {
         GameAction &panel = e.gameAction();
         panel.firstRound = true;
         panel.currentBet = 0;
         panel.canOnlyCall = false;
         panel.chipsPutIn = 0;
         panel.pot = 0;
         panel.holeCards.clear();
         panel.flopCards.clear();
         panel.turnCard.reset();
         panel.riverCard.reset();
     },
     [](Engine &e) {
         GameAction &panel = e.gameAction();
         panel.holeCards.clear();
         panel.currentBet = 0;
         panel.stack = 0;
         panel.smallBlind = 0;
         panel.pot = 0;
         panel.canOnlyCall = false;
     },
     nullptr},
    {"cashGame, individualConfig",
     nullptr,
     [](Engine &e) { e.widget().cashGame = true; e.widget().individualConfig = true; },
     [](Engine &e) { e.widget().cashGame = true; e.widget().individualConfig = true; }},
    // After the game mode: the clock's mode follows the table's.
    {"clock",
     [](Engine &e) {
         // Both clocks stop; the one on show starts again from zero.
         e.currentClock().resetStopwatchCompletely();
         e.currentClock().setIsRunning(false);
         e.stopwatch().setIsRunning(false);
     },
     clockToConstructionValues,
     [](Engine &e) { bothClocksConfigured(e, false); }},
    {"startingChips",
     nullptr,
     [](Engine &e) { e.widget().startingChips = ChipsTable::kDefaultStartingChips; },
     [](Engine &e) { e.widget().startingChips = ChipsTable::kDefaultStartingChips; }},
    {"chipsPool",
     nullptr,
     [](Engine &e) { e.widget().chipsPool = 0.0; },
     [](Engine &e) { e.widget().chipsPool = 0.0; }},
    {"configured",
     nullptr,
     [](Engine &e) { e.widget().configured = false; },
     [](Engine &e) { e.widget().configured = false; }},
    {"eliminatedSeats",
     nullptr,
     [](Engine &e) { e.widget().eliminatedSeats = QList<int>(); },
     [](Engine &e) { e.widget().eliminatedSeats = QList<int>(); }},
    {"own seat",
     nullptr,
     nullptr,
     [](Engine &e) {
         e.widget().seatNr = 0;
         e.widget().hasSeat = false;
         e.widget().seatButtonsLocked = false;
         e.m_hand->_syncGameActionTimerKey(0);
     }},
    {"playerName, gameCode",
     nullptr,
     nullptr,
     [](Engine &e) { e.setTablePlayerName(QString()); e.widget().gameCode.clear(); }},
    {"seat: isTurn, acted, chipsPutIn, winner, action",
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.isTurn = false; s.acted = false; s.chipsPutIn = 0; s.winner = false; s.action.clear(); }); },
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.isTurn = false; s.acted = false; s.chipsPutIn = 0; s.winner = false; s.action.clear(); }); },
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.isTurn = false; s.acted = false; s.chipsPutIn = 0; s.winner = false; s.action.clear(); }); }},
    {"seat: folded",
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.folded = false; }); },
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.folded = false; }); },
     nullptr},
    {"seat: isSmallBlind, isBigBlind",
     [](Engine &e) { forEachSeat(e, [](Seats &s) { s.isSmallBlind = false; s.isBigBlind = false; }); },
     nullptr,
     nullptr},
    // A reset closes the game's book: every seat's first buy-in is the stack it brings into the next
    // game, and no rebuy or loan of the finished game is carried over.
    {"seat: buyInChips, initialBuyIn, buyInMoney, rebuyChips, borrowList, eliminated, isRunning, individualConfig",
     nullptr,
     [](Engine &e) { forEachSeat(e, newBookSeat); },
     [](Engine &e) { forEachSeat(e, newBookSeat); }},
};
    return matrix;
}
// clang-format on

namespace {

Change changeOf(const ResetMatrixRow &row, Kind kind)
{
    switch (kind) {
    case Kind::Runtime:
        return row.runtime;
    case Kind::Server:
        return row.server;
    case Kind::All:
        return row.all;
    }
    return nullptr;
}

} // namespace

QStringList ChipsTableStateBackend::resetMatrixItems(ResetKind kind)
{
    QStringList items;
    for (const ResetMatrixRow &row : resetMatrix())
        if (changeOf(row, kind))
            items.append(QString::fromLatin1(row.item));
    return items;
}

void ChipsTableStateBackend::applyResetMatrix(ResetKind kind)
{
    for (const ResetMatrixRow &row : resetMatrix())
        if (Change change = changeOf(row, kind))
            change(*this);
}

void ChipsTableStateBackend::finishReset(ResetKind kind)
{
    if (kind != ResetKind::All) {
        m_hand->_refreshBoardWidgets();
        m_hand->_clearShowdownCards();
    }
    if (kind == ResetKind::Runtime)
        gameAction().showBoard(false, false, false);
    gameAction().notifyChanged();
    if (kind == ResetKind::Runtime) {
        if (GameActionState *view = gameActionView()) {
            view->setHoleCards({});
            view->setBoard({}, std::nullopt, std::nullopt);
            view->stopTurnTimer();
            view->refreshState();
        }
    } else {
        refreshActionPanel();
    }
    widget().notifyChanged();
    for (Seats *s : getNotifierSeatList())
        refreshSeatViewOf(*s);
}

void ChipsTableStateBackend::_resetGameRuntimeKeepStatusData()
{
    setState([this] { applyResetMatrix(ResetKind::Runtime); });
    finishReset(ResetKind::Runtime);
    // The game is over: a restart from here does not bring it back as running.
    m_tablePersistence->_storeGameStarted();
}

void ChipsTableStateBackend::_applyServerReset()
{
    setState([this] { applyResetMatrix(ResetKind::Server); });
    // Every seat holds the default stack again: nobody who left is ranked, and nothing left by
    // earlier players is in play.
    m_hand->_forgetEndedGame();
    finishReset(ResetKind::Server);
}

void ChipsTableStateBackend::resetFromServer()
{
    _applyServerReset();
    // A restart from here finds the new book, and no game running.
    m_tablePersistence->_storeGameStarted();
    m_tableChipCheck->_storeChipLedger();
}

void ChipsTableStateBackend::resetAll()
{
    applyResetMatrix(ResetKind::All);
    finishReset(ResetKind::All);
}

void ChipsTableStateBackend::_resetLobbyAfterLeave()
{
    // The stored keys were cleared on leaving and stay so.
    _applyServerReset();
    resetAll();

    ChipsTable &t = widget();
    setState([&] {
        t.gameCode.clear();
        setTablePlayerName(QString());
        t.hasSeat = false;
        t.seatButtonsLocked = false;
        t.seatNr = 0;
        m_ownSeat.sittingOut = false;
        m_ownSeat.seatTakeSent = 0;
        m_ownSeat.gameManager = true;
        m_panelLayout.tableVisible = false;
        m_tableStandings->clearDepartures();
        m_tableChipCheck->_endRestoredBook();
        SeatValues::setSeatRequestInFlight(false);
        for (MyStopwatch *clock : {&stopwatch(), &currentClock()}) {
            clock->setGameManager(true);
            clock->setGameCode(QString());
        }
        HoleCardsVisibility::holeCardsHidden().set(false);
        CreateGame &panel = *cg();
        panel.gameCode.clear();
        panel.gameManager = true;
    });

    // Every seat empty and open to this device.
    for (Seats *s : getNotifierSeatList()) {
        if (SeatPort *view = seatView(s->seatNrInt))
            view->resetAll(true, false);
        s->playerName.clear();
        s->gameCode.clear();
        s->action.clear();
        s->occupied = false;
        s->thisDeviceSeated = false;
        s->folded = false;
        s->buyInChips = Seats::kResetStack;
        s->initialBuyIn = Seats::kResetInitialBuyIn;
    }
    m_hand->clearMarkers();

    GameAction &panel = gameAction();
    panel.holeCards.clear();
    panel.flopCards.clear();
    panel.turnCard.reset();
    panel.riverCard.reset();
    panel.showBoard(false, false, false);
    if (GameActionState *view = gameActionView()) {
        view->reset();
        view->setHoleCards({});
        view->setBoard({}, std::nullopt, std::nullopt);
        view->stopTurnTimer();
    }
    appShell().resetStartPanelAfterLeave();

    for (Seats *s : getNotifierSeatList())
        refreshSeatViewOf(*s);
    refreshSeatsFun();
    m_hand->_applyWithCardsMode(t.withCards);
}

void ChipsTableStateBackend::resetLobbyAfterLeaveSlot()
{
    _resetLobbyAfterLeave();
    const bool publicResume = widget().publicResume;
    if (!publicResume && m_publicFlow->navigation().canGoBack()) {
        _reopenCreateGamePanel();
        return;
    }
    // A resumed public seat, or nothing to go back to: the stored public seat is forgotten and the
    // private home table takes every route's place.
    try {
        m_publicFlow->presence().clearTableResume();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Could not clear the public table record: ") + QString::fromUtf8(e.what()));
    }
    // A private table already is the private home: the start panel comes back on it.
    if (!widget().publicMode) {
        _reopenCreateGamePanel();
        return;
    }
    m_publicFlow->_openPrivateGameHome();
}
