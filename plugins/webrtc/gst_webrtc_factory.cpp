#include "webrtc/gst_webrtc_factory.h"

#include "platform/async.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <functional>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

namespace GstWebRtc {

namespace {

constexpr int kVideoPayload = 96;
constexpr int kAudioPayload = 97;
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// Runs `fn` on the UI thread later, unless `context` is gone by then. Never waits.
void toUiThread(QObject *context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

GstElement *make(const char *factory, const char *name = nullptr)
{
    GstElement *e = gst_element_factory_make(factory, name);
    if (!e)
        throw WebRtc::Error(std::string("missing GStreamer element ") + factory);
    return e;
}

GstElement *parseBin(const QString &description)
{
    GError *error = nullptr;
    GstElement *bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (!bin) {
        const std::string message = error ? error->message : "unknown";
        if (error)
            g_error_free(error);
        throw WebRtc::Error("cannot make " + description.toStdString() + ": " + message);
    }
    return bin;
}

// Copies an RGBx sample into an image.
QImage imageOf(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer)
        return QImage();
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) || width <= 0
        || height <= 0)
        return QImage();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return QImage();
    QImage image;
    const qsizetype stride = ((width * 4) + 3) & ~3;
    if (qsizetype(map.size) >= stride * height)
        image = QImage(map.data, width, height, stride, QImage::Format_RGBX8888).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

class Track;

// Where a local track's samples go: one appsrc per connection that sends it.
struct Targets
{
    QMutex mutex;
    QList<GstElement *> sources; // each holds a reference
};

// A track: captured here (it feeds appsrcs) or received (it shows frames or plays audio).
class Track : public QObject, public WebRtc::MediaStreamTrack
{
    Q_OBJECT
public:
    Track(QString kind, bool remote)
        : m_kind(std::move(kind))
        , m_id(newId())
    {
        m_enabled = !remote;
    }
    ~Track() override
    {
        clearTargets();
        if (m_valve)
            gst_object_unref(m_valve);
    }

