#pragma once

#include "platform/async.h"
#include "platform/clock.h"
#include "platform/game_link.h"
#include "platform/quiet_clock.h"
#include "startup/sliced_steps.h"
#include "startup/socket_reader.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>

// The application's one link to the game server: opens it, keeps it alive with a ping,
// reopens it after a drop unless told to wait, sends text frames and hands every incoming
// frame to the game-table handler or the public-lobby handler.
//
// The sockets are read on a thread of their own (SocketReader): reading never holds the window.
// Received frames wait their turn in the link's queue (steps()), in slices with the event loop
// between them, each with the channel it came on; the handlers queue their own steps in the same
// queue. A reconnect leaves the old channel's frames where they are: they go first, and the new
// channel's behind them. When what waits reaches its bound (kept by the reader), the socket stops
// reading until there is room again, and the server's sending waits: nothing read is lost, memory
// stays bounded, and frames keep being sent.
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

    LinkSocket *channel() const { return m_channel; }
    // Tells the channels of this link apart: a new number for every channel that comes up, 0
    // before the first.
    quint64 channelId() const { return m_channelId; }
    // The channel of the frame a handler is given now; outside a handler, the current channel. What
    // a handler decides for a channel (a repeated answer, a confirmed join) goes by this one.
    quint64 frameChannel() const { return m_steps.handingOnChannel().value_or(m_channelId); }
    // When the frame a handler is given now was received, on the run's clock (not the quiet
    // one): how long it waited behind others does not count, nor does anything the machine did
    // between the frames. Outside a handler, now.
    qint64 frameArrival() const { return m_steps.handingOnArrival().value_or(m_clock.monotonicMs()); }
    // The queue of received frames and of the steps the handlers queue for them.
    SlicedSteps &steps() { return m_steps; }
    const SlicedSteps &steps() const { return m_steps; }
    // The run's clock, standing still while received frames wait their turn: for the time-outs that
    // decide something about the server's frames.
    Clock &quietClock() { return m_quietClock; }
    // How many frames this device has handed to the link in this run.
    quint64 framesSent() const { return m_framesSent; }
    // How many frames from the server the link has handed on to the handlers in this run, and how
    // many it has received and not handed on yet (read by the socket, or queued).
    quint64 framesHandedOn() const { return m_steps.framesHandedOn(); }
    qsizetype framesWaiting() const { return m_steps.framesWaiting() + m_reader.framesIncoming(); }
    // The sockets' reading thread.
    const SocketReader &reader() const { return m_reader; }
    // A smaller bound of the frames that wait (what happens at the bound is tested with one).
    void setFrameBounds(qsizetype maxFrames, qint64 maxBytes) { m_reader.setBounds(maxFrames, maxBytes); }
    const QUrl &uri() const { return m_uri; }
    bool pingActive() const;

    static bool isPublicLobbyFrame(const QString &frame);

signals:
    // An open finished, successfully or not (an open given up because the app was paused counts).
    void openSettled();
    // A new channel is up, whatever opened it: told once the frames of the channels before it have
    // been handed on (at once when none wait, before openSettled).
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
    void channelEnded(LinkSocket *socket, const QString &reason);
    void dispatchIncomingMessage(const QString &frame);
    // Forgets the current channel and closes it; its late events are not heard.
    void dropChannel();
    void dropSocket(LinkSocket *socket);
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
    // Made before the queue, which tells it what waits, and stopped first.
    SocketReader m_reader;
    QPointer<LinkSocket> m_channel;
    std::unique_ptr<Timer> m_pingTimer;
    SlicedSteps m_steps;
    QuietClock m_quietClock;
};
