#pragma once

#include "platform/async.h"
#include "platform/webrtc.h"
#include "webrtc/gst_webrtc_factory.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <gst/gst.h>
#include <memory>

namespace GstWebRtc {

class Sender;
class Stream;
class Track;
struct VideoAccount;

// The state GStreamer's threads reach: the UI-thread object that receives their hand-overs.
struct Relay
{
    QPointer<QObject> context;
    class Peer *peer = nullptr; // only touched on the UI thread, while the context lives
    QString audioSink;
    std::shared_ptr<VideoAccount> videoAccount;
};

// One peer connection: a pipeline with a webrtcbin, a send branch per kind and the chains made for
// what it receives.
class Peer : public WebRtc::PeerConnection
{
public:
    Peer(const WebRtc::Configuration &configuration, const Options &options);
    ~Peer() override;

    QCoro::Task<void> addTrack(WebRtc::TrackPtr track, WebRtc::StreamPtr stream) override;
    QCoro::Task<QList<WebRtc::SenderPtr>> getSenders() override;
    QCoro::Task<WebRtc::SessionDescription> createOffer(WebRtc::OfferOptions options) override;
    QCoro::Task<WebRtc::SessionDescription> createAnswer() override;
    QCoro::Task<void> setLocalDescription(WebRtc::SessionDescription description) override;
    QCoro::Task<void> setRemoteDescription(WebRtc::SessionDescription description) override;
    QCoro::Task<void> addCandidate(WebRtc::IceCandidate candidate) override;
    WebRtc::SignalingState signalingState() const override;
    bool hasRemoteDescription() const override { return m_remoteSet; }
    QCoro::Task<void> close() override;

    // UI thread: a received track is linked and plays.
    void trackArrived(std::shared_ptr<Track> track);
    void stateChanged(WebRtc::ConnectionState state);
    void candidateFound(int index, QString candidate);
    // What the connection's video did (see GstWebRtc::videoCounts).
    const VideoAccount &videoAccount() const { return *m_videoAccount; }

private:
    GstElement *sendBranch(const QString &kind, GstElement **appsrcOut);
    QCoro::Task<GstStructure *> awaitPromise(std::function<void(GstPromise *)> start);
    // Asks webrtcbin for an offer or an answer (`signal`), read from the reply's `field`.
    QCoro::Task<WebRtc::SessionDescription> createDescription(const char *signal, const char *field, QString type);
    // Hands webrtcbin a description through "set-local-description" or "set-remote-description".
    QCoro::Task<void> applyDescription(const char *signal, WebRtc::SessionDescription description);
    void shutDown();

    GstElement *m_pipeline = nullptr;
    GstElement *m_webrtc = nullptr;
    std::shared_ptr<Sender> m_audio;
    std::shared_ptr<Sender> m_video;
    std::shared_ptr<Stream> m_remoteStream;
    std::shared_ptr<VideoAccount> m_videoAccount;
    QObject *m_context = nullptr;
    Relay *m_relay = nullptr;
    // Promises not answered yet; closing answers them with nothing.
    QList<QPointer<SignalWaiter>> m_pending;
    bool m_remoteSet = false;
    bool m_closed = false;
};

} // namespace GstWebRtc
