// Who sits where: players taking and leaving seats on every device, and this device taking and
// giving up its own seat.

#include "engine/chips_table_state_backend.h"
#include "table/seat_shared_values.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/outside_text.h"
#include "wire/wire_json.h"

#include <QDebug>

#include <cmath>

namespace {

bool inSeatRange(int seatNr)
{
    return seatNr >= 1 && seatNr <= 10;
}

} // namespace

void ChipsTableStateBackend::applySeatToChild(int seatNr, const std::function<void(Seats &)> &apply)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    apply(*s);
    refreshSeatViewOf(*s);
}

void ChipsTableStateBackend::listenSeatTaken(int seatNr, const QString &name, int buyInChips,
                                             const std::optional<QString> &username, bool bot)
{
    // A seat number outside the table changes nothing: it is never stored as this device's seat.
    if (!inSeatRange(seatNr))
        return;
    ChipsTable &t = widget();
    const bool mine = !name.isEmpty() && name == t.playerName;

    double stack = buyInChips;
    if (t.publicMode && mine) {
        if (stack < 1)
            stack = double(TableText::wholeChips(t.buyIn));
        if (stack < 1)
            stack = double(TableText::wholeChips(t.startingChips));
        m_publicFlow->notePublicStack(stack);
    }

    // A player the seat did not hold already is a newcomer: his first buy-in is what the server
    // seats him with, and nothing of an earlier occupant's book is his. So is this device's player
    // when the server seats him where he asked to sit (the seat shows him already). A repeat of the
    // seat's own player (a rejoin) keeps the seat's book.
    const Seats *held = seat(seatNr);
    const bool askedHere = mine && m_ownSeat.seatTakeSent == seatNr;
    const bool newcomer = held && (askedHere || !(held->occupied && held->playerName == name));
    if (mine)
        m_ownSeat.seatTakeSent = 0;
    // The seat holds this player already, as the frame says: it repeats what the table holds.
    const bool sameOccupant = held && held->occupied && held->playerName == name && held->username == username
                              && held->bot == bot && held->isMine == mine && !held->eliminated;
    const bool ownSeatHeld = !mine || (t.seatNr == seatNr && t.hasSeat && m_ownSeat.holdsSeat);
    if (!newcomer && sameOccupant && held->buyInChips == stack && ownSeatHeld
        && !m_tableChipCheck->hasRestoredLedger(seatNr) && m_tableStandings->hasChartRow(name))
        return;

    // Applied at once: by reference, so no copy of the optional user name is made (g++ 12 at -O3
    // takes such a copy for one that may be used uninitialised).
    const auto applyFields = [&](Seats &s) {
        if (newcomer) {
            s.initialBuyIn = TableText::wholeChips(stack);
            s.rebuyChips.clear();
            s.borrowList.clear();
            s.rebuyPending = false;
        }
        s.occupied = true;
        s.buyInChips = stack;
        s.eliminated = false;
        s.playerName = name;
        s.username = username;
        s.bot = bot;
        s.isMine = mine;
    };
    applySeatToChild(seatNr, applyFields);
    // A player who changed seats brings her book; after a restart the same sitting of the seat's
    // player takes his first buy-in, rebuys and loans back; what was stored for another player
    // there, or for an earlier sitting of this one, is a departed player's.
    if (Seats *s = seat(seatNr))
        m_tableChipCheck->_seatTold(*s, newcomer);
    if (newcomer)
        m_tableChipCheck->_storeChipLedger();
    // The newcomer's chart row starts from the table's starting chips.
    const qint64 starting = TableText::truncatedChips(t.startingChips);
    m_tableStandings->addChartData(name, starting, 0, starting);
    // The seat is drawn again after the next frame, in case a layout built during this one missed it.
    addPostFrameCallback([this, seatNr] {
        if (!isMounted())
            return;
        if (Seats *s = seat(seatNr))
            refreshSeatViewOf(*s);
    });

    if (mine && isMounted()) {
        if (t.seatNr == 0)
            seatTakenFunc(seatNr, true);
        else if (m_ownSeat.holdsSeat)
            setState([&] {
                m_ownSeat.holdsSeat = true;
                t.hasSeat = true;
            });
        else
            seatTakenFunc(seatNr, true);
    }
    updatePublicSeatedCount();
    if (t.publicMode)
        m_hand->seatsChanged(SeatsChange::PlayerSeated);
}

void ChipsTableStateBackend::releaseOwnSeat(bool spectating)
{
    ChipsTable &t = widget();
    setState([&] {
        t.hasSeat = false;
        t.seatNr = 0;
        t.publicSeatNr = 0;
        t.seatButtonsLocked = false;
        m_ownSeat.holdsSeat = false;
        m_ownSeat.sittingOut = spectating;
        m_ownSeat.myTurnActive = false;
        m_ownSeat.mySeatNotifier = nullptr;
        gameAction().seatNr = 0;
    });
}

