#pragma once

#include "engine/action_sound_output.h"
#include "engine/engine_ports.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// The table's action sounds through Qt Multimedia. The table names its sounds by asset path
// ("soundFiles2/bet.mp3"); the sounds are built into the library as PCM WAV files of the same base
// name (":/assets/soundFiles2/bet.wav"). They are read into memory once and played through an audio
// sink of the default output, which is set up with the first sound (ActionSoundOutput). Without an
// audio device nothing is played and nothing fails.
//
// Qt's short-sound player is not used: in this Qt it loads samples on a thread of its own that can
// still be running while the application shuts down, which crashes or hangs the exit.
class QtActionSoundPlayer final : public ActionSoundPlayer
{
public:
    QtActionSoundPlayer();
    ~QtActionSoundPlayer() override;

    void setAssetPrefix(const QString &prefix) override { m_prefix = prefix; }
    void setReleaseModeStop() override {}
    void setVolume(double volume) override;
    // Throws std::runtime_error for a missing asset or one that is not a 16-bit PCM WAV file.
    void preload(const QStringList &names) override;
    void stop() override;
    // Throws as preload does.
    void play(const QString &name) override;
    void release() override;

    // The built-in file a name resolves to under the current prefix (":/assets/soundFiles2/bet.wav").
    QString resolve(const QString &name) const;
    struct Sound
    {
        QAudioFormat format;
        QByteArray pcm;
        int durationMs() const;
    };
    // The loaded sound of a name, or nullptr.
    const Sound *sound(const QString &name) const;
    // Whether a sound is playing on an audio device now (never without a device).
    bool playingOnDevice() const { return m_output && m_output->playingOnDevice(); }

    // Reads a PCM WAV file (8, 16 or 32-bit integer samples); throws std::runtime_error otherwise.
    static Sound decodeWav(const QByteArray &file);

    // Asset root of the built-in sounds; the prefix starts as "assets/" until the engine clears it.
    static inline const QString kAssetRoot = QStringLiteral(":/assets/");

private:
    const Sound &load(const QString &name);

    QString m_prefix = QStringLiteral("assets/");
    double m_volume = 1.0;
    QHash<QString, Sound> m_sounds;
    std::unique_ptr<ActionSoundOutput> m_output;
    bool m_released = false;
};
