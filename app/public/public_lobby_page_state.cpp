/*
 * Runs the public lobby's state: start() hooks a frame handler into the lobby link, loads the
 * buy-in preview, asks for the table list and starts the refresh and presence timers, and
 * dispose() undoes this. Every table entry builds an EntryRequest and goes through _guardedEntry
 * into _enterTable, which checks sign-in, asks about the camera, picks the stake, buys in, asks
 * for a seat over the link, stores a resume record and opens the table. Seat answers arrive
 * through _onLobbyMessage, which completes the pending LobbySeatRequest. Coroutines hold
 * shared_from_this across awaits, so the state must be owned by a shared_ptr, and m_mounted stops
 * view calls after dispose.
 */
#include "public/public_lobby_page_state.h"

#include "platform/async.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "public/account_errors.h"
#include "public/public_session.h"
#include "public/public_table_session.h"
#include "wire/outgoing.h"

#include <QDebug>

#include <exception>
#include <limits>

namespace {

// Clamps a 64-bit amount into int range for wire messages, so 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int toWireInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Rethrows the captured failure only to pick its text: a WalletApiException gives its own message,
// and any other exception, std or not, gets the generic failure text.
QString failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletApiException &e) {
        return e.message();
    } catch (...) {
    }
    return PublicLobbyPageState::failureText();
}

} // namespace

// Completes at most once; a later call, even with a different assignment, is ignored. Completing
// with no assignment still counts as completed.
void LobbySeatRequest::complete(std::optional<SeatAssignment> assignment)
{
    if (m_completed)
        return;
    m_completed = true;
    m_result = std::move(assignment);
    emit completed();
}

// An injected clock is used when given, otherwise the global one; both timers are created here but
// only started by start().
PublicLobbyPageState::PublicLobbyPageState(PublicLobbyServices services, PublicLobbyView view)
    : m_services(services)
    , m_view(std::move(view))
    , m_clock(services.clock ? *services.clock : Clock::instance())
{
    m_refreshTimer = m_clock.createTimer();
    // A refresh tick is skipped while busy, so the list is not asked for during an entry or a shop
    // action.
    connect(m_refreshTimer.get(), &Timer::timeout, this, [this] {
        if (m_mounted && !busy)
            _requestTables();
    });
    m_presenceTimer = m_clock.createTimer();
    // No presence is published while a table is open.
    connect(m_presenceTimer.get(), &Timer::timeout, this, [this] {
        if (m_mounted && !inTable)
            publishPresence();
    });
}

PublicLobbyPageState::~PublicLobbyPageState()
{
    m_refreshTimer->stop();
    m_presenceTimer->stop();
}

void PublicLobbyPageState::start()
{
    if (m_mounted)
        return;
    m_mounted = true;
    // The handler holds only a weak pointer, so frames arriving after the state is gone are
    // dropped. The same handler object is later passed to clearLobbyHandlerIf, which removes it
    // only if it is still the installed one.
    std::weak_ptr<PublicLobbyPageState> weak = weak_from_this();
    m_handler = std::make_shared<const LobbyLink::FrameHandler>([weak](const QString &frame) {
        if (auto state = weak.lock())
            state->_onLobbyMessage(frame);
    });
    // The preview load and list request are started without being awaited; the evening flag below
    // is read synchronously before the first redraw.
    _loadPreview();
    _installLobbyListener();
    _requestTables();
    _startRefresh();
    try {
        if (m_services.store)
            eveningLobby = m_services.store->getBoolFromStorage(eveningKey());
    } catch (const std::exception &e) {
        qInfo().noquote() << "[lobby] the evening look could not be read:" << e.what();
    }
    redraw();
    _startPresenceHeartbeat();
}

// Unmounting first makes every coroutine that resumes later skip its view calls; clearing m_view
// drops the callbacks.
void PublicLobbyPageState::dispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    m_refreshTimer->stop();
    m_presenceTimer->stop();
    if (m_services.link && m_handler)
        m_services.link->clearLobbyHandlerIf(m_handler);
    m_view = {};
}

bool PublicLobbyPageState::isRefreshRunning() const
{
    return m_refreshTimer->isActive();
}

bool PublicLobbyPageState::isPresenceRunning() const
{
    return m_presenceTimer->isActive();
}

