#pragma once

#include "platform/webrtc.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace GstWebRtc {

class Track;

// Renderers: the newest frame of the source's first video track; while a renderer holds a stream,
// its received audio plays.
class Renderer : public WebRtc::VideoRenderer
{
public:
    ~Renderer() override;
    QCoro::Task<void> initialize() override { co_return; }
    void setSource(WebRtc::StreamPtr stream) override;
    WebRtc::StreamPtr source() const override { return m_source; }
    QImage frame() const override;
    void release() override { setSource(nullptr); }

private:
    // Follows the source's tracks: its first video track's frames, and its received audio, which
    // plays while this renderer holds it.
    void sync();

    WebRtc::StreamPtr m_source;
    QList<std::shared_ptr<Track>> m_audio;
    QPointer<Track> m_video;
};

} // namespace GstWebRtc
