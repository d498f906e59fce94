// Public seats belong to the server: the table asks for a seat with "public_change_seat" and moves
// its players only when the server answers with a changed or released seat, or refuses.

#include "engine/chips_table_state_backend.h"
#include "platform/clock.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QPointer>

namespace {

// A seat number the current public table has: 1..10 and one of its active seats.
bool isTableSeat(int seatNr)
{
    return seatNr >= 1 && seatNr <= 10 && PublicTableLayout::publicSeatVisible(seatNr);
}

// Order in which free seats are tried. Heads-up tables use seats 1 and 2. Face tables and six-seat
// tables use six of the ten positions. Every other table uses all ten in order.
QList<int> publicSeatOrder(const ChipsTable &t)
{
    const int size = t.maxSeats();
    if (size == 2)
        return {1, 2};
    if (t.publicWithFaces || size == 6)
        return {1, 3, 5, 6, 8, 10};
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

} // namespace

// When either side lacks a username, the name decides: it must equal the table's player name or
// its public player name, and an empty name never matches.
bool ChipsTableStateBackend::_isOwnPublicPlayer(const QString &playerName, const std::optional<QString> &username) const
{
    // Names are cut to 12 characters and can collide: the username decides whenever both sides
    // have one.
    const std::optional<QString> signedIn = const_cast<ChipsTableStateBackend *>(this)->publicPlay().signedInUsername();
    if (username && !username->isEmpty() && signedIn && !signedIn->isEmpty())
        return *username == *signedIn;
    const ChipsTable &t = widget();
    if (playerName.isEmpty())
        return false;
    return playerName == t.playerName || playerName == t.publicPlayerName;
}

// Turning choice mode on clears any pending seat request and marks no seat as this device's.
// Turning it off marks the seats as taken only if this device holds a seat. Each call drops the
// old timer; when on, a new single-shot timer of kPublicSeatChoiceMs ends choice mode unless it
// has already ended.
void ChipsTableStateBackend::_setPublicSeatChoiceMode(bool on)
{
    if (m_publicSeat.publicSeatChoiceTimer) {
        m_publicSeat.publicSeatChoiceTimer->stop();
        m_publicSeat.publicSeatChoiceTimer.reset();
    }
    m_publicSeat.publicSeatChoiceMode = on;
    if (on)
        SeatValues::setSeatRequestInFlight(false);
    const ChipsTable &t = widget();
    const bool seated = !on && t.hasSeat && t.seatNr > 0;
    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = seated;
        if (SeatPort *view = seatView(s->seatNrInt))
            view->thisDeviceSitAlready(seated);
        else if (!seated)
            SeatValues::setSeatRequestInFlight(false);
        s->notifyChanged();
    }
    setState([this, seated] { widget().seatButtonsLocked = seated; });
    refreshSeatsFun();
    if (!on)
        return;
    m_publicSeat.publicSeatChoiceTimer = clock().createTimer();
    m_publicSeat.publicSeatChoiceTimer->setSingleShot(true);
    QObject::connect(m_publicSeat.publicSeatChoiceTimer.get(), &Timer::timeout, lifetime(), [this] {
        RedrawBatch batch(*this);
        if (isMounted() && m_publicSeat.publicSeatChoiceMode)
            _setPublicSeatChoiceMode(false);
    });
    m_publicSeat.publicSeatChoiceTimer->start(kPublicSeatChoiceMs);
}

// Marks every seat as held by this device, so no further seat can be tapped while a request waits
// for the server's answer.
void ChipsTableStateBackend::_lockEmptySeatButtons()
{
    setState([this] { widget().seatButtonsLocked = true; });
    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = true;
        if (SeatPort *view = seatView(s->seatNrInt))
            view->thisDeviceSitAlready(true);
        s->notifyChanged();
    }
}

