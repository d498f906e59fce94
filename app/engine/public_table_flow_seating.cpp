// Public seats belong to the server: the table asks for a seat with "public_change_seat" and moves
// its players only when the server answers with a changed or released seat, or refuses.

#include "engine/public_table_flow.h"
#include "engine/table_roles.h"
#include "platform/clock.h"
#include "table/chips_table.h"
#include "table/game_action.h"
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

PublicTableFlow::PublicTableFlow(PublicTableModels &models, PublicTableOutlet &outlet, TableRedraw &redraw,
                                 TablePersistence &persistence, PublicPlayPorts ports, GameLink &link,
                                 EngineNotices &notices, std::shared_ptr<EngineDialogs> dialogs, Clock &clock,
                                 DebugLog log)
    : m_models(models)
    , m_outlet(outlet)
    , m_redraw(redraw)
    , m_persistence(persistence)
    , m_ports(std::move(ports))
    , m_link(link)
    , m_notices(notices)
    , m_dialogs(std::move(dialogs))
    , m_clock(clock)
    , m_log(std::move(log))
{}

PublicTableFlow::~PublicTableFlow() = default;

bool PublicTableFlow::_isOwnPublicPlayer(const QString &playerName, const std::optional<QString> &username) const
{
    // Names are cut to 12 characters and can collide: the username decides whenever both sides
    // have one.
    const std::optional<QString> signedIn = m_ports.presence->signedInUsername();
    if (username && !username->isEmpty() && signedIn && !signedIn->isEmpty())
        return *username == *signedIn;
    const ChipsTable &t = m_models.widget();
    if (playerName.isEmpty())
        return false;
    return playerName == t.playerName || playerName == t.publicPlayerName;
}

bool PublicTableFlow::offersEmptySeat(int seatNr) const
{
    const ChipsTable &t = m_models.widget();
    if (!t.publicMode || !isTableSeat(seatNr) || seatNr > SeatValues::publicTableSeatLimit().value())
        return false;
    const Seats *s = m_models.seat(seatNr);
    if (!s || s->occupied)
        return false;
    if (m_state.publicSeatChoiceMode)
        return true;
    // Moved off a seat and the choice ran out: the seats stay there to be tapped.
    return !(t.hasSeat && t.seatNr > 0) && !m_models.ownSeat().sittingOut;
}

void PublicTableFlow::_setPublicSeatChoiceMode(bool on)
{
    if (m_state.publicSeatChoiceTimer) {
        m_state.publicSeatChoiceTimer->stop();
        m_state.publicSeatChoiceTimer.reset();
    }
    m_state.publicSeatChoiceMode = on;
    if (on)
        SeatValues::setSeatRequestInFlight(false);
    const ChipsTable &t = m_models.widget();
    const bool seated = !on && t.hasSeat && t.seatNr > 0;
    m_models.showThisDeviceSeated(seated, SeatsRedraw::Notify);
    m_redraw.setState([this, seated] { m_models.lockSeatButtons(seated); });
    m_redraw.refreshSeatsFun();
    if (!on)
        return;
    m_state.publicSeatChoiceTimer = m_clock.createTimer();
    m_state.publicSeatChoiceTimer->setSingleShot(true);
    QObject::connect(m_state.publicSeatChoiceTimer.get(), &Timer::timeout, m_redraw.lifetime(), [this] {
        TableRedraw::RedrawBatch batch(m_redraw);
        if (m_redraw.isMounted() && m_state.publicSeatChoiceMode)
            _setPublicSeatChoiceMode(false);
    });
    m_state.publicSeatChoiceTimer->start(kPublicSeatChoiceMs);
}

void PublicTableFlow::_lockEmptySeatButtons()
{
    m_redraw.setState([this] { m_models.lockSeatButtons(true); });
    m_models.showThisDeviceSeated(true, SeatsRedraw::Notify);
}

