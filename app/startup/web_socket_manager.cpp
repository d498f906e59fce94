#include "web_socket_manager.h"

#include "platform/async.h"
#include "platform/build_settings.h"
#include "platform/throttled_log.h"
#include "platform/tls_trust.h"
#include "wire/wire_json.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFutureWatcher>

#include <memory>
#include <utility>

namespace {

// Whether the socket closed its channel because the server sent a message over the size limit (the
// frames before it have been handed on already). The socket closes with "message too big"; a message
// sent in fragments can instead end in a protocol error about the fragments that follow the ones it
// dropped.
bool closedForSize(const LinkSocket &socket)
{
    if (socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        return true;
    return socket.closeCode() == QWebSocketProtocol::CloseCodeProtocolError
           && socket.closeReason().startsWith(QLatin1String("Received Continuation frame"));
}

QString socketErrorText(LinkSocket *socket)
{
    const QString text = socket ? socket->errorString() : QString();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

} // namespace

WebSocketManager::WebSocketManager(QUrl uri, Clock &clock, QObject *parent)
    : GameLink(parent)
    , m_reconnects(new QObject(this))
    , m_uri(std::move(uri))
    , m_clock(clock)
    , m_steps(clock, this)
    , m_quietClock(clock, &m_steps)
{
    m_steps.setFrameHandler([this](quint64, const QString &frame) { dispatchIncomingMessage(frame); });
    // The socket reads no more than the queue has room for; what it has read and not told yet
    // waits as much as what is queued.
    m_steps.setFramesListener([this](qsizetype frames, qint64 bytes) { m_reader.setQueued(frames, bytes); });
    m_reader.setIncomingListener([this](bool waiting) { m_steps.setIncoming(waiting); });
    // The reading thread ends with the event loop, before the application goes.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, this, [this] { m_reader.stop(); });
}

WebSocketManager::~WebSocketManager()
{
    m_reader.stop();
    cancelOpen();
    if (m_channel) {
        QObject::disconnect(m_channel, nullptr, this, nullptr);
        m_channel->abort();
        delete m_channel;
    }
}

WebSocketManager &WebSocketManager::instance()
{
    static WebSocketManager *manager = [] {
        auto *created = new WebSocketManager(defaultUri());
        // The manager of the run is never freed: its reading thread ends with the application at
        // the latest, also when no event loop ran to its end.
        qAddPostRoutine([] { instance().m_reader.stop(); });
        return created;
    }();
    return *manager;
}

QUrl WebSocketManager::defaultUri()
{
    const QByteArray overrideUrl = qgetenv("FELTHAVEN_GAME_SERVER_URL");
    if (!overrideUrl.isEmpty())
        return QUrl(QString::fromUtf8(overrideUrl));
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setHost(QString::fromUtf8(BuildSettings::gameServerHost));
    url.setPath(QStringLiteral("/ws"));
    return url;
}

QSslConfiguration WebSocketManager::sslConfiguration()
{
    return TlsTrust::configuration();
}

bool WebSocketManager::pingActive() const
{
    return m_pingTimer && m_pingTimer->isActive();
}

void WebSocketManager::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    emit connectionStateChanged(connected);
}

void WebSocketManager::establishConnection()
{
    establish(false);
}

void WebSocketManager::establish(bool automatic)
{
    if (m_paused || m_connected || isConnecting || pendingConnect)
        return;
    isConnecting = true;
    openChannel(automatic);
}

QCoro::Task<bool> WebSocketManager::connect()
{
    QPointer<WebSocketManager> self(this);
    // A paused app stays offline until it is resumed.
    if (m_paused)
        co_return false;
    // 1. Confirm a link that claims to be up.
    if (m_connected && m_channel) {
        if (m_channel->state() == QAbstractSocket::ConnectedState)
            co_return true;
        const bool ready =
            co_await Async::waitForSignal(m_channel.data(), &LinkSocket::connected, kReadyConfirmMs, m_clock);
        if (!self)
            co_return false;
        if (ready)
            co_return true;
        setConnected(false);
    }
    // 2. Someone already waits on an open: wait with them.
    if (pendingConnect) {
        co_await Async::waitForSignal(this, &WebSocketManager::openSettled, kOpenTimeoutMs, m_clock);
        co_return self && self->isConnected();
    }
    // 3. Start an open and wait for it.
    if (!isConnecting) {
        isConnecting = true;
        pendingConnect = true;
        // The time-out is armed before the open starts, so that it is decided first when both end together.
        auto *waiter = new SignalWaiter;
        std::unique_ptr<Timer> timeout = m_clock.createTimer();
        timeout->setSingleShot(true);
        QObject::connect(timeout.get(), &Timer::timeout, waiter, [waiter] { waiter->settle(false); });
        QObject::connect(this, &WebSocketManager::openSettled, waiter, [waiter] { waiter->settle(true); });
        timeout->start(kOpenTimeoutMs);
        openChannel(false);
        const bool settled = waiter->settledOnce ? true : co_await qCoro(waiter, &SignalWaiter::settled);
        waiter->deleteLater();
        if (!self)
            co_return false;
        pendingConnect = false;
        if (!settled)
            throw ConnectTimeout();
        co_return m_connected;
    }
    // 4. An open runs that nobody waits for: poll until it ends.
    for (int i = 0; i < 50 && isConnecting; ++i) {
        co_await Async::sleepMs(100, m_clock);
        if (!self)
            co_return false;
    }
    co_return m_connected;
}

QCoro::Task<> WebSocketManager::openChannel(bool automatic)
{
    QPointer<WebSocketManager> self(this);
    // This open replaces any earlier one that is still under way.
    cancelOpen();
    isConnecting = true;
    const quint64 attempt = ++m_attempt;
    stopPingTimer();
    dropChannel();
    setConnected(false);

    // At start the TLS settings are still being read on a worker thread: the open waits for them
    // without holding up the UI thread, and can be given up meanwhile like any open.
    if (const QFuture<QSslConfiguration> tls = TlsTrust::pending(); !tls.isFinished()) {
        auto *ready = new SignalWaiter;
        m_pendingOpen = ready;
        auto *watcher = new QFutureWatcher<QSslConfiguration>(ready);
        QObject::connect(watcher, &QFutureWatcherBase::finished, ready, [ready] { ready->settle(true); });
        watcher->setFuture(tls);
        const bool read = ready->settledOnce ? true : co_await qCoro(ready, &SignalWaiter::settled);
        ready->deleteLater();
        if (!self || attempt != m_attempt || !read)
            co_return;
        m_pendingOpen = nullptr;
    }

    QPointer<LinkSocket> socket = m_reader.createSocket(this);
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(Wire::kMaxFrameBytes));
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(Wire::kMaxFrameBytes));
    socket->setSslConfiguration(sslConfiguration());

    // Settles the open: true when the handshake completes, false on an error, a close, the time-out
    // or when the open is given up.
    auto *waiter = new SignalWaiter;
    m_pendingOpen = waiter;
    std::unique_ptr<Timer> timeout = m_clock.createTimer();
    timeout->setSingleShot(true);
    QObject::connect(socket, &LinkSocket::connected, waiter, [waiter] { waiter->settle(true); });
    QObject::connect(socket, &LinkSocket::disconnected, waiter, [waiter] { waiter->settle(false); });
    QObject::connect(socket, &LinkSocket::errorOccurred, waiter,
                     [waiter](QAbstractSocket::SocketError) { waiter->settle(false); });
    QObject::connect(timeout.get(), &Timer::timeout, waiter, [waiter] { waiter->settle(false); });
    // A server may send its first frames right behind the handshake, before this open has resumed:
    // they wait with the socket, in order, until the link has taken the channel up.
    socket->setHeld(true);
    QObject::connect(socket, &LinkSocket::textMessageReceived, this, [this, socket](const QString &frame) {
        // The reading took the frame only when it fitted beside what waits: the queue has room.
        if (socket == m_channel)
            m_steps.pushFrame(m_channelId, frame);
    });
    timeout->start(kOpenTimeoutMs);
    socket->open(m_uri);

    const bool ready = co_await qCoro(waiter, &SignalWaiter::settled);
    timeout->stop();
    waiter->deleteLater();
    if (!self) {
        if (socket)
            socket->deleteLater();
        co_return;
    }
    if (attempt != m_attempt) {
        // Replaced or given up meanwhile: whatever became of it changes nothing.
        dropSocket(socket);
        co_return;
    }
    m_pendingOpen = nullptr;

    if (!ready || !socket) {
        QString error = socket && socket->error() != QAbstractSocket::UnknownSocketError
                            ? socketErrorText(socket)
                            : QStringLiteral("TimeoutException after 0:00:10.000000: Future not completed");
        dropSocket(socket);
        isConnecting = false;
        handleSocketClosed(QStringLiteral("Failed to connect: ") + error);
        emit openSettled();
        co_return;
    }

    m_channel = socket;
    ++m_channelId;
    isConnecting = false;
    setConnected(true);
    startPingTimer();

    // Events of a socket that is no longer the current one are ignored.
    LinkSocket *current = socket;
    QObject::connect(current, &LinkSocket::disconnected, this,
                     [this, current] { channelEnded(current, QStringLiteral("Connection closed unexpectedly")); });
    QObject::connect(current, &LinkSocket::errorOccurred, this, [this, current](QAbstractSocket::SocketError) {
        channelEnded(current, QStringLiteral("Connection error: ") + socketErrorText(current));
    });

    const quint64 channel = m_channelId;
    if (m_steps.pending() > 0) {
        // What the channels before this one sent goes first, in slices: the new channel is told
        // (and a rejoin built) from the state those frames leave.
        m_steps.push(
            [this, channel] {
                // A channel that another replaced meanwhile is not announced: the newer one is.
                if (channel == m_channelId)
                    emit channelOpened();
            },
            this);
    } else {
        emit channelOpened();
        if (!self)
            co_return;
    }
    emit openSettled();
    if (self && automatic && channel == m_channelId)
        emit reconnectedAutomatically();
    if (self && socket && socket == m_channel)
        socket->setHeld(false);
}

