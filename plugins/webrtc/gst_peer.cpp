/*
 * Wraps a GStreamer webrtcbin pipeline as a WebRTC peer connection. The constructor builds one
 * send branch per kind, audio then video. Each branch runs from an appsrc through encoder and
 * payloader to a caps filter linked to a webrtcbin sink pad. webrtcbin's signals and bus messages
 * reach free functions on streaming threads, and these reach the peer only through a Relay; its
 * context QObject gates each hand-over to the UI thread, so shutDown, by deleting the context,
 * stops them all. Offers, answers and descriptions go through awaitPromise, which turns a
 * GstPromise answer into a coroutine result with a 10 s limit.
 */
#include "webrtc/gst_peer.h"

#include "webrtc/gst_sender.h"
#include "webrtc/gst_stream.h"
#include "webrtc/gst_support.h"
#include "webrtc/gst_track.h"
#include "webrtc/gst_video_account.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

namespace GstWebRtc {

namespace {

// --- Received media (streaming threads).

GstPadProbeReturn countAudio(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    // Only buffer probes are counted; other probe types pass through unchanged.
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
        static_cast<Track *>(data)->countBuffer();
    return GST_PAD_PROBE_OK;
}

// Destroy-notify for the heap shared_ptr stored on an element; freeing it drops that element's
// hold on the track.
void destroyTrackRef(gpointer data)
{
    delete static_cast<std::shared_ptr<Track> *>(data);
}

// A pad of received media: it is linked here, on the streaming thread, to a chain made for it,
// and the UI thread hears of the new track afterwards.
void onPadAdded(GstElement *webrtc, GstPad *pad, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    // Only source pads carry received media; any other pad is ignored.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    // Current caps may not be set yet, so the pad is queried instead; the media kind comes from
    // the first structure's "media" field, left empty when missing.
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
    // gst_element_get_parent adds a reference, released on both the failure and the success path
    // below.
    GstElement *pipeline = GST_ELEMENT(gst_element_get_parent(webrtc));
    if (!pipeline)
        return;
    // Anything but audio is typed as video here, but a track of unknown media is never announced.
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
            // RGBx frames, only the latest kept (drop, max-buffers 1) and no clock sync, so a slow
            // consumer loses frames instead of delaying the stream.
            g_object_set(sink, "caps", rgb, "drop", TRUE, "max-buffers", 1, "sync", FALSE, nullptr);
            gst_caps_unref(rgb);
            GstAppSinkCallbacks callbacks = {};
            callbacks.new_sample = onVideoSample;
            // The element keeps the track alive as long as it lives.
            g_object_set_data_full(G_OBJECT(sink), "felthaven-track", new std::shared_ptr<Track>(track),
                                   destroyTrackRef);
            // The callback gets the raw track pointer; the object data set above keeps it valid
            // while the sink lives.
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, track.get(), nullptr);
            chain = {make("queue"), make("rtpvp8depay"), make("vp8dec"), make("videoconvert"), sink};
            watchReceived(chain.first(), relay->videoAccount);
        } else if (media == QLatin1String("audio")) {
            GstElement *valve = make("valve");
            // The valve starts closed, dropping all received audio; the track receives the valve
            // through setValve.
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
                // Probes the sink's input, so only buffers that got past the valve are counted.
                gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, countAudio, track.get(), nullptr);
                gst_object_unref(sinkPad);
            }
        } else {
            // Media that is neither audio nor video drains into a fakesink so webrtcbin's pad is
            // still linked.
            GstElement *sink = make("fakesink");
            g_object_set(sink, "sync", FALSE, nullptr);
            chain = {sink};
        }
    } catch (const WebRtc::Error &) {
        for (GstElement *e : chain)
            gst_object_unref(e);
        // On failure the pad stays unlinked and the parent reference is released.
        gst_object_unref(pipeline);
        return;
    }
    // The chain is added while the pipeline is already running, so each element has to be synced
    // to its parent's state explicitly after linking.
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(pipeline), e);
    for (int i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain.at(i), chain.at(i + 1));
    for (GstElement *e : chain)
        gst_element_sync_state_with_parent(e);
    // webrtcbin's pad is linked to the chain's first element only once the chain is ready to take
    // data.
    GstPad *sinkPad = gst_element_get_static_pad(chain.first(), "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_object_unref(pipeline);
    // Unknown media stays linked to its fakesink but is not reported as a track.
    if (media != QLatin1String("audio") && media != QLatin1String("video"))
        return;
    // A copy taken before the hand-over; if shutDown has already deleted the context, nothing is
    // posted.
    QPointer<QObject> context = relay->context;
    if (!context)
        return;
    // The posted call runs on the UI thread, where shutDown deletes the context before the relay,
    // so a live context means relay is still valid.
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
    // index is the media-line index webrtcbin gives with the candidate.
    const int mline = int(index);
    toUiThread(context, [relay, context, text, mline] {
        if (context && relay->peer)
            relay->peer->candidateFound(mline, text);
    });
}

