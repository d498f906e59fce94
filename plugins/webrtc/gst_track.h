#pragma once

#include "platform/webrtc.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace GstWebRtc {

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
    Track(QString kind, bool remote);
    ~Track() override;

    QString kind() const override { return m_kind; }
    QString id() const override { return m_id; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;
    void stop() override;

    // Sending.
    void addTarget(GstElement *appsrc);
    void removeTarget(GstElement *appsrc);
    void clearTargets();
    // On a streaming thread: hands the sample to every connection that sends this track, without
    // waiting (the appsrcs drop what they cannot take).
    void push(GstSample *sample);

    // Pictures, from a streaming thread; the UI thread hears of the newest one.
    void setFrame(QImage image);
    QImage frame() const;

    // Received audio plays while the track is enabled and some renderer holds its stream.
    void setValve(GstElement *valve);
    void attachRenderer(int delta);
    void countBuffer() { ++m_count; }
    qint64 count() const { return m_count; }

signals:
    void frameChanged();

private:
    void updateValve();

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

// The capture's appsinks (`data` is the Track): each sample goes to the track's connections.
GstFlowReturn onCaptureSample(GstAppSink *sink, gpointer data);
// A video frame for a track's renderers: the own camera's preview and every received video.
GstFlowReturn onVideoSample(GstAppSink *sink, gpointer data);

} // namespace GstWebRtc
