// Moves from a table to the other places of the application: public play from the private home,
// back to the lobby, the private home table, the players' profiles, and signing out. Every move
// that leaves a public table first settles its chips and tells the game server.

#include "engine/public_table_flow.h"
#include "engine/table_persistence.h"
#include "engine/table_roles.h"
#include "platform/async.h"
#include "table/chips_table.h"
#include "wire/outgoing.h"
#include "wire/outside_text.h"
#include "wire/wire_json.h"

#include <QDebug>
#include <QPointer>

QCoro::Task<void> PublicTableFlow::openPublicGames()
{
    m_outlet.unfocus();
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicNavigation> port = m_ports.navigation;
    bool signedIn = port->isSignedIn();
    if (!signedIn) {
        try {
            signedIn = co_await port->tryRestore();
        } catch (const std::exception &) {
            signedIn = false;
        }
    }
    if (!alive || !m_redraw.isMounted())
        co_return;
    // No game-table frame reaches this table's start panel while public play is open.
    port->removeGameTableHandler();
    co_await port->openPublicGames(signedIn);
    // Public play may also have closed with the window, or in place of this table.
    if (!alive || !m_redraw.isMounted())
        co_return;
    port->restoreStartPanelHandler();
}

QCoro::Task<void> PublicTableFlow::_returnToPublicLobby()
{
    if (!m_redraw.isMounted() || !m_models.widget().publicMode || m_state.returningToLobby)
        co_return;
    m_state.returningToLobby = true;
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicNavigation> port = m_ports.navigation;
    co_await Async::sleepMs(kReturnToLobbyDelayMs, m_outlet.clock());
    if (!alive || !m_redraw.isMounted())
        co_return;
    port->setManualReconnect(true);
    // Held by the lobby the port opens: a weak hold, so that the port and the lobby's callback do
    // not keep each other alive.
    const auto restoreLink = [weak = std::weak_ptr<PublicNavigation>(port)] {
        if (const std::shared_ptr<PublicNavigation> held = weak.lock()) {
            held->setManualReconnect(false);
            held->reconnectIfDown();
        }
    };
    bool lobbyOpened = false;
    try {
        const bool wanted = !m_state.cashedOut && _publicCashOutAmount().has_value();
        const bool credited = co_await cashOutIfPublic();
        if (alive && wanted && !credited && m_redraw.isMounted())
            m_outlet.notices().showSnackBar(3, kCashOutFailedNotice);
        if (alive) {
            const ChipsTable &t = m_models.widget();
            m_outlet.sendFrame(Wire::dumpQ(Outgoing::leaveGame(0, t.playerName, t.gameCode)));
        }
        co_await clearStoredSession(port, alive);
        if (alive && m_redraw.isMounted()) {
            port->removeGameTableHandler();
            if (!m_models.widget().publicResume && port->canGoBack())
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

void PublicTableFlow::_openPrivateGameHome()
{
    if (m_redraw.isMounted())
        navigation().openPrivateHome();
}

void PublicTableFlow::onPublicOtherPlayerTap(const QString &playerName, const std::optional<QString> &username)
{
    if (!m_models.widget().publicMode)
        return;
    if (_isOwnPublicPlayer(playerName, username)) {
        openOwnPublicProfileFromTable();
        return;
    }
    _openPublicPlayerProfile(username, playerName);
}

QCoro::Task<void> PublicTableFlow::_openPublicPlayerProfile(std::optional<QString> username, QString playerName)
{
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicNavigation> port = m_ports.navigation;
    const PublicNavigation::ProfileResult result =
        co_await port->openPlayerSheet(username, playerName, m_models.widget().gameCode);
    if (alive && m_redraw.isMounted())
        _noteFriendJoinFromTable(result);
}

void PublicTableFlow::_noteFriendJoinFromTable(const PublicNavigation::ProfileResult &result)
{
    if (!result.join || result.join->gameCode == m_models.widget().gameCode)
        return;
    m_outlet.notices().showSnackBar(2, QStringLiteral("Leave this table first, then join %1 from your friends list.")
                                           .arg(OutsideText::shownName(result.join->friendName)));
}

QCoro::Task<void> PublicTableFlow::openOwnPublicProfileFromTable()
{
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicNavigation> port = m_ports.navigation;
    const PublicNavigation::ProfileResult result = co_await port->openOwnProfile();
    if (!alive || !m_redraw.isMounted())
        co_return;
    if (result.logout)
        co_await onPublicAccountLogOutFromTable();
    else
        _noteFriendJoinFromTable(result);
}

QCoro::Task<void> PublicTableFlow::onPublicAccountLogOutFromTable()
{
    QPointer<QObject> alive(m_redraw.lifetime());
    const std::shared_ptr<PublicNavigation> port = m_ports.navigation;
    const bool wanted = !m_state.cashedOut && _publicCashOutAmount().has_value();
    bool credited = false;
    try {
        credited = co_await cashOutIfPublic();
    } catch (const std::exception &e) {
        qWarning().noquote() << "cash-out on sign-out failed:" << e.what();
    }
    if (alive) {
        // After signing out a retry cannot succeed: no later caller tries again.
        m_state.cashedOut = true;
        if (wanted && !credited && m_redraw.isMounted())
            m_outlet.notices().showSnackBar(3, kCashOutFailedNotice);
        co_await m_outlet.leaveGameServer();
    }
    co_await clearStoredSession(port, alive);
    try {
        co_await port->signOut();
    } catch (const std::exception &e) {
        qWarning().noquote() << "signing out failed:" << e.what();
    }
    if (!alive || !m_redraw.isMounted())
        co_return;
    if (m_models.widget().publicResume)
        _openPrivateGameHome();
    else if (port->canGoBack())
        port->goBackWithResult(QStringLiteral("logout"));
    else
        _openPrivateGameHome();
}

QCoro::Task<void> PublicTableFlow::clearStoredSession(std::shared_ptr<PublicNavigation> port, QPointer<QObject> alive)
{
    try {
        co_await port->clearStartPanelSession();
        if (alive)
            co_await m_persistence.resetSharedPrefs();
    } catch (const std::exception &e) {
        qWarning().noquote() << "clearing the stored session failed:" << e.what();
    }
}
