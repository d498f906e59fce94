// Turns and the running state: whose turn it is, this device's turn with the action panel, the
// public table's held-back turn, the game started, paused and late registration, waiting states,
// new blinds and the game manager's rotate-turn.

#include "engine/hand_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_roles.h"
#include "engine/table_standings.h"
#include "management/my_stopwatch.h"
#include "platform/clock.h"
#include "table/chips_table.h"
#include "table/game_action_state.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

int turnToWireInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void HandFlow::syncTurnStateFromServer(int currentBet, std::optional<double> pot)
{
    ChipsTable &t = m_models.widget();
    m_redraw.setState([&] {
        t.currentBet = currentBet;
        m_models.gameAction().currentBet = currentBet;
        if (pot) {
            t.potSize = *pot;
            t.potInt = TableText::wholeChips(*pot);
            m_models.gameAction().pot = t.potInt;
        }
    });
    if (pot)
        _updateGameActionPot(t.potSize);
    m_models.gameAction().currentBet = t.currentBet;
    t.notifyChanged();
    m_models.refreshActionPanel();
}

void HandFlow::playersTurnFunc(int seatNr, bool canOnlyCallFlag)
{
    m_turn.canOnlyCall = canOnlyCallFlag;
    m_turn.handUnderWay = true;
    if (_publicTableTooEmptyForTurn()) {
        _hidePublicTurnUi();
        m_turn.pendingPublicTurn = PendingPublicTurn{m_quietClock.monotonicMs(), canOnlyCallFlag, seatNr};
        return;
    }
    m_turn.pendingPublicTurn.reset();
    _markStopwatchRunningUi();

    ChipsTable &t = m_models.widget();
    // The stored table keeps only this device's own turn: it is stored again when that turn comes or
    // goes, so that a restart never brings back a turn that has passed.
    const bool ownTurnBefore = t.seatNr >= 1 && t.currentTurnseatNr == t.seatNr;
    if (ownTurnBefore != (t.seatNr >= 1 && seatNr == t.seatNr))
        m_outlet.storeTableState();
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList()) {
            const bool isTurn = s->seatNrInt == seatNr;
            s->isTurn = isTurn;
            if (isTurn)
                m_outlet.restartCountdown(s->seatNrInt);
            s->notifyChanged();
        }
        t.currentTurnseatNr = seatNr;
    });
    m_outlet.refreshAllSeatViews();

    const int own = t.seatNr;
    if (own >= 1 && own <= 10 && seatNr == own && !m_models.ownSeat().sittingOut) {
        qInfo().noquote() << "It is this device's turn, seat" << own;
        _bindHeroSeat(own);
        m_redraw.setState([&] {
            m_outlet.keepStartPanelClosed();
            m_outlet.setMyTurnActive(true);
            GameAction &panel = m_models.gameAction();
            panel.canOnlyCall = canOnlyCallFlag;
            panel.currentBet = t.currentBet;
            panel.setLowestValueVar(panel.lowestValue());
            panel.setValue(panel.lowestValueVar());
            qInfo().noquote() << "her skjer det";
        });
        m_models.gameAction().notifyChanged();
        if (GameActionState *panel = m_models.gameActionView()) {
            panel->startTurnTimer();
            panel->refreshState();
        }
    } else {
        m_redraw.setState([&] {
            m_outlet.setMyTurnActive(false);
            if (GameActionState *panel = m_models.gameActionView())
                panel->stopTurnTimer();
        });
    }
}

void HandFlow::_bindHeroSeat(int seatNr)
{
    if (seatNr < 1)
        return;
    m_models.gameAction().seatNr = seatNr;
}

int HandFlow::_occupiedSeatCount()
{
    int count = 0;
    for (Seats *s : m_models.getNotifierSeatList())
        count += s->occupied ? 1 : 0;
    return count;
}

bool HandFlow::_publicTableTooEmptyForTurn()
{
    return m_models.widget().publicMode && _occupiedSeatCount() < 2;
}

void HandFlow::_hidePublicTurnUi()
{
    m_turn.pendingPublicTurn.reset();
    if (GameActionState *panel = m_models.gameActionView())
        panel->stopTurnTimer();
    for (Seats *s : m_models.getNotifierSeatList()) {
        if (!s->isTurn)
            continue;
        s->isTurn = false;
        m_outlet.refreshSeatViewOf(*s);
        s->notifyChanged();
    }
    if (m_models.ownSeat().myTurnActive && m_redraw.isMounted())
        m_redraw.setState([this] { m_outlet.setMyTurnActive(false); });
}

void HandFlow::_replayPublicTurnIfOpponentArrived()
{
    if (!m_turn.pendingPublicTurn || _publicTableTooEmptyForTurn())
        return;
    const PendingPublicTurn pending = *m_turn.pendingPublicTurn;
    m_turn.pendingPublicTurn.reset();
    // Measured without the time the seat's frame waited behind others.
    if (m_quietClock.monotonicMs() - pending.arrivedAtMs <= kPublicTurnReplayMs)
        playersTurnFunc(pending.seatNr, pending.canOnlyCall);
}

void HandFlow::_setWaitingForMorePlayers(bool waiting)
{
    if (waiting && m_models.widget().publicMode)
        _hidePublicTurnUi();
    if (waiting == m_turn.waitingForMorePlayers)
        return;
    m_turn.waitingForMorePlayers = waiting;
    if (waiting && m_redraw.isMounted())
        m_notices.showSnackBar(2, QStringLiteral("Waiting for more players to join."));
}

void HandFlow::endWaitIfOpponentSeated()
{
    if (_occupiedSeatCount() < 2)
        return;
    _setWaitingForMorePlayers(false);
    _replayPublicTurnIfOpponentArrived();
}

