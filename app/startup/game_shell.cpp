#include "game_shell.h"

#include "management/my_stopwatch.h"
#include "platform/async.h"
#include "platform/guarded_store.h"
#include "startup/storage_service.h"
#include "startup/web_socket_manager.h"
#include "wire/outgoing.h"

#include <QDebug>
#include <QPointer>

namespace GameShell {

namespace {
constexpr qint64 kRejoinGuardMs = 2000;
const char *const kRejoinHookName = "rejoinOnEveryChannel";

// The last rejoin that went out: on which link and channel, for which game and player, and when. A
// link that is gone matches no later one.
struct LastRejoin
{
    QPointer<const WebSocketManager> link;
    quint64 channel = 0;
    QString gameCode;
    QString playerName;
    qint64 at = 0;
};
LastRejoin g_lastRejoin;

// The last join the server confirmed: on which link and channel, for which game, and its number.
struct LastJoin
{
    QPointer<const WebSocketManager> link;
    quint64 channel = 0;
    QString gameCode;
    quint64 number = 0;
};
LastJoin g_lastJoin;
quint64 g_joinsConfirmed = 0;
} // namespace

bool rejoinSentRecently(const WebSocketManager &link, const Clock &clock, const QString &gameCode,
                        const QString &playerName)
{
    return g_lastRejoin.link == &link && g_lastRejoin.channel == link.channelId() && g_lastRejoin.gameCode == gameCode
           && g_lastRejoin.playerName == playerName && clock.monotonicMs() - g_lastRejoin.at < kRejoinGuardMs;
}

void noteRejoinSent(const WebSocketManager &link, const Clock &clock, const QString &gameCode,
                    const QString &playerName)
{
    g_lastRejoin = {&link, link.channelId(), gameCode, playerName, clock.monotonicMs()};
}

quint64 joinConfirmationMark()
{
    return g_joinsConfirmed;
}

void noteJoinConfirmed(const WebSocketManager &link, const QString &gameCode)
{
    // The channel the confirmation came on: one that waited across a reconnect confirms nothing
    // on the new channel.
    g_lastJoin = {&link, link.frameChannel(), gameCode, ++g_joinsConfirmed};
}

bool joinConfirmedSince(const WebSocketManager &link, quint64 mark, const QString &gameCode)
{
    return g_lastJoin.link == &link && g_lastJoin.channel == link.channelId() && g_lastJoin.number > mark
           && !gameCode.isEmpty() && g_lastJoin.gameCode == gameCode;
}

void initializeGameApp()
{
    StorageService store;
    GuardedStore::save([&] { MyStopwatch::clearPersistentState(store); });
    installRejoinAfterReconnect(WebSocketManager::instance());
    configureGameWebSocket();
}

void configureGameWebSocket()
{
    WebSocketManager &link = WebSocketManager::instance();
    if (!link.isConnected())
        link.establishConnection();
}

void handleGlobalAppPause()
{
    WebSocketManager::instance().onAppPaused();
}

bool rejoinStoredGame(WebSocketManager &link, Clock &clock)
{
    StorageService storage;
    const QString code = storage.getFromStorage(SessionKeys::gameCode).value_or(QString());
    const QString name = storage.getFromStorage(SessionKeys::playerName).value_or(QString());
    if (code.isEmpty() || name.isEmpty() || !link.isConnected())
        return false;
    // Nobody would hear the answer: no screen listens yet (the session gate is still restoring a
    // stored public seat). The table that opens joins by itself; a rejoin now would only hold its
    // join back while the confirmation went nowhere.
    if (!link.gameTableHandler && !link.publicLobbyHandler)
        return false;
    if (rejoinSentRecently(link, clock, code, name))
        return false;
    link.lastJoinReconnect = true;
    const bool sent = link.sendData(Wire::dumpQ(Outgoing::joinGame(Wire::toStd(code), Wire::toStd(name), true)));
    if (sent)
        noteRejoinSent(link, clock, code, name);
    return sent;
}

QCoro::Task<> handleGameAppResume()
{
    return handleGameAppResume(WebSocketManager::instance(), Clock::instance());
}

QCoro::Task<> handleGameAppResume(WebSocketManager &link, Clock &clock)
{
    QPointer<WebSocketManager> alive(&link);
    link.setManualReconnect(false);
    link.onAppResumed();
    for (int i = 0; i < 10 && !link.isConnected(); ++i) {
        co_await Async::sleepMs(200, clock);
        if (!alive)
            co_return;
    }
    if (!link.isConnected())
        co_return;
    rejoinStoredGame(link, clock);
}

void installRejoinAfterReconnect(WebSocketManager &link, Clock &clock)
{
    if (link.findChild<QObject *>(QLatin1String(kRejoinHookName), Qt::FindDirectChildrenOnly))
        return;
    auto *hook = new QObject(&link);
    hook->setObjectName(QLatin1String(kRejoinHookName));
    QObject::connect(&link, &WebSocketManager::channelOpened, hook, [&link, &clock] {
        try {
            rejoinStoredGame(link, clock);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Error loading from storage: " << e.what();
        }
    });
}

void installRejoinAfterReconnect(WebSocketManager &link)
{
    installRejoinAfterReconnect(link, Clock::instance());
}

void resetRejoinGuard()
{
    g_lastRejoin = {};
    g_lastJoin = {};
}

} // namespace GameShell