// Uses the private game code and player name when the public ones are empty. The username goes out
// only when signed in, and the buy-in goes out as whole chips. Returns whether the frame was sent.
bool ChipsTableStateBackend::_sendPublicSeatAction(int seatNr)
{
    const ChipsTable &t = widget();
    if (!t.publicMode)
        return false;
    const QString gameCode = t.publicGameCode.isEmpty() ? t.gameCode : t.publicGameCode;
    const QString playerName = t.publicPlayerName.isEmpty() ? t.playerName : t.publicPlayerName;
    const std::optional<QString> username = publicPlay().signedInUsername();
    const std::optional<Wire::Text> name = username ? std::optional<Wire::Text>(*username) : std::nullopt;
    return sendFrame(Wire::dumpQ(
        Outgoing::publicChangeSeat(gameCode, playerName, name, seatNr, int(TableText::wholeChips(t.buyIn)))));
}

// Marks a request in flight and locks the empty seats before sending, so a quick second tap cannot
// ask twice. A false return means no request is pending.
bool ChipsTableStateBackend::_requestPublicSeat(int seatNr)
{
    // A request on a dead link would be lost and leave every seat locked: ask nothing then.
    if (!link().isConnected()) {
        SeatValues::setSeatRequestInFlight(false);
        tellLinkDown();
        return false;
    }
    SeatValues::setSeatRequestInFlight(true);
    _lockEmptySeatButtons();
    if (_sendPublicSeatAction(seatNr))
        return true;
    // The link went down in between: nothing went out, so no answer comes. Offer the seats again.
    SeatValues::setSeatRequestInFlight(false);
    const ChipsTable &t = widget();
    // Restores the seat lock as it was before the request: locked only while this device holds a
    // seat outside choice mode.
    const bool seated = !m_publicSeat.publicSeatChoiceMode && t.hasSeat && t.seatNr > 0;
    setState([this, seated] { widget().seatButtonsLocked = seated; });
    for (Seats *s : getNotifierSeatList()) {
        s->thisDeviceSeated = seated;
        if (SeatPort *view = seatView(s->seatNrInt))
            view->thisDeviceSitAlready(seated);
        refreshSeatViewOf(*s);
    }
    tellLinkDown();
    return false;
}

void ChipsTableStateBackend::_onPublicSeatChanged(int oldSeat, int seatNr, const QString &playerName, double stack,
                                                  const std::optional<QString> &username)
{
    // The old seat is released by a message of its own.
    (void)oldSeat;
    // Seat numbers outside 1..10, or hidden by the layout, are ignored.
    if (!isMounted() || !isTableSeat(seatNr))
        return;
    ChipsTable &t = widget();
    // The username decides when both sides have one, so a stranger with the same cut-down name
    // falls into the branch below.
    const bool mine = _isOwnPublicPlayer(playerName, username);
    if (mine) {
        _setPublicSeatChoiceMode(false);
        m_publicSeat.lastPublicSeatNr = seatNr;
        setState([&] {
            t.publicSeatNr = seatNr;
            m_ownSeat.sittingOut = false;
        });
        seatTakenFunc(seatNr, true);
    }
    if (!mine && !playerName.isEmpty() && playerName == t.playerName) {
        // Another player whose name reads like this device's (the username tells them apart): the
        // seat is shown as theirs, never taken as this device's.
        Seats *s = seat(seatNr);
        s->occupied = true;
        s->buyInChips = double(TableText::wholeChips(stack));
        s->eliminated = false;
        s->playerName = playerName;
        s->username = username;
        s->bot = false;
        s->isMine = false;
        refreshSeatViewOf(*s);
        updateActivated();
        updatePublicSeatedCount();
        // A second seated player ends the wait, and any turn held back for an opponent is
        // replayed.
        if (_occupiedSeatCount() >= 2) {
            _setWaitingForMorePlayers(false);
            _replayPublicTurnIfOpponentArrived();
        }
        return;
    }
    // The seat shows the table's own name for this device, so that it is recognised as its own.
    const QString shownName = mine && !t.playerName.isEmpty() ? t.playerName : playerName;
    // Runs for every seat change; only this device's own move continues past the next check.
    listenSeatTaken(seatNr, shownName, int(TableText::wholeChips(stack)), username);
    if (!mine)
        return;
    notices().showSnackBar(2, QStringLiteral("Moved to seat %1.").arg(seatNr));
    QPointer<QObject> alive(lifetime());
    // The camera sync runs as a detached coroutine. Its failure is logged only while the engine is
    // alive, since debugLog goes through this.
    [](ChipsTableStateBackend *self, QPointer<QObject> alive) -> QCoro::Task<void> {
        try {
            co_await self->_syncPublicCamera(true);
        } catch (const std::exception &e) {
            if (alive)
                self->debugLog(QStringLiteral("public camera sync failed: ") + QString::fromUtf8(e.what()));
        }
    }(this, alive);
    // Stores the seat that _publicReclaimSeatAndRejoin later reads back through
    // storedResumeSeatNr.
    publicPlay().saveResumeSeatNr(seatNr);
}