    QString kind() const override { return m_kind; }
    QString id() const override { return m_id; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override
    {
        m_enabled = enabled;
        updateValve();
    }
    void stop() override
    {
        m_stopped = true;
        m_enabled = false;
        clearTargets();
        updateValve();
    }

    // Sending.
    void addTarget(GstElement *appsrc)
    {
        QMutexLocker lock(&m_targets.mutex);
        if (!m_targets.sources.contains(appsrc))
            m_targets.sources.append(GST_ELEMENT(gst_object_ref(appsrc)));
    }
    void removeTarget(GstElement *appsrc)
    {
        QMutexLocker lock(&m_targets.mutex);
        if (m_targets.sources.removeOne(appsrc))
            gst_object_unref(appsrc);
    }
    void clearTargets()
    {
        QMutexLocker lock(&m_targets.mutex);
        for (GstElement *e : std::as_const(m_targets.sources))
            gst_object_unref(e);
        m_targets.sources.clear();
    }
    // On a streaming thread: hands the sample to every connection that sends this track, without
    // waiting (the appsrcs drop what they cannot take).
    void push(GstSample *sample)
    {
        if (!m_enabled || m_stopped)
            return;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (!buffer)
            return;
        QMutexLocker lock(&m_targets.mutex);
        for (GstElement *src : std::as_const(m_targets.sources)) {
            GstBuffer *copy = gst_buffer_copy(buffer);
            GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
            GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
            gst_app_src_push_buffer(GST_APP_SRC(src), copy);
        }
    }

    // Pictures, from a streaming thread; the UI thread hears of the newest one.
    void setFrame(QImage image)
    {
        {
            QMutexLocker lock(&m_frameMutex);
            m_frame = std::move(image);
        }
        ++m_count;
        if (!m_framePending.exchange(true)) {
            QPointer<Track> self(this);
            toUiThread(this, [self] {
                if (!self)
                    return;
                self->m_framePending = false;
                emit self->frameChanged();
            });
        }
    }
    QImage frame() const
    {
        QMutexLocker lock(&m_frameMutex);
        return m_frame;
    }

    // Received audio plays while the track is enabled and some renderer holds its stream.
    void setValve(GstElement *valve)
    {
        m_valve = GST_ELEMENT(gst_object_ref(valve));
        updateValve();
    }
    void attachRenderer(int delta)
    {
        m_renderers += delta;
        updateValve();
    }
    void countBuffer() { ++m_count; }
    qint64 count() const { return m_count; }

signals:
    void frameChanged();

private:
    void updateValve()
    {
        if (m_valve)
            g_object_set(m_valve, "drop", gboolean(!(m_enabled && m_renderers > 0 && !m_stopped)), nullptr);
    }

    QString m_kind;
    QString m_id;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_stopped{false};
    Targets m_targets;
    mutable QMutex m_frameMutex;
    QImage m_frame;
    std::atomic<bool> m_framePending{false};
    std::atomic<qint64> m_count{0};
    GstElement *m_valve = nullptr;
    int m_renderers = 0;
};

class Stream : public QObject, public WebRtc::MediaStream
{
    Q_OBJECT
public:
    Stream()
        : m_id(newId())
    {}
    ~Stream() override { stopPipeline(); }
    QString id() const override { return m_id; }
    QList<WebRtc::TrackPtr> audioTracks() const override
    {
        QList<WebRtc::TrackPtr> out;
        for (const auto &t : m_tracks)
            if (t->kind() == QLatin1String("audio"))
                out.append(t);
        return out;
    }
    QList<WebRtc::TrackPtr> videoTracks() const override
    {
        QList<WebRtc::TrackPtr> out;
        for (const auto &t : m_tracks)
            if (t->kind() == QLatin1String("video"))
                out.append(t);
        return out;
    }
    QCoro::Task<void> dispose() override
    {
        stopPipeline();
        for (const auto &t : m_tracks)
            t->stop();
        co_return;
    }
    std::shared_ptr<Track> trackOfKind(const QString &kind) const
    {
        for (const auto &t : m_tracks)
            if (t->kind() == kind)
                return t;
        return nullptr;
    }
    void addTrack(std::shared_ptr<Track> track)
    {
        m_tracks.append(std::move(track));
        emit tracksChanged();
    }
    void setPipeline(GstElement *pipeline) { m_pipeline = pipeline; }

signals:
    // A track joined the stream (a received one arrives after the first).
    void tracksChanged();

private:
    void stopPipeline()
    {
        if (!m_pipeline)
            return;
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    QString m_id;
    QList<std::shared_ptr<Track>> m_tracks;
    GstElement *m_pipeline = nullptr;
};

// The capture's appsinks: each sample goes to the track's connections, the video also to the own
// preview.
GstFlowReturn onCaptureSample(GstAppSink *sink, gpointer data)
{
    auto *track = static_cast<Track *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    track->push(sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// A video frame for a track's renderers: the own camera's preview and every received video.
GstFlowReturn onVideoSample(GstAppSink *sink, gpointer data)
{
    auto *track = static_cast<Track *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    track->setFrame(imageOf(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

class Sender : public WebRtc::RtpSender
{
public:
    Sender(QString kind, GstElement *appsrc)
        : m_kind(std::move(kind))
        , m_appsrc(GST_ELEMENT(gst_object_ref(appsrc)))
    {}
    ~Sender() override
    {
        detach();
        gst_object_unref(m_appsrc);
    }
    WebRtc::TrackPtr track() const override { return m_track; }
    QCoro::Task<void> replaceTrack(WebRtc::TrackPtr track) override
    {
        set(std::move(track));
        co_return;
    }
    void set(WebRtc::TrackPtr track)
    {
        auto local = std::dynamic_pointer_cast<Track>(track);
        if (track && (!local || track->kind() != m_kind))
            throw WebRtc::Error("a track of another kind or layer");
        detach();
        m_track = local;
        if (local)
            local->addTarget(m_appsrc);
    }
    void detach()
    {
        if (auto local = std::dynamic_pointer_cast<Track>(m_track))
            local->removeTarget(m_appsrc);
        m_track.reset();
    }
    const QString &kind() const { return m_kind; }

private:
    QString m_kind;
    GstElement *m_appsrc;
    WebRtc::TrackPtr m_track;
};

// The state GStreamer's threads reach: the UI-thread object that receives their hand-overs.
struct Relay
{
    QPointer<QObject> context;
    class Peer *peer = nullptr; // only touched on the UI thread, while the context lives
    QString audioSink;
};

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
    QObject *m_context = nullptr;
    Relay *m_relay = nullptr;
    // Promises not answered yet; closing answers them with nothing.
    QList<QPointer<SignalWaiter>> m_pending;
    bool m_remoteSet = false;
    bool m_closed = false;
};

// --- Received media (streaming threads).

GstPadProbeReturn countAudio(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
        static_cast<Track *>(data)->countBuffer();
    return GST_PAD_PROBE_OK;
}

void destroyTrackRef(gpointer data)
{
    delete static_cast<std::shared_ptr<Track> *>(data);
}

// A pad of received media: it is linked here, on the streaming thread, to a chain made for it,
// and the UI thread hears of the new track afterwards.
void onPadAdded(GstElement *webrtc, GstPad *pad, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    QString media;
    if (caps && gst_caps_get_size(caps) > 0) {
        const gchar *m = gst_structure_get_string(gst_caps_get_structure(caps, 0), "media");
        media = QString::fromUtf8(m ? m : "");
    }
    if (caps)
        gst_caps_unref(caps);
    GstElement *pipeline = GST_ELEMENT(gst_element_get_parent(webrtc));
    if (!pipeline)
        return;
    auto track = std::make_shared<Track>(
        media == QLatin1String("audio") ? QStringLiteral("audio") : QStringLiteral("video"), true);
    // Made on a streaming thread; it lives on the UI thread.
    if (QCoreApplication *app = QCoreApplication::instance())
        track->moveToThread(app->thread());
    QList<GstElement *> chain;
    try {
        if (media == QLatin1String("video")) {
            GstElement *sink = make("appsink");
            GstCaps *rgb = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", nullptr);
            g_object_set(sink, "caps", rgb, "drop", TRUE, "max-buffers", 1, "sync", FALSE, nullptr);
            gst_caps_unref(rgb);
            GstAppSinkCallbacks callbacks = {};
            callbacks.new_sample = onVideoSample;
            // The element keeps the track alive as long as it lives.
            g_object_set_data_full(G_OBJECT(sink), "felthaven-track", new std::shared_ptr<Track>(track),
                                   destroyTrackRef);
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, track.get(), nullptr);
            chain = {make("queue"), make("rtpvp8depay"), make("vp8dec"), make("videoconvert"), sink};
        } else if (media == QLatin1String("audio")) {
            GstElement *valve = make("valve");
            g_object_set(valve, "drop", TRUE, nullptr);
            GstElement *sink = parseBin(relay->audioSink);
            chain = {make("queue"),
                     make("rtpopusdepay"),
                     make("opusdec"),
                     make("audioconvert"),
                     make("audioresample"),
                     valve,
                     sink};
            track->setValve(valve);
            g_object_set_data_full(G_OBJECT(sink), "felthaven-track", new std::shared_ptr<Track>(track),
                                   destroyTrackRef);
            if (GstPad *sinkPad = gst_element_get_static_pad(sink, "sink")) {
                gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, countAudio, track.get(), nullptr);
                gst_object_unref(sinkPad);
            }
        } else {
            GstElement *sink = make("fakesink");
            g_object_set(sink, "sync", FALSE, nullptr);
            chain = {sink};
        }
    } catch (const WebRtc::Error &) {
        for (GstElement *e : chain)
            gst_object_unref(e);
        gst_object_unref(pipeline);
        return;
    }
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(pipeline), e);
    for (int i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain.at(i), chain.at(i + 1));
    for (GstElement *e : chain)
        gst_element_sync_state_with_parent(e);
    GstPad *sinkPad = gst_element_get_static_pad(chain.first(), "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_object_unref(pipeline);
    if (media != QLatin1String("audio") && media != QLatin1String("video"))
        return;
    QPointer<QObject> context = relay->context;
    if (!context)
        return;
    toUiThread(context, [relay, context, track] {
        if (context && relay->peer)
            relay->peer->trackArrived(track);
    });
}

void relayIceCandidate(GstElement *, guint index, gchar *candidate, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    QPointer<QObject> context = relay->context;
    if (!context)
        return;
    const QString text = QString::fromUtf8(candidate ? candidate : "");
    const int mline = int(index);
    toUiThread(context, [relay, context, text, mline] {
        if (context && relay->peer)
            relay->peer->candidateFound(mline, text);
    });
}

void relayConnectionState(GstElement *webrtc, GParamSpec *, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &state, nullptr);
    WebRtc::ConnectionState mapped = WebRtc::ConnectionState::newState;
    switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        mapped = WebRtc::ConnectionState::connecting;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        mapped = WebRtc::ConnectionState::connected;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        mapped = WebRtc::ConnectionState::disconnected;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        mapped = WebRtc::ConnectionState::failed;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        mapped = WebRtc::ConnectionState::closed;
        break;
    default:
        break;
    }
    QPointer<QObject> context = relay->context;
    if (!context)
        return;
    toUiThread(context, [relay, context, mapped] {
        if (context && relay->peer)
            relay->peer->stateChanged(mapped);
    });
}

// Bus messages are read here, on whichever thread posts them, and dropped: errors reach the UI
// thread as a failed connection.
GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        QPointer<QObject> context = relay->context;
        if (context) {
            toUiThread(context, [relay, context] {
                if (context && relay->peer)
                    relay->peer->stateChanged(WebRtc::ConnectionState::failed);
            });
        }
    }
    return GST_BUS_DROP;
}

Peer::Peer(const WebRtc::Configuration &configuration, const Options &options)
{
    m_context = new QObject;
    m_relay = new Relay;
    m_relay->context = m_context;
    m_relay->peer = this;
    m_relay->audioSink = options.audioSink;

    m_pipeline = gst_pipeline_new(nullptr);
    m_webrtc = make("webrtcbin");
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    // webrtcbin takes one STUN server: the first one given.
    for (const QString &url : configuration.stunUrls) {
        if (url.startsWith(QLatin1String("stun:")) && url.size() > 5) {
            const QByteArray stun = ("stun://" + url.mid(5)).toUtf8();
            g_object_set(m_webrtc, "stun-server", stun.constData(), nullptr);
            break;
        }
    }
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
    if (!configuration.localAddresses.isEmpty()) {
        GstWebRTCICE *ice = nullptr;
        g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
        if (ice) {
            for (const QString &address : configuration.localAddresses) {
                gboolean added = FALSE;
                g_signal_emit_by_name(ice, "add-local-ip-address", address.toUtf8().constData(), &added);
            }
            gst_object_unref(ice);
        }
    }

    // One transceiver per kind, audio first, each fed by its own appsrc.
    for (const QString &kind : {QStringLiteral("audio"), QStringLiteral("video")}) {
        GstElement *appsrc = nullptr;
        GstElement *last = sendBranch(kind, &appsrc);
        GstPad *src = gst_element_get_static_pad(last, "src");
        GstPad *sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
        gst_pad_link(src, sink);
        GstWebRTCRTPTransceiver *transceiver = nullptr;
        g_object_get(sink, "transceiver", &transceiver, nullptr);
        if (transceiver) {
            g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
            gst_object_unref(transceiver);
        }
        gst_object_unref(src);
        gst_object_unref(sink);
        auto sender = std::make_shared<Sender>(kind, appsrc);
        (kind == QLatin1String("audio") ? m_audio : m_video) = sender;
    }

    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(onPadAdded), m_relay);
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(relayIceCandidate), m_relay);
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(relayConnectionState), m_relay);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, onBusMessage, m_relay, nullptr);
    gst_object_unref(bus);

    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        throw WebRtc::Error("the connection's pipeline does not start");
}

