// Putting a table back in step with the server after this device joins a game: the game code and
// the player name for the table, the clock, the action panel and the seats, and the server's
// "reconnect" reply with the seat this device holds.

#include "engine/chips_table_state_backend.h"

#include <cmath>

namespace {

int seatOrNone(int seatNr)
{
    return (seatNr >= 1 && seatNr <= 10) ? seatNr : 0;
}

} // namespace

void ChipsTableStateBackend::updateAliasAndGameCode(const QString &playerName, const QString &gameCode, bool reconnect)
{
    ChipsTable &t = widget();
    const QString code = gameCode.isEmpty() ? t.gameCode : gameCode;
    const bool inGame = !code.isEmpty();
    // A new game on this table: nothing restored from an earlier one waits for its seats.
    if (!reconnect)
        m_tableChipCheck->_endRestoredBook();
    setState([&] {
        t.gameCode = code;
        if (!reconnect) {
            // A new game on this table: nothing of an earlier one's seat or start carries over.
            t.seatNr = 0;
            t.hasSeat = false;
            t.seatButtonsLocked = false;
            m_ownSeat.holdsSeat = false;
            m_gameRun.hasStarted = false;
            m_hand->_setAllSeatsIsRunning(false);
        }
        m_panelLayout.createPanelClosed = inGame;
        m_panelLayout.tableVisible = inGame;
        m_panelLayout.clockBarInstant = inGame;
        m_panelLayout.clockBarExpanded = inGame;
        stopwatch().setGameCode(code);
        if (!playerName.trimmed().isEmpty())
            setTablePlayerName(playerName);
        currentClock().refreshState(code, t.playerName);
        gameAction().gameCode = t.gameCode;
    });
    gameAction().notifyChanged();
    _applySessionMetadataToSeats(t.playerName, code, reconnect ? t.seatNr : 0);
    // A restarted device is back in its game: the seat it held is its own again, whole.
    if (reconnect && m_tableChipCheck->_rejoinConfirmed() && seat(t.seatNr))
        _restoreOwnSeat();

    if (!reconnect) {
        if (t.withCards) {
            setState([&] { m_hand->hideBoard(); });
            m_hand->_refreshBoardWidgets();
        } else {
            m_hand->_applyWithCardsMode(false);
        }
    }
    if (m_panelLayout.clockBarInstant && !t.gameCode.isEmpty()) {
        addPostFrameCallback([this] {
            if (isMounted())
                setState([this] { m_panelLayout.clockBarInstant = false; });
        });
    }
}

void ChipsTableStateBackend::_restoreOwnSeat()
{
    ChipsTable &t = widget();
    Seats *own = seat(t.seatNr);
    // Its book, its seat, and the right to use the cashier, as before the restart. What the server
    // answers may still move or take the seat; the end of the rejoin settles that.
    m_tableChipCheck->_restoreChipLedgerSeat(*own);
    setState([&] {
        t.hasSeat = true;
        t.seatButtonsLocked = true;
        m_ownSeat.holdsSeat = true;
        gameAction().seatNr = t.seatNr;
    });
    m_hand->_syncGameActionTimerKey(t.seatNr);
    getMySeat(t.seatNr);
    getMySeatState(t.seatNr);
    refreshSeatViewOf(*own);
    updateActivated();
}

void ChipsTableStateBackend::setTablePlayerName(const QString &playerName)
{
    widget().playerName = playerName;
    gameAction().playerName = playerName;
}

void ChipsTableStateBackend::_applySessionMetadataToSeats(const QString &playerName, const QString &gameCode,
                                                          int seatNr)
{
    seatNr = seatOrNone(seatNr);
    const bool seated = seatNr != 0;
    ChipsTable &t = widget();
    setState([&] {
        t.hasSeat = seated;
        t.seatButtonsLocked = seated;
        if (seated)
            t.seatNr = seatNr;
    });
    for (Seats *s : getNotifierSeatList()) {
        s->gameCode = gameCode;
        s->thisDeviceSeated = seated;
        if (seated && s->seatNrInt == seatNr) {
            s->playerName = playerName;
            s->isMine = true;
            s->occupied = true;
        }
    }
    for (Seats *s : getNotifierSeatList()) {
        refreshChildStates(s->key);
        s->notifyChanged();
    }
}

