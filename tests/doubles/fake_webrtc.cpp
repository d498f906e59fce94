/*
 * Implements the in-memory WebRTC doubles: the factory numbers and records every peer, capture and
 * renderer it makes, and each peer walks the offer/answer signalling states, logging its steps in
 * calls and throwing WebRtc::Error where a step is out of order. When a peer was made with
 * deferOperations set, its signalling calls first yield through a zero-length timer, so events
 * already queued run before the call takes effect. Tests play the remote side through the raise
 * methods, which call a handler only when one is set.
 */
#include "fake_webrtc.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>

namespace FakeWebRtc {

namespace {
// Returns at once when defer is false; otherwise a single-shot zero-interval timer lets the event
// loop run what was already queued before the caller goes on.
QCoro::Task<void> later(bool defer)
{
    if (!defer)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await qCoro(timer).waitForTimeout();
}
} // namespace

// Track ids add an index to the stream id: Stream("local1", 1, 1) gets "local1-a0" and
// "local1-v0".
Stream::Stream(QString id, int audioCount, int videoCount)
    : m_id(std::move(id))
{
    for (int i = 0; i < audioCount; ++i)
        audio.append(std::make_shared<Track>(QStringLiteral("audio"), m_id + QStringLiteral("-a%1").arg(i)));
    for (int i = 0; i < videoCount; ++i)
        video.append(std::make_shared<Track>(QStringLiteral("video"), m_id + QStringLiteral("-v%1").arg(i)));
}

QCoro::Task<void> Stream::dispose()
{
    disposed = true;
    co_return;
}

QCoro::Task<void> Sender::replaceTrack(WebRtc::TrackPtr track)
{
    m_track = std::move(track);
    ++replaced;
    co_return;
}

QCoro::Task<void> Peer::addTrack(WebRtc::TrackPtr track, WebRtc::StreamPtr stream)
{
    // The wait comes before the closed check, so a close that happens during the wait still makes
    // this call fail.
    co_await later(defer);
    (void)stream;
    if (closed)
        throw WebRtc::Error("closed");
    calls.append(QStringLiteral("addTrack(%1)").arg(track->kind()));
    senders.append(std::make_shared<Sender>(track));
    co_return;
}

QCoro::Task<QList<WebRtc::SenderPtr>> Peer::getSenders()
{
    QList<WebRtc::SenderPtr> out;
    for (const auto &s : senders)
        out.append(s);
    co_return out;
}

QCoro::Task<WebRtc::SessionDescription> Peer::createOffer(WebRtc::OfferOptions options)
{
    co_await later(defer);
    // An offer that does not ask to receive both audio and video is refused with the same error as
    // a closed peer.
    if (closed || !options.offerToReceiveAudio || !options.offerToReceiveVideo)
        throw WebRtc::Error("closed");
    calls.append(QStringLiteral("createOffer"));
    // The sdp carries the peer number and the count of offers so far: peer 2's second offer is
    // "offer-2-2".
    ++offersMade;
    co_return WebRtc::SessionDescription{QStringLiteral("offer"),
                                         QStringLiteral("offer-%1-%2").arg(number).arg(offersMade)};
}

QCoro::Task<WebRtc::SessionDescription> Peer::createAnswer()
{
    co_await later(defer);
    if (closed || state != WebRtc::SignalingState::haveRemoteOffer)
        throw WebRtc::Error("no offer to answer");
    calls.append(QStringLiteral("createAnswer"));
    co_return WebRtc::SessionDescription{QStringLiteral("answer"), QStringLiteral("answer-%1").arg(number)};
}

QCoro::Task<void> Peer::setLocalDescription(WebRtc::SessionDescription d)
{
    co_await later(defer);
    if (closed)
        throw WebRtc::Error("closed");
    // Logged before the state check, so a refused description still shows in calls.
    calls.append(QStringLiteral("setLocal(%1)").arg(d.type));
    // An offer is taken from any state; anything else is accepted only as the answer to a remote
    // offer, returning to stable.
    if (d.type == QLatin1String("offer"))
        state = WebRtc::SignalingState::haveLocalOffer;
    else if (state == WebRtc::SignalingState::haveRemoteOffer)
        state = WebRtc::SignalingState::stable;
    else
        throw WebRtc::Error("wrong state");
    co_return;
}

QCoro::Task<void> Peer::setRemoteDescription(WebRtc::SessionDescription d)
{
    co_await later(defer);
    if (closed)
        throw WebRtc::Error("closed");
    // Like webrtcbin: an offer over an own outstanding offer is refused (no rollback).
    if (d.type == QLatin1String("offer")) {
        if (state == WebRtc::SignalingState::haveLocalOffer)
            throw WebRtc::Error("wrong state");
        state = WebRtc::SignalingState::haveRemoteOffer;
    } else {
        if (state != WebRtc::SignalingState::haveLocalOffer)
            throw WebRtc::Error("wrong state");
        state = WebRtc::SignalingState::stable;
    }
    // Logged only after the state change succeeded, with type and sdp, e.g.
    // "setRemote(answer:answer-1)".
    calls.append(QStringLiteral("setRemote(%1:%2)").arg(d.type, d.sdp));
    remoteSet = true;
    co_return;
}

QCoro::Task<void> Peer::addCandidate(WebRtc::IceCandidate candidate)
{
    co_await later(defer);
    // Candidates are refused until a remote description has been set once; remoteSet is never
    // cleared, not even by close.
    if (closed || !remoteSet)
        throw WebRtc::Error("no remote description");
    calls.append(QStringLiteral("addCandidate"));
    candidates.append(candidate);
    co_return;
}

QCoro::Task<void> Peer::close()
{
    closed = true;
    state = WebRtc::SignalingState::closed;
    calls.append(QStringLiteral("close"));
    co_return;
}

void Peer::raiseIce(const QString &candidate, const QString &mid, int index)
{
    if (onIceCandidate)
        onIceCandidate(WebRtc::IceCandidate{candidate, mid, index});
}

void Peer::raiseTrack(WebRtc::StreamPtr stream)
{
    if (!onTrack)
        return;
    QList<WebRtc::StreamPtr> streams;
    if (stream)
        streams.append(stream);
    // The track handed on is the stream's first audio track, else its first video track; a null or
    // trackless stream gives nullptr.
    const auto tracks = stream ? stream->audioTracks() + stream->videoTracks() : QList<WebRtc::TrackPtr>{};
    onTrack(tracks.isEmpty() ? nullptr : tracks.first(), streams);
}

void Peer::raiseState(WebRtc::ConnectionState s)
{
    if (onConnectionState)
        onConnectionState(s);
}

Renderer::~Renderer() = default;

QCoro::Task<void> Renderer::initialize()
{
    // Only a held renderer that finishInitialization has not yet marked waits for the signal; if
    // the finish came first, this returns at once.
    if (m_hold && !initialized)
        co_await qCoro(this, &Renderer::initializationFinished);
    initialized = true;
}

void Renderer::finishInitialization()
{
    initialized = true;
    emit initializationFinished();
}

WebRtc::PeerPtr Factory::createPeerConnection(const WebRtc::Configuration &configuration)
{
    // Peers are numbered from 1 in creation order, and each takes deferOperations as it is now, so
    // changing the flag later affects only peers made afterwards.
    auto peer = std::make_shared<Peer>(configuration, int(peers.size()) + 1, deferOperations);
    peers.append(peer);
    return peer;
}

QCoro::Task<WebRtc::StreamPtr> Factory::getUserMedia(WebRtc::MediaConstraints c)
{
    // The constraints are recorded before the failure check, so failed captures are listed too.
    constraints.append(c);
    if (failCapture)
        throw WebRtc::Error("NotFoundError: Requested device not found");
    // Captures are named local1, local2 and so on, each with one audio and one video track.
    auto stream = std::make_shared<Stream>(QStringLiteral("local%1").arg(captures.size() + 1), 1, 1);
    captures.append(stream);
    co_return stream;
}

std::unique_ptr<WebRtc::VideoRenderer> Factory::createVideoRenderer()
{
    // The caller owns the renderer and the factory keeps only a QPointer; rendererReleases is
    // handed over by address, so the factory must outlive any renderer that is released.
    auto renderer = std::make_unique<Renderer>(holdRenderers, &rendererReleases);
    renderers.append(renderer.get());
    return renderer;
}

} // namespace FakeWebRtc
