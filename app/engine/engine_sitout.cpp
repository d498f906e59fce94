// Sitting out and rejoining: this device's own toggle and what it sends, the server's sit-out and
// rejoin of any seat, and the turn time-outs that sit this device's player out after two in a row.
// A sit-out or rejoin counts only once the server has been told; otherwise it is undone.

#include "engine/chips_table_state_backend.h"
#include "platform/guarded_store.h"
#include "table/game_action_state.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

namespace {

const QString kStoredGameCodeKey = QStringLiteral("game_code");

} // namespace

int ChipsTableStateBackend::sitoutSeatNr() const
{
    const ChipsTable &t = widget();
    return t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
}

void ChipsTableStateBackend::setOwnSeatSittingOut(bool sittingOutFlag)
{
    const int own = sitoutSeatNr();
    if (Seats *s = seat(own)) {
        s->sittingOut = sittingOutFlag;
        s->notifyChanged();
    }
    if (SeatPort *view = seatView(own))
        view->sitout(sittingOutFlag);
}

void ChipsTableStateBackend::sitout(bool out)
{
    if (out) {
        const bool wasMyTurn = m_ownSeat.myTurnActive;
        setState([&] {
            setOwnSeatSittingOut(true);
            m_ownSeat.myTurnActive = false;
        });
        sitoutToServer(wasMyTurn);
        return;
    }
    setState([&] { setOwnSeatSittingOut(false); });
    rejoinToServer();
}

bool ChipsTableStateBackend::sitoutToServer(bool wasMyTurn)
{
    ChipsTable &t = widget();
    QString gameCode = t.gameCode;
    bool fromStore = false;
    if (gameCode.isEmpty()) {
        // After a restart the table may not have its code yet; the stored session has it.
        gameCode = GuardedStore::getText(store(), kStoredGameCodeKey).value_or(QString());
        fromStore = !gameCode.isEmpty();
    }

    // The player keeps playing when the server cannot be told: the table must not show a sit-out
    // that the server never heard of while it deals the seat in.
    const auto undo = [&](const QString &why) {
        setState([&] {
            m_ownSeat.sittingOut = false;
            setOwnSeatSittingOut(false);
            m_ownSeat.myTurnActive = wasMyTurn;
        });
        if (wasMyTurn) {
            if (GameActionState *panel = gameActionView())
                panel->refreshState();
        }
        if (isMounted())
            notices().showSnackBar(3, why);
    };

    if (gameCode.isEmpty()) {
        debugLog(QStringLiteral("⚠️ sitoutToServer aborted: missing gameCode (seatNr=%1)").arg(t.seatNr));
        undo(QStringLiteral("You can only sit out at a seat in a game."));
        return false;
    }
    if (fromStore)
        setState([&] { t.gameCode = gameCode; });
    const int seatNr = sitoutSeatNr();
    if (seatNr < 1) {
        debugLog(QStringLiteral("⚠️ sitoutToServer aborted: seatNr is 0"));
        undo(QStringLiteral("You can only sit out at a seat in a game."));
        return false;
    }
    if (!sendFrame(Wire::dumpQ(Outgoing::GameActionMessage::sitout(seatNr, gameCode, wasMyTurn)))) {
        undo(kLinkDownNotice);
        return false;
    }
    return true;
}

bool ChipsTableStateBackend::rejoinToServer()
{
    const ChipsTable &t = widget();
    if (t.publicMode && t.seatNr < 1 && t.publicSeatNr < 1) {
        // Without a public seat there is nothing to rejoin: the seat is asked for again.
        debugLog(QStringLiteral("rejoinToServer: no public seat to rejoin"));
        m_publicFlow->_publicReclaimSeatAndRejoin();
        return false;
    }
    const int seatNr = sitoutSeatNr();
    if (seatNr < 1)
        return false;
    if (!sendFrame(Wire::dumpQ(Outgoing::GameActionMessage::rejoin(seatNr, t.gameCode)))) {
        // The server still has the seat sitting out and will not deal it in: so does the table.
        setState([&] {
            m_ownSeat.sittingOut = true;
            setOwnSeatSittingOut(true);
        });
        tellLinkDown();
        return false;
    }
    return true;
}

void ChipsTableStateBackend::_applySittingOutToSeat(int seatNr, bool sittingOutFlag)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    s->sittingOut = sittingOutFlag;
    s->notifyChanged();
    if (SeatPort *view = seatView(seatNr))
        setState([&] { view->sitout(sittingOutFlag); });
}

void ChipsTableStateBackend::sitoutFromServer(int seatNr, bool alone)
{
    ChipsTable &t = widget();
    if (seatNr > 0)
        _applySittingOutToSeat(seatNr, true);
    // A seat number that did not read (0) is nobody's: a device without a seat never sits out.
    if (seatNr > 0 && seatNr == t.seatNr) {
        setState([this] {
            m_ownSeat.sittingOut = true;
            m_ownSeat.myTurnActive = false;
            m_panelLayout.createPanelClosed = true;
            m_panelLayout.menuCardOpen = false;
        });
        m_ownSeat.timeoutStrikes = 0;
        m_tablePersistence->saveData();
    }
    if (t.publicMode)
        m_hand->seatsChanged(alone ? SeatsChange::PlayerSatOutLeavingOne : SeatsChange::PlayerSatOut);
}

void ChipsTableStateBackend::rejoinFromServer(int seatNr)
{
    ChipsTable &t = widget();
    if (seatNr > 0)
        _applySittingOutToSeat(seatNr, false);
    if (seatNr > 0 && seatNr == t.seatNr) {
        setState([this] { m_ownSeat.sittingOut = false; });
        m_ownSeat.timeoutStrikes = 0;
        m_tablePersistence->saveData();
    }
    if (t.publicMode)
        m_hand->seatsChanged(SeatsChange::PlayerRejoined);
}

void ChipsTableStateBackend::onTimeoutFoldFromServer(int seatNr)
{
    // Only this device's own seat counts, and not while it already sits out.
    if (seatNr < 1 || seatNr != widget().seatNr || m_ownSeat.sittingOut)
        return;
    ++m_ownSeat.timeoutStrikes;
    if (m_ownSeat.timeoutStrikes < 2)
        return;
    setState([this] {
        m_ownSeat.sittingOut = true;
        m_ownSeat.myTurnActive = false;
        m_panelLayout.createPanelClosed = true;
        m_panelLayout.menuCardOpen = false;
    });
    sitout(true);
    m_ownSeat.timeoutStrikes = 0;
    // When the sit-out could not go out, the player was told that instead.
    if (m_ownSeat.sittingOut)
        notices().showSnackBar(3, QStringLiteral("You timed out twice in a row and were automatically sat out."));
}