void ChipsTableStateBackend::reconnect(int seatNr, bool manager, double buyInChips, bool eliminated, bool isRunning,
                                       bool sittingOutReply)
{
    // The role of a returning device comes from its stored table state, not from the reply.
    (void)manager;
    seatNr = seatOrNone(seatNr);
    const double stack = std::isfinite(buyInChips) ? buyInChips : 0.0;
    ChipsTable &t = widget();

    closeCreateGame();
    if (!t.gameCode.isEmpty()) {
        setState([this] {
            m_panelLayout.tableVisible = true;
            m_panelLayout.clockBarInstant = true;
            m_panelLayout.clockBarExpanded = true;
        });
        addPostFrameCallback([this] {
            if (isMounted())
                setState([this] { m_panelLayout.clockBarInstant = false; });
        });
    }

    // A device that sits out stays out, whatever the reply says.
    const bool out = sittingOutReply || m_ownSeat.sittingOut;
    if (out)
        notices().showSnackBar(3, QStringLiteral("You've been seated out, please rejoin when you're ready."));

    if (seatNr != 0) {
        setState([&] {
            t.seatNr = seatNr;
            t.hasSeat = true;
            m_ownSeat.holdsSeat = true;
            gameAction().seatNr = seatNr;
        });
        m_hand->_syncGameActionTimerKey(seatNr);
        getMySeat(seatNr);
        getMySeatState(seatNr);
    }

    // A seat that says eliminated but holds chips again (after a rebuy) is not out.
    const bool gone = eliminated && stack <= 0;
    if (Seats *own = seat(seatNr)) {
        own->isMine = true;
        own->occupied = true;
        if (own->playerName.isEmpty())
            own->playerName = t.playerName;
        m_tableChipCheck->_restoreChipLedgerSeat(*own);
        own->buyInChips = stack;
        own->eliminated = gone;
        if (!gone)
            own->rebuyPending = false;
        own->sittingOut = out;
    }
    if (seatNr != 0) {
        for (Seats *s : getNotifierSeatList())
            s->thisDeviceSeated = true;
        if (!m_gameRun.hasStarted)
            m_hand->_setAllSeatsIsRunning(false);
    }
    setState([] {});
    for (Seats *s : getNotifierSeatList()) {
        refreshChildStates(s->key);
        s->notifyChanged();
    }
    updateActivated();

    setState([&] {
        m_ownSeat.sittingOut = out;
        if (!out)
            m_ownSeat.timeoutStrikes = 0;
    });
    m_tablePersistence->saveData();

    if (t.publicMode) {
        t.publicSeatNr = seatNr;
        // The camera feed follows whether a seat is held.
        m_publicFlow->_syncPublicCamera(seatNr > 0);
    }
    // After a restart, the server has said where this device sits: the seat it held before is
    // settled.
    m_tableChipCheck->_noteRejoinSeat(seatNr);

    // A hand is under way: the clock shows as running and the turn is shown again, with the action
    // panel when the turn is this device's. The last turn of a finished hand is not shown again.
    if (isRunning && seatNr != 0 && t.currentTurnseatNr != 0 && m_hand->turn().handUnderWay) {
        m_hand->_markStopwatchRunningUi();
        m_hand->playersTurnFunc(t.currentTurnseatNr, m_hand->turn().canOnlyCall);
    }
}

void ChipsTableStateBackend::restoreTableState(const StoredTable &stored)
{
    ChipsTable &t = widget();
    if (stored.currentTurnseatNr) {
        t.currentTurnseatNr = *stored.currentTurnseatNr;
        m_hand->_restoredTurn(*stored.currentTurnseatNr);
    }
    if (stored.currentBet)
        t.currentBet = *stored.currentBet;
    if (stored.seatNr)
        t.seatNr = *stored.seatNr;
}

void ChipsTableStateBackend::showRestoredOwnSeat()
{
    // A game that had started runs on: every seat is in a running game again, as on the devices that
    // never stopped (the buy-in is locked, settings apply as in a running game).
    if (m_gameRun.hasStarted)
        for (Seats *s : getNotifierSeatList())
            s->isRunning = true;
    // The seat is this device's again; whether it is occupied, and with what, the server says.
    if (Seats *own = seat(widget().seatNr)) {
        own->isMine = true;
        own->buyInChips = double(m_ownSeat.myBuyInChips);
        own->sittingOut = m_ownSeat.sittingOut;
        refreshSeatViewOf(*own);
        own->notifyChanged();
    }
    setState([] {});
}