GstElement *Peer::sendBranch(const QString &kind, GstElement **appsrcOut)
{
    GstElement *appsrc = make("appsrc");
    g_object_set(appsrc, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "block", FALSE, "max-bytes",
                 guint64(kind == QLatin1String("video") ? 4 * kWidth * kHeight : 64 * 1024), nullptr);
    // What cannot be taken at once is dropped, never waited for.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(appsrc), "leaky-type"))
        gst_util_set_object_arg(G_OBJECT(appsrc), "leaky-type", "downstream");
    QList<GstElement *> chain;
    GstCaps *raw = nullptr;
    GstCaps *rtp = nullptr;
    // The stream's SSRC is chosen here and written into the branch's caps, so that every session
    // description names it, also one made before the branch has sent anything. A receiver that
    // meets an SSRC its descriptions never named guesses the media line, and webrtcbin then hands
    // the stream to the wrong receive pad (and later rejects that line and aborts).
    const guint ssrc = QRandomGenerator::global()->bounded(1u, 0xFFFFFFFEu);
    if (kind == QLatin1String("video")) {
        raw = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, kWidth, "height",
                                  G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 15, 1, nullptr);
        GstElement *enc = make("vp8enc");
        g_object_set(enc, "deadline", gint64(1), "target-bitrate", 300000, "keyframe-max-dist", 30, "cpu-used", 8,
                     "error-resilient", 1, nullptr);
        GstElement *pay = make("rtpvp8pay");
        g_object_set(pay, "pt", kVideoPayload, "ssrc", ssrc, nullptr);
        rtp = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name", G_TYPE_STRING,
                                  "VP8", "payload", G_TYPE_INT, kVideoPayload, "clock-rate", G_TYPE_INT, 90000, "ssrc",
                                  G_TYPE_UINT, ssrc, nullptr);
        chain = {appsrc, make("queue"), make("videoconvert"), enc, pay};
    } else {
        raw = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 48000,
                                  "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
        GstElement *pay = make("rtpopuspay");
        g_object_set(pay, "pt", kAudioPayload, "ssrc", ssrc, nullptr);
        rtp = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name", G_TYPE_STRING,
                                  "OPUS", "payload", G_TYPE_INT, kAudioPayload, "clock-rate", G_TYPE_INT, 48000, "ssrc",
                                  G_TYPE_UINT, ssrc, nullptr);
        chain = {appsrc, make("queue"), make("audioconvert"), make("audioresample"), make("opusenc"), pay};
    }
    g_object_set(appsrc, "caps", raw, nullptr);
    gst_caps_unref(raw);
    GstElement *filter = make("capsfilter");
    g_object_set(filter, "caps", rtp, nullptr);
    gst_caps_unref(rtp);
    chain.append(filter);
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(m_pipeline), e);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        if (!gst_element_link(chain.at(i), chain.at(i + 1)))
            throw WebRtc::Error("cannot link the send branch");
    }
    *appsrcOut = appsrc;
    return filter;
}