void HandFlow::waitIfAlone()
{
    if (_occupiedSeatCount() > 1)
        return;
    _setWaitingForMorePlayers(true);
    _hidePublicTurnUi();
}

void HandFlow::onePlayerError()
{
    _setWaitingForMorePlayers(true);
    if (m_models.widget().publicMode)
        _hidePublicTurnUi();
}

void HandFlow::lateRegPlayer()
{
    // Told again while the game runs for every seat and on the clock, it changes nothing.
    const QList<Seats *> seats = m_models.getNotifierSeatList();
    const MyStopwatch &clock = m_models.currentClock();
    if (m_models.gameRun().hasStarted && clock.isRunning() && clock.lateRegistered()
        && std::all_of(seats.cbegin(), seats.cend(), [](const Seats *s) { return s->isRunning; }))
        return;
    m_redraw.setState([&] {
        m_outlet.markGameStarted();
        m_models.currentClock().setIsRunning(true);
        m_models.currentClock().refresh();
        for (Seats *s : m_models.getNotifierSeatList()) {
            s->isRunning = true;
            s->notifyChanged();
        }
    });
}

void HandFlow::waitingForRebuy()
{
    _setWaitingForMorePlayers(false);
    m_redraw.setState([&] {
        m_outlet.setMyTurnActive(false);
        if (GameActionState *panel = m_models.gameActionView())
            panel->stopTurnTimer();
    });
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList())
            s->isTurn = false;
    });
    m_redraw.refreshSeatsFun();
    for (Seats *s : m_models.getNotifierSeatList())
        s->notifyChanged();
    m_notices.showSnackBar(
        4, QStringLiteral("Waiting for rebuy \u2014 the next hand starts when both players have chips."));
}

void HandFlow::newBlinds(int smallBlind)
{
    ChipsTable &t = m_models.widget();
    if (t.cashGame)
        return;
    const bool changed = t.smallBlind != smallBlind;
    m_redraw.setState([&] {
        t.smallBlind = smallBlind;
        m_models.gameAction().smallBlind = smallBlind;
        m_models.currentClock().setSmallBlind(smallBlind);
    });
    t.notifyChanged();
    m_models.refreshActionPanel();
    // A restart finds the blinds of the moment.
    if (changed)
        m_chipCheck._storeChipLedger();
    m_notices.showSnackBar(
        3, QStringLiteral("New blinds are now %1 and %2").arg(smallBlind).arg(TableText::doubled(smallBlind)));
}

void HandFlow::stopwatchListenStart()
{
    m_log(QStringLiteral("game started"));
    // A start that is no resume after a pause begins a new game: what the last one kept for its
    // standings goes.
    const bool newGame = !m_models.gameRun().hasStarted;
    if (newGame) {
        _forgetEndedGame();
        m_chipCheck._storeChipLedger();
    }
    // The clock runs whether or not its view is on screen: blind levels and the automatic stop
    // belong to the clock.
    m_models.currentClock().listenGameStart();
    if (m_models.gameRun().hasStarted && m_turn.handUnderWay) {
        // A resume after a pause: the turn seat's countdown starts again from 30 s.
        for (Seats *s : m_models.getNotifierSeatList()) {
            if (!s->isTurn)
                continue;
            m_outlet.restartCountdown(s->seatNrInt);
        }
    }
    ChipsTable &t = m_models.widget();
    const bool tooEmpty = _publicTableTooEmptyForTurn();
    // The action panel comes back for a turn of this device in a hand under way, never for the
    // last turn of a finished hand.
    if (t.seatNr >= 1 && t.seatNr <= 10 && t.currentTurnseatNr == t.seatNr && !tooEmpty && m_turn.handUnderWay)
        m_redraw.setState([this] { m_outlet.setMyTurnActive(true); });
    m_redraw.setState([&] {
        m_outlet.markGameStarted();
        if (t.publicMode && !tooEmpty)
            m_turn.waitingForMorePlayers = false;
    });
    // A restart from here comes back to a running game.
    if (newGame)
        m_outlet.storeGameStarted();
}

void HandFlow::stopwatchListenPause()
{
    m_models.currentClock().listenGamePause();
    ChipsTable &t = m_models.widget();
    qInfo().noquote() << "currentTurnseatNr" << t.currentTurnseatNr;
    m_outlet.pauseCountdown(t.currentTurnseatNr);
    m_redraw.setState([this] { m_outlet.setMyTurnActive(false); });
    if (!m_models.ownSeat().gameManager)
        m_notices.showSnackBar(3, QStringLiteral("Game manager paused the game"));
}

bool HandFlow::rotate_turn()
{
    // Acting for another player's seat is the game manager's right alone, whatever menu asked.
    if (!m_models.ownSeat().gameManager) {
        if (m_redraw.isMounted())
            m_notices.showSnackBar(2, QStringLiteral("You need to be game manager to use this button."));
        return false;
    }
    ChipsTable &t = m_models.widget();
    const int turnSeat = t.currentTurnseatNr;
    const Seats *s = m_models.seat(turnSeat);
    if (!s) {
        m_log(QStringLiteral("rotate turn: no turn seat (%1)").arg(turnSeat));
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
    if (!m_link.sendData(Wire::dumpQ(message))) {
        m_redraw.tellLinkDown();
        return false;
    }
    return true;
}

void HandFlow::_markStopwatchRunningUi()
{
    m_models.stopwatch().setIsRunning(true);
    m_models.currentClock().markRunningUi();
}

void HandFlow::_forgetEndedGame()
{
    m_standings.forgetEndedGame();
    m_chipCheck._clearChipsLeftBehind();
    // Nothing restored from before a restart outlives the game it belonged to.
    m_chipCheck._endRestoredBook();
}