bool WebSocketManager::cancelOpen()
{
    if (!m_pendingOpen)
        return false;
    SignalWaiter *waiter = m_pendingOpen;
    m_pendingOpen = nullptr;
    ++m_attempt;
    isConnecting = false;
    // The open resumes, sees that it was given up, and frees its socket.
    waiter->settle(false);
    return true;
}

void WebSocketManager::cancelReconnects()
{
    delete m_reconnects;
    m_reconnects = new QObject(this);
}

void WebSocketManager::dropChannel()
{
    LinkSocket *old = m_channel;
    m_channel = nullptr;
    dropSocket(old);
}

void WebSocketManager::dropSocket(LinkSocket *socket)
{
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->close();
    socket->deleteLater();
}

void WebSocketManager::channelEnded(LinkSocket *socket, const QString &reason)
{
    if (socket != m_channel)
        return;
    QObject::disconnect(socket, nullptr, this, nullptr);
    isConnecting = false;
    const bool oversized = closedForSize(*socket);
    handleSocketClosed(oversized ? QStringLiteral("The server sent a message over the size limit") : reason);
    if (!oversized)
        return;
    // Told after the frames that came before the refused one.
    if (m_steps.pending() == 0)
        emit oversizedFrameRefused();
    else
        m_steps.push([this] { emit oversizedFrameRefused(); }, this);
}

