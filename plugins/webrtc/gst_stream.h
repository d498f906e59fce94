#pragma once

#include "platform/webrtc.h"

#include <QList>
#include <QObject>
#include <QString>

#include <gst/gst.h>
#include <memory>

namespace GstWebRtc {

class Track;

// A stream of tracks: the own capture (which owns its pipeline) or what one connection receives.
class Stream : public QObject, public WebRtc::MediaStream
{
    Q_OBJECT
public:
    Stream();
    ~Stream() override;

    QString id() const override { return m_id; }
    QList<WebRtc::TrackPtr> audioTracks() const override;
    QList<WebRtc::TrackPtr> videoTracks() const override;
    QCoro::Task<void> dispose() override;

    std::shared_ptr<Track> trackOfKind(const QString &kind) const;
    void addTrack(std::shared_ptr<Track> track);
    void setPipeline(GstElement *pipeline) { m_pipeline = pipeline; }

signals:
    // A track joined the stream (a received one arrives after the first).
    void tracksChanged();

private:
    QList<WebRtc::TrackPtr> tracksOfKind(const QString &kind) const;
    void stopPipeline();

    QString m_id;
    QList<std::shared_ptr<Track>> m_tracks;
    GstElement *m_pipeline = nullptr;
};

} // namespace GstWebRtc
