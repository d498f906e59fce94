#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The WebRTC facility the live table camera uses: peer connections, the own capture, tracks,
// senders and video renderers. Every operation and every event runs on the UI thread; an
// implementation hands its own threads' work over with queued calls. A failed operation throws
// WebRtc::Error.
// The types are exported from app.so: the WebRTC module it loads implements them.
namespace WebRtc {

class Q_DECL_EXPORT Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One audio or video track: captured here, or received from a peer.
class Q_DECL_EXPORT MediaStreamTrack
{
public:
    virtual ~MediaStreamTrack();
    // "audio" or "video".
    virtual QString kind() const = 0;
    virtual QString id() const = 0;
    // A disabled track carries silence or black; a received one plays nothing.
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Ends the track for good (the capture device is given back when its last track stops).
    virtual void stop() = 0;
};
using TrackPtr = std::shared_ptr<MediaStreamTrack>;

// A group of tracks: the own capture, or what one peer sends.
class Q_DECL_EXPORT MediaStream
{
public:
    virtual ~MediaStream();
    virtual QString id() const = 0;
    virtual QList<TrackPtr> audioTracks() const = 0;
    virtual QList<TrackPtr> videoTracks() const = 0;
    // Gives back whatever the stream holds; the stream is not used afterwards.
    virtual QCoro::Task<void> dispose() = 0;
};
using StreamPtr = std::shared_ptr<MediaStream>;

// What a connection sends for one kind of track; its track can be replaced or emptied.
class Q_DECL_EXPORT RtpSender
{
public:
    virtual ~RtpSender();
    virtual TrackPtr track() const = 0;
    // Null sends nothing.
    virtual QCoro::Task<void> replaceTrack(TrackPtr track) = 0;
};
using SenderPtr = std::shared_ptr<RtpSender>;

struct SessionDescription
{
    QString type; // "offer" or "answer"
    QString sdp;
};

struct IceCandidate
{
    QString candidate;
    std::optional<QString> sdpMid;
    std::optional<int> sdpMLineIndex;
};

struct OfferOptions
{
    bool offerToReceiveVideo = true;
    bool offerToReceiveAudio = true;
};

enum class SignalingState { stable, haveLocalOffer, haveRemoteOffer, haveLocalPranswer, haveRemotePranswer, closed };
enum class ConnectionState { newState, connecting, connected, disconnected, failed, closed };

struct Configuration
{
    // "stun:host:port" entries; none on loopback.
    QStringList stunUrls;
    QString sdpSemantics = QStringLiteral("unified-plan");
    // When not empty, the only local addresses the connection gathers candidates on.
    QStringList localAddresses;
};

// One connection to one peer.
class Q_DECL_EXPORT PeerConnection
{
public:
    virtual ~PeerConnection();

    virtual QCoro::Task<void> addTrack(TrackPtr track, StreamPtr stream) = 0;
    virtual QCoro::Task<QList<SenderPtr>> getSenders() = 0;
    virtual QCoro::Task<SessionDescription> createOffer(OfferOptions options) = 0;
    virtual QCoro::Task<SessionDescription> createAnswer() = 0;
    virtual QCoro::Task<void> setLocalDescription(SessionDescription description) = 0;
    virtual QCoro::Task<void> setRemoteDescription(SessionDescription description) = 0;
    virtual QCoro::Task<void> addCandidate(IceCandidate candidate) = 0;
    virtual SignalingState signalingState() const = 0;
    // Whether a remote description was ever set on this connection.
    virtual bool hasRemoteDescription() const = 0;
    virtual QCoro::Task<void> close() = 0;

    // Events, on the UI thread. Set them before the first operation.
    std::function<void(const IceCandidate &candidate)> onIceCandidate;
    std::function<void(TrackPtr track, QList<StreamPtr> streams)> onTrack;
    std::function<void(ConnectionState state)> onConnectionState;
};
using PeerPtr = std::shared_ptr<PeerConnection>;

// Draws the video of a stream: the newest decoded frame, kept as an image.
class Q_DECL_EXPORT VideoRenderer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoRenderer() override;

    virtual QCoro::Task<void> initialize() = 0;
    // Null shows nothing. While a renderer holds a stream, the stream's enabled received audio plays.
    virtual void setSource(StreamPtr stream) = 0;
    virtual StreamPtr source() const = 0;
    // The newest frame of the source's first video track; null before the first.
    virtual QImage frame() const = 0;
    virtual void release() = 0;

signals:
    void frameChanged();
};

struct AudioConstraints
{
    bool echoCancellation = true;
    bool noiseSuppression = true;
    bool autoGainControl = true;
};
struct VideoConstraints
{
    QString facingMode = QStringLiteral("user");
    int idealWidth = 240;
    int idealHeight = 180;
};
struct MediaConstraints
{
    std::optional<AudioConstraints> audio = AudioConstraints{};
    std::optional<VideoConstraints> video = VideoConstraints{};
};

class Q_DECL_EXPORT Factory
{
public:
    virtual ~Factory();
    virtual PeerPtr createPeerConnection(const Configuration &configuration) = 0;
    virtual QCoro::Task<StreamPtr> getUserMedia(MediaConstraints constraints) = 0;
    virtual std::unique_ptr<VideoRenderer> createVideoRenderer() = 0;
    // The speakerphone switch; nothing on the desktop.
    virtual void setSpeakerphoneOn(bool on) { (void)on; }
};

// The factory of the registered WebRTC plug-in, or null while none is registered (or when the
// plug-in cannot start). A plug-in registered with a maker is brought up by the first call.
Factory *platformFactory();
void setPlatformFactory(std::shared_ptr<Factory> factory);
// Registers how the plug-in's factory is made, unless a factory is set already: the maker runs once,
// at the first call of platformFactory(), so that the plug-in is not started before it is used.
void setPlatformFactoryMaker(std::function<std::shared_ptr<Factory>()> maker);

} // namespace WebRtc