bool ChipsTableStateBackend::seatTakenFunc(int seatNr, bool serverConfirmed)
{
    if (!inSeatRange(seatNr))
        return false;
    ChipsTable &t = widget();

    if (t.publicMode && !serverConfirmed
        && (m_publicFlow->state().publicSeatChoiceMode || !t.hasSeat || t.seatNr == 0)) {
        // Public seats belong to the server: ask, and take the seat when it confirms.
        m_publicFlow->_requestPublicSeat(seatNr);
        return true;
    }

    setState([&] {
        t.hasSeat = true;
        t.seatButtonsLocked = true;
        m_ownSeat.holdsSeat = true;
        t.seatNr = seatNr;
        if (t.publicMode) {
            t.publicSeatNr = seatNr;
            m_publicFlow->setLastPublicSeatNr(seatNr);
        }
    });
    getMySeat(seatNr);
    getMySeatState(seatNr);

    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = true;
        if (s->seatNrInt == seatNr) {
            s->playerName = t.playerName;
            s->isMine = true;
            s->occupied = true;
        }
    }
    if (!m_gameRun.hasStarted)
        _setAllSeatsIsRunning(false);
    // The action panel acts for the seat; the seat holds the turn of the hand under way, which shows
    // again.
    followOwnSeat(seatNr);
    for (Seats *s : getNotifierSeatList())
        refreshSeatViewOf(*s);
    updateActivated();
    _applySessionMetadataToSeats(t.playerName, t.gameCode, seatNr);
    // The seat is kept across a restart.
    m_tablePersistence->saveData();
    return false;
}

bool ChipsTableStateBackend::takeSeat(int seatNr)
{
    Seats *s = seat(seatNr);
    if (!s)
        return false;
    ChipsTable &t = widget();
    const std::optional<QString> username = m_publicFlow->presence().signedInUsername();
    const std::optional<Wire::Text> name = username ? std::optional<Wire::Text>(*username) : std::nullopt;
    const QString frame = Wire::dumpQ(Outgoing::seatTaken(t.gameCode, s->playerName, seatNr, name));
    if (!sendFrame(frame)) {
        // The server never heard of the seat: this device gives it up again rather than sit alone.
        qWarning().noquote() << "seat_taken for seat" << seatNr << "was not sent: the link dropped it";
        s->occupied = false;
        s->isMine = false;
        if (m_ownSeat.mySeatNotifier == s)
            m_ownSeat.mySeatNotifier = nullptr;
        m_ownSeat.holdsSeat = false;
        seatLeftFunc(seatNr);
        updateActivated();
        tellLinkDown();
        return false;
    }
    m_ownSeat.seatTakeSent = seatNr;
    if (s->addChartData)
        s->addChartData(s->playerName, s->initialBuyIn, 0, s->stackTruncated());
    return true;
}

void ChipsTableStateBackend::leaveSeat(bool leave)
{
    // Giving up only the seat, this device's player stays in the game and takes her book to the seat
    // she takes next. The seat's view has emptied it already; the server's echo finds it noted.
    Seats *own = seat(widget().seatNr);
    if (!leave && !widget().publicMode && own && own->isMine && !own->playerName.isEmpty()
        && !m_tableStandings->hasSeatChange(own->seatNrInt, own->playerName)) {
        RedrawBatch step(*this);
        m_tableStandings->recordSeatChange(*own, m_tableChipCheck->_noteChipsLeftBehind(*own, true));
        m_tableChipCheck->_storeChipLedger();
    }
    setState([] {});
    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = false;
        refreshSeatViewOf(*s);
    }
    SeatValues::setSeatRequestInFlight(false);
    ChipsTable &t = widget();
    debugLog(t.gameCode + QStringLiteral("hei hei hei"));
    sendFrame(Wire::dumpQ(
        Outgoing::seatLeft(t.gameCode, t.playerName, t.seatNr, m_ownSeat.gameManager, leave, m_ownSeat.myTurnActive)));
}

void ChipsTableStateBackend::seatLeftFunc(int seatNr)
{
    ChipsTable &t = widget();
    setState([&] {
        t.hasSeat = false;
        t.seatButtonsLocked = false;
        if (t.seatNr == seatNr) {
            t.seatNr = 0;
            followOwnSeat(0);
        }
        for (Seats *s : getNotifierSeatList())
            s->thisDeviceSeated = false;
    });
    // Ending up without a seat also ends this device's seat request, so any seat can be taken again.
    for (Seats *s : getNotifierSeatList()) {
        if (SeatPort *view = seatView(s->seatNrInt))
            view->thisDeviceSitAlready(false);
        else
            s->thisDeviceSitAlready(false);
    }
}

