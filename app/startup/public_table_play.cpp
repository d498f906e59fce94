/*
 * Implements the table's public-play ports over the injected Services: the session for wallet,
 * presence and sign-in, the preference store for the resume record, the window's NavigationStack
 * for pages, and the WebSocketManager for the game-server link. Each method first checks the
 * service it needs, and without it does nothing or answers empty, false or zero. attach has to run
 * before the navigation and start-panel methods can act, because they work on the screen and the
 * panel it records; both are held through QPointer, so they read as null once destroyed. Wallet
 * calls turn a failure into a PublicPlayError carrying the text to show.
 */
#include "startup/public_table_play.h"

#include "platform/callback_task.h"
#include "platform/preference_store.h"
#include "public/account_errors.h"
#include "public/own_profile_page.h"
#include "public/player_social_sheet.h"
#include "public/public_lobby_page.h"
#include "public/public_login_page.h"
#include "public/public_session.h"
#include "public/public_table_session.h"
#include "public/social_ports.h"
#include "startup/create_game_state.h"
#include "startup/public_lobby_launcher.h"
#include "startup/public_login_wiring.h"
#include "startup/web_socket_manager.h"
#include "ui/navigation_stack.h"

#include <QDebug>
#include <QEventLoopLocker>

namespace {

// The account's failures as the text to show.
[[noreturn]] void rethrowAsPublicPlayError(std::exception_ptr failure)
{
    // The captured failure is rethrown so the clauses can pick it by type, with the specific
    // account errors before std::exception; for example a PublicSessionStateError with message "X"
    // becomes a PublicPlayError reading "Bad state: X". A failure that is not a std::exception
    // leaves unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const PublicSessionStateError &e) {
        throw PublicPlayError(QStringLiteral("Bad state: ") + e.message());
    } catch (const WalletApiException &e) {
        throw PublicPlayError(e.message());
    } catch (const AccountTransportError &e) {
        throw PublicPlayError(e.message());
    } catch (const std::exception &e) {
        throw PublicPlayError(QString::fromUtf8(e.what()));
    }
}

// With no join the result keeps its default join; otherwise the code and the friend's name are
// copied.
PublicNavigation::ProfileResult fromJoin(const std::optional<FriendTableJoin> &join)
{
    PublicNavigation::ProfileResult result;
    if (join)
        result.join = PublicNavigation::FriendJoin{join->gameCode, join->friendName};
    return result;
}

} // namespace

PublicTablePlay::PublicTablePlay(Services services)
    : m_services(std::move(services))
{}

void PublicTablePlay::attach(QWidget *screen, CreateGameState *panel)
{
    m_screen = screen;
    m_panel = panel;
}

