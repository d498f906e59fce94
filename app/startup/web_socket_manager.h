#pragma once

#include "platform/async.h"
#include "platform/clock.h"
#include "platform/game_link.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

// The application's one link to the game server: opens it, keeps it alive with a ping,
// reopens it after a drop unless told to wait, sends text frames and hands every incoming
// frame to the game-table handler or the public-lobby handler.
class WebSocketManager : public GameLink
{
    Q_OBJECT
public:
    using FrameHandler = std::function<void(const QString &frame)>;
    // Handlers are compared by identity: keep the pointer to remove exactly what you installed.
    using Handler = std::shared_ptr<const FrameHandler>;

    static constexpr int kReadyConfirmMs = 2000;
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kReconnectDelayMs = 2000;
    static constexpr int kPingIntervalMs = 30000;
    // How long the link hands received frames on in one pass of the event loop before the loop has
    // its turn (input, painting, closing, signals); the rest follow, in order, in later passes.
    static constexpr qint64 kHandOnSliceMs = 5;

    class ConnectTimeout : public std::runtime_error
    {
    public:
        ConnectTimeout()
            : std::runtime_error("TimeoutException after 0:00:10.000000: Future not completed")
        {}
    };

    explicit WebSocketManager(QUrl uri, Clock &clock = Clock::instance(), QObject *parent = nullptr);
    ~WebSocketManager() override;

    // The manager of the whole run, created on first use.
    static WebSocketManager &instance();
    // The endpoint: FELTHAVEN_GAME_SERVER_URL when set, else wss://<built-in host>/ws.
    static QUrl defaultUri();
    // TLS settings of the link: the system's authorities plus those of FELTHAVEN_EXTRA_CA_CERTS.
    static QSslConfiguration sslConfiguration();

    static Handler makeHandler(FrameHandler fn) { return std::make_shared<const FrameHandler>(std::move(fn)); }

    void establishConnection() override;
    // Confirms an open link or opens one; true when the link is up. Throws ConnectTimeout when an
    // open it started is not settled within 10 s.
    QCoro::Task<bool> connect();
    // Sends one text frame; true when it was handed to an open link, false when it was dropped.
    bool sendData(const QString &frame) override;
    bool isConnected() const override { return m_connected; }
    void closeConnection() override;
    // The app went to the background: the link closes and stays down until onAppResumed, whatever
    // was under way (a reconnect that was due, an open in flight). Nothing opens it while paused.
    void onAppPaused();
    // The app came back: the link is opened afresh at once. An open still in flight is replaced:
    // at most one open runs at a time.
    void onAppResumed();
    bool isPaused() const { return m_paused; }
    void setManualReconnect(bool value) override;
    void clearGameTableHandlerIf(const Handler &handler);
    void clearPublicLobbyHandlerIf(const Handler &handler);

    bool manualReconnectOnly = false;
    Handler gameTableHandler;
    Handler publicLobbyHandler;
    bool lastJoinReconnect = true;
    bool isConnecting = false;
    bool pendingConnect = false;

    QWebSocket *channel() const { return m_channel; }
    // Tells the channels of this link apart: a new number for every channel that comes up, 0
    // before the first.
    quint64 channelId() const { return m_channelId; }
    // How many frames this device has handed to the link in this run.
    quint64 framesSent() const { return m_framesSent; }
    // How many frames from the server the link has handed on to the handlers in this run, and how
    // many it has received and not handed on yet.
    quint64 framesHandedOn() const { return m_framesHandedOn; }
    qsizetype framesWaiting() const { return qsizetype(m_waiting.size()); }
    const QUrl &uri() const { return m_uri; }
    bool pingActive() const;

    static bool isPublicLobbyFrame(const QString &frame);

signals:
    // An open finished, successfully or not (an open given up because the app was paused counts).
    void openSettled();
    // A new channel is up, whatever opened it; sent before openSettled.
    void channelOpened();
    // The link came back through the automatic reconnect (not through a resume or a request).
    void reconnectedAutomatically();
    // The channel was closed because the server sent a message over the size limit; the frames
    // before it were handed on, and the link reconnects as after any drop.
    void oversizedFrameRefused();

private:
    QCoro::Task<> openChannel(bool automatic);
    void startPingTimer();
    void stopPingTimer();
    void handleSocketClosed(const QString &reason);
    // The current channel ended (closed, or an error); its late events are not heard.
    void channelEnded(QWebSocket *socket, const QString &reason);
    void dispatchIncomingMessage(const QString &frame);
    // A frame the current channel received: handed on at once while this pass of the event loop
    // has time left and nothing waits before it, else queued behind the frames that wait.
    void frameReceived(const QString &frame);
    void scheduleHandOn();
    // Hands on waiting frames, in order, for one slice's time.
    void handOnWaiting();
    // Hands on every waiting frame now (before a new channel is counted, so that each frame is
    // handed on while the channel it came on is the latest).
    void handOnAllWaiting();
    void handOn(const QString &frame);
    // Forgets the current channel and closes it; its late events are not heard.
    void dropChannel();
    void dropSocket(QWebSocket *socket);
    void setConnected(bool connected);
    void establish(bool automatic);
    // Gives up the open in flight, if any: its socket is closed and freed and its outcome is
    // ignored. Returns whether there was one.
    bool cancelOpen();
    // Forgets every reconnect that close handling scheduled.
    void cancelReconnects();

    bool m_connected = false;
    bool m_paused = false;
    // Counts opens; an open whose number is no longer the latest was replaced or given up.
    quint64 m_attempt = 0;
    quint64 m_channelId = 0;
    quint64 m_framesSent = 0;
    QPointer<SignalWaiter> m_pendingOpen;
    // The scheduled reconnects live as long as this object.
    QObject *m_reconnects = nullptr;
    QUrl m_uri;
    Clock &m_clock;
    QPointer<QWebSocket> m_channel;
    std::unique_ptr<Timer> m_pingTimer;

    // A received frame not handed on yet, or the mark of a channel closed for an oversized message,
    // told in its place among the frames.
    struct Waiting
    {
        QString frame;
        bool oversizedRefused = false;
    };
    std::deque<Waiting> m_waiting;
    quint64 m_framesHandedOn = 0;
    bool m_handOnScheduled = false;
    // The pass of the event loop in which frames were last handed on as they came, and when it
    // began handing them on.
    bool m_passOpen = false;
    qint64 m_passStartedAt = 0;
};
