/*
 * Keeps every remote stream the camera reports attached to a renderer with its audio tracks
 * enabled, using one invisible sink widget per player. Each sink asks the camera for a renderer
 * and initializes it asynchronously. Only then does it enable the stream's audio tracks and set
 * the stream as the renderer's source. The bridge rebuilds its sinks on each camera change,
 * matching them by player name. A known player's sink gets the new stream, a new player gets a new
 * sink, and sinks of players no longer listed are deleted.
 */
#include "public/public_table_remote_audio_bridge.h"

#include "public/public_table_camera.h"

using Sink = PublicTableRemoteAudioBridge::RemoteStreamAudioSink;

Sink::RemoteStreamAudioSink(PublicTableCamera &camera, QString playerName, WebRtc::StreamPtr stream, QWidget *parent)
    : QWidget(parent)
    , m_playerName(std::move(playerName))
    , m_stream(std::move(stream))
    , m_renderer(camera.createRenderer())
{
    setObjectName(QStringLiteral("remoteStreamAudioSink"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resizeToContent();
    start();
}

Sink::~RemoteStreamAudioSink()
{
    if (m_renderer) {
        m_renderer->setSource(nullptr);
        m_renderer->release();
    }
}

// Started from the constructor without being awaited, so the sink or its renderer may be destroyed
// while initialize() is pending. Both are checked through QPointer after the await, before any
// member is touched. A failed initialization leaves the sink not ready.
QCoro::Task<void> Sink::start()
{
    if (!m_renderer)
        co_return;
    QPointer<QWidget> self(this);
    QPointer<WebRtc::VideoRenderer> guard(m_renderer.get());
    try {
        co_await m_renderer->initialize();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self || !guard)
        co_return;
    m_ready = true;
    attach();
}

// Does nothing until start() has marked the renderer ready, so a stream handed in earlier through
// setStream is attached once initialization finishes.
void Sink::attach()
{
    if (!m_ready || !m_renderer)
        return;
    if (m_stream) {
        for (const WebRtc::TrackPtr &track : m_stream->audioTracks())
            track->setEnabled(true);
    }
    m_renderer->setSource(m_stream);
    resizeToContent();
}

void Sink::setStream(WebRtc::StreamPtr stream)
{
    if (stream == m_stream)
        return;
    m_stream = std::move(stream);
    attach();
}

// 1 × 1 only while audio can play: a ready sink whose stream has no audio tracks, or any sink
// before initialization, stays 0 × 0.
void Sink::resizeToContent()
{
    const bool audible = m_ready && m_stream && !m_stream->audioTracks().isEmpty();
    setFixedSize(audible ? QSize(1, 1) : QSize(0, 0));
}

PublicTableRemoteAudioBridge::PublicTableRemoteAudioBridge(PublicTableCamera &camera, QWidget *parent)
    : QWidget(parent)
    , m_camera(&camera)
{
    setObjectName(QStringLiteral("publicTableRemoteAudioBridge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&camera, &PublicTableCamera::changed, this, &PublicTableRemoteAudioBridge::rebuild);
    rebuild();
}

QList<Sink *> PublicTableRemoteAudioBridge::sinks() const
{
    QList<Sink *> out;
    for (const auto &sink : m_sinks) {
        if (sink)
            out.append(sink);
    }
    return out;
}

void PublicTableRemoteAudioBridge::rebuild()
{
    if (!m_camera)
        return;
    const auto &streams = m_camera->remoteStreams();
    QList<QPointer<Sink>> kept;
    // Sinks are appended to kept in the order of remoteStreams(), which keeps the camera's order
    // in m_sinks.
    for (const auto &[name, stream] : streams) {
        Sink *sink = nullptr;
        for (const auto &existing : m_sinks) {
            if (existing && existing->playerName() == name) {
                sink = existing;
                break;
            }
        }
        if (sink)
            sink->setStream(stream);
        else
            sink = new Sink(*m_camera, name, stream, this);
        kept.append(sink);
    }
    // A player whose stream went takes its sink, and its renderer, with it.
    for (const auto &old : m_sinks) {
        if (old && !kept.contains(old))
            delete old.data();
    }
    m_sinks = kept;
    setFixedSize(m_sinks.isEmpty() ? QSize(0, 0) : QSize(1, 1));
}