void PublicLobbyPageState::redraw()
{
    if (m_mounted && m_view.redraw)
        m_view.redraw();
}

void PublicLobbyPageState::_snack(const QString &text)
{
    if (m_mounted && m_view.snack)
        m_view.snack(text);
}

void PublicLobbyPageState::setBotChoicesOpen(bool open)
{
    botChoicesOpen = open;
    redraw();
}

// ---- the table list ------------------------------------------------------------------------------

void PublicLobbyPageState::_installLobbyListener()
{
    // Skipped while a table is open, since _enterTable hands the link's handler over to the table.
    if (!m_mounted || inTable || !m_services.link)
        return;
    m_services.link->installLobbyHandler(m_handler);
}

QCoro::Task<bool> PublicLobbyPageState::_ensureSocketReady()
{
    auto keep = shared_from_this();
    bool up = false;
    if (m_services.link)
        up = co_await m_services.link->connect();
    // serverOffline is only updated while mounted; it later chooses between the two no-seat
    // messages.
    if (m_mounted) {
        serverOffline = !up;
        if (!up)
            qWarning().noquote() << "[lobby] the game server cannot be reached: check that it runs and that its "
                                    "WebSocket path is served";
        redraw();
    }
    co_return up;
}

void PublicLobbyPageState::_requestTables()
{
    _requestTablesAsync();
}

QCoro::Task<> PublicLobbyPageState::_requestTablesAsync()
{
    auto keep = shared_from_this();
    // Each request bumps the generation; when this one resumes after a newer request or a table
    // entry (which also bumps it), it stops. With requests 4 and 5 overlapping, 4 resumes, sees 5
    // and sends nothing.
    const int generation = ++listRequestGeneration;
    bool up = false;
    try {
        up = co_await _ensureSocketReady();
    } catch (const std::exception &e) {
        qInfo().noquote() << "[lobby] the link did not open:" << e.what();
        if (m_mounted) {
            serverOffline = true;
            redraw();
        }
    }
    if (!m_mounted || inTable || listRequestGeneration != generation)
        co_return;
    if (up) {
        _installLobbyListener();
        m_services.link->sendData(Wire::dumpQ(Outgoing::listPublicTables()));
        // If no tables frame arrives within kEmptyAfterMs, the list is marked loaded so the page
        // stops waiting; a later frame still replaces it.
        m_clock.singleShot(kEmptyAfterMs, this, [this] {
            if (m_mounted && !tablesLoaded) {
                tablesLoaded = true;
                redraw();
            }
        });
    } else {
        // With no connection the list is marked loaded at once, so the waiting state ends.
        tablesLoaded = true;
        redraw();
    }
}

void PublicLobbyPageState::_startRefresh()
{
    m_refreshTimer->stop();
    m_refreshTimer->setSingleShot(false);
    m_refreshTimer->start(kRefreshMs);
}

void PublicLobbyPageState::_onLobbyMessage(const QString &frame)
{
    using Kind = PublicLobbyTables::LobbyFrame::Kind;
    PublicLobbyTables::LobbyFrame read;
    // A malformed frame is logged and dropped instead of throwing into the link.
    try {
        read = PublicLobbyTables::readLobbyFrame(frame);
    } catch (const std::exception &e) {
        qInfo().noquote() << "[lobby] frame dropped:" << e.what();
        return;
    }
    if (read.kind == Kind::tables) {
        // List frames are ignored after dispose, but seat answers below are still delivered so an
        // entry in progress can settle its buy-in.
        if (!m_mounted)
            return;
        tables = std::move(read.tables);
        tablesLoaded = true;
        redraw();
    } else if (read.kind == Kind::assigned) {
        if (m_seatRequest && !m_seatRequest->isCompleted())
            m_seatRequest->complete(std::move(read.assignment));
    }
}

// ---- entering a table ----------------------------------------------------------------------------

QCoro::Task<> PublicLobbyPageState::_autoJoin(int seats)
{
    EntryRequest request;
    request.tableSize = seats;
    // Auto-join asks for faces only at 6-max.
    request.withFaces = seats == 6;
    co_await _guardedEntry(request);
}