Peer::~Peer()
{
    shutDown();
}

void Peer::shutDown()
{
    if (!m_pipeline)
        return;
    m_closed = true;
    if (m_audio)
        m_audio->detach();
    if (m_video)
        m_video->detach();
    // Stopping joins the streaming threads; none of them waits for this thread.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    g_signal_handlers_disconnect_by_data(m_webrtc, m_relay);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_webrtc = nullptr;
    // Hand-overs still queued go with their context.
    m_relay->peer = nullptr;
    delete m_context;
    m_context = nullptr;
    delete m_relay;
    m_relay = nullptr;
    for (const QPointer<SignalWaiter> &waiter : std::exchange(m_pending, {})) {
        if (waiter)
            waiter->settle(false);
    }
}

QCoro::Task<GstStructure *> Peer::awaitPromise(std::function<void(GstPromise *)> start)
{
    struct Holder
    {
        QPointer<SignalWaiter> waiter;
        GstStructure *reply = nullptr;
        bool answered = false;
    };
    auto *waiter = new SignalWaiter;
    auto holder = std::make_shared<Holder>();
    holder->waiter = waiter;
    // The promise is answered on a streaming thread; the answer is handed to the UI thread.
    GstPromise *promise = gst_promise_new_with_change_func(
        [](GstPromise *p, gpointer data) {
            std::shared_ptr<Holder> h = *static_cast<std::shared_ptr<Holder> *>(data);
            const GstStructure *reply = gst_promise_get_reply(p);
            GstStructure *copy = reply ? gst_structure_copy(reply) : nullptr;
            QPointer<SignalWaiter> w = h->waiter;
            if (!w) {
                if (copy)
                    gst_structure_free(copy);
                return;
            }
            QMetaObject::invokeMethod(
                w.data(),
                [h, copy] {
                    if (h->answered || !h->waiter || h->waiter->settledOnce) {
                        if (copy)
                            gst_structure_free(copy);
                        return;
                    }
                    h->answered = true;
                    h->reply = copy;
                    h->waiter->settle(true);
                },
                Qt::QueuedConnection);
        },
        new std::shared_ptr<Holder>(holder),
        [](gpointer data) { delete static_cast<std::shared_ptr<Holder> *>(data); });
    m_pending.append(waiter);
    // A promise webrtcbin never answers ends the wait after 10 s.
    QTimer::singleShot(10000, waiter, [waiter] { waiter->settle(false); });
    start(promise);
    gst_promise_unref(promise);
    if (!waiter->settledOnce)
        co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    if (!holder->answered)
        throw WebRtc::Error("the connection did not answer");
    co_return std::exchange(holder->reply, nullptr);
}

