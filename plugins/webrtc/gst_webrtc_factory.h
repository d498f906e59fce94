#pragma once

#include "platform/webrtc.h"

#include <QString>

#include <memory>

// The WebRTC facility over GStreamer's webrtcbin with libnice: VP8 video and Opus audio, the own
// capture shared by every connection, renderers from an appsink to a QImage and received audio to
// an audio sink. GStreamer's threads never wait for the UI thread: every callback and bus message is
// handed over with a queued call.
namespace GstWebRtc {

struct Options
{
    // Pipeline descriptions of the sources and of the sink for received audio.
    QString videoSource = QStringLiteral("autovideosrc");
    QString audioSource = QStringLiteral("autoaudiosrc");
    QString audioSink = QStringLiteral("autoaudiosink");
    // Echo cancellation, noise suppression and gain through webrtcdsp, where it exists.
    bool audioProcessing = true;
};

// Null when GStreamer cannot start.
std::shared_ptr<WebRtc::Factory> createFactory(Options options = {});

// The element factories the layer needs; the names of those missing here.
QStringList missingElements(const Options &options = {});

// Counts, for tests: buffers that reached the audio sink of a received audio track, frames shown by
// a video track; -1 for a track of another layer.
qint64 buffersPlayed(const WebRtc::MediaStreamTrack &track);

// Counts of a connection's video, for tests: the frames its send branch put on the wire and the RTP
// timestamp of the last; the frames handed to the branch that it has neither put on the wire nor
// dropped yet; the frames received and the RTP timestamp of the last. A timestamp is -1 before the
// first frame; everything is zero (and -1) for a connection of another layer.
struct VideoCounts
{
    qint64 sent = 0;
    qint64 lastSent = -1;
    qint64 underWay = 0;
    qint64 received = 0;
    qint64 lastReceived = -1;
};
VideoCounts videoCounts(const WebRtc::PeerConnection &connection);

} // namespace GstWebRtc