void ChipsTableStateBackend::listenSeatLeft(bool newManagerNamed, int newManagerSeat, int seatNr, const QString &name,
                                            bool alone, bool leave)
{
    ChipsTable &t = widget();
    // A seat matches by number, or by a player name that is not empty: a message without a name
    // never frees the empty seats.
    const auto matches = [&](const Seats &s) {
        return s.seatNrInt == seatNr || (!name.isEmpty() && s.playerName == name);
    };
    QList<int> freed;
    for (Seats *s : getNotifierSeatList()) {
        if (!matches(*s))
            continue;
        freed.append(s->seatNrInt);
        // This device noted its own seat change as it gave the seat up.
        const bool changeNoted = !leave && m_tableStandings->hasSeatChange(s->seatNrInt, s->playerName);
        const qint64 leftBehind = changeNoted ? 0 : m_tableChipCheck->_noteChipsLeftBehind(*s);
        // Only a player who sat there becomes a departed player. One who gives up the seat only
        // stays in the game: what she brought and borrowed goes with her when she sits again.
        if (leave && s->occupied)
            m_tableStandings->recordDeparture(*s);
        else if (!t.publicMode && s->occupied && !s->playerName.isEmpty() && !changeNoted)
            m_tableStandings->recordSeatChange(*s, leftBehind);
        s->occupied = false;
        s->playerName.clear();
        s->username.reset();
        s->bot = false;
        s->isMine = false;
        s->sittingOut = false;
        s->thisDeviceSeated = false;
        s->isTurn = false;
        s->notifyChanged();
    }
    // A player who leaves the game keeps the seat closed to this device while the game runs. A seat
    // that was only given up is offered again to a device that has no seat.
    const bool seatedHere = t.hasSeat && t.seatNr >= 1;
    for (const int n : freed) {
        Seats *s = seat(n);
        s->bot = false;
        if (SeatPort *view = seatView(n))
            view->resetAll(leave, false);
        else
            s->resetAll(leave, false);
        if (!leave)
            s->thisDeviceSeated = seatedHere;
        refreshSeatViewOf(*s);
    }
    // A player who leaves the game takes no book to a later sitting.
    if (leave)
        m_tableStandings->playerLeftGame(name);
    updateActivated();
    if (!freed.isEmpty() || leave)
        m_tableChipCheck->_storeChipLedger();
    // Nothing stored before a restart waits for these seats, nor for the player who went.
    m_tableChipCheck->_seatsEmptied(freed, name,
                                    leave ? TableChipCheck::SeatEnd::Left : TableChipCheck::SeatEnd::SeatOnly);

    if (t.publicMode) {
        m_hand->seatsChanged(SeatsChange::PlayerLeft);
    } else if (m_gameRun.hasStarted && alone) {
        onePlayerLeft();
    }

    if (m_ownSeat.mySeatNotifier && m_ownSeat.mySeatNotifier->seatNrInt == newManagerSeat) {
        setState([this] {
            m_ownSeat.gameManager = true;
            stopwatch().setGameManager(true);
            currentClock().setGameManager(true);
        });
        notices().showSnackBar(
            4, QStringLiteral("The game manager left the game. You are now the new game manager, king!"));
    } else if (newManagerNamed) {
        const Seats *manager = seat(newManagerSeat);
        notices().showSnackBar(4, QStringLiteral("New game manager has been appointed to player %1 %2")
                                      .arg(newManagerSeat)
                                      .arg(manager ? OutsideText::shownName(manager->playerName) : QString()));
    }
    updatePublicSeatedCount();
}

void ChipsTableStateBackend::resetSeats(const QList<int> &seatNrs, bool alone)
{
    ChipsTable &t = widget();
    const QList<Seats *> listed = [&] {
        QList<Seats *> out;
        for (Seats *s : getNotifierSeatList())
            if (seatNrs.contains(s->seatNrInt))
                out.append(s);
        return out;
    }();
    // The removed players are kept for the standings; an empty seat in the list is no player.
    for (Seats *s : listed) {
        m_tableChipCheck->_noteChipsLeftBehind(*s);
        if (s->occupied)
            m_tableStandings->recordDeparture(*s);
    }
    // Every listed seat is emptied, also those after this device's own.
    for (Seats *s : listed) {
        const int n = s->seatNrInt;
        // The removed player's turn is moved on first, by the game manager's device alone; a seat
        // that is not listed is never acted for.
        if (t.currentTurnseatNr == n && m_ownSeat.gameManager)
            rotateTurn();
        const bool mine = s->isMine;
        if (SeatPort *view = seatView(n)) {
            view->resetAll(true, mine);
        } else {
            s->resetAll(true, mine);
            s->notifyChanged();
        }
        if (mine) {
            iHaveASeatFalse();
            // This device no longer holds that seat: no turn, cards or actions reach it any more.
            if (t.seatNr == n)
                seatLeftFunc(n);
        }
    }
    updateActivated();
    updatePublicSeatedCount();
    m_tableChipCheck->_storeChipLedger();
    // Nothing stored before a restart waits for the removed seats.
    m_tableChipCheck->_seatsEmptied(seatNrs, QString(), TableChipCheck::SeatEnd::Removed);
    if (m_gameRun.hasStarted && alone)
        onePlayerLeft();
}