void WebSocketManager::handleSocketClosed(const QString &reason)
{
    setConnected(false);
    stopPingTimer();
    {
        // A change of the link's state: never left out, whatever the frames log.
        const ThrottledLog::Kept kept;
        qInfo().noquote() << "WebSocket unavailable: " + reason;
    }
    if (!manualReconnectOnly)
        m_clock.singleShot(kReconnectDelayMs, m_reconnects, [this] { establish(true); });
}

void WebSocketManager::startPingTimer()
{
    stopPingTimer();
    m_pingTimer = m_clock.createTimer();
    m_pingTimer->setSingleShot(false);
    QObject::connect(m_pingTimer.get(), &Timer::timeout, this, [this] {
        if (m_connected)
            sendData(QStringLiteral("{\"type\":\"ping\"}"));
    });
    m_pingTimer->start(kPingIntervalMs);
}

void WebSocketManager::stopPingTimer()
{
    if (m_pingTimer) {
        m_pingTimer->stop();
        m_pingTimer.reset();
    }
}

bool WebSocketManager::sendData(const QString &frame)
{
    if (!m_connected || !m_channel)
        return false;
    if (m_channel->state() != QAbstractSocket::ConnectedState) {
        handleSocketClosed(QStringLiteral("Error sending data"));
        return false;
    }
    const qint64 sent = m_channel->sendTextMessage(frame);
    if (sent < 0 || (sent == 0 && !frame.isEmpty())) {
        handleSocketClosed(QStringLiteral("Error sending data"));
        return false;
    }
    ++m_framesSent;
    return true;
}

