/*
 * Declares the in-memory WebRTC doubles that stand in for the platform layer's interfaces. Factory
 * makes Peer, Stream and Renderer objects and keeps them in public lists; tests set and read the
 * public fields directly to arrange a case and check the outcome. Peer holds the signalling state
 * and call log its methods update, Sender counts track replacements, and Renderer can hold its
 * initialisation until a test finishes it.
 */
#pragma once

#include "platform/webrtc.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// A WebRTC layer in memory: connections keep the signalling state a real one would, record every
// operation and raise their events on request; captures and renderers can be made to fail or to
// wait.
namespace FakeWebRtc {

class Track : public WebRtc::MediaStreamTrack
{
public:
    Track(QString kind, QString id)
        : m_kind(std::move(kind))
        , m_id(std::move(id))
    {}
    QString kind() const override { return m_kind; }
    QString id() const override { return m_id; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    // stop only sets the flag for tests to read; the enabled state is left as it is.
    void stop() override { stopped = true; }
    bool stopped = false;

private:
    QString m_kind;
    QString m_id;
    // Tracks start disabled until setEnabled is called.
    bool m_enabled = false;
};

class Stream : public WebRtc::MediaStream
{
public:
    // A stream with the given number of audio and video tracks.
    Stream(QString id, int audio, int video);
    QString id() const override { return m_id; }
    QList<WebRtc::TrackPtr> audioTracks() const override { return audio; }
    QList<WebRtc::TrackPtr> videoTracks() const override { return video; }
    QCoro::Task<void> dispose() override;
    // Public so a test can add or remove tracks after construction; the accessors return these
    // lists.
    QList<WebRtc::TrackPtr> audio;
    QList<WebRtc::TrackPtr> video;
    // Set by dispose, for tests to read.
    bool disposed = false;

private:
    QString m_id;
};

class Sender : public WebRtc::RtpSender
{
public:
    explicit Sender(WebRtc::TrackPtr track)
        : m_track(std::move(track))
    {}
    WebRtc::TrackPtr track() const override { return m_track; }
    QCoro::Task<void> replaceTrack(WebRtc::TrackPtr track) override;
    // Counts replaceTrack calls; track() returns the latest track given.
    int replaced = 0;

private:
    WebRtc::TrackPtr m_track;
};

class Peer : public WebRtc::PeerConnection
{
public:
    Peer(WebRtc::Configuration configuration, int number, bool deferOperations)
        : configuration(std::move(configuration))
        , number(number)
        , defer(deferOperations)
    {}
    QCoro::Task<void> addTrack(WebRtc::TrackPtr track, WebRtc::StreamPtr stream) override;
    QCoro::Task<QList<WebRtc::SenderPtr>> getSenders() override;
    QCoro::Task<WebRtc::SessionDescription> createOffer(WebRtc::OfferOptions options) override;
    QCoro::Task<WebRtc::SessionDescription> createAnswer() override;
    QCoro::Task<void> setLocalDescription(WebRtc::SessionDescription description) override;
    QCoro::Task<void> setRemoteDescription(WebRtc::SessionDescription description) override;
    QCoro::Task<void> addCandidate(WebRtc::IceCandidate candidate) override;
    WebRtc::SignalingState signalingState() const override { return state; }
    bool hasRemoteDescription() const override { return remoteSet; }
    QCoro::Task<void> close() override;

    // Raising events.
    void raiseIce(const QString &candidate, const QString &mid = QStringLiteral("0"), int index = 0);
    // Like raiseIce, these call the handler the code under test has set, and do nothing when none
    // is set.
    void raiseTrack(WebRtc::StreamPtr stream);
    void raiseState(WebRtc::ConnectionState s);

    WebRtc::Configuration configuration;
    // 1-based order of creation by the factory; it appears in the sdp text of offers and answers.
    int number;
    // Goes stable to haveLocalOffer or haveRemoteOffer and back to stable through the description
    // calls, and to closed on close.
    WebRtc::SignalingState state = WebRtc::SignalingState::stable;
    bool remoteSet = false;
    bool closed = false;
    QStringList calls; // "addTrack(audio)", "createOffer", "setLocal(offer)", "setRemote(answer)", ...
    // One sender per successful addTrack, in order; getSenders returns them as base pointers.
    QList<std::shared_ptr<Sender>> senders;
    QList<WebRtc::IceCandidate> candidates;
    // Offers made by this peer, counting ones never set as local.
    int offersMade = 0;
    // Copied from the factory's deferOperations when the peer is made.
    bool defer = false;
};

class Renderer : public WebRtc::VideoRenderer
{
    Q_OBJECT
public:
    // releases points at a counter the creator owns, which release() increments.
    Renderer(bool holdInitialization, int *releases)
        : m_hold(holdInitialization)
        , m_releases(releases)
    {}
    ~Renderer() override;
    QCoro::Task<void> initialize() override;
    void setSource(WebRtc::StreamPtr stream) override
    {
        // Counts every setSource call, also when the same stream is set again.
        m_source = std::move(stream);
        ++sourcesSet;
    }
    WebRtc::StreamPtr source() const override { return m_source; }
    QImage frame() const override { return m_frame; }
    void release() override
    {
        // Each call bumps the shared counter, so releasing the same renderer twice counts twice.
        released = true;
        ++*m_releases;
    }
    // Finishes a held initialisation.
    void finishInitialization();
    // Shows a frame as if decoded from the source.
    void showFrame(const QImage &image)
    {
        // frameChanged is emitted on every call, even for an identical image.
        m_frame = image;
        emit frameChanged();
    }
    bool released = false;
    bool initialized = false;
    int sourcesSet = 0;

signals:
    void initializationFinished();

private:
    // When true, initialize waits for finishInitialization.
    bool m_hold;
    int *m_releases;
    WebRtc::StreamPtr m_source;
    QImage m_frame;
};

class Factory : public WebRtc::Factory
{
public:
    WebRtc::PeerPtr createPeerConnection(const WebRtc::Configuration &configuration) override;
    QCoro::Task<WebRtc::StreamPtr> getUserMedia(WebRtc::MediaConstraints constraints) override;
    std::unique_ptr<WebRtc::VideoRenderer> createVideoRenderer() override;
    void setSpeakerphoneOn(bool on) override
    {
        (void)on;
        ++speakerphoneCalls;
    }

    // Every connection made, in order.
    QList<std::shared_ptr<Peer>> peers;
    // Every capture made, in order.
    QList<std::shared_ptr<Stream>> captures;
    // The constraints of every getUserMedia request in order, including requests that failed.
    QList<WebRtc::MediaConstraints> constraints;
    // Live renderers (set to null when destroyed).
    QList<QPointer<Renderer>> renderers;
    // Makes getUserMedia throw a device-not-found error.
    bool failCapture = false;
    // Every connection operation finishes only after the events already queued have run.
    bool deferOperations = false;
    // Handed to each new renderer: when set, its initialize waits until finishInitialization.
    bool holdRenderers = false;
    int speakerphoneCalls = 0;
    // Total release() calls across all renderers this factory made.
    int rendererReleases = 0;
};

} // namespace FakeWebRtc
