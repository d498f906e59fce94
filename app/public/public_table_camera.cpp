/*
 * Runs camera and microphone links between players at one public table, using WebRTC peer
 * connections with signalling frames sent over the game link. bind() stores the game code and
 * player name and announces the player with a hello. Incoming frames pass handleMessage and admit,
 * which check the game, the addressee and the seat; they are then queued per sender, and runQueue
 * runs each sender's jobs one at a time, so the steps of one frame never interleave with the next.
 * A hello makes this side create a connection and send an offer, while offers, answers and ICE
 * candidates go through _onSignal. unbind() raises m_epoch so queued work from the earlier binding
 * is skipped.
 */
#include "public/public_table_camera.h"

#include "platform/game_link.h"
#include "wire/public_cam.h"

#include <QDebug>
#include <QHostAddress>
#include <QPointer>

namespace {

// The registered instance is not owned here. The destructor clears it only when it points at the
// object being destroyed.
PublicTableCamera *g_instance = nullptr;

const QString kHello = QStringLiteral("hello");
const QString kBye = QStringLiteral("bye");
const QString kSignal = QStringLiteral("signal");

// A null stream gives an empty list. Audio tracks come before video tracks.
QList<WebRtc::TrackPtr> tracksOf(const WebRtc::StreamPtr &stream)
{
    if (!stream)
        return {};
    return stream->audioTracks() + stream->videoTracks();
}

} // namespace

PublicTableCamera::PublicTableCamera(Ports ports, QObject *parent)
    : QObject(parent)
    , m_ports(std::move(ports))
{}

PublicTableCamera::~PublicTableCamera()
{
    if (g_instance == this)
        g_instance = nullptr;
}

PublicTableCamera *PublicTableCamera::instance()
{
    return g_instance;
}

// Replacing the registered instance does not delete the earlier one.
void PublicTableCamera::setInstance(PublicTableCamera *camera)
{
    g_instance = camera;
}

WebRtc::Configuration PublicTableCamera::configurationFor(const QString &serverHost, const QString &stunHost1,
                                                          const QString &stunHost2)
{
    WebRtc::Configuration configuration;
    const QHostAddress address(serverHost);
    // "localhost" is matched in any case. Any other host must parse as an IP address that is a
    // loopback address; a hostname that does not parse gives a null address and is not loopback.
    const bool loopback = serverHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                          || (!address.isNull() && address.isLoopback());
    if (loopback) {
        // A loopback server gets only a local address and no STUN servers.
        configuration.localAddresses = {QStringLiteral("127.0.0.1")};
        return configuration;
    }
    // Empty hosts are skipped, so two empty hosts give no STUN URLs. A host h becomes
    // "stun:h:19302".
    for (const QString &host : {stunHost1, stunHost2}) {
        if (!host.isEmpty())
            configuration.stunUrls.append(QStringLiteral("stun:") + host + QStringLiteral(":19302"));
    }
    return configuration;
}

WebRtc::Factory *PublicTableCamera::factory() const
{
    // An injected factory wins over the platform one. With neither, WebRtc::Error is thrown.
    if (m_ports.webrtc)
        return m_ports.webrtc;
    if (WebRtc::Factory *f = WebRtc::platformFactory())
        return f;
    throw WebRtc::Error("no WebRTC plug-in is registered");
}

std::unique_ptr<WebRtc::VideoRenderer> PublicTableCamera::createRenderer() const
{
    // The same order as factory(), but a missing factory yields a null renderer instead of an
    // exception.
    WebRtc::Factory *f = m_ports.webrtc ? m_ports.webrtc : WebRtc::platformFactory();
    return f ? f->createVideoRenderer() : nullptr;
}

void PublicTableCamera::debug(const QString &line) const
{
    if (m_ports.debugLog)
        m_ports.debugLog(line);
    else
        qDebug().noquote() << line;
}

QStringList PublicTableCamera::peerNames() const
{
    QStringList names;
    for (const auto &[name, peer] : m_peers)
        names.append(name);
    return names;
}

PublicTableCamera::PeerHandle PublicTableCamera::findPeer(const QString &player) const
{
    // findPeer does a linear search of a list of name and handle pairs. _peer reuses an existing
    // handle, so each name appears at most once.
    for (const auto &[name, peer] : m_peers) {
        if (name == player)
            return peer;
    }
    return nullptr;
}

WebRtc::PeerPtr PublicTableCamera::peerFor(const QString &player) const
{
    const PeerHandle peer = findPeer(player);
    return peer ? peer->connection : nullptr;
}

