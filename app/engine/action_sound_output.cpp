/*
 * Plays raw PCM on the default audio output through a QAudioSink fed from an in-memory QBuffer,
 * owning both. Every play first stops and discards the previous pair, and the factory hands out
 * this implementation.
 */
#include "engine/action_sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace {

class QtActionSoundOutput final : public ActionSoundOutput
{
public:
    ~QtActionSoundOutput() override { stop(); }

    void play(const QAudioFormat &format, const QByteArray &pcm, double volume) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format))
            return; // no audio device: the table stays silent
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(pcm);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->setVolume(volume);
        m_sink->start(m_buffer.get());
    }

    void stop() override
    {
        // The sink is stopped and destroyed before the buffer it reads from is freed.
        if (m_sink) {
            m_sink->stop();
            m_sink.reset();
        }
        m_buffer.reset();
    }

    void setVolume(double volume) override
    {
        if (m_sink)
            m_sink->setVolume(volume);
    }

    // True from a successful play until stop, even after the sound has finished.
    bool playingOnDevice() const override { return m_sink != nullptr; }

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_buffer;
};

} // namespace

std::unique_ptr<ActionSoundOutput> makeActionSoundOutput()
{
    return std::make_unique<QtActionSoundOutput>();
}