QCoro::Task<> PublicLobbyPageState::_joinTable(PublicTable table)
{
    // A full table is ignored without a message.
    if (PublicLobbyTables::isFull(table))
        co_return;
    EntryRequest request;
    // A maxSeats below 1 is taken as unknown and defaults to 10.
    request.tableSize = table.maxSeats < 1 ? 10 : table.maxSeats;
    request.smallBlind = table.smallBlind;
    request.gameCode = table.gameCode;
    request.withFaces = table.withFaces;
    co_await _guardedEntry(request);
}

QCoro::Task<> PublicLobbyPageState::_botDuel(QString skill)
{
    EntryRequest request;
    request.tableSize = 2;
    request.botSkill = skill;
    co_await _guardedEntry(request);
}

QCoro::Task<> PublicLobbyPageState::_joinFriendTable(FriendTableJoin join)
{
    EntryRequest request;
    request.tableSize = join.maxSeats < 1 ? 10 : join.maxSeats;
    // A small blind below 1 stays unset, so _enterTable takes the stake from the preview instead.
    if (join.smallBlind >= 1)
        request.smallBlind = join.smallBlind;
    request.gameCode = join.gameCode;
    request.withFaces = join.withFaces;
    co_await _guardedEntry(request);
}

QCoro::Task<> PublicLobbyPageState::_guardedEntry(EntryRequest request)
{
    auto keep = shared_from_this();
    // Only one entry or shop action at a time; a second tap while busy does nothing.
    if (busy || !m_mounted)
        co_return;
    busy = true;
    redraw();
    std::exception_ptr failure;
    try {
        co_await _enterTable(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        _snack(failureMessage(failure));
    if (m_mounted) {
        busy = false;
        redraw();
    }
}

QCoro::Task<> PublicLobbyPageState::_enterTable(EntryRequest request)
{
    auto keep = shared_from_this();
    // The session is dereferenced without a check.
    PublicSession &publicSession = *m_services.session;
    // 1. Signed in.
    if (!publicSession.profile()) {
        _snack(notSignedInText());
        co_return;
    }
    // 2. The camera at face tables.
    bool camera = false;
    // Face tables and every 6-seat request need an answer; without askConsent the choice stays
    // cancel and the entry ends before any buy-in.
    if (request.withFaces || request.tableSize == 6) {
        CameraConsentChoice choice = CameraConsentChoice::cancel;
        if (m_view.askConsent)
            choice = co_await m_view.askConsent();
        if (!m_mounted || choice == CameraConsentChoice::cancel)
            co_return;
        camera = choice == CameraConsentChoice::share;
    }
    // 3. The stake.
    qint64 stake = 0;
    // Stake order: the request's blind, then the cached preview, then a freshly loaded preview.
    if (request.smallBlind) {
        stake = *request.smallBlind;
    } else if (preview) {
        stake = preview->smallBlind;
    } else {
        const AutoBuyInPreview fresh = co_await publicSession.autoBuyInPreview();
        stake = fresh.smallBlind;
    }
    // 4. The buy-in. From here on every way out that opens no table settles it.
    const BuyInResult bought = co_await publicSession.buyIn(std::nullopt, stake);
    // The same seat name goes into the seat request and every settle, so the leave message names
    // the seated player.
    const QString seatName = publicSession.tableDisplayName();

    // 5. The seat.
    std::optional<SeatAssignment> seat;
    // The failure is captured and the settle awaited outside the handler, because co_await cannot
    // appear inside a catch block.
    std::exception_ptr seatFailure;
    try {
        seat = co_await _requestSeat(bought.balance, request.botSkill, bought.buyIn, request.gameCode, seatName,
                                     request.tableSize, stake);
    } catch (...) {
        seatFailure = std::current_exception();
    }
    if (seatFailure) {
        co_await _settle(bought.buyIn, std::nullopt, seatName);
        std::rethrow_exception(seatFailure);
    }
    // 6. No seat.
    if (!seat) {
        // No seat means a timeout, no connection or no answer; nothing is left, only the buy-in is
        // cashed out.
        co_await _settle(bought.buyIn, std::nullopt, seatName);
        _snack(serverOffline ? cannotReachText() : noTableText());
        co_return;
    }
    // 7. A seat.
    if (!m_mounted) {
        // Unmounted while waiting: the granted seat is left and the buy-in returned.
        co_await _settle(bought.buyIn, seat, seatName);
        co_return;
    }
    LobbyTableEntry entry;
    entry.assignment = *seat;
    entry.requestedSeats = request.tableSize;
    // A seat maxSeats below 1 falls back to the requested size.
    entry.maxSeats = seat->maxSeats < 1 ? request.tableSize : seat->maxSeats;
    entry.withFaces = seat->withFaces || request.tableSize == 6;
    entry.cameraEnabled = camera;
    entry.seatName = seatName;

    std::exception_ptr storeFailure;
    try {
        PublicTableSeat record;
        record.cameraEnabled = camera;
        record.gameCode = seat->gameCode;
        record.seatNr = seat->seatNr;
        record.maxSeats = entry.maxSeats;
        record.playerName = seatName;
        // The blind is clamped to int for the stored record.
        record.smallBlind = toWireInt(seat->smallBlind);
        record.buyIn = static_cast<double>(seat->buyIn);
        record.withFaces = entry.withFaces;
        // A missing store is handled like a failed save: the seat is left, the buy-in returned,
        // and the error rethrown for _guardedEntry to show.
        if (!m_services.store)
            throw StorageError("no preference store");
        PublicTableSession(*m_services.store).save(record);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    if (storeFailure) {
        co_await _settle(bought.buyIn, seat, seatName);
        std::rethrow_exception(storeFailure);
    }
    if (!m_mounted || !m_view.openTable) {
        // The seat is given back, so the stored record must not offer it for resuming either.
        try {
            PublicTableSession(*m_services.store).clear();
        } catch (const std::exception &e) {
            qInfo().noquote() << "[lobby] the resume record was not cleared:" << e.what();
        }
        co_await _settle(bought.buyIn, seat, seatName);
        co_return;
    }

    // Before handing over to the table: busy is cleared, refresh stopped, in-flight list requests
    // invalidated by the generation bump, and inTable blocks the lobby listener and presence
    // publishing.
    busy = false;
    redraw();
    m_refreshTimer->stop();
    ++listRequestGeneration;
    inTable = true;
    if (m_services.link)
        m_services.link->clearLobbyHandler();
    // Waits until the table closes; its closing text decides what follows.
    const QString result = co_await m_view.openTable(entry);

    // 8. Back from the table.
    if (!m_mounted)
        co_return;
    inTable = false;
    // "logout" signs out; any other result re-arms the listener, refresh and list, then reconciles
    // the session and reloads the preview.
    if (result == QStringLiteral("logout")) {
        co_await publicSession.signOut();
        if (m_mounted && m_view.signedOut)
            m_view.signedOut();
        co_return;
    }
    _installLobbyListener();
    _startRefresh();
    _requestTables();
    co_await publicSession.reconcileLobby();
    co_await _loadPreview();
}

QCoro::Task<std::optional<SeatAssignment>>
PublicLobbyPageState::_requestSeat(qint64 balance, std::optional<QString> botSkill, qint64 buyIn,
                                   std::optional<QString> gameCode, QString seatName, int tableSize, qint64 smallBlind)
{
    auto keep = shared_from_this();
    // The readiness result is not used; the connection is checked directly below.
    co_await _ensureSocketReady();
    LobbyLink *link = m_services.link;
    if (!link || !link->isConnected())
        co_return std::nullopt;
    _installLobbyListener();
    // Parented to the state so it is deleted with it if this coroutine never resumes;
    // m_seatRequest is how _onLobbyMessage finds it.
    auto *request = new LobbySeatRequest;
    request->setParent(this);
    m_seatRequest = request;

    std::optional<Wire::Text> username;
    if (const auto &profile = m_services.session->profile())
        username = Wire::Text(profile->username);
    std::optional<Wire::Text> code;
    if (gameCode)
        code = Wire::Text(*gameCode);
    // A bot skill sends a bot duel, otherwise an auto-join of tableSize seats; all amounts are
    // clamped to int.
    const Wire::Json message = botSkill ? Outgoing::publicBotDuel(seatName, toWireInt(smallBlind), toWireInt(buyIn),
                                                                  toWireInt(balance), *botSkill, username, code)
                                        : Outgoing::publicAutoJoin(seatName, toWireInt(smallBlind), toWireInt(buyIn),
                                                                   toWireInt(balance), tableSize, username, code);
    link->sendData(Wire::dumpQ(message));

    // A fast answer may already have completed the request; otherwise it waits at most
    // kSeatWaitMs, on the answer clock when one is given, and a timeout leaves no answer.
    if (!request->isCompleted())
        co_await Async::waitForSignal(request, &LobbySeatRequest::completed, kSeatWaitMs,
                                      m_services.answerClock ? *m_services.answerClock : m_clock);
    std::optional<SeatAssignment> answer;
    if (request->isCompleted())
        answer = request->result();
    // Cleared only if still this request, so a newer pending request is kept.
    if (m_seatRequest == request)
        m_seatRequest = nullptr;
    request->deleteLater();
    co_return answer;
}

QCoro::Task<> PublicLobbyPageState::_settle(qint64 buyIn, std::optional<SeatAssignment> seat, QString seatName)
{
    auto keep = shared_from_this();
    // A leave is sent only for a granted seat; the buy-in is cashed out in every case.
    if (seat && m_services.link) {
        m_services.link->sendData(Wire::dumpQ(Outgoing::leaveGame(seat->seatNr, seatName, seat->gameCode)));
    }
    co_await m_services.session->cashOut(buyIn);
}

// ---- page actions --------------------------------------------------------------------------------

QCoro::Task<> PublicLobbyPageState::_loadPreview()
{
    auto keep = shared_from_this();
    try {
        // The session is reconciled before the preview is read; a std failure is only logged, and
        // the mystery box is still checked afterwards.
        co_await m_services.session->reconcileLobby();
        const AutoBuyInPreview loaded = co_await m_services.session->autoBuyInPreview();
        preview = loaded;
        redraw();
    } catch (const std::exception &e) {
        qInfo().noquote() << "[lobby] the preview did not load:" << e.what();
    }
    _maybeShowMysteryBox();
}

void PublicLobbyPageState::_maybeShowMysteryBox()
{
    if (!m_mounted)
        return;
    const auto [chips, kind] = m_services.session->takeMysteryBox();
    // Shown only for a positive chip count and when the view offers it.
    if (chips > 0 && m_view.showMysteryBox)
        m_view.showMysteryBox(chips, kind);
}

QCoro::Task<> PublicLobbyPageState::_run(std::function<QCoro::Task<>()> action)
{
    auto keep = shared_from_this();
    // Shares the busy flag with table entry; the action's own success message is shown before the
    // preview reloads.
    if (busy || !m_mounted)
        co_return;
    busy = true;
    redraw();
    std::exception_ptr failure;
    try {
        co_await action();
        co_await _loadPreview();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        _snack(failureMessage(failure));
    if (m_mounted) {
        busy = false;
        redraw();
    }
}

QCoro::Task<> PublicLobbyPageState::_refill()
{
    auto keep = shared_from_this();
    co_await _run([this]() -> QCoro::Task<> {
        co_await m_services.session->refill();
        _snack(refillText());
    });
}

QCoro::Task<> PublicLobbyPageState::_purchase(QString product)
{
    auto keep = shared_from_this();
    co_await _run([this, product]() -> QCoro::Task<> {
        co_await m_services.session->purchase(product);
        _snack(purchaseText());
    });
}

QCoro::Task<> PublicLobbyPageState::_finishLogOut()
{
    auto keep = shared_from_this();
    co_await m_services.session->signOut();
    if (m_mounted && m_view.signedOut)
        m_view.signedOut();
}

void PublicLobbyPageState::_setEveningLobby(bool evening)
{
    // Applied and redrawn before saving, so a failed save leaves the look set for this run only.
    eveningLobby = evening;
    redraw();
    try {
        if (m_services.store)
            m_services.store->saveBoolToStorage(eveningKey(), evening);
    } catch (const std::exception &e) {
        qInfo().noquote() << "[lobby] the evening look was not stored:" << e.what();
    }
}

void PublicLobbyPageState::_startPresenceHeartbeat()
{
    m_presenceTimer->stop();
    // Publishes once at once, then every kPresenceMs.
    publishPresence();
    m_presenceTimer->setSingleShot(false);
    m_presenceTimer->start(kPresenceMs);
}

void PublicLobbyPageState::publishPresence()
{
    PublicSession::Presence presence;
    // Each heartbeat marks the player online and clears any table from their presence.
    presence.online = true;
    presence.clearTable = true;
    m_services.session->publishPresence(presence);
}