bool PublicTableCamera::isCurrent(const QString &player, const WebRtc::PeerConnection *connection) const
{
    const PeerHandle peer = findPeer(player);
    // The raw connection pointers are compared so that callbacks from a connection that was closed
    // or replaced can tell they are stale.
    return peer && peer->connection.get() == connection;
}

WebRtc::StreamPtr PublicTableCamera::streamFor(const QString &playerName, bool isSelf) const
{
    // For self the local stream is returned whatever the name.
    if (isSelf)
        return m_localStream;
    for (const auto &[name, stream] : m_remoteStreams) {
        if (name == playerName)
            return stream;
    }
    return nullptr;
}

void PublicTableCamera::setRemoteStream(const QString &player, WebRtc::StreamPtr stream)
{
    // The entry is replaced in place, keeping one stream per player.
    for (auto &entry : m_remoteStreams) {
        if (entry.first == player) {
            entry.second = std::move(stream);
            return;
        }
    }
    m_remoteStreams.append({player, std::move(stream)});
}

void PublicTableCamera::removeRemoteStream(const QString &player)
{
    m_remoteStreams.removeIf([&](const auto &entry) { return entry.first == player; });
}

// Sending.

void PublicTableCamera::_send(const QString &action, const std::optional<QString> &to,
                              const std::optional<Wire::Json> &signal)
{
    // Frames are dropped silently before bind() sets a game code and name, after unbind() clears
    // them, or without a link.
    if (m_gameCode.isEmpty() || m_playerName.isEmpty() || !m_ports.link)
        return;
    m_ports.link->sendData(Wire::dumpQ(PublicCam::frame(m_gameCode, m_playerName, action, to, signal)));
}

void PublicTableCamera::_sendSignal(const QString &to, const Wire::Json &signal)
{
    _send(kSignal, to, signal);
}

// Receiving.

void PublicTableCamera::handleMessage(const Wire::Json &message)
{
    if (!m_bound)
        return;
    PublicCam::Received r = PublicCam::read(message);
    // Frames with no sender and this player's own frames are ignored.
    if (r.from.isEmpty() || r.from == m_playerName)
        return;
    // Only hello, bye, and a signal that carries a payload go on. Any other frame is dropped here.
    if (r.action != kHello && r.action != kBye && !(r.action == kSignal && r.signal))
        return;
    // The frame is handled in its turn, after every step of the frames before it, so the seat check
    // already sees the table those frames left.
    admit(r.from, r.action, std::move(r.gameCode), std::move(r.to), std::move(r.signal));
}

void PublicTableCamera::admit(const QString &from, const QString &action, std::optional<QString> gameCode,
                              std::optional<QString> to, std::optional<Wire::Json> signal)
{
    if (!m_bound)
        return;
    // A frame that carries no game code or addressee is accepted; only a mismatching value is
    // rejected.
    if (gameCode && *gameCode != m_gameCode)
        return;
    if (to && *to != m_playerName)
        return;
    // Without a seat source nobody counts as seated, so only byes for existing connections pass.
    const bool seated = m_seatSource && m_seatSource().contains(from);
    // A "bye" only ever releases: it is taken from a player who has a connection here, seated or not.
    if (!seated && !(action == kBye && findPeer(from)))
        return;
    // Each job carries the epoch at admission, so runQueue skips it if unbind() runs first.
    if (action == kHello)
        enqueue(from, Job{JobKind::hello, {}, m_epoch});
    else if (action == kBye)
        enqueue(from, Job{JobKind::bye, {}, m_epoch});
    else
        enqueue(from, Job{JobKind::signal, std::move(*signal), m_epoch});
}

void PublicTableCamera::noteOverflow(const QString &player, const QString &what)
{
    // The overflow is logged once per player, until unbind() clears the list.
    if (m_overflowLogged.contains(player))
        return;
    m_overflowLogged.append(player);
    debug(QStringLiteral("public camera: dropping ") + what + QStringLiteral(" from ") + player
          + QStringLiteral(" over the limit"));
}

void PublicTableCamera::enqueue(const QString &player, Job job)
{
    Queue &queue = m_queues[player];
    // Past kMaxQueuedFrames pending jobs, new frames from that player are dropped rather than
    // queued.
    if (queue.jobs.size() >= kMaxQueuedFrames) {
        noteOverflow(player, QStringLiteral("camera frames"));
        return;
    }
    queue.jobs.append(std::move(job));
    // A second runner is never started for a player whose queue is already running; the running
    // one takes the new job. The task is not awaited.
    if (!queue.running)
        runQueue(player);
}

