/*
 * Builds the GStreamer side of WebRtc. createFactory starts GStreamer once and hands out a factory
 * whose getUserMedia builds one capture pipeline for camera and microphone, owned by the returned
 * stream. Each capture branch ends in an appsink whose callbacks push samples to the track's
 * senders, and the camera also feeds a preview for renderers. The free functions report missing
 * elements and read the counters kept on tracks and connections.
 */
#include "webrtc/gst_webrtc_factory.h"

#include "webrtc/gst_peer.h"
#include "webrtc/gst_renderer.h"
#include "webrtc/gst_stream.h"
#include "webrtc/gst_support.h"
#include "webrtc/gst_track.h"
#include "webrtc/gst_video_account.h"

#include <QDebug>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace GstWebRtc {

namespace {

// Makes the connections, the own capture (camera and microphone in one pipeline) and the renderers.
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
        // The pipeline goes to the stream before any element is made, so if anything below throws,
        // the stream's destructor stops and unreferences it.
        GstElement *pipeline = gst_pipeline_new(nullptr);
        stream->setPipeline(pipeline);
        if (constraints.video) {
            auto track = std::make_shared<Track>(QStringLiteral("video"), false);
            // A non-positive ideal size falls back to the default: idealWidth 640 with idealHeight
            // 0 gives 640 by 180 after scaleFilter, while the send branch still rescales to 240 by
            // 180.
            const int w = constraints.video->idealWidth > 0 ? constraints.video->idealWidth : kWidth;
            const int h = constraints.video->idealHeight > 0 ? constraints.video->idealHeight : kHeight;
            GstElement *src = parseBin(m_options.videoSource);
            GstElement *tee = make("tee");
            GstElement *sendQueue = make("queue");
            // A leaky value of 2 drops the oldest buffers, so a slow branch holds at most two
            // frames and does not block the tee.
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
            // The send appsink keeps only the newest buffer and does not wait on the clock, so
            // frames reach onCaptureSample as they come.
            g_object_set(send, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
            GstElement *previewQueue = make("queue");
            g_object_set(previewQueue, "leaky", 2, "max-size-buffers", 2u, nullptr);
            GstElement *previewConvert = make("videoconvert");
            GstElement *preview = make("appsink");
            GstCaps *rgb = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", nullptr);
            // RGBx caps match the format imageOf reads.
            g_object_set(preview, "caps", rgb, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
            gst_caps_unref(rgb);
            GstElement *convert = make("videoconvert");
            GstElement *scale = make("videoscale");
            GstElement *rate = make("videorate");
            gst_bin_add_many(GST_BIN(pipeline), src, convert, scale, rate, scaleFilter, tee, sendQueue, sendScale,
                             sendConvert, sendFilter, send, previewQueue, previewConvert, preview, nullptr);
            // The tee feeds two branches: the send branch goes to the senders' appsrcs at a fixed
            // I420 size, and the preview branch goes to setFrame as RGBx.
            if (!gst_element_link_many(src, convert, scale, rate, scaleFilter, tee, nullptr)
                || !gst_element_link_many(tee, sendQueue, sendScale, sendConvert, sendFilter, send, nullptr)
                || !gst_element_link_many(tee, previewQueue, previewConvert, preview, nullptr))
                throw WebRtc::Error("cannot link the camera capture");
            GstAppSinkCallbacks sendCallbacks = {};
            sendCallbacks.new_sample = onCaptureSample;
            // The track is passed without a destroy notify; the stream keeps it alive and stops
            // the pipeline before dropping it.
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
                // The element is made directly rather than through make(), so a missing webrtcdsp
                // is skipped instead of thrown.
                if (GstElement *dsp = gst_element_factory_make("webrtcdsp", nullptr)) {
                    // No playback probe here: the echo canceller stays off, noise and gain are handled.
                    g_object_set(dsp, "echo-cancel", FALSE, "noise-suppression", constraints.audio->noiseSuppression,
                                 "gain-control", constraints.audio->autoGainControl, nullptr);
                    chain.append(dsp);
                    chain.append(make("audioconvert"));
                }
            }
            GstElement *filter = make("capsfilter");
            // Every captured audio buffer is 16-bit little-endian mono at 48000 Hz.
            GstCaps *caps =
                gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 48000,
                                    "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
            g_object_set(filter, "caps", caps, nullptr);
            gst_caps_unref(caps);
            GstElement *send = make("appsink");
            // The appsink keeps up to four audio buffers and drops the oldest when it has more.
            g_object_set(send, "drop", TRUE, "max-buffers", 4u, "sync", FALSE, nullptr);
            chain.append(filter);
            chain.append(send);
            for (GstElement *e : chain)
                gst_bin_add(GST_BIN(pipeline), e);
            // Each element links to the next: i runs up to size minus 2, so a five-element chain
            // makes four links.
            for (int i = 0; i + 1 < chain.size(); ++i) {
                if (!gst_element_link(chain.at(i), chain.at(i + 1)))
                    throw WebRtc::Error("cannot link the microphone capture");
            }
            GstAppSinkCallbacks callbacks = {};
            callbacks.new_sample = onCaptureSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(send), &callbacks, track.get(), nullptr);
            stream->addTrack(track);
        }
        // Only an outright failure throws; an asynchronous state change still returns the stream
        // while the devices open.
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
    // A function-local static runs gst_init_check once, even with several callers, and every later
    // call returns the first result.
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
    // Callers get null rather than a factory when GStreamer did not start.
    if (!initialized())
        return nullptr;
    return std::make_shared<Factory>(std::move(options));
}

QStringList missingElements(const Options &options)
{
    (void)options;
    QStringList missing;
    // When GStreamer did not start, only that is reported and no element is looked up.
    if (!initialized())
        return {QStringLiteral("gstreamer")};
    for (const char *name :
         {"webrtcbin", "nicesrc",   "nicesink",     "dtlssrtpenc", "srtpenc",   "rtpbin",       "vp8enc",
          "vp8dec",    "rtpvp8pay", "rtpvp8depay",  "opusenc",     "opusdec",   "rtpopuspay",   "rtpopusdepay",
          "appsrc",    "appsink",   "videoconvert", "videoscale",  "videorate", "audioconvert", "audioresample",
          "valve",     "tee",       "queue",        "capsfilter"}) {
        // The lookup returns a reference, released at once, since only whether the factory exists
        // matters.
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
    // -1 marks a track that is not one of this layer's.
    return t ? t->count() : -1;
}

VideoCounts videoCounts(const WebRtc::PeerConnection &connection)
{
    const auto *peer = dynamic_cast<const Peer *>(&connection);
    // A connection of another type gives value-initialised counts.
    if (!peer)
        return {};
    const VideoAccount &account = peer->videoAccount();
    // Read from the end of the branch backwards: a frame that moves on while this reads is still
    // counted as under way, never as gone. The timestamp is written before the count it goes with.
    const qint64 sent = account.sent;
    const qint64 lastSent = account.lastSent;
    const qint64 dropped = account.dropped;
    const qint64 handed = account.handed;
    // Frames under way are handed minus dropped minus sent: 10 handed, 3 dropped and 5 sent leave
    // 2 in the branch.
    return VideoCounts{sent, lastSent, handed - dropped - sent, account.received, account.lastReceived};
}

} // namespace GstWebRtc