void ChipsTableStateBackend::onePlayerLeft()
{
    if (m_ownSeat.sittingOut)
        return;
    ChipsTable &t = widget();
    // The stack of this device's seat, while the seat is still its own: a seat it left and someone
    // else took since is not reported under this device's name.
    std::optional<double> myStack;
    if (m_ownSeat.mySeatNotifier && m_ownSeat.mySeatNotifier->isMine)
        myStack = m_ownSeat.mySeatNotifier->buyInChips;
    sendFrame(Wire::dumpQ(Outgoing::GameActionMessage::updateLastplayersChips(t.gameCode, t.playerName, myStack)));
    _resetGameRuntimeKeepStatusData();
}

void ChipsTableStateBackend::iHaveASeatFalse()
{
    for (Seats *s : getNotifierSeatList()) {
        if (SeatPort *view = seatView(s->seatNrInt)) {
            view->setIDontHaveASeat();
        } else {
            s->setIDontHaveASeat();
            s->notifyChanged();
        }
    }
}

void ChipsTableStateBackend::getMySeat(int seatNr)
{
    if (Seats *s = seat(seatNr))
        m_ownSeat.mySeatNotifier = s;
}

void ChipsTableStateBackend::getMySeatState(int seatNr)
{
    if (Seats *s = seat(seatNr); s && s->key && s->key->get())
        m_ownSeat.mySeatKey = s->key;
}

bool ChipsTableStateBackend::iHaveASeat() const
{
    const ChipsTable &t = widget();
    return m_ownSeat.holdsSeat || t.hasSeat || t.seatNr >= 1 || (t.publicMode && t.publicSeatNr >= 1);
}

void ChipsTableStateBackend::addEliminated(int seatNr)
{
    widget().eliminatedSeats.append(seatNr);
}

void ChipsTableStateBackend::removeEliminated(int seatNr)
{
    widget().eliminatedSeats.removeOne(seatNr);
}

void ChipsTableStateBackend::clearEliminated()
{
    widget().eliminatedSeats.clear();
}

DealerAndChips &ChipsTableStateBackend::chipsForSeat(int seatNr)
{
    return *m_hand->boardModels().dealerAndChips[inSeatRange(seatNr) ? seatNr - 1 : 0];
}

Seats &ChipsTableStateBackend::notifierForSeat(int seatNr)
{
    return *seat(inSeatRange(seatNr) ? seatNr : 1);
}

void ChipsTableStateBackend::forgetOwnSeatShown(int seatNr)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    s->isMine = false;
    if (s->playerName == widget().playerName) {
        s->occupied = false;
        s->playerName.clear();
    }
    refreshSeatViewOf(*s);
}

void ChipsTableStateBackend::showThisDeviceSeated(bool seated, SeatsRedraw redraw)
{
    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = seated;
        if (SeatPort *view = seatView(s->seatNrInt))
            view->thisDeviceSitAlready(seated);
        else
            s->thisDeviceSitAlready(seated);
        switch (redraw) {
        case SeatsRedraw::Notify:
            s->notifyChanged();
            break;
        case SeatsRedraw::Refresh:
            refreshSeatViewOf(*s);
            break;
        case SeatsRedraw::Later:
            break;
        }
    }
}

void ChipsTableStateBackend::showOtherPlayerAt(int seatNr, const QString &playerName, double stack,
                                               const std::optional<QString> &username)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    s->occupied = true;
    s->buyInChips = double(TableText::wholeChips(stack));
    s->eliminated = false;
    s->playerName = playerName;
    s->username = username;
    s->bot = false;
    s->isMine = false;
    refreshSeatViewOf(*s);
}

void ChipsTableStateBackend::emptyPublicSeat(int seatNr, bool mine)
{
    Seats *s = seat(seatNr);
    if (!s)
        return;
    s->occupied = false;
    s->playerName.clear();
    s->username.reset();
    s->isMine = false;
    s->bot = false;
    s->sittingOut = false;
    s->thisDeviceSeated = false;
    s->notifyChanged();
    if (SeatPort *view = seatView(seatNr))
        view->resetAll(false, mine);
    else
        s->resetAll(false, mine);
}