// Clears the seat for every viewer. When the seat was this device's, its own seat state is reset
// and the reason picks the follow-up: change_seat opens choice mode, afk_timeout returns to the
// lobby, and spectate marks this device as sitting out.
void ChipsTableStateBackend::_onPublicSeatReleased(int seatNr, const QString &playerName, const QString &reason,
                                                   double stack)
{
    if (!isMounted() || !isTableSeat(seatNr))
        return;
    ChipsTable &t = widget();
    Seats *s = seat(seatNr);
    // The release carries no username: the name decides, and only for the seat this device holds
    // or asked for, so that a longer name cut to the same twelve characters frees nothing here.
    const bool ownSeatNumber = t.seatNr == seatNr || t.publicSeatNr == seatNr || s->isMine;
    // For example, with this device at seat 3, a matching name released from seat 7 is not its
    // own. With no seat held, a name match alone counts.
    const bool mine = _isOwnPublicPlayer(playerName, std::nullopt) && (ownSeatNumber || t.seatNr < 1);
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

    if (mine) {
        m_publicSeat.lastPublicSeatNr = seatNr;
        setState([&] {
            t.hasSeat = false;
            t.seatNr = 0;
            t.publicSeatNr = 0;
            t.seatButtonsLocked = false;
            m_ownSeat.holdsSeat = false;
            m_ownSeat.sittingOut = reason == QLatin1String("spectate");
            m_ownSeat.myTurnActive = false;
            m_ownSeat.mySeatNotifier = nullptr;
            gameAction().seatNr = 0;
        });
        for (Seats *each : getNotifierSeatList()) {
            each->thisDeviceSeated = false;
            if (SeatPort *view = seatView(each->seatNrInt))
                view->thisDeviceSitAlready(false);
            else
                each->thisDeviceSitAlready(false);
        }
        notePublicStack(stack);
        if (reason == QLatin1String("change_seat")) {
            _setPublicSeatChoiceMode(true);
            notices().showSnackBar(4, QStringLiteral("Tap the empty seat on the table that you want."));
        } else if (reason == QLatin1String("afk_timeout")) {
            notices().showSnackBar(4,
                                   QStringLiteral("You were inactive for 10 minutes and were returned to the lobby."));
        } else if (reason == QLatin1String("spectate")) {
            notices().showSnackBar(2, QStringLiteral("You are now spectating."));
        }
        QPointer<QObject> alive(lifetime());
        [](ChipsTableStateBackend *self, QPointer<QObject> alive) -> QCoro::Task<void> {
            try {
                co_await self->_syncPublicCamera(false);
            } catch (const std::exception &e) {
                if (alive)
                    self->debugLog(QStringLiteral("public camera sync failed: ") + QString::fromUtf8(e.what()));
            }
        }(this, alive);
        publicPlay().saveResumeSeatNr(0);
        if (reason == QLatin1String("afk_timeout"))
            _returnToPublicLobby();
    }
    refreshSeatsFun();
    // With one or no seated players left, the table waits for more players and hides the turn
    // controls.
    if (t.publicMode && _occupiedSeatCount() <= 1) {
        _setWaitingForMorePlayers(true);
        _hidePublicTurnUi();
    }
}

