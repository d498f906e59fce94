// Turns and the running state: whose turn it is, this device's turn with the action panel, the
// public table's held-back turn, the game started, paused and late registration, waiting states,
// new blinds and the game manager's rotate-turn.

#include "engine/chips_table_state_backend.h"
#include "management/my_stopwatch.h"
#include "platform/clock.h"
#include "table/game_action_state.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDebug>

#include <algorithm>

namespace {

// Narrows a 64-bit chip figure to the int range the outgoing message takes, saturating rather than
// wrapping: 3,000,000,000 becomes 2147483647, and anything below INT_MIN becomes INT_MIN.
int turnToWireInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The server's bet and, if sent, its pot are written to the table and the action panel in one
// state change. The panel pot then goes through _updateGameActionPot, and the panel is redrawn
// last.
void ChipsTableStateBackend::syncTurnStateFromServer(int currentBet, std::optional<double> pot)
{
    ChipsTable &t = widget();
    setState([&] {
        t.currentBet = currentBet;
        gameAction().currentBet = currentBet;
        if (pot) {
            t.potSize = *pot;
            t.potInt = TableText::wholeChips(*pot);
            gameAction().pot = t.potInt;
        }
    });
    if (pot)
        _updateGameActionPot(t.potSize);
    // Puts the table's bet back on the panel after the pot update, so the panel ends with the
    // server's bet.
    gameAction().currentBet = t.currentBet;
    t.notifyChanged();
    refreshActionPanel();
}

// At a public table with fewer than two occupied seats, the turn is not shown but held back with
// its arrival time. Otherwise only the seat numbered seatNr is flagged as the turn and its timer
// restarts. The action panel opens only when that seat is this device's own seat.
void ChipsTableStateBackend::playersTurnFunc(int seatNr, bool canOnlyCallFlag)
{
    // Stored before the early return, so a held-back turn also keeps its call-only flag.
    m_ownSeat.canOnlyCall = canOnlyCallFlag;
    if (_publicTableTooEmptyForTurn()) {
        // The order matters: _hidePublicTurnUi clears the pending turn, so the pending turn must
        // be stored after it, not before.
        _hidePublicTurnUi();
        m_gameRun.pendingPublicTurn = PendingPublicTurn{quietClock().monotonicMs(), canOnlyCallFlag, seatNr};
        return;
    }
    m_gameRun.pendingPublicTurn.reset();
    _markStopwatchRunningUi();

    ChipsTable &t = widget();
    setState([&] {
        for (Seats *s : getNotifierSeatList()) {
            const bool isTurn = s->seatNrInt == seatNr;
            s->isTurn = isTurn;
            if (isTurn) {
                if (SeatPort *view = seatView(s->seatNrInt))
                    view->resetTimer();
            }
            s->notifyChanged();
        }
        t.currentTurnseatNr = seatNr;
    });
    refreshChildStatesAll(getChildKeys());

    const int own = t.seatNr;
    // An own seat outside 1..10 means this device is not seated, so it goes to the else branch and
    // the panel's timer stops.
    if (own >= 1 && own <= 10 && seatNr == own && !m_ownSeat.sittingOut) {
        qInfo().noquote() << "It is this device's turn, seat" << own;
        _bindHeroSeat(own);
        setState([&] {
            m_panelLayout.createPanelClosed = true;
            m_ownSeat.myTurnActive = true;
            GameAction &panel = gameAction();
            panel.canOnlyCall = canOnlyCallFlag;
            panel.currentBet = t.currentBet;
            // The panel's minimum comes from lowestValue(), and the bet value starts at that
            // minimum.
            panel.setLowestValueVar(panel.lowestValue());
            panel.setValue(panel.lowestValueVar());
            qInfo().noquote() << "her skjer det";
        });
        gameAction().notifyChanged();
        if (GameActionState *panel = gameActionView()) {
            panel->startTurnTimer();
            panel->refreshState();
        }
    } else {
        setState([&] {
            m_ownSeat.myTurnActive = false;
            if (GameActionState *panel = gameActionView())
                panel->stopTurnTimer();
        });
    }
}

// A seat below 1 is ignored, so the panel keeps acting for the seat it was last bound to.
void ChipsTableStateBackend::_bindHeroSeat(int seatNr)
{
    if (seatNr < 1)
        return;
    gameAction().seatNr = seatNr;
}

int ChipsTableStateBackend::_occupiedSeatCount()
{
    int count = 0;
    for (Seats *s : getNotifierSeatList())
        count += s->occupied ? 1 : 0;
    return count;
}

// Only public tables hold back turns. A private table with a single occupied seat still shows
// them.
bool ChipsTableStateBackend::_publicTableTooEmptyForTurn()
{
    return widget().publicMode && _occupiedSeatCount() < 2;
}

// Drops any held-back turn, stops the panel's countdown and clears and redraws each seat flagged
// as the turn. The own-turn flag is changed only while mounted.
void ChipsTableStateBackend::_hidePublicTurnUi()
{
    m_gameRun.pendingPublicTurn.reset();
    if (GameActionState *panel = gameActionView())
        panel->stopTurnTimer();
    for (Seats *s : getNotifierSeatList()) {
        if (!s->isTurn)
            continue;
        s->isTurn = false;
        refreshSeatViewOf(*s);
        s->notifyChanged();
    }
    if (m_ownSeat.myTurnActive && isMounted())
        setState([this] { m_ownSeat.myTurnActive = false; });
}

// Replays a held-back turn once a second seat is occupied, but only if it is still fresh. For
// example, a turn that arrived at 10,000 ms replays at 12,500 ms (2,500 ≤ 3,000) and is dropped at
// 13,001 ms. It is cleared before the replay, so each held turn plays at most once.
void ChipsTableStateBackend::_replayPublicTurnIfOpponentArrived()
{
    if (!m_gameRun.pendingPublicTurn || _publicTableTooEmptyForTurn())
        return;
    const PendingPublicTurn pending = *m_gameRun.pendingPublicTurn;
    m_gameRun.pendingPublicTurn.reset();
    // Measured without the time the seat's frame waited behind others.
    if (quietClock().monotonicMs() - pending.arrivedAtMs <= kPublicTurnReplayMs)
        playersTurnFunc(pending.seatNr, pending.canOnlyCall);
}

// On a public table the turn is hidden on every call with waiting set, even when already waiting.
// The snack bar shows only when the flag turns on while mounted.
void ChipsTableStateBackend::_setWaitingForMorePlayers(bool waiting)
{
    if (waiting && widget().publicMode)
        _hidePublicTurnUi();
    if (waiting == m_gameRun.waitingForMorePlayers)
        return;
    m_gameRun.waitingForMorePlayers = waiting;
    if (waiting && isMounted())
        notices().showSnackBar(2, QStringLiteral("Waiting for more players to join."));
}

// Public mode is not checked here. _replayPublicTurnIfOpponentArrived does nothing unless a public
// turn was held.
void ChipsTableStateBackend::endWaitIfOpponentSeated()
{
    if (_occupiedSeatCount() < 2)
        return;
    _setWaitingForMorePlayers(false);
    _replayPublicTurnIfOpponentArrived();
}

// Unlike onePlayerError, this hides the turn UI on private tables too.
void ChipsTableStateBackend::waitIfAlone()
{
    if (_occupiedSeatCount() > 1)
        return;
    _setWaitingForMorePlayers(true);
    _hidePublicTurnUi();
}

void ChipsTableStateBackend::onePlayerError()
{
    _setWaitingForMorePlayers(true);
    if (widget().publicMode)
        _hidePublicTurnUi();
}

// The early return needs all of these: the game started, the clock running and late-registered,
// and every seat running. An empty seat list counts as all running.
void ChipsTableStateBackend::lateRegPlayer()
{
    // Told again while the game runs for every seat and on the clock, it changes nothing.
    const QList<Seats *> seats = getNotifierSeatList();
    const MyStopwatch &clock = currentClock();
    if (m_gameRun.hasStarted && clock.isRunning() && clock.lateRegistered()
        && std::all_of(seats.cbegin(), seats.cend(), [](const Seats *s) { return s->isRunning; }))
        return;
    setState([&] {
        m_gameRun.hasStarted = true;
        currentClock().setIsRunning(true);
        currentClock().refresh();
        for (Seats *s : getNotifierSeatList()) {
            s->isRunning = true;
            s->notifyChanged();
        }
    });
}

// Ends the wait for players, closes this device's turn and clears every seat's turn flag before
// the seats are refreshed and notified.
void ChipsTableStateBackend::waitingForRebuy()
{
    _setWaitingForMorePlayers(false);
    setState([&] {
        m_ownSeat.myTurnActive = false;
        if (GameActionState *panel = gameActionView())
            panel->stopTurnTimer();
    });
    setState([&] {
        for (Seats *s : getNotifierSeatList())
            s->isTurn = false;
    });
    refreshSeatsFun();
    for (Seats *s : getNotifierSeatList())
        s->notifyChanged();
    notices().showSnackBar(
        4, QStringLiteral("Waiting for rebuy \u2014 the next hand starts when both players have chips."));
}

// Cash games keep fixed blinds, so the call is ignored there. The snack bar shows even when the
// blind is unchanged. The ledger is stored only when it differs.
void ChipsTableStateBackend::newBlinds(int smallBlind)
{
    ChipsTable &t = widget();
    if (t.cashGame)
        return;
    // Compared before the state change overwrites t.smallBlind.
    const bool changed = t.smallBlind != smallBlind;
    setState([&] {
        t.smallBlind = smallBlind;
        gameAction().smallBlind = smallBlind;
        currentClock().setSmallBlind(smallBlind);
    });
    t.notifyChanged();
    refreshActionPanel();
    // A restart finds the blinds of the moment.
    if (changed)
        m_tableChipCheck->_storeChipLedger();
    notices().showSnackBar(
        3, QStringLiteral("New blinds are now %1 and %2").arg(smallBlind).arg(TableText::doubled(smallBlind)));
}

// Handles a game start and also a resume after a pause.
void ChipsTableStateBackend::stopwatchListenStart()
{
    debugLog(QStringLiteral("game started"));
    // A start that is no resume after a pause begins a new game: what the last one kept for its
    // standings goes.
    const bool newGame = !m_gameRun.hasStarted;
    if (newGame) {
        _forgetEndedGame();
        m_tableChipCheck->_storeChipLedger();
    }
    // The clock runs whether or not its view is on screen: blind levels and the automatic stop
    // belong to the clock.
    currentClock().listenGameStart();
    if (m_gameRun.hasStarted) {
        // A resume after a pause: the turn seat's countdown starts again from 30 s.
        for (Seats *s : getNotifierSeatList()) {
            if (!s->isTurn)
                continue;
            if (SeatPort *view = seatView(s->seatNrInt))
                view->resetTimer();
        }
    }
    ChipsTable &t = widget();
    const bool tooEmpty = _publicTableTooEmptyForTurn();
    // Reopens this device's turn only if its seat holds the turn and a public table has an
    // opponent.
    if (t.seatNr >= 1 && t.seatNr <= 10 && t.currentTurnseatNr == t.seatNr && !tooEmpty)
        setState([this] { m_ownSeat.myTurnActive = true; });
    setState([&] {
        m_gameRun.hasStarted = true;
        // A private table's waiting flag is left as it was.
        if (t.publicMode && !tooEmpty)
            m_gameRun.waitingForMorePlayers = false;
    });
    // A restart from here comes back to a running game.
    if (newGame)
        m_tablePersistence->_storeGameStarted();
}

// Pauses the clock and the turn seat's countdown if it runs, and closes this device's turn. Only
// devices other than the game manager's are told.
void ChipsTableStateBackend::stopwatchListenPause()
{
    currentClock().listenGamePause();
    ChipsTable &t = widget();
    qInfo().noquote() << "currentTurnseatNr" << t.currentTurnseatNr;
    if (SeatPort *view = seatView(t.currentTurnseatNr); view && view->countdownRunning())
        view->pauseTimer();
    setState([this] { m_ownSeat.myTurnActive = false; });
    if (!m_ownSeat.gameManager)
        notices().showSnackBar(3, QStringLiteral("Game manager paused the game"));
}

// For example, with a current bet of 200, a turn seat that put in 100 gets a fold. One that put in
// 200 gets a call of 0, carrying its whole-chip buy-in and the truncated pot.
bool ChipsTableStateBackend::rotate_turn()
{
    // Acting for another player's seat is the game manager's right alone, whatever menu asked.
    if (!m_ownSeat.gameManager) {
        if (isMounted())
            notices().showSnackBar(2, QStringLiteral("You need to be game manager to use this button."));
        return false;
    }
    ChipsTable &t = widget();
    const int turnSeat = t.currentTurnseatNr;
    const Seats *s = seat(turnSeat);
    // No seat for the recorded turn number (for example 0 between hands) sends nothing.
    if (!s) {
        debugLog(QStringLiteral("rotate turn: no turn seat (%1)").arg(turnSeat));
        return false;
    }
    Wire::Json message;
    if (s->chipsPutIn < t.currentBet) {
        message = Outgoing::GameActionMessage::rotateTurnFold(turnSeat, t.gameCode, t.playerName);
    } else {
        // The seat owes nothing: check for it rather than forfeit what it has put in.
        message = Outgoing::GameActionMessage::call(turnSeat, t.gameCode, t.playerName, 0,
                                                    turnToWireInt(TableText::wholeChips(s->buyInChips)), false,
                                                    s->isBigBlind, turnToWireInt(TableText::truncatedChips(t.potSize)));
    }
    // A frame that could not be sent reports the link down and counts as not sent.
    if (!sendFrame(Wire::dumpQ(message))) {
        tellLinkDown();
        return false;
    }
    return true;
}

void ChipsTableStateBackend::_markStopwatchRunningUi()
{
    stopwatch().setIsRunning(true);
    currentClock().markRunningUi();
}

// Only sets the flags on the stopwatch, the clock and the seats. Nothing is notified here.
void ChipsTableStateBackend::_setAllSeatsIsRunning(bool running)
{
    stopwatch().setIsRunning(running);
    currentClock().setIsRunning(running);
    for (Seats *s : getNotifierSeatList())
        s->isRunning = running;
}

void ChipsTableStateBackend::_syncGameActionTimerKey(int seatNr)
{
    // A seat below 1 gives a null key, which detaches the panel's countdown from any seat timer.
    TimerKey key = seatNr < 1 ? nullptr : getTimerKey(seatNr);
    gameAction().timerKey = key;
    if (GameActionState *panel = gameActionView())
        panel->updateTimerKey(key);
}

// Clears the last game's standings, the chips left behind and any restored record.
void ChipsTableStateBackend::_forgetEndedGame()
{
    m_tableStandings->forgetEndedGame();
    m_tableChipCheck->_clearChipsLeftBehind();
    // Nothing restored from before a restart outlives the game it belonged to.
    m_tableChipCheck->_endRestoredBook();
}
