// Moves from a table to the other places of the application: public play from the private home,
// back to the lobby, the private home table, the players' profiles, and signing out. Every move
// that leaves a public table first settles its chips and tells the game server.

#include "engine/chips_table_state_backend.h"
#include "platform/async.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDebug>
#include <QPointer>

// Clears focus, then tries to restore a session when the port is not signed in; a restore that
// throws counts as signed out. The game-table handler stays removed while openPublicGames runs,
// and the start-panel handler is put back once that call returns.
QCoro::Task<void> ChipsTableStateBackend::openPublicGames()
{
    unfocus();
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    bool signedIn = port->isSignedIn();
    if (!signedIn) {
        try {
            signedIn = co_await port->tryRestore();
        } catch (const std::exception &) {
            signedIn = false;
        }
    }
    // The restore may have outlived the table, so nothing is opened for an engine that is gone or
    // unmounted.
    if (!alive || !isMounted())
        co_return;
    // No game-table frame reaches this table's start panel while public play is open.
    port->removeGameTableHandler();
    co_await port->openPublicGames(signedIn);
    port->restoreStartPanelHandler();
}

// Runs in order: wait kReturnToLobbyDelayMs, switch to manual reconnect, cash out, send leaveGame,
// clear the stored session and shared prefs, then either go back or open a public lobby.
QCoro::Task<void> ChipsTableStateBackend::_returnToPublicLobby()
{
    if (!isMounted() || !widget().publicMode || m_publicSeat.returningToLobby)
        co_return;
    // Set before the first wait, so a second call during the delay returns at once. Nothing here
    // clears it again.
    m_publicSeat.returningToLobby = true;
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    co_await Async::sleepMs(kReturnToLobbyDelayMs, clock());
    if (!alive || !isMounted())
        co_return;
    // Stays in force for the whole leave; restoreLink undoes it and reconnects if the link is
    // down.
    port->setManualReconnect(true);
    // Held by the lobby the port opens: a weak hold, so that the port and the lobby's callback do
    // not keep each other alive.
    const auto restoreLink = [weak = std::weak_ptr<EnginePublicPlay>(port)] {
        if (const std::shared_ptr<EnginePublicPlay> held = weak.lock()) {
            held->setManualReconnect(false);
            held->reconnectIfDown();
        }
    };
    bool lobbyOpened = false;
    try {
        // wanted is read before the cash-out, because cashOutIfPublic sets cashedOut. The failure
        // notice appears only when an amount was due and was not credited.
        const bool wanted = !m_publicSeat.cashedOut && _publicCashOutAmount().has_value();
        const bool credited = co_await cashOutIfPublic();
        if (alive && wanted && !credited && isMounted())
            notices().showSnackBar(3, kCashOutFailedNotice);
        if (alive) {
            const ChipsTable &t = widget();
            sendFrame(Wire::dumpQ(Outgoing::leaveGame(0, t.playerName, t.gameCode)));
        }
        try {
            co_await port->clearStartPanelSession();
            if (alive)
                co_await resetSharedPrefs();
        } catch (const std::exception &e) {
            qWarning().noquote() << "clearing the stored session failed:" << e.what();
        }
        if (alive && isMounted()) {
            port->removeGameTableHandler();
            // A resumed table, or one with nowhere to go back to, opens a fresh lobby that holds
            // restoreLink. Otherwise the port goes back, and restoreLink runs below.
            if (!widget().publicResume && port->canGoBack())
                port->goBack();
            else
                lobbyOpened = port->openPublicLobby(restoreLink);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "returning to the lobby failed:" << e.what();
    }
    // Automatic reconnection comes back in every case; with a fresh lobby, once that lobby closes.
    if (!lobbyOpened)
        restoreLink();
}

void ChipsTableStateBackend::_openPrivateGameHome()
{
    if (isMounted())
        publicPlay().openPrivateHome();
}

// Ignored outside public mode. A tap on this device's own player opens its own profile; a tap on
// anyone else opens that player's sheet.
void ChipsTableStateBackend::onPublicOtherPlayerTap(const QString &playerName, const std::optional<QString> &username)
{
    if (!widget().publicMode)
        return;
    if (_isOwnPublicPlayer(playerName, username)) {
        openOwnPublicProfileFromTable();
        return;
    }
    _openPublicPlayerProfile(username, playerName);
}

QCoro::Task<void> ChipsTableStateBackend::_openPublicPlayerProfile(std::optional<QString> username, QString playerName)
{
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const EnginePublicPlay::ProfileResult result =
        co_await port->openPlayerSheet(username, playerName, widget().gameCode);
    if (alive && isMounted())
        _noteFriendJoinFromTable(result);
}

// A join to the table that is already open is ignored. A join to any other table only produces a
// hint, because the player must leave this one first.
void ChipsTableStateBackend::_noteFriendJoinFromTable(const EnginePublicPlay::ProfileResult &result)
{
    if (!result.join || result.join->gameCode == widget().gameCode)
        return;
    notices().showSnackBar(
        2, QStringLiteral("Leave this table first, then join %1 from your friends list.").arg(result.join->friendName));
}

QCoro::Task<void> ChipsTableStateBackend::openOwnPublicProfileFromTable()
{
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const EnginePublicPlay::ProfileResult result = co_await port->openOwnProfile();
    if (!alive || !isMounted())
        co_return;
    // A sign-out chosen from the profile runs the full sign-out path; any other result may carry a
    // friend join.
    if (result.logout)
        co_await onPublicAccountLogOutFromTable();
    else
        _noteFriendJoinFromTable(result);
}

// Sign-out order: cash out, mark the seat cashed out, leave the game server, clear the stored
// session, sign out, then navigate. The cash-out, the session clearing and the sign-out each catch
// and log their own failure, so the later steps still run.
QCoro::Task<void> ChipsTableStateBackend::onPublicAccountLogOutFromTable()
{
    QPointer<QObject> alive(lifetime());
    const std::shared_ptr<EnginePublicPlay> port = m_ports.publicPlay;
    const bool wanted = !m_publicSeat.cashedOut && _publicCashOutAmount().has_value();
    bool credited = false;
    try {
        credited = co_await cashOutIfPublic();
    } catch (const std::exception &e) {
        qWarning().noquote() << "cash-out on sign-out failed:" << e.what();
    }
    if (alive) {
        // After signing out a retry cannot succeed: no later caller tries again.
        m_publicSeat.cashedOut = true;
        if (wanted && !credited && isMounted())
            notices().showSnackBar(3, kCashOutFailedNotice);
        co_await leaveGameServer();
    }
    try {
        co_await port->clearStartPanelSession();
        if (alive)
            co_await resetSharedPrefs();
    } catch (const std::exception &e) {
        qWarning().noquote() << "clearing the stored session failed:" << e.what();
    }
    try {
        co_await port->signOut();
    } catch (const std::exception &e) {
        qWarning().noquote() << "signing out failed:" << e.what();
    }
    if (!alive || !isMounted())
        co_return;
    // A resumed table goes to the private home. Otherwise the port goes back with the result
    // "logout" when it can, and falls back to the private home when it cannot.
    if (widget().publicResume)
        _openPrivateGameHome();
    else if (port->canGoBack())
        port->goBackWithResult(QStringLiteral("logout"));
    else
        _openPrivateGameHome();
}
