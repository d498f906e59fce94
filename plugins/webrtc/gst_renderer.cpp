/*
 * Keeps a renderer in step with its source stream. setSource swaps the stream and its
 * tracksChanged connection, and sync recomputes which received audio tracks this renderer holds
 * and which video track it shows. Holding audio is counted on each track through attachRenderer,
 * so a track's valve opens while any renderer holds it.
 */
#include "webrtc/gst_renderer.h"

#include "webrtc/gst_stream.h"
#include "webrtc/gst_track.h"

namespace GstWebRtc {

Renderer::~Renderer()
{
    // Releases this renderer's holds on its audio tracks, so their renderer counts fall back.
    setSource(nullptr);
}

void Renderer::setSource(WebRtc::StreamPtr stream)
{
    if (stream == m_source)
        return;
    if (auto *old = dynamic_cast<Stream *>(m_source.get()))
        disconnect(old, nullptr, this, nullptr);
    m_source = std::move(stream);
    if (auto *now = dynamic_cast<Stream *>(m_source.get()))
        connect(now, &Stream::tracksChanged, this, &Renderer::sync);
    sync();
}

QImage Renderer::frame() const
{
    return m_video ? m_video->frame() : QImage();
}

void Renderer::sync()
{
    QList<std::shared_ptr<Track>> audio;
    if (m_source) {
        for (const WebRtc::TrackPtr &t : m_source->audioTracks())
            if (auto track = std::dynamic_pointer_cast<Track>(t))
                audio.append(track);
    }
    // Old and new lists are compared, so a track held in both keeps its count and repeated syncs
    // never count it twice.
    for (const auto &track : std::as_const(m_audio))
        if (!audio.contains(track))
            track->attachRenderer(-1);
    for (const auto &track : std::as_const(audio))
        if (!m_audio.contains(track))
            track->attachRenderer(+1);
    m_audio = audio;

    Track *video = nullptr;
    if (m_source && !m_source->videoTracks().isEmpty())
        video = dynamic_cast<Track *>(m_source->videoTracks().first().get());
    if (video != m_video.data()) {
        if (m_video)
            disconnect(m_video, nullptr, this, nullptr);
        m_video = video;
        if (video)
            connect(video, &Track::frameChanged, this, &WebRtc::VideoRenderer::frameChanged);
    }
    emit frameChanged();
}

} // namespace GstWebRtc