bool PublicTableFlow::_sendPublicSeatAction(int seatNr)
{
    const ChipsTable &t = m_models.widget();
    if (!t.publicMode)
        return false;
    const QString gameCode = t.publicGameCode.isEmpty() ? t.gameCode : t.publicGameCode;
    const QString playerName = t.publicPlayerName.isEmpty() ? t.playerName : t.publicPlayerName;
    const std::optional<QString> username = presence().signedInUsername();
    const std::optional<Wire::Text> name = username ? std::optional<Wire::Text>(*username) : std::nullopt;
    return m_link.sendData(Wire::dumpQ(
        Outgoing::publicChangeSeat(gameCode, playerName, name, seatNr, int(TableText::wholeChips(t.buyIn)))));
}

bool PublicTableFlow::_requestPublicSeat(int seatNr)
{
    // A request on a dead link would be lost and leave every seat locked: ask nothing then.
    if (!m_link.isConnected()) {
        SeatValues::setSeatRequestInFlight(false);
        m_redraw.tellLinkDown();
        return false;
    }
    SeatValues::setSeatRequestInFlight(true);
    _lockEmptySeatButtons();
    if (_sendPublicSeatAction(seatNr))
        return true;
    // The link went down in between: nothing went out, so no answer comes. Offer the seats again.
    SeatValues::setSeatRequestInFlight(false);
    const ChipsTable &t = m_models.widget();
    const bool seated = !m_state.publicSeatChoiceMode && t.hasSeat && t.seatNr > 0;
    m_redraw.setState([this, seated] { m_models.lockSeatButtons(seated); });
    m_models.showThisDeviceSeated(seated, SeatsRedraw::Refresh);
    m_redraw.tellLinkDown();
    return false;
}

void PublicTableFlow::_onPublicSeatChanged(int oldSeat, int seatNr, const QString &playerName, double stack,
                                           const std::optional<QString> &username)
{
    // The old seat is released by a message of its own.
    (void)oldSeat;
    if (!m_redraw.isMounted() || !isTableSeat(seatNr))
        return;
    const ChipsTable &t = m_models.widget();
    const bool mine = _isOwnPublicPlayer(playerName, username);
    if (mine) {
        _setPublicSeatChoiceMode(false);
        m_state.lastPublicSeatNr = seatNr;
        m_redraw.setState([&] {
            m_models.setPublicSeatNr(seatNr);
            m_outlet.endSittingOut();
        });
        m_outlet.seatTakenFunc(seatNr, true);
    }
    if (!mine && !playerName.isEmpty() && playerName == t.playerName) {
        // Another player whose name reads like this device's (the username tells them apart): the
        // seat is shown as theirs, never taken as this device's.
        m_models.showOtherPlayerAt(seatNr, playerName, stack, username);
        m_outlet.updateActivated();
        m_outlet.updatePublicSeatedCount();
        m_outlet.seatsChanged(SeatsChange::PlayerSeated);
        return;
    }
    // The seat shows the table's own name for this device, so that it is recognised as its own.
    const QString shownName = mine && !t.playerName.isEmpty() ? t.playerName : playerName;
    m_outlet.listenSeatTaken(seatNr, shownName, int(TableText::wholeChips(stack)), username);
    if (!mine)
        return;
    m_notices.showSnackBar(2, QStringLiteral("Moved to seat %1.").arg(seatNr));
    syncPublicCameraInBackground(true);
    presence().saveResumeSeatNr(seatNr);
}