void WebSocketManager::closeConnection()
{
    stopPingTimer();
    setConnected(false);
    dropChannel();
}

void WebSocketManager::onAppPaused()
{
    m_paused = true;
    cancelReconnects();
    const bool gaveUpAnOpen = cancelOpen();
    closeConnection();
    manualReconnectOnly = true;
    // Whoever waits for that open learns at once that the link stays down.
    if (gaveUpAnOpen)
        emit openSettled();
}

void WebSocketManager::onAppResumed()
{
    m_paused = false;
    manualReconnectOnly = false;
    cancelReconnects();
    stopPingTimer();
    dropChannel();
    setConnected(false);
    // A fresh open at once; it replaces one that may still be under way.
    isConnecting = true;
    openChannel(false);
}

void WebSocketManager::setManualReconnect(bool value)
{
    const ThrottledLog::Kept kept;
    qInfo().noquote() << QStringLiteral("manualReconnectOnly set to ")
                             + (value ? QStringLiteral("true") : QStringLiteral("false"));
    manualReconnectOnly = value;
}

void WebSocketManager::clearGameTableHandlerIf(const Handler &handler)
{
    if (gameTableHandler && gameTableHandler == handler)
        gameTableHandler.reset();
}

void WebSocketManager::clearPublicLobbyHandlerIf(const Handler &handler)
{
    if (publicLobbyHandler && publicLobbyHandler == handler)
        publicLobbyHandler.reset();
}

bool WebSocketManager::isPublicLobbyFrame(const QString &frame)
{
    if (!frame.contains(QLatin1String("public_")))
        return false;
    // A list of many tables goes beyond the game frames' value limit: read with the lobby's.
    const auto message = Wire::parseLobbyObject(frame);
    if (!message)
        return false;
    const std::string type = Wire::typeOf(*message);
    return type == "public_tables" || type == "public_join_assigned";
}

void WebSocketManager::dispatchIncomingMessage(const QString &frame)
{
    // Keep the handler alive while it runs, even if it removes itself.
    if (publicLobbyHandler && isPublicLobbyFrame(frame)) {
        Handler handler = publicLobbyHandler;
        (*handler)(frame);
        return;
    }
    if (gameTableHandler) {
        Handler handler = gameTableHandler;
        (*handler)(frame);
    } else if (publicLobbyHandler) {
        Handler handler = publicLobbyHandler;
        (*handler)(frame);
    }
}
