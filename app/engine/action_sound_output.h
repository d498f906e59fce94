#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <memory>

// Where the table's action sounds are heard: the default audio output through Qt Multimedia. It is
// built in a part of the library that the program loads with the first sound.
class ActionSoundOutput
{
public:
    virtual ~ActionSoundOutput() = default;

    // Plays `pcm` in `format` at `volume` (0 to 1), cutting off the sound before; without an audio
    // device, or one that cannot play the format, nothing is played and nothing fails.
    virtual void play(const QAudioFormat &format, const QByteArray &pcm, double volume) = 0;
    virtual void stop() = 0;
    virtual void setVolume(double volume) = 0;
    // Whether a sound is playing on an audio device now (never without a device).
    virtual bool playingOnDevice() const = 0;
};

// The output of the default audio device; null when its part cannot be loaded.
std::unique_ptr<ActionSoundOutput> makeActionSoundOutput();

// The module that holds the output, and its entry (see action_sound_output_module.cpp).
inline constexpr const char *kActionSoundOutputModule = "felthaven_sound.so";
inline constexpr const char *kActionSoundOutputEntry = "felthaven_make_action_sound_output";