std::optional<QString> PublicTablePlay::signedInUsername() const
{
    // No session, no profile or an empty username all give no name.
    if (!m_services.session || !m_services.session->profile())
        return std::nullopt;
    const QString name = m_services.session->profile()->username;
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void PublicTablePlay::saveTableResume(const ResumeSeat &seat)
{
    if (!m_services.store)
        return;
    PublicTableSeat stored;
    stored.gameCode = seat.gameCode;
    stored.playerName = seat.playerName;
    stored.seatNr = seat.seatNr;
    stored.smallBlind = seat.smallBlind;
    stored.buyIn = seat.buyIn;
    stored.maxSeats = seat.maxSeats;
    stored.withFaces = seat.withFaces;
    stored.cameraEnabled = seat.cameraEnabled;
    // Unlike saveResumeSeatNr, any exception from this save reaches the caller.
    PublicTableSession(*m_services.store).save(stored);
}

void PublicTablePlay::clearTableResume()
{
    if (m_services.store)
        PublicTableSession(*m_services.store).clear();
}

qint64 PublicTablePlay::balance() const
{
    // Zero without a session.
    return m_services.session ? m_services.session->balance() : 0;
}

QCoro::Task<void> PublicTablePlay::purchase(QString product)
{
    if (!m_services.session)
        throw PublicPlayError(QStringLiteral("Bad state: Not signed in to public mode."));
    PublicSession *session = m_services.session;
    std::exception_ptr failure;
    // A failure of any type is captured and translated after the handler ends, so it reaches the
    // caller as a PublicPlayError, or unchanged when it is not a std::exception.
    try {
        co_await session->purchase(product);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowAsPublicPlayError(failure);
}

QCoro::Task<void> PublicTablePlay::buyIn(qint64 amount)
{
    if (!m_services.session)
        throw PublicPlayError(QStringLiteral("Bad state: Not signed in to public mode."));
    PublicSession *session = m_services.session;
    std::exception_ptr failure;
    try {
        // A buy-in goes to the session with no room id.
        co_await session->buyIn(amount, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowAsPublicPlayError(failure);
}

QCoro::Task<void> PublicTablePlay::cashOut(qint64 amount, std::optional<QString> roomId)
{
    if (!m_services.session)
        throw PublicPlayError(QStringLiteral("Bad state: Not signed in to public mode."));
    PublicSession *session = m_services.session;
    // Chips on their way back to the balance are not left behind by a closing window: the program
    // runs on until the service answered (or the request's deadline passed).
    const QEventLoopLocker keepRunning;
    std::exception_ptr failure;
    try {
        co_await session->cashOut(amount, roomId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowAsPublicPlayError(failure);
}

void PublicTablePlay::publishPresence(const TablePresence &presence)
{
    if (!m_services.session)
        return;
    // Only the table's code, blind, seat count and faces flag are set here.
    PublicSession::Presence p;
    p.gameCode = presence.gameCode;
    p.smallBlind = presence.smallBlind;
    p.maxSeats = presence.maxSeats;
    p.withFaces = presence.withFaces;
    m_services.session->publishPresence(p);
}

void PublicTablePlay::clearPresence()
{
    if (!m_services.session)
        return;
    PublicSession::Presence p;
    // An otherwise default presence with clearTable set asks the session to clear the published
    // table.
    p.clearTable = true;
    m_services.session->publishPresence(p);
}

void PublicTablePlay::saveResumeSeatNr(int seatNr)
{
    if (!m_services.store)
        return;
    // A storage error is logged and not passed on.
    try {
        PublicTableSession(*m_services.store).saveSeat(seatNr);
    } catch (const StorageError &e) {
        qWarning().noquote() << "Error saving to storage:" << e.what();
    }
}

std::optional<int> PublicTablePlay::storedResumeSeatNr() const
{
    if (!m_services.store)
        return std::nullopt;
    try {
        // A stored record gives its seat number; no record, or a read error (logged), gives none.
        if (const std::optional<PublicTableResume> resume = PublicTableSession(*m_services.store).load())
            return resume->seatNr;
    } catch (const StorageError &e) {
        qWarning().noquote() << "Error loading from storage:" << e.what();
    }
    return std::nullopt;
}

bool PublicTablePlay::canGoBack() const
{
    NavigationStack *stack = m_screen ? NavigationStack::of(m_screen) : nullptr;
    // True only when this table screen is the top of a stack that can pop, so going back is not
    // offered while another page covers it.
    return stack && stack->canPop() && stack->top() == m_screen;
}

void PublicTablePlay::goBack()
{
    if (m_screen)
        NavigationStack::popPage(m_screen);
}

void PublicTablePlay::goBackWithResult(const QString &result)
{
    if (m_screen)
        NavigationStack::popPageWithResult(m_screen, result);
}

void PublicTablePlay::openPrivateHome()
{
    NavigationStack *stack = m_screen ? NavigationStack::of(m_screen) : nullptr;
    // Both the screen's stack and a private-home maker are needed; without either the call does
    // nothing.
    if (!stack || !m_services.makePrivateHome)
        return;
    stack->resetTo(m_services.makePrivateHome());
}

QCoro::Task<void> PublicTablePlay::openPublicGames(bool signedIn)
{
    if (!m_screen)
        co_return;
    // Completes when public play closes: the lobby is gone, or the sign-in page (or the lobby that
    // took its place) has closed; also when no page opened, or the page went with the window.
    const QPointer<QWidget> screen = m_screen;
    // Not signed in, the sign-in page opens and done runs when it (or the lobby that replaced it)
    // closes; signed in, the lobby opens and done runs when it is destroyed.
    std::function<void(std::function<void(bool)>)> open = [screen, signedIn](std::function<void(bool)> done) {
        if (!screen)
            return;
        if (!signedIn) {
            PublicLoginWiring::openForApplication(screen, [done] { done(true); });
            return;
        }
        // ::openPublicLobby is the free launcher function, not this class's member of the same
        // name; a null result connects nothing.
        if (QWidget *lobby = ::openPublicLobby(screen))
            QObject::connect(lobby, &QObject::destroyed, [done] { done(true); });
    };
    // The bool handed to done is dropped; only the completion is awaited.
    co_await CallbackTask::await<bool>(std::move(open));
}

bool PublicTablePlay::openPublicLobby(std::function<void()> onClosed)
{
    NavigationStack *stack = m_screen ? NavigationStack::of(m_screen) : nullptr;
    if (!stack)
        return false;
    // The page is made from the application's lobby launch; with no page the stack is left as it
    // is and false is returned.
    PublicLobbyPage *lobby = makePublicLobbyPage(PublicLobbyLaunch::application());
    if (!lobby)
        return false;
    // onClosed runs when the lobby widget is destroyed.
    if (onClosed)
        QObject::connect(lobby, &QObject::destroyed, [onClosed = std::move(onClosed)] { onClosed(); });
    stack->resetTo(lobby);
    return true;
}

bool PublicTablePlay::isSignedIn() const
{
    return m_services.session && m_services.session->isSignedIn();
}

QCoro::Task<bool> PublicTablePlay::tryRestore()
{
    if (!m_services.session)
        co_return false;
    // False without a session; otherwise the session's own answer.
    co_return co_await m_services.session->tryRestore();
}

QCoro::Task<PublicNavigation::ProfileResult> PublicTablePlay::openOwnProfile()
{
    // Without a screen or a socialPorts maker, the result is a default ProfileResult.
    if (!m_screen || !m_services.socialPorts)
        co_return ProfileResult{};
    const OwnProfileResult result = co_await openOwnProfilePage(m_screen, m_services.socialPorts());
    ProfileResult out = fromJoin(result.join);
    // logout is set only for the Logout kind; the join is copied whatever the kind.
    out.logout = result.kind == OwnProfileResult::Kind::Logout;
    co_return out;
}

QCoro::Task<PublicNavigation::ProfileResult>
PublicTablePlay::openPlayerSheet(std::optional<QString> username, QString playerName, QString currentGameCode)
{
    if (!m_screen || !m_services.socialPorts)
        co_return ProfileResult{};
    const std::optional<FriendTableJoin> join =
        co_await showPublicPlayerSheet(m_screen, m_services.socialPorts(), username, playerName, currentGameCode);
    co_return fromJoin(join);
}

QCoro::Task<void> PublicTablePlay::signOut()
{
    if (m_services.session)
        co_await m_services.session->signOut();
}

QCoro::Task<void> PublicTablePlay::clearStartPanelSession()
{
    // Checked through a QPointer, so a panel already destroyed is skipped.
    QPointer<CreateGameState> panel = m_panel;
    if (panel)
        co_await panel->resetSharedPreferences();
}

void PublicTablePlay::removeGameTableHandler()
{
    // Sets the link's game-table handler to null; without a link nothing changes.
    if (m_services.link)
        m_services.link->gameTableHandler = nullptr;
}

void PublicTablePlay::restoreStartPanelHandler()
{
    // The shared game code is cleared before the panel listens again.
    CreateGameState::gameCodeController().set(QString());
    // The panel listens in its own installation context when it has one, and otherwise on this
    // table screen.
    if (m_panel)
        m_panel->listenToServer(m_panel->installationContext() ? m_panel->installationContext() : m_screen.data());
}

void PublicTablePlay::setManualReconnect(bool manual)
{
    if (m_services.link)
        m_services.link->setManualReconnect(manual);
}

void PublicTablePlay::reconnectIfDown()
{
    WebSocketManager *link = m_services.link;
    // A link that is already connected is left alone.
    if (!link || link->isConnected())
        return;
    // The reconnect runs as a detached coroutine: reconnectIfDown returns at once, and a failed
    // connect is only logged, never thrown to the caller.
    [](WebSocketManager *link) -> QCoro::Task<void> {
        try {
            co_await link->connect();
        } catch (const std::exception &e) {
            qWarning().noquote() << "reconnecting failed:" << e.what();
        }
    }(link);
}