void relayConnectionState(GstElement *webrtc, GParamSpec *, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    // NEW and any state not listed map to newState.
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
    // Only errors are acted on; every message is dropped, so nothing builds up on the bus.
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

} // namespace

Peer::Peer(const WebRtc::Configuration &configuration, const Options &options)
{
    // The context and relay are shared with the streaming-thread callbacks and are freed by
    // shutDown, not by their users.
    m_context = new QObject;
    m_relay = new Relay;
    m_relay->context = m_context;
    m_relay->peer = this;
    m_relay->audioSink = options.audioSink;
    m_videoAccount = std::make_shared<VideoAccount>();
    m_relay->videoAccount = m_videoAccount;

    m_pipeline = gst_pipeline_new(nullptr);
    m_webrtc = make("webrtcbin");
    // max-bundle carries all media over one transport.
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
                // Each local address is offered to the ICE agent; whether it was added is not
                // checked.
                g_signal_emit_by_name(ice, "add-local-ip-address", address.toUtf8().constData(), &added);
            }
            gst_object_unref(ice);
        }
    }

    // One transceiver per kind, audio first, each fed by its own appsrc.
    for (const QString &kind : {QStringLiteral("audio"), QStringLiteral("video")}) {
        GstElement *appsrc = nullptr;
        GstElement *last = sendBranch(kind, &appsrc);
        if (kind == QLatin1String("video"))
            watchSendBranch(appsrc, last, m_videoAccount);
        GstPad *src = gst_element_get_static_pad(last, "src");
        // A requested sink pad brings its own transceiver, which is switched to send and receive
        // so the same media line also receives.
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
        // Each Sender keeps its branch's appsrc; this loop fills m_audio first, then m_video.
        auto sender = std::make_shared<Sender>(kind, appsrc);
        (kind == QLatin1String("audio") ? m_audio : m_video) = sender;
    }

    // The relay, not this, is the callback data, so shutDown can cut the peer off by clearing
    // relay->peer.
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(onPadAdded), m_relay);
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(relayIceCandidate), m_relay);
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(relayConnectionState), m_relay);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    // A sync handler runs on the posting thread itself; no main loop has to watch the bus.
    gst_bus_set_sync_handler(bus, onBusMessage, m_relay, nullptr);
    gst_object_unref(bus);

    // A pipeline that cannot reach PLAYING makes construction fail with WebRtc::Error.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        throw WebRtc::Error("the connection's pipeline does not start");
}

GstElement *Peer::sendBranch(const QString &kind, GstElement **appsrcOut)
{
    GstElement *appsrc = make("appsrc");
    // Live, time-stamped on arrival and never blocking; max-bytes is 4 × kWidth × kHeight for
    // video and 64 KiB for audio.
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
        // deadline 1 selects realtime encoding, 300 kbit/s target, a keyframe at least every 30
        // frames (2 s at 15 fps), and error-resilient output.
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
    // The appsrc's caps fix what callers must push: I420 at kWidth × kHeight and 15 fps, or mono
    // S16LE at 48 kHz.
    g_object_set(appsrc, "caps", raw, nullptr);
    gst_caps_unref(raw);
    // The trailing capsfilter pins the RTP caps, SSRC included, on the pad webrtcbin reads.
    GstElement *filter = make("capsfilter");
    g_object_set(filter, "caps", rtp, nullptr);
    gst_caps_unref(rtp);
    chain.append(filter);
    for (GstElement *e : chain)
        gst_bin_add(GST_BIN(m_pipeline), e);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        // Any link that fails aborts construction with WebRtc::Error.
        if (!gst_element_link(chain.at(i), chain.at(i + 1)))
            throw WebRtc::Error("cannot link the send branch");
    }
    *appsrcOut = appsrc;
    // The capsfilter is the branch's output; the caller links its src pad to webrtcbin.
    return filter;
}

Peer::~Peer()
{
    shutDown();
}

