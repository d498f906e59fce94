/*
 * Implements tracks on both sides. A captured track gets samples on a streaming thread and pushes
 * a copy of each into every appsrc registered as its target. A received video track stores the
 * newest frame and posts at most one frameChanged at a time to the UI thread. A received audio
 * track opens its valve only while it is enabled, not stopped, and held by at least one renderer.
 */
#include "webrtc/gst_track.h"

#include "webrtc/gst_support.h"
#include "webrtc/gst_video_account.h"

#include <QMutexLocker>
#include <QPointer>

#include <gst/app/gstappsrc.h>

namespace GstWebRtc {

Track::Track(QString kind, bool remote)
    : m_kind(std::move(kind))
    , m_id(newId())
{
    // Received tracks start disabled, so their valve drops until something enables them.
    m_enabled = !remote;
}

Track::~Track()
{
    clearTargets();
    if (m_valve)
        gst_object_unref(m_valve);
}

void Track::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateValve();
}

void Track::stop()
{
    // Nothing resets m_stopped, so a stopped track neither pushes nor plays again.
    m_stopped = true;
    m_enabled = false;
    clearTargets();
    updateValve();
}

void Track::addTarget(GstElement *appsrc)
{
    QMutexLocker lock(&m_targets.mutex);
    if (!m_targets.sources.contains(appsrc))
        m_targets.sources.append(GST_ELEMENT(gst_object_ref(appsrc)));
}

void Track::removeTarget(GstElement *appsrc)
{
    QMutexLocker lock(&m_targets.mutex);
    if (m_targets.sources.removeOne(appsrc))
        gst_object_unref(appsrc);
}

void Track::clearTargets()
{
    QMutexLocker lock(&m_targets.mutex);
    for (GstElement *e : std::as_const(m_targets.sources))
        gst_object_unref(e);
    m_targets.sources.clear();
}

void Track::push(GstSample *sample)
{
    if (!m_enabled || m_stopped)
        return;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!buffer)
        return;
    // The lock stays held while pushing, so removeTarget cannot unreference a target during the
    // loop.
    QMutexLocker lock(&m_targets.mutex);
    for (GstElement *src : std::as_const(m_targets.sources)) {
        GstBuffer *copy = gst_buffer_copy(buffer);
        GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
        // The buffer is noted before the push, because gst_app_src_push_buffer takes ownership of
        // the copy.
        noteHanded(src, copy);
        gst_app_src_push_buffer(GST_APP_SRC(src), copy);
    }
}

void Track::setFrame(QImage image)
{
    {
        QMutexLocker lock(&m_frameMutex);
        m_frame = std::move(image);
    }
    ++m_count;
    // Only the first frame since the last notification queues one: three frames arriving before
    // the UI thread runs give a single frameChanged, and frame() then returns the third.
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

QImage Track::frame() const
{
    QMutexLocker lock(&m_frameMutex);
    return m_frame;
}

void Track::setValve(GstElement *valve)
{
    m_valve = GST_ELEMENT(gst_object_ref(valve));
    updateValve();
}

void Track::attachRenderer(int delta)
{
    m_renderers += delta;
    updateValve();
}

void Track::updateValve()
{
    if (m_valve)
        g_object_set(m_valve, "drop", gboolean(!(m_enabled && m_renderers > 0 && !m_stopped)), nullptr);
}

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

} // namespace GstWebRtc
