/*
 * Connects one connection's send appsrc to a local track: the sender keeps its own reference on
 * the appsrc and registers it as a target of the track it holds.
 */
#include "webrtc/gst_sender.h"

#include "webrtc/gst_track.h"

namespace GstWebRtc {

Sender::Sender(QString kind, GstElement *appsrc)
    : m_kind(std::move(kind))
    , m_appsrc(GST_ELEMENT(gst_object_ref(appsrc)))
{}

Sender::~Sender()
{
    detach();
    gst_object_unref(m_appsrc);
}

QCoro::Task<void> Sender::replaceTrack(WebRtc::TrackPtr track)
{
    set(std::move(track));
    co_return;
}

void Sender::set(WebRtc::TrackPtr track)
{
    auto local = std::dynamic_pointer_cast<Track>(track);
    // The check comes before detaching, so a rejected track leaves the current one in place; a
    // null track passes and only detaches.
    if (track && (!local || track->kind() != m_kind))
        throw WebRtc::Error("a track of another kind or layer");
    detach();
    m_track = local;
    if (local)
        local->addTarget(m_appsrc);
}

void Sender::detach()
{
    if (auto local = std::dynamic_pointer_cast<Track>(m_track))
        local->removeTarget(m_appsrc);
    m_track.reset();
}

} // namespace GstWebRtc
