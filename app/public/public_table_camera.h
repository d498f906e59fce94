#pragma once

#include "platform/webrtc.h"
#include "wire/wire_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class GameLink;

// The live camera of a face table: a mesh of peer connections, one per other seated player,
// signalled with "public_cam" frames over the game link. It is bound to one table at a time, owns
// the own capture, the connections and the streams received from the others, and tells its views
// (the seat face tiles and the remote-audio bridge) of every change through changed().
//
// Media flows only between players seated at the bound table: a frame is dropped when its
// "gameCode" (if any) is not the bound table's, its "to" (if any) is not the own name, or its
// "from" holds no seat there. Frames for one player are handled in turn, so that early frames end
// on one connection.
class PublicTableCamera : public QObject
{
    Q_OBJECT
public:
    struct Ports
    {
        // Where the frames go; must outlive the camera.
        GameLink *link = nullptr;
        // The WebRTC facility; null: the registered plug-in's (WebRtc::platformFactory()).
        WebRtc::Factory *webrtc = nullptr;
        // The peer connections' configuration.
        WebRtc::Configuration configuration;
        // Debug lines; empty: the developer log.
        std::function<void(const QString &line)> debugLog;
    };
    // The names that hold a seat at the bound table now.
    using SeatSource = std::function<QStringList()>;

    explicit PublicTableCamera(Ports ports, QObject *parent = nullptr);
    ~PublicTableCamera() override;

    // The program's camera, once the composition root has made it; null before.
    static PublicTableCamera *instance();
    static void setInstance(PublicTableCamera *camera);

    // The configuration for a game server on `serverHost`: on loopback no STUN server and
    // 127.0.0.1 as the only local address; elsewhere the two built-in STUN hosts.
    static WebRtc::Configuration configurationFor(const QString &serverHost, const QString &stunHost1,
                                                  const QString &stunHost2);

    void setSeatSource(SeatSource source) { m_seatSource = std::move(source); }

    QCoro::Task<void> bind(bool cameraEnabled, QString gameCode, QString playerName);
    QCoro::Task<void> unbind();
    QCoro::Task<void> enableCameraFeed();
    QCoro::Task<void> disableCameraFeed();
    // One decoded "public_cam" frame; its work starts later, in arrival order.
    void handleMessage(const Wire::Json &message);

    // The stream a seat shows: the own capture for the own seat (none while the feed is off), else
    // what that player sends (none when nothing came).
    WebRtc::StreamPtr streamFor(const QString &playerName, bool isSelf) const;

    // A renderer for a view of the camera; null without a WebRTC facility.
    std::unique_ptr<WebRtc::VideoRenderer> createRenderer() const;

    bool bound() const { return m_bound; }
    bool feedEnabled() const { return m_feedEnabled; }
    const QString &gameCode() const { return m_gameCode; }
    const QString &playerName() const { return m_playerName; }
    WebRtc::StreamPtr localStream() const { return m_localStream; }
    // The players with a connection, in the order they came.
    QStringList peerNames() const;
    WebRtc::PeerPtr peerFor(const QString &player) const;
    // The stream received from each player, in the order they came.
    const QList<std::pair<QString, WebRtc::StreamPtr>> &remoteStreams() const { return m_remoteStreams; }

    // What one player can make this side hold. A seated peer could otherwise send candidates
    // without end (each one a candidate pair the connection keeps checking, whether it came before
    // the remote description or after it), or frames faster than they are handled: what is over is
    // dropped, and logged once per player. A connection takes at most kMaxCandidates from its peer
    // in its life; a real peer names a few dozen at most.
    static constexpr int kMaxCandidates = 64;
    static constexpr int kMaxQueuedFrames = 256;

signals:
    void changed();

private:
    struct Peer
    {
        WebRtc::PeerPtr connection;
        // ICE candidates that came before the remote description.
        QList<WebRtc::IceCandidate> pendingCandidates;
        // The candidates this connection has taken from its peer, waiting or handed on.
        int candidatesTaken = 0;
        bool remoteSet = false;
    };
    using PeerHandle = std::shared_ptr<Peer>;
    enum class JobKind { hello, bye, signal };
    struct Job
    {
        JobKind kind;
        Wire::Json signal;
        quint64 epoch;
    };

    WebRtc::Factory *factory() const;
    void debug(const QString &line) const;
    void _send(const QString &action, const std::optional<QString> &to = std::nullopt,
               const std::optional<Wire::Json> &signal = std::nullopt);
    void _sendSignal(const QString &to, const Wire::Json &signal);
    void admit(const QString &from, const QString &action, std::optional<QString> gameCode, std::optional<QString> to,
               std::optional<Wire::Json> signal);
    void enqueue(const QString &player, Job job);
    QCoro::Task<void> runQueue(QString player);
    QCoro::Task<void> _onHello(QString sender);
    QCoro::Task<void> _onSignal(QString sender, Wire::Json signal);
    QCoro::Task<void> _offer(QString player, PeerHandle peer);
    QCoro::Task<PeerHandle> _peer(QString player);
    QCoro::Task<void> _closePeer(QString player);
    QCoro::Task<void> _closeAllPeers();
    QCoro::Task<void> _attachLocalToPeers();
    QCoro::Task<bool> enable();
    QCoro::Task<void> flushCandidates(PeerHandle peer);
    PeerHandle findPeer(const QString &player) const;
    bool isCurrent(const QString &player, const WebRtc::PeerConnection *connection) const;
    void setRemoteStream(const QString &player, WebRtc::StreamPtr stream);
    void noteOverflow(const QString &player, const QString &what);
    void removeRemoteStream(const QString &player);

    Ports m_ports;
    SeatSource m_seatSource;
    QString m_gameCode;
    QString m_playerName;
    bool m_bound = false;
    bool m_feedEnabled = false;
    WebRtc::StreamPtr m_localStream;
    QList<std::pair<QString, PeerHandle>> m_peers;
    QList<std::pair<QString, WebRtc::StreamPtr>> m_remoteStreams;
    struct Queue
    {
        QList<Job> jobs;
        bool running = false;
    };
    std::map<QString, Queue> m_queues;
    // The players whose overflow has been logged during this binding.
    QStringList m_overflowLogged;
    // Grows at every unbinding: work queued for an earlier binding is dropped.
    quint64 m_epoch = 0;
};