QCoro::Task<void> Peer::addTrack(WebRtc::TrackPtr track, WebRtc::StreamPtr stream)
{
    (void)stream;
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    (track->kind() == QLatin1String("audio") ? m_audio : m_video)->set(track);
    co_return;
}

QCoro::Task<QList<WebRtc::SenderPtr>> Peer::getSenders()
{
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    co_return QList<WebRtc::SenderPtr>{m_audio, m_video};
}

namespace {

WebRtc::SessionDescription descriptionFrom(GstStructure *reply, const char *field, const QString &type)
{
    if (!reply)
        throw WebRtc::Error("no reply");
    GstWebRTCSessionDescription *description = nullptr;
    gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
    if (!description) {
        gst_structure_free(reply);
        throw WebRtc::Error("no session description");
    }
    gchar *text = gst_sdp_message_as_text(description->sdp);
    WebRtc::SessionDescription out{type, QString::fromUtf8(text)};
    g_free(text);
    gst_webrtc_session_description_free(description);
    gst_structure_free(reply);
    return out;
}

void throwOnError(GstStructure *reply)
{
    if (!reply)
        return;
    GError *error = nullptr;
    if (gst_structure_has_field(reply, "error"))
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    gst_structure_free(reply);
    if (error) {
        const std::string message = error->message ? error->message : "error";
        g_error_free(error);
        throw WebRtc::Error(message);
    }
}

} // namespace

