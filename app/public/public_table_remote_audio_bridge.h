#pragma once

#include "platform/webrtc.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class PublicTableCamera;

// Keeps every stream received at a face table attached to a renderer with its audio on, so that
// the other players are heard whether or not a face tile shows them. It holds one sink per received
// stream, in the camera's order, and is 0 × 0 while there is none, else 1 × 1; it takes no input.
class PublicTableRemoteAudioBridge : public QWidget
{
    Q_OBJECT
public:
    // One received stream kept playing (invisible).
    class RemoteStreamAudioSink : public QWidget
    {
    public:
        RemoteStreamAudioSink(PublicTableCamera &camera, QString playerName, WebRtc::StreamPtr stream, QWidget *parent);
        ~RemoteStreamAudioSink() override;

        const QString &playerName() const { return m_playerName; }
        WebRtc::StreamPtr stream() const { return m_stream; }
        void setStream(WebRtc::StreamPtr stream);
        bool ready() const { return m_ready; }
        WebRtc::VideoRenderer *renderer() const { return m_renderer.get(); }

    private:
        QCoro::Task<void> start();
        void attach();
        void resizeToContent();

        QString m_playerName;
        WebRtc::StreamPtr m_stream;
        std::unique_ptr<WebRtc::VideoRenderer> m_renderer;
        bool m_ready = false;
    };

    explicit PublicTableRemoteAudioBridge(PublicTableCamera &camera, QWidget *parent = nullptr);

    QList<RemoteStreamAudioSink *> sinks() const;

private:
    void rebuild();

    QPointer<PublicTableCamera> m_camera;
    QList<QPointer<RemoteStreamAudioSink>> m_sinks;
};