void Peer::shutDown()
{
    // A null pipeline marks a peer already shut down, so close() followed by destruction tears
    // down once.
    if (!m_pipeline)
        return;
    m_closed = true;
    if (m_audio)
        m_audio->detach();
    if (m_video)
        m_video->detach();
    // Stopping joins the streaming threads; none of them waits for this thread.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Signal handlers and the bus handler are removed only after the streaming threads stopped, so
    // no callback can read the relay freed below.
    g_signal_handlers_disconnect_by_data(m_webrtc, m_relay);
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_webrtc = nullptr;
    // Hand-overs still queued go with their context.
    m_relay->peer = nullptr;
    // Deleting the context nulls every QPointer copy, so each hand-over still queued finds no
    // context and does nothing.
    delete m_context;
    m_context = nullptr;
    delete m_relay;
    m_relay = nullptr;
    // Coroutines still waiting in awaitPromise resume with settle(false) and throw "did not
    // answer".
    for (const QPointer<SignalWaiter> &waiter : std::exchange(m_pending, {})) {
        if (waiter)
            waiter->settle(false);
    }
}

QCoro::Task<GstStructure *> Peer::awaitPromise(std::function<void(GstPromise *)> start)
{
    // Shared by the coroutine and the promise callback; answered tells a real reply from a timeout
    // or shutdown.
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
            // A local copy keeps the holder alive for the whole callback.
            std::shared_ptr<Holder> h = *static_cast<std::shared_ptr<Holder> *>(data);
            const GstStructure *reply = gst_promise_get_reply(p);
            // The promise owns its reply, so it is copied to outlive it; the copy is freed on each
            // path that discards it.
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
                    // A timeout or shutdown may have settled the waiter first; a late answer is
                    // freed and ignored, so only the first outcome counts.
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
    // Listed so shutDown can settle it.
    m_pending.append(waiter);
    // A promise webrtcbin never answers ends the wait after 10 s.
    QTimer::singleShot(10000, waiter, [waiter] { waiter->settle(false); });
    start(promise);
    // Only this function's reference is released here.
    gst_promise_unref(promise);
    // The waiter may already have settled during start(); awaiting its signal then would never
    // resume.
    if (!waiter->settledOnce)
        co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    // A timeout or shutdown without a reply throws.
    if (!holder->answered)
        throw WebRtc::Error("the connection did not answer");
    // exchange hands ownership of the reply to the caller and leaves the holder empty.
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
    // Always both senders, audio first.
    co_return QList<WebRtc::SenderPtr>{m_audio, m_video};
}

namespace {

WebRtc::SessionDescription descriptionFrom(GstStructure *reply, const char *field, const QString &type)
{
    // Takes ownership of reply and frees it on every path; a null reply throws with nothing to
    // free.
    if (!reply)
        throw WebRtc::Error("no reply");
    GstWebRTCSessionDescription *description = nullptr;
    // The description comes out as a copy, freed below after its SDP text is taken.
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
    // No reply counts as success.
    if (!reply)
        return;
    GError *error = nullptr;
    if (gst_structure_has_field(reply, "error"))
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    gst_structure_free(reply);
    // The message is copied before the GError is freed, then thrown.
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
    // An extra reference keeps webrtcbin alive across the await, even if shutDown drops the
    // pipeline meanwhile.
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
    // Text that does not parse as SDP throws before anything is sent.
    if (gst_sdp_message_new_from_text(description.sdp.toUtf8().constData(), &sdp) != GST_SDP_OK || !sdp)
        throw WebRtc::Error("not a session description");
    // Any type other than "offer" is applied as an answer.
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
    // d is freed only after the promise settled, since webrtcbin uses it while answering.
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
    // Set only once webrtcbin accepted the remote description, because a failed apply throws
    // before it.
    m_remoteSet = true;
}

QCoro::Task<void> Peer::addCandidate(WebRtc::IceCandidate candidate)
{
    if (m_closed)
        throw WebRtc::Error("the connection is closed");
    // Candidates that arrive before the remote description are refused, not buffered.
    if (!m_remoteSet)
        throw WebRtc::Error("no remote description yet");
    const int index = candidate.sdpMLineIndex.value_or(0);
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(index), candidate.candidate.toUtf8().constData());
    co_return;
}

WebRtc::SignalingState Peer::signalingState() const
{
    // A closed peer reports closed without querying webrtcbin.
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
        // STABLE and any state not listed map to stable.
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
    // One remote stream is made on the first track and shared by every later one.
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
    // The candidate carries its text and media-line index only; candidates found after close are
    // dropped.
    if (onIceCandidate && !m_closed)
        onIceCandidate(WebRtc::IceCandidate{candidate, std::nullopt, index});
}

} // namespace GstWebRtc
