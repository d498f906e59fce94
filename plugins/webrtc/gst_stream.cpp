/*
 * Holds a list of tracks and, for a capture, the pipeline that feeds them. Adding a track emits
 * tracksChanged so renderers resync. Stopping the pipeline twice does nothing the second time,
 * because the first call clears the pointer.
 */
#include "webrtc/gst_stream.h"

#include "webrtc/gst_support.h"
#include "webrtc/gst_track.h"

namespace GstWebRtc {

Stream::Stream()
    : m_id(newId())
{}

Stream::~Stream()
{
    // The pipeline stops in the destructor body, before the tracks its appsink callbacks point at
    // are destroyed with the members.
    stopPipeline();
}

QList<WebRtc::TrackPtr> Stream::audioTracks() const
{
    return tracksOfKind(QStringLiteral("audio"));
}

QList<WebRtc::TrackPtr> Stream::videoTracks() const
{
    return tracksOfKind(QStringLiteral("video"));
}

QList<WebRtc::TrackPtr> Stream::tracksOfKind(const QString &kind) const
{
    QList<WebRtc::TrackPtr> out;
    for (const auto &t : m_tracks)
        if (t->kind() == kind)
            out.append(t);
    return out;
}

QCoro::Task<void> Stream::dispose()
{
    stopPipeline();
    for (const auto &t : m_tracks)
        t->stop();
    co_return;
}

std::shared_ptr<Track> Stream::trackOfKind(const QString &kind) const
{
    for (const auto &t : m_tracks)
        if (t->kind() == kind)
            return t;
    return nullptr;
}

void Stream::addTrack(std::shared_ptr<Track> track)
{
    m_tracks.append(std::move(track));
    emit tracksChanged();
}

void Stream::stopPipeline()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}

} // namespace GstWebRtc
