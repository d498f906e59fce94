#pragma once

#include "platform/webrtc.h"

#include <QString>

#include <gst/gst.h>

namespace GstWebRtc {

// What one connection sends of one kind: the appsrc of its send branch, fed by a local track.
class Sender : public WebRtc::RtpSender
{
public:
    Sender(QString kind, GstElement *appsrc);
    ~Sender() override;

    WebRtc::TrackPtr track() const override { return m_track; }
    QCoro::Task<void> replaceTrack(WebRtc::TrackPtr track) override;
    // Feeds the appsrc from `track` (none: nothing); throws WebRtc::Error for a track of another
    // kind or layer.
    void set(WebRtc::TrackPtr track);
    void detach();
    const QString &kind() const { return m_kind; }

private:
    QString m_kind;
    GstElement *m_appsrc;
    WebRtc::TrackPtr m_track;
};

} // namespace GstWebRtc