void PublicTableFlow::_onPublicSeatReleased(int seatNr, const QString &playerName, const QString &reason, double stack)
{
    if (!m_redraw.isMounted() || !isTableSeat(seatNr))
        return;
    const ChipsTable &t = m_models.widget();
    const Seats *s = m_models.seat(seatNr);
    // The release carries no username: the name decides, and only for the seat this device holds
    // or asked for, so that a longer name cut to the same twelve characters frees nothing here.
    const bool ownSeatNumber = t.seatNr == seatNr || t.publicSeatNr == seatNr || s->isMine;
    const bool mine = _isOwnPublicPlayer(playerName, std::nullopt) && (ownSeatNumber || t.seatNr < 1);
    m_models.emptyPublicSeat(seatNr, mine);

    if (mine) {
        m_state.lastPublicSeatNr = seatNr;
        m_outlet.releaseOwnSeat(reason == QLatin1String("spectate"));
        m_models.showThisDeviceSeated(false, SeatsRedraw::Later);
        notePublicStack(stack);
        if (reason == QLatin1String("change_seat")) {
            _setPublicSeatChoiceMode(true);
            m_notices.showSnackBar(4, QStringLiteral("Tap the empty seat on the table that you want."));
        } else if (reason == QLatin1String("afk_timeout")) {
            m_notices.showSnackBar(4,
                                   QStringLiteral("You were inactive for 10 minutes and were returned to the lobby."));
        } else if (reason == QLatin1String("spectate")) {
            m_notices.showSnackBar(2, QStringLiteral("You are now spectating."));
        }
        syncPublicCameraInBackground(false);
        presence().saveResumeSeatNr(0);
        if (reason == QLatin1String("afk_timeout"))
            _returnToPublicLobby();
    }
    m_redraw.refreshSeatsFun();
    if (t.publicMode)
        m_outlet.seatsChanged(SeatsChange::PlayerLeft);
}

void PublicTableFlow::_onPublicSeatActionError(const QString &message)
{
    const ChipsTable &t = m_models.widget();
    _setPublicSeatChoiceMode(!(t.hasSeat && t.seatNr > 0));
    // The request is answered: a seated player can ask again too.
    SeatValues::setSeatRequestInFlight(false);
    if (m_redraw.isMounted())
        m_notices.showSnackBar(3, message.isEmpty() ? QStringLiteral("Could not change seat.") : message);
}

QCoro::Task<void> PublicTableFlow::_publicReclaimSeatAndRejoin()
{
    if (!m_models.widget().publicMode)
        co_return;
    const ChipsTable &t = m_models.widget();
    int candidate = m_state.lastPublicSeatNr;
    if (candidate < 1)
        candidate = t.publicSeatNr;
    if (candidate < 1)
        candidate = 0;
    if (candidate < 1)
        candidate = presence().storedResumeSeatNr().value_or(0);
    const int picked = _pickAvailablePublicSeat(candidate);
    if (picked > 0) {
        if (!m_link.isConnected()) {
            m_redraw.tellLinkDown();
            co_return;
        }
        m_state.lastPublicSeatNr = picked;
        m_redraw.setState([this] { m_outlet.endSittingOut(); });
        _requestPublicSeat(picked);
        co_return;
    }
    _setPublicSeatChoiceMode(true);
    if (m_redraw.isMounted())
        m_notices.showSnackBar(3, QStringLiteral("Tap an empty seat to rejoin the table."));
}

int PublicTableFlow::_pickAvailablePublicSeat(int preferredSeat)
{
    if (_isPublicSeatAvailableLocally(preferredSeat))
        return preferredSeat;
    const QList<int> order = publicSeatOrder(m_models.widget());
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

bool PublicTableFlow::_isPublicSeatAvailableLocally(int seatNr)
{
    if (seatNr < 1 || !PublicTableLayout::publicSeatVisible(seatNr))
        return false;
    const Seats *s = m_models.seat(seatNr);
    return s && !s->occupied;
}

void PublicTableFlow::disposePublicSeatChoiceTimer()
{
    if (m_state.publicSeatChoiceTimer) {
        m_state.publicSeatChoiceTimer->stop();
        m_state.publicSeatChoiceTimer.reset();
    }
    if (m_state.presenceTimer) {
        m_state.presenceTimer->stop();
        m_state.presenceTimer.reset();
    }
    if (m_models.widget().publicMode)
        presence().clearPresence();
}