QCoro::Task<WebRtc::SessionDescription> Peer::createDescription(const char *signal, const char *field, QString type)
{
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    GstElement *webrtc = GST_ELEMENT(gst_object_ref(m_webrtc));
    GstStructure *reply =
        co_await awaitPromise([webrtc, signal](GstPromise *p) { g_signal_emit_by_name(webrtc, signal, nullptr, p); });
    gst_object_unref(webrtc);
    co_return descriptionFrom(reply, field, type);
}

QCoro::Task<WebRtc::SessionDescription> Peer::createOffer(WebRtc::OfferOptions options)
{
    (void)options; // both kinds are always offered
    co_return co_await createDescription("create-offer", "offer", QStringLiteral("offer"));
}

QCoro::Task<WebRtc::SessionDescription> Peer::createAnswer()
{
    co_return co_await createDescription("create-answer", "answer", QStringLiteral("answer"));
}

namespace {

GstWebRTCSessionDescription *toGst(const WebRtc::SessionDescription &description)
{
    GstSDPMessage *sdp = nullptr;
    if (gst_sdp_message_new_from_text(description.sdp.toUtf8().constData(), &sdp) != GST_SDP_OK || !sdp)
        throw WebRtc::Error("not a session description");
    const GstWebRTCSDPType type =
        description.type == QLatin1String("offer") ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER;
    return gst_webrtc_session_description_new(type, sdp);
}

} // namespace

QCoro::Task<void> Peer::applyDescription(const char *signal, WebRtc::SessionDescription description)
{
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    GstWebRTCSessionDescription *d = toGst(description);
    GstElement *webrtc = GST_ELEMENT(gst_object_ref(m_webrtc));
    GstStructure *reply =
        co_await awaitPromise([webrtc, d, signal](GstPromise *p) { g_signal_emit_by_name(webrtc, signal, d, p); });
    gst_webrtc_session_description_free(d);
    gst_object_unref(webrtc);
    throwOnError(reply);
}

QCoro::Task<void> Peer::setLocalDescription(WebRtc::SessionDescription description)
{
    co_await applyDescription("set-local-description", std::move(description));
}

QCoro::Task<void> Peer::setRemoteDescription(WebRtc::SessionDescription description)
{
    co_await applyDescription("set-remote-description", std::move(description));
    m_remoteSet = true;
}

QCoro::Task<void> Peer::addCandidate(WebRtc::IceCandidate candidate)
{
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    if (!m_remoteSet)
        throw WebRtc::Error("no remote description yet");
    const int index = candidate.sdpMLineIndex.value_or(0);
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(index), candidate.candidate.toUtf8().constData());
    co_return;
}

WebRtc::SignalingState Peer::signalingState() const
{
    if (m_closed || !m_webrtc)
        return WebRtc::SignalingState::closed;
    GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
    g_object_get(m_webrtc, "signaling-state", &state, nullptr);
    switch (state) {
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER:
        return WebRtc::SignalingState::haveLocalOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER:
        return WebRtc::SignalingState::haveRemoteOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_PRANSWER:
        return WebRtc::SignalingState::haveLocalPranswer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_PRANSWER:
        return WebRtc::SignalingState::haveRemotePranswer;
    case GST_WEBRTC_SIGNALING_STATE_CLOSED:
        return WebRtc::SignalingState::closed;
    default:
        return WebRtc::SignalingState::stable;
    }
}

QCoro::Task<void> Peer::close()
{
    shutDown();
    co_return;
}

void Peer::trackArrived(std::shared_ptr<Track> track)
{
    if (m_closed)
        return;
    if (!m_remoteStream)
        m_remoteStream = std::make_shared<Stream>();
    m_remoteStream->addTrack(track);
    if (onTrack)
        onTrack(track, {m_remoteStream});
}

void Peer::stateChanged(WebRtc::ConnectionState state)
{
    if (onConnectionState)
        onConnectionState(state);
}

void Peer::candidateFound(int index, QString candidate)
{
    if (onIceCandidate && !m_closed)
        onIceCandidate(WebRtc::IceCandidate{candidate, std::nullopt, index});
}