void ChipsTableStateBackend::_onPublicSeatActionError(const QString &message)
{
    const ChipsTable &t = widget();
    // After a refusal, a seatless device gets choice mode back so it can tap another seat; a
    // seated one leaves choice mode.
    _setPublicSeatChoiceMode(!(t.hasSeat && t.seatNr > 0));
    // The request is answered: a seated player can ask again too.
    SeatValues::setSeatRequestInFlight(false);
    if (isMounted())
        notices().showSnackBar(3, message.isEmpty() ? QStringLiteral("Could not change seat.") : message);
}

// The seat to ask for is tried in this order: the last public seat, then the current public seat,
// then the stored resume seat. The picked seat is then requested from the server, but only while
// the link is up.
QCoro::Task<void> ChipsTableStateBackend::_publicReclaimSeatAndRejoin()
{
    if (!widget().publicMode)
        co_return;
    ChipsTable &t = widget();
    int candidate = m_publicSeat.lastPublicSeatNr;
    if (candidate < 1)
        candidate = t.publicSeatNr;
    if (candidate < 1)
        candidate = 0;
    if (candidate < 1)
        candidate = publicPlay().storedResumeSeatNr().value_or(0);
    const int picked = _pickAvailablePublicSeat(candidate);
    if (picked > 0) {
        if (!link().isConnected()) {
            tellLinkDown();
            co_return;
        }
        m_publicSeat.lastPublicSeatNr = picked;
        setState([this] { m_ownSeat.sittingOut = false; });
        _requestPublicSeat(picked);
        co_return;
    }
    _setPublicSeatChoiceMode(true);
    if (isMounted())
        notices().showSnackBar(3, QStringLiteral("Tap an empty seat to rejoin the table."));
}

// Returns the preferred seat if it is free, otherwise the first free seat in publicSeatOrder. If
// none is free, it still returns the preferred seat, and without a preferred seat it returns the
// middle of the order: ten seats give index 5, which is seat 6; six seats give index 3, also seat
// 6; two seats give seat 2.
int ChipsTableStateBackend::_pickAvailablePublicSeat(int preferredSeat)
{
    if (_isPublicSeatAvailableLocally(preferredSeat))
        return preferredSeat;
    const QList<int> order = publicSeatOrder(widget());
    for (const int n : order) {
        if (_isPublicSeatAvailableLocally(n))
            return n;
    }
    if (preferredSeat >= 1)
        return preferredSeat;
    if (order.isEmpty())
        return 0;
    return order.at(order.size() / 2);
}

// Judged from local seat state only: the seat must be positive, shown by the layout, and not
// marked occupied.
bool ChipsTableStateBackend::_isPublicSeatAvailableLocally(int seatNr)
{
    if (seatNr < 1 || !PublicTableLayout::publicSeatVisible(seatNr))
        return false;
    const Seats *s = seat(seatNr);
    return s && !s->occupied;
}

// Stops the seat-choice and presence timers and, at a public table, withdraws the published
// presence.
void ChipsTableStateBackend::disposePublicSeatChoiceTimer()
{
    if (m_publicSeat.publicSeatChoiceTimer) {
        m_publicSeat.publicSeatChoiceTimer->stop();
        m_publicSeat.publicSeatChoiceTimer.reset();
    }
    if (m_publicSeat.presenceTimer) {
        m_publicSeat.presenceTimer->stop();
        m_publicSeat.presenceTimer.reset();
    }
    if (widget().publicMode)
        publicPlay().clearPresence();
}
