/*
 * Loads the table's action sounds from built-in WAV assets, decodes each into a format and PCM
 * bytes, and caches them by resolved path. Play fetches or loads a sound, stops the previous one
 * and hands the data to an ActionSoundOutput made on first use. The volume lives on the player and
 * reaches the output on each play or change. Once released, the cache is empty and any further
 * load throws.
 */
#include "engine/action_sound_player.h"

#include <QFile>

#include <stdexcept>

namespace {

// Little-endian fields of a WAV header; the caller has checked that the bytes exist.
quint32 le32(const QByteArray &b, qsizetype at)
{
    // Bytes are combined least significant first: 10 00 00 00 gives 16.
    return quint32(uchar(b.at(at))) | quint32(uchar(b.at(at + 1))) << 8 | quint32(uchar(b.at(at + 2))) << 16
           | quint32(uchar(b.at(at + 3))) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b.at(at)) | uchar(b.at(at + 1)) << 8);
}

} // namespace

QtActionSoundPlayer::QtActionSoundPlayer() = default;

QtActionSoundPlayer::~QtActionSoundPlayer()
{
    release();
}

int QtActionSoundPlayer::Sound::durationMs() const
{
    const int bytesPerSecond = format.bytesPerFrame() * format.sampleRate();
    // For 16-bit stereo at 44100 Hz, 4 × 44100 = 176400 bytes per second, so 88200 bytes give 500
    // ms; the 64-bit product keeps size × 1000 from overflowing.
    return bytesPerSecond > 0 ? int(qint64(pcm.size()) * 1000 / bytesPerSecond) : 0;
}

QtActionSoundPlayer::Sound QtActionSoundPlayer::decodeWav(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        throw std::runtime_error("not a WAV file");
    Sound sound;
    bool haveFormat = false;
    qsizetype at = 12;
    // Each chunk has an 8-byte header, a 4-byte id and a little-endian size, starting right after
    // the 12-byte RIFF header.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = le32(file, at + 4);
        const qsizetype body = at + 8;
        // An unsigned comparison against the bytes left, so a size past the end throws instead of
        // reading out of range.
        if (size > quint32(file.size() - body))
            throw std::runtime_error("truncated WAV chunk");
        if (id == "fmt ") {
            if (size < 16 || body + 16 > file.size())
                throw std::runtime_error("short WAV format chunk");
            const quint16 kind = le16(file, body);
            const quint16 channels = le16(file, body + 2);
            const quint32 rate = le32(file, body + 4);
            const quint16 bits = le16(file, body + 14);
            // Tag 1 is integer PCM; only mono or stereo at 8000 to 192000 Hz is accepted.
            if (kind != 1 || channels < 1 || channels > 2 || rate < 8000 || rate > 192000)
                throw std::runtime_error("unsupported WAV format");
            QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
            if (bits == 8)
                sample = QAudioFormat::UInt8;
            else if (bits == 16)
                sample = QAudioFormat::Int16;
            else if (bits == 32)
                sample = QAudioFormat::Int32;
            if (sample == QAudioFormat::Unknown)
                throw std::runtime_error("unsupported WAV sample size");
            sound.format.setSampleRate(int(rate));
            sound.format.setChannelCount(channels);
            sound.format.setSampleFormat(sample);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                throw std::runtime_error("WAV data before its format");
            sound.pcm = file.mid(body, size);
            // The first data chunk ends decoding; any chunks after it are ignored.
            return sound;
        }
        // Chunks are padded to even length: a size of 7 moves on 8 + 7 + 1 = 16 bytes.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("WAV file without data");
}

QString QtActionSoundPlayer::resolve(const QString &name) const
{
    QString file = name;
    // With an empty prefix, "bet.mp3" resolves to ":/assets/bet.wav".
    if (file.endsWith(QLatin1String(".mp3")))
        file = file.left(file.size() - 4) + QStringLiteral(".wav");
    return kAssetRoot + m_prefix + file;
}

const QtActionSoundPlayer::Sound *QtActionSoundPlayer::sound(const QString &name) const
{
    // Only looks up the cache; entries loaded under another prefix are not found.
    auto it = m_sounds.constFind(resolve(name));
    return it == m_sounds.cend() ? nullptr : &it.value();
}

const QtActionSoundPlayer::Sound &QtActionSoundPlayer::load(const QString &name)
{
    if (m_released)
        throw std::runtime_error("the player was released");
    const QString path = resolve(name);
    if (auto it = m_sounds.constFind(path); it != m_sounds.cend())
        return it.value();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("asset not found: " + path).toStdString());
    // A decoding failure throws before the insert, so nothing is cached for that path.
    return m_sounds.insert(path, decodeWav(file.readAll())).value();
}

void QtActionSoundPlayer::setVolume(double volume)
{
    m_volume = volume;
    if (m_output)
        m_output->setVolume(volume);
}

void QtActionSoundPlayer::preload(const QStringList &names)
{
    for (const QString &name : names)
        load(name);
}

void QtActionSoundPlayer::stop()
{
    if (m_output)
        m_output->stop();
}

void QtActionSoundPlayer::play(const QString &name)
{
    const Sound &s = load(name);
    stop();
    // If the factory returns null, the sound is skipped silently and creation is tried again on
    // the next play.
    if (!m_output)
        m_output = makeActionSoundOutput();
    if (m_output)
        m_output->play(s.format, s.pcm, m_volume);
}

void QtActionSoundPlayer::release()
{
    stop();
    // The output object is kept; only the cached sounds are dropped.
    m_sounds.clear();
    m_released = true;
}
