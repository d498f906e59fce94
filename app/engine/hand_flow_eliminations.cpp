// Eliminations and the rebuy offer. A result leaves some seats without chips: with real cards they
// are out at once; with in-app cards the board stays on show for a moment first, and a seat that
// got chips or a rebuy in the meantime stays in. The own player is offered a rebuy, and the game
// manager's device tells the server who is out.

#include "engine/engine_ports.h"
#include "engine/hand_flow.h"
#include "engine/table_roles.h"
#include "platform/clock.h"
#include "table/chips_table.h"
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

void HandFlow::applyEliminations()
{
    const Busted busts = m_eliminations.lastBusts;
    if (m_models.widget().withCards && !busts.busted.isEmpty()) {
        _scheduleDeferredEliminationUi(busts.busted, busts.ownSeat);
        return;
    }
    if (busts.ownSeat)
        showRebuyDialog();
    if (m_models.ownSeat().gameManager && !busts.eliminated.isEmpty())
        action_eliminated(busts.eliminated);
}

void HandFlow::recordElimination(int seatNr)
{
    // The report ranks eliminated players by when they went out. A seat that stays out is busted
    // again by every later result and keeps its place; one that came back was taken off the list
    // by the result that gave it chips (applyBustRule).
    if (!m_models.widget().eliminatedSeats.contains(seatNr))
        m_models.widget().eliminatedSeats.append(seatNr);
}

bool HandFlow::action_eliminated(const QList<int> &seatNrs)
{
    const ChipsTable &t = m_models.widget();
    const Wire::Json message =
        Outgoing::GameActionMessage::eliminatedPlayers(t.seatNr, t.gameCode, t.playerName, seatNrs);
    if (m_outlet.sendFrame(Wire::dumpQ(message)))
        return true;
    m_outlet.debugLog(QStringLiteral("eliminated_players not sent: the link is down"));
    return false;
}

void HandFlow::showRebuyDialog()
{
    // The rebuy is entered in the own player settings, which only a private table that allows
    // individual rebuys offers.
    const ChipsTable &t = m_models.widget();
    if (t.publicMode || !t.individualConfig)
        return;
    EngineConfirm offer;
    offer.title = QStringLiteral("You've been eliminated");
    offer.text = QStringLiteral("Would you like to rebuy and continue playing?");
    offer.cancelLabel = QStringLiteral("No");
    offer.confirmLabel = QStringLiteral("Yes");
    offer.dismissible = false;
    QPointer<QObject> alive(m_redraw.lifetime());
    m_outlet.dialogs().showConfirmDialog(offer, [this, alive](bool confirmed) {
        if (confirmed && alive)
            m_outlet.openOwnPlayerSettings();
    });
}

void HandFlow::disposeEliminationTimer()
{
    if (m_eliminations.eliminationUiTimer)
        m_eliminations.eliminationUiTimer->stop();
    m_eliminations.eliminationUiTimer.reset();
    m_eliminations.pendingEliminations = {};
}

void HandFlow::_scheduleDeferredEliminationUi(const QList<int> &busted, bool ownSeatBusted)
{
    if (!m_models.widget().withCards || busted.isEmpty())
        return;
    if (m_cards.street != QLatin1String("river") && m_cards.serverFlop.size() >= 3)
        _revealFullBoardForShowdown();
    // A second result within the wait replaces the first.
    disposeEliminationTimer();
    m_eliminations.pendingEliminations = Busted{busted, {}, ownSeatBusted};
    // Which busted seats are out is decided by the frames handled by then: a rebuy or chips that
    // came and wait their turn behind other frames still count. The wait runs on quiet time, which
    // stands still while received frames wait.
    m_eliminations.eliminationUiTimer = m_outlet.quietClock().createTimer();
    m_eliminations.eliminationUiTimer->setSingleShot(true);
    QObject::connect(m_eliminations.eliminationUiTimer.get(), &Timer::timeout, m_redraw.lifetime(), [this] {
        TableStep::RedrawBatch batch(m_redraw);
        // The timer goes once its step is over, not from inside its own signal.
        if (Timer *timer = m_eliminations.eliminationUiTimer.release())
            timer->deleteLater();
        if (!m_redraw.isMounted())
            return;
        _confirmDeferredEliminations();
    });
    m_eliminations.eliminationUiTimer->start(kEliminationDisplayMs);
}

void HandFlow::_confirmDeferredEliminations()
{
    const Busted pending = m_eliminations.pendingEliminations;
    disposeEliminationTimer();
    if (pending.busted.isEmpty())
        return;

    QList<int> confirmed;
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList()) {
            if (!pending.busted.contains(s->seatNrInt) || !stillBusted(*s))
                continue;
            s->eliminated = true;
            confirmed.append(s->seatNrInt);
            recordElimination(s->seatNrInt);
            s->notifyChanged();
        }
    });
    m_redraw.refreshSeatsFun();

    if (pending.ownSeat) {
        const Seats *own = m_models.seat(m_models.widget().seatNr);
        if (own && stillBusted(*own))
            showRebuyDialog();
    }
    if (m_models.ownSeat().gameManager && !confirmed.isEmpty())
        action_eliminated(confirmed);
}