QCoro::Task<void> PublicTableCamera::runQueue(QString player)
{
    // The QPointer shows after each await whether this object was destroyed meanwhile.
    QPointer<PublicTableCamera> self(this);
    m_queues[player].running = true;
    while (self) {
        // The queue is looked up again on each pass, because a reference held across an await
        // could be left dangling by changes to the hash.
        Queue &queue = m_queues[player];
        if (queue.jobs.isEmpty()) {
            queue.running = false;
            break;
        }
        const Job job = queue.jobs.takeFirst();
        // Stale or unbound jobs are dropped without running, and the loop goes on to the next.
        if (job.epoch != m_epoch || !m_bound)
            continue;
        try {
            switch (job.kind) {
            case JobKind::hello:
                co_await _onHello(player);
                break;
            case JobKind::bye:
                co_await _closePeer(player);
                break;
            case JobKind::signal:
                co_await _onSignal(player, job.signal);
                break;
            }
        } catch (const std::exception &) {
            // A signal that cannot be applied ends the handling of its frame; its contents are never
            // logged.
        }
    }
}

QCoro::Task<PublicTableCamera::PeerHandle> PublicTableCamera::_peer(QString player)
{
    if (PeerHandle existing = findPeer(player))
        co_return existing;
    QPointer<PublicTableCamera> self(this);
    auto peer = std::make_shared<Peer>();
    // The connection is created with m_ports.configuration, and factory() throws when no factory
    // is available.
    peer->connection = factory()->createPeerConnection(m_ports.configuration);
    WebRtc::PeerConnection *connection = peer->connection.get();
    // The peer is registered before any await, so findPeer and isCurrent already know it when its
    // callbacks fire.
    m_peers.append({player, peer});

    // Each callback captures the raw connection and checks isCurrent, so events from a connection
    // that was replaced do nothing.
    connection->onIceCandidate = [self, player, connection](const WebRtc::IceCandidate &candidate) {
        if (!self || candidate.candidate.isEmpty() || !self->isCurrent(player, connection))
            return;
        self->_sendSignal(player, PublicCam::ice(candidate.candidate, candidate.sdpMid, candidate.sdpMLineIndex));
    };
    // Only the first stream is kept, and its audio tracks are switched on before it is stored.
    connection->onTrack = [self, player, connection](WebRtc::TrackPtr, QList<WebRtc::StreamPtr> streams) {
        if (!self || streams.isEmpty() || !self->isCurrent(player, connection))
            return;
        const WebRtc::StreamPtr stream = streams.first();
        for (const WebRtc::TrackPtr &track : stream->audioTracks())
            track->setEnabled(true);
        self->setRemoteStream(player, stream);
        emit self->changed();
    };
    connection->onConnectionState = [self, player, connection](WebRtc::ConnectionState state) {
        if (!self || (state != WebRtc::ConnectionState::failed && state != WebRtc::ConnectionState::closed))
            return;
        // A late event of a connection that was already replaced leaves the newer one alone.
        if (!self->isCurrent(player, connection))
            return;
        // The close task is not awaited.
        self->_closePeer(player);
    };

    // The local tracks are added before returning, so the later offer or answer includes them.
    if (const WebRtc::StreamPtr local = m_localStream) {
        for (const WebRtc::TrackPtr &track : tracksOf(local)) {
            co_await connection->addTrack(track, local);
            if (!self)
                co_return peer;
        }
    }
    co_return peer;
}

QCoro::Task<void> PublicTableCamera::_offer(QString player, PeerHandle peer)
{
    QPointer<PublicTableCamera> self(this);
    const WebRtc::OfferOptions options;
    const WebRtc::SessionDescription offer = co_await peer->connection->createOffer(options);
    if (!self)
        co_return;
    co_await peer->connection->setLocalDescription(offer);
    // The connection may have been closed or replaced while its description was being set, so the
    // offer is sent only for the current one.
    if (!self || !isCurrent(player, peer->connection.get()))
        co_return;
    _sendSignal(player, PublicCam::offer(offer.sdp));
}

QCoro::Task<void> PublicTableCamera::_onHello(QString sender)
{
    QPointer<PublicTableCamera> self(this);
    PeerHandle peer = co_await _peer(sender);
    if (!self)
        co_return;
    co_await _offer(sender, peer);
}

QCoro::Task<void> PublicTableCamera::flushCandidates(PeerHandle peer)
{
    // remoteSet is set before draining, so candidates that arrive later are added directly instead
    // of being buffered. std::exchange leaves the buffer empty.
    peer->remoteSet = true;
    const QList<WebRtc::IceCandidate> pending = std::exchange(peer->pendingCandidates, {});
    for (const WebRtc::IceCandidate &candidate : pending) {
        try {
            co_await peer->connection->addCandidate(candidate);
        } catch (const std::exception &) {
            // A candidate the connection refuses is left out.
        }
    }
}