// Renderers: the newest frame of the source's first video track; while a renderer holds a stream,
// its received audio plays.
class Renderer : public WebRtc::VideoRenderer
{
public:
    ~Renderer() override { setSource(nullptr); }
    QCoro::Task<void> initialize() override { co_return; }
    void setSource(WebRtc::StreamPtr stream) override
    {
        if (stream == m_source)
            return;
        if (auto *old = dynamic_cast<Stream *>(m_source.get()))
            disconnect(old, nullptr, this, nullptr);
        m_source = std::move(stream);
        if (auto *now = dynamic_cast<Stream *>(m_source.get()))
            connect(now, &Stream::tracksChanged, this, &Renderer::sync);
        sync();
    }
    WebRtc::StreamPtr source() const override { return m_source; }
    QImage frame() const override { return m_video ? m_video->frame() : QImage(); }
    void release() override { setSource(nullptr); }

private:
    // Follows the source's tracks: its first video track's frames, and its received audio, which
    // plays while this renderer holds it.
    void sync()
    {
        QList<std::shared_ptr<Track>> audio;
        if (m_source) {
            for (const WebRtc::TrackPtr &t : m_source->audioTracks())
                if (auto track = std::dynamic_pointer_cast<Track>(t))
                    audio.append(track);
        }
        for (const auto &track : std::as_const(m_audio))
            if (!audio.contains(track))
                track->attachRenderer(-1);
        for (const auto &track : std::as_const(audio))
            if (!m_audio.contains(track))
                track->attachRenderer(+1);
        m_audio = audio;

        Track *video = nullptr;
        if (m_source && !m_source->videoTracks().isEmpty())
            video = dynamic_cast<Track *>(m_source->videoTracks().first().get());
        if (video != m_video.data()) {
            if (m_video)
                disconnect(m_video, nullptr, this, nullptr);
            m_video = video;
            if (video)
                connect(video, &Track::frameChanged, this, &WebRtc::VideoRenderer::frameChanged);
        }
        emit frameChanged();
    }

    WebRtc::StreamPtr m_source;
    QList<std::shared_ptr<Track>> m_audio;
    QPointer<Track> m_video;
};

class Factory : public WebRtc::Factory
{
public:
    explicit Factory(Options options)
        : m_options(std::move(options))
    {}

    WebRtc::PeerPtr createPeerConnection(const WebRtc::Configuration &configuration) override
    {
        return std::make_shared<Peer>(configuration, m_options);
    }

