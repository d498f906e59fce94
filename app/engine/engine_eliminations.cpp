// Eliminations and the rebuy offer. A result leaves some seats without chips: with real cards they
// are out at once; with in-app cards the board stays on show for a moment first, and a seat that
// got chips or a rebuy in the meantime stays in. The own player is offered a rebuy, and the game
// manager's device tells the server who is out.

#include "engine/chips_table_state_backend.h"
#include "platform/clock.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

namespace {

// Still out when the display comes: no chips, and no rebuy on its way.
bool stillBusted(const Seats &s)
{
    return s.occupied && s.buyInChips <= 0.0 && !s.rebuyPending;
}

} // namespace

void ChipsTableStateBackend::applyEliminations()
{
    const Busted busts = m_eliminations.lastBusts;
    if (widget().withCards && !busts.busted.isEmpty()) {
        _scheduleDeferredEliminationUi(busts.busted, busts.ownSeat);
        return;
    }
    if (busts.ownSeat)
        showRebuyDialog();
    if (m_ownSeat.gameManager && !busts.eliminated.isEmpty())
        action_eliminated(busts.eliminated);
}

void ChipsTableStateBackend::recordElimination(int seatNr)
{
    // The report ranks eliminated players by when they went out. A seat that stays out is busted
    // again by every later result and keeps its place; one that came back was taken off the list
    // by the result that gave it chips (applyBustRule).
    if (!widget().eliminatedSeats.contains(seatNr))
        addEliminated(seatNr);
}

bool ChipsTableStateBackend::action_eliminated(const QList<int> &seatNrs)
{
    const ChipsTable &t = widget();
    const Wire::Json message =
        Outgoing::GameActionMessage::eliminatedPlayers(t.seatNr, t.gameCode, t.playerName, seatNrs);
    if (sendFrame(Wire::dumpQ(message)))
        return true;
    debugLog(QStringLiteral("eliminated_players not sent: the link is down"));
    return false;
}

bool ChipsTableStateBackend::rebuyPossible() const
{
    // The rebuy is entered in the own player settings, which only a private table that allows
    // individual rebuys offers.
    const ChipsTable &t = widget();
    return !t.publicMode && t.individualConfig;
}

void ChipsTableStateBackend::showRebuyDialog()
{
    if (!rebuyPossible())
        return;
    EngineConfirm offer;
    offer.title = QStringLiteral("You've been eliminated");
    offer.text = QStringLiteral("Would you like to rebuy and continue playing?");
    offer.cancelLabel = QStringLiteral("No");
    offer.confirmLabel = QStringLiteral("Yes");
    offer.dismissible = false;
    QPointer<QObject> alive(lifetime());
    dialogs().showConfirmDialog(offer, [this, alive](bool confirmed) {
        if (confirmed && alive)
            showPlayerSettings();
    });
}

void ChipsTableStateBackend::_scheduleDeferredEliminationUi(const QList<int> &busted, bool ownSeatBusted)
{
    if (!widget().withCards || busted.isEmpty())
        return;
    if (m_handCards.street != QLatin1String("river") && m_handCards.serverFlop.size() >= 3)
        _revealFullBoardForShowdown();
    // A second result within the wait replaces the first.
    disposeEliminationTimer();
    m_eliminations.pendingEliminations = Busted{busted, {}, ownSeatBusted};
    m_eliminations.eliminationUiTimer = clock().createTimer();
    m_eliminations.eliminationUiTimer->setSingleShot(true);
    QObject::connect(m_eliminations.eliminationUiTimer.get(), &Timer::timeout, lifetime(), [this] {
        RedrawBatch batch(*this);
        // The timer goes once its step is over, not from inside its own signal.
        if (Timer *timer = m_eliminations.eliminationUiTimer.release())
            timer->deleteLater();
        if (!isMounted())
            return;
        _confirmDeferredEliminations();
    });
    m_eliminations.eliminationUiTimer->start(kEliminationDisplayMs);
}

void ChipsTableStateBackend::_confirmDeferredEliminations()
{
    const Busted pending = m_eliminations.pendingEliminations;
    disposeEliminationTimer();
    if (pending.busted.isEmpty())
        return;

    QList<int> confirmed;
    setState([&] {
        for (Seats *s : getNotifierSeatList()) {
            if (!pending.busted.contains(s->seatNrInt) || !stillBusted(*s))
                continue;
            s->eliminated = true;
            confirmed.append(s->seatNrInt);
            recordElimination(s->seatNrInt);
            s->notifyChanged();
        }
    });
    refreshSeatsFun();

    if (pending.ownSeat) {
        const Seats *own = seat(widget().seatNr);
        if (own && stillBusted(*own))
            showRebuyDialog();
    }
    if (m_ownSeat.gameManager && !confirmed.isEmpty())
        action_eliminated(confirmed);
}