QCoro::Task<void> PublicTableCamera::_onSignal(QString sender, Wire::Json signalObject)
{
    QPointer<PublicTableCamera> self(this);
    const PublicCam::Signal signal = PublicCam::readSignal(signalObject);
    PeerHandle peer = co_await _peer(sender);
    if (!self)
        co_return;

    if (signal.type == QLatin1String("offer")) {
        // haveLocalOffer means both sides offered at once.
        if (peer->connection->signalingState() == WebRtc::SignalingState::haveLocalOffer) {
            // Both sides offered at once: the greater name goes on with its own offer.
            if (m_playerName > sender)
                co_return;
            // A negotiated connection cannot take back its own offer: it stays as it is, and the
            // media already agreed keeps flowing. A connection that never got an answer gives way to
            // a fresh one.
            if (peer->remoteSet)
                co_return;
            // The unanswered connection is closed and a fresh one is made to take the remote
            // offer.
            co_await _closePeer(sender);
            if (!self)
                co_return;
            peer = co_await _peer(sender);
            if (!self)
                co_return;
        }
        const WebRtc::SessionDescription offer{QStringLiteral("offer"), signal.sdp};
        co_await peer->connection->setRemoteDescription(offer);
        if (!self)
            co_return;
        // Candidates that came before the offer are applied once the remote description exists.
        co_await flushCandidates(peer);
        if (!self)
            co_return;
        const WebRtc::SessionDescription answer = co_await peer->connection->createAnswer();
        if (!self)
            co_return;
        co_await peer->connection->setLocalDescription(answer);
        // The answer is sent only if this connection is still the current one.
        if (!self || !isCurrent(sender, peer->connection.get()))
            co_return;
        _sendSignal(sender, PublicCam::answer(answer.sdp));
    } else if (signal.type == QLatin1String("answer")) {
        const WebRtc::SessionDescription answer{QStringLiteral("answer"), signal.sdp};
        co_await peer->connection->setRemoteDescription(answer);
        if (!self)
            co_return;
        co_await flushCandidates(peer);
    } else if (signal.type == QLatin1String("ice")) {
        if (!signal.hasCandidate)
            co_return;
        // The count lives on the Peer, so a new connection starts again from zero.
        if (peer->candidatesTaken >= kMaxCandidates) {
            noteOverflow(sender, QStringLiteral("ICE candidates"));
            co_return;
        }
        ++peer->candidatesTaken;
        WebRtc::IceCandidate candidate{signal.candidate, signal.sdpMid, signal.sdpMLineIndex};
        // Candidates are buffered until a remote description is set, and flushCandidates adds them
        // later.
        if (!peer->remoteSet) {
            peer->pendingCandidates.append(std::move(candidate));
            co_return;
        }
        // A refused candidate throws here, and runQueue's catch ends this frame.
        co_await peer->connection->addCandidate(candidate);
    }
}

QCoro::Task<void> PublicTableCamera::_closePeer(QString player)
{
    // The entries are removed before the close is awaited, so isCurrent is already false for late
    // events of this connection.
    removeRemoteStream(player);
    const PeerHandle peer = findPeer(player);
    m_peers.removeIf([&](const auto &entry) { return entry.first == player; });
    QPointer<PublicTableCamera> self(this);
    if (peer) {
        try {
            co_await peer->connection->close();
        } catch (const std::exception &) {
        }
    }
    if (self)
        emit changed();
}

QCoro::Task<void> PublicTableCamera::_closeAllPeers()
{
    QPointer<PublicTableCamera> self(this);
    // The names are copied because _closePeer removes entries from m_peers.
    const QStringList names = peerNames();
    for (const QString &name : names) {
        co_await _closePeer(name);
        if (!self)
            co_return;
    }
}

// The own feed.

QCoro::Task<void> PublicTableCamera::_attachLocalToPeers()
{
    QPointer<PublicTableCamera> self(this);
    const WebRtc::StreamPtr local = m_localStream;
    if (!local)
        co_return;
    // A copy of the list is walked, because the awaits inside can add or remove peers.
    const auto peers = m_peers;
    for (const auto &[name, peer] : peers) {
        try {
            const QList<WebRtc::SenderPtr> senders = co_await peer->connection->getSenders();
            if (!self)
                co_return;
            for (const WebRtc::TrackPtr &track : tracksOf(local)) {
                WebRtc::SenderPtr match;
                for (const WebRtc::SenderPtr &sender : senders) {
                    // Senders are matched by track kind. A sender with no track is never matched,
                    // so addTrack is used for it instead.
                    if (sender->track() && sender->track()->kind() == track->kind()) {
                        match = sender;
                        break;
                    }
                }
                if (match)
                    co_await match->replaceTrack(track);
                else
                    co_await peer->connection->addTrack(track, local);
                if (!self)
                    co_return;
            }
        } catch (const std::exception &) {
            // This connection keeps what it had; the others go on.
        }
    }
}