    QCoro::Task<WebRtc::StreamPtr> getUserMedia(WebRtc::MediaConstraints constraints) override
    {
        auto stream = std::make_shared<Stream>();
        GstElement *pipeline = gst_pipeline_new(nullptr);
        stream->setPipeline(pipeline);
        if (constraints.video) {
            auto track = std::make_shared<Track>(QStringLiteral("video"), false);
            const int w = constraints.video->idealWidth > 0 ? constraints.video->idealWidth : kWidth;
            const int h = constraints.video->idealHeight > 0 ? constraints.video->idealHeight : kHeight;
            GstElement *src = parseBin(m_options.videoSource);
            GstElement *tee = make("tee");
            GstElement *sendQueue = make("queue");
            g_object_set(sendQueue, "leaky", 2, "max-size-buffers", 2u, nullptr);
            GstElement *send = make("appsink");
            GstCaps *i420 =
                gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, kWidth,
                                    "height", G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 15, 1, nullptr);
            GstCaps *scaled = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, w, "height", G_TYPE_INT, h,
                                                  "framerate", GST_TYPE_FRACTION, 15, 1, nullptr);
            GstElement *scaleFilter = make("capsfilter");
            g_object_set(scaleFilter, "caps", scaled, nullptr);
            gst_caps_unref(scaled);
            GstElement *sendScale = make("videoscale");
            GstElement *sendConvert = make("videoconvert");
            GstElement *sendFilter = make("capsfilter");
            g_object_set(sendFilter, "caps", i420, nullptr);
            gst_caps_unref(i420);
            g_object_set(send, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
            GstElement *previewQueue = make("queue");
            g_object_set(previewQueue, "leaky", 2, "max-size-buffers", 2u, nullptr);
            GstElement *previewConvert = make("videoconvert");
            GstElement *preview = make("appsink");
            GstCaps *rgb = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", nullptr);
            g_object_set(preview, "caps", rgb, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
            gst_caps_unref(rgb);
            GstElement *convert = make("videoconvert");
            GstElement *scale = make("videoscale");
            GstElement *rate = make("videorate");
            gst_bin_add_many(GST_BIN(pipeline), src, convert, scale, rate, scaleFilter, tee, sendQueue, sendScale,
                             sendConvert, sendFilter, send, previewQueue, previewConvert, preview, nullptr);
            if (!gst_element_link_many(src, convert, scale, rate, scaleFilter, tee, nullptr)
                || !gst_element_link_many(tee, sendQueue, sendScale, sendConvert, sendFilter, send, nullptr)
                || !gst_element_link_many(tee, previewQueue, previewConvert, preview, nullptr))
                throw WebRtc::Error("cannot link the camera capture");
            GstAppSinkCallbacks sendCallbacks = {};
            sendCallbacks.new_sample = onCaptureSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(send), &sendCallbacks, track.get(), nullptr);
            GstAppSinkCallbacks previewCallbacks = {};
            previewCallbacks.new_sample = onVideoSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(preview), &previewCallbacks, track.get(), nullptr);
            stream->addTrack(track);
        }
        if (constraints.audio) {
            auto track = std::make_shared<Track>(QStringLiteral("audio"), false);
            GstElement *src = parseBin(m_options.audioSource);
            QList<GstElement *> chain = {src, make("audioconvert"), make("audioresample")};
            if (m_options.audioProcessing) {
                if (GstElement *dsp = gst_element_factory_make("webrtcdsp", nullptr)) {
                    // No playback probe here: the echo canceller stays off, noise and gain are handled.
                    g_object_set(dsp, "echo-cancel", FALSE, "noise-suppression", constraints.audio->noiseSuppression,
                                 "gain-control", constraints.audio->autoGainControl, nullptr);
                    chain.append(dsp);
                    chain.append(make("audioconvert"));
                }
            }
            GstElement *filter = make("capsfilter");
            GstCaps *caps =
                gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 48000,
                                    "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
            g_object_set(filter, "caps", caps, nullptr);
            gst_caps_unref(caps);
            GstElement *send = make("appsink");
            g_object_set(send, "drop", TRUE, "max-buffers", 4u, "sync", FALSE, nullptr);
            chain.append(filter);
            chain.append(send);
            for (GstElement *e : chain)
                gst_bin_add(GST_BIN(pipeline), e);
            for (int i = 0; i + 1 < chain.size(); ++i) {
                if (!gst_element_link(chain.at(i), chain.at(i + 1)))
                    throw WebRtc::Error("cannot link the microphone capture");
            }
            GstAppSinkCallbacks callbacks = {};
            callbacks.new_sample = onCaptureSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(send), &callbacks, track.get(), nullptr);
            stream->addTrack(track);
        }
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            throw WebRtc::Error("the camera or the microphone cannot be opened");
        co_return stream;
    }

    std::unique_ptr<WebRtc::VideoRenderer> createVideoRenderer() override { return std::make_unique<Renderer>(); }

private:
    Options m_options;
};

bool initialized()
{
    static const bool ok = [] {
        GError *error = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &error);
        if (error) {
            qWarning().noquote() << "GStreamer does not start:" << error->message;
            g_error_free(error);
        }
        return started;
    }();
    return ok;
}

} // namespace

std::shared_ptr<WebRtc::Factory> createFactory(Options options)
{
    if (!initialized())
        return nullptr;
    return std::make_shared<Factory>(std::move(options));
}

QStringList missingElements(const Options &options)
{
    (void)options;
    QStringList missing;
    if (!initialized())
        return {QStringLiteral("gstreamer")};
    for (const char *name :
         {"webrtcbin", "nicesrc",   "nicesink",     "dtlssrtpenc", "srtpenc",   "rtpbin",       "vp8enc",
          "vp8dec",    "rtpvp8pay", "rtpvp8depay",  "opusenc",     "opusdec",   "rtpopuspay",   "rtpopusdepay",
          "appsrc",    "appsink",   "videoconvert", "videoscale",  "videorate", "audioconvert", "audioresample",
          "valve",     "tee",       "queue",        "capsfilter"}) {
        GstElementFactory *f = gst_element_factory_find(name);
        if (!f)
            missing.append(QString::fromLatin1(name));
        else
            gst_object_unref(f);
    }
    return missing;
}

qint64 buffersPlayed(const WebRtc::MediaStreamTrack &track)
{
    const auto *t = dynamic_cast<const Track *>(&track);
    return t ? t->count() : -1;
}

} // namespace GstWebRtc

#include "gst_webrtc_factory.moc"