QCoro::Task<bool> PublicTableCamera::enable()
{
    // A player name is needed, so the feed can only be enabled after bind().
    if (m_playerName.isEmpty())
        co_return false;
    QPointer<PublicTableCamera> self(this);
    try {
        // An existing stream is reused; media is requested only the first time.
        if (!m_localStream) {
            const WebRtc::MediaConstraints constraints;
            WebRtc::StreamPtr stream = co_await factory()->getUserMedia(constraints);
            if (!self)
                co_return false;
            m_localStream = std::move(stream);
        }
        for (const WebRtc::TrackPtr &track : tracksOf(m_localStream))
            track->setEnabled(true);
        try {
            // A failure to switch on the speakerphone is ignored.
            factory()->setSpeakerphoneOn(true);
        } catch (const std::exception &) {
        }
        m_feedEnabled = true;
        co_await _attachLocalToPeers();
        if (!self)
            co_return false;
        // The hello goes out after the tracks are attached, asking the other players to offer to
        // this one.
        _send(kHello);
        emit changed();
        co_return true;
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        debug(QStringLiteral("public camera/mic enable failed: ") + QString::fromUtf8(e.what()));
        // A failure leaves the feed marked off but keeps any stream already obtained.
        m_feedEnabled = false;
        emit changed();
        co_return false;
    }
}

QCoro::Task<void> PublicTableCamera::enableCameraFeed()
{
    // The result of enable() is discarded.
    co_await enable();
}

QCoro::Task<void> PublicTableCamera::disableCameraFeed()
{
    QPointer<PublicTableCamera> self(this);
    // The stream is taken out first, so streamFor() for self returns null at once.
    const WebRtc::StreamPtr local = std::exchange(m_localStream, nullptr);
    m_feedEnabled = false;
    for (const WebRtc::TrackPtr &track : tracksOf(local)) {
        track->setEnabled(false);
        try {
            track->stop();
        } catch (const std::exception &) {
        }
    }
    if (local) {
        try {
            co_await local->dispose();
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    const auto peers = m_peers;
    for (const auto &[name, peer] : peers) {
        try {
            const QList<WebRtc::SenderPtr> senders = co_await peer->connection->getSenders();
            if (!self)
                co_return;
            for (const WebRtc::SenderPtr &sender : senders) {
                const WebRtc::TrackPtr track = sender->track();
                // Video and audio senders get a null track. The connections stay open, so remote
                // feeds keep arriving.
                if (track && (track->kind() == QLatin1String("video") || track->kind() == QLatin1String("audio")))
                    co_await sender->replaceTrack(nullptr);
                if (!self)
                    co_return;
            }
        } catch (const std::exception &) {
        }
    }
    emit changed();
}

// Binding.

QCoro::Task<void> PublicTableCamera::bind(bool cameraEnabled, QString gameCode, QString playerName)
{
    QPointer<PublicTableCamera> self(this);
    // These are set before any await, so frames that arrive while the feed is being enabled are
    // already admitted.
    m_gameCode = gameCode;
    m_playerName = playerName;
    m_bound = true;
    if (cameraEnabled) {
        const bool enabled = co_await enable();
        if (!self)
            co_return;
        // Without a feed the others still offer to this player, so that their feeds arrive.
        if (!enabled)
            _send(kHello);
    } else {
        _send(kHello);
    }
    emit changed();
}

QCoro::Task<void> PublicTableCamera::unbind()
{
    QPointer<PublicTableCamera> self(this);
    // A bye is sent only while bound with a name, so that _send still has the fields it needs.
    if (m_bound && !m_playerName.isEmpty())
        _send(kBye);
    // The epoch is raised before the awaits, so jobs already queued from this binding are skipped.
    ++m_epoch;
    co_await disableCameraFeed();
    if (!self)
        co_return;
    co_await _closeAllPeers();
    if (!self)
        co_return;
    // The binding fields are cleared only after every peer is closed.
    m_gameCode.clear();
    m_playerName.clear();
    m_bound = false;
    // The overflow notices are cleared, so a new binding logs overflows again.
    m_overflowLogged.clear();
    emit changed();
}
