/*
 * Checks the sound player against its built-in assets and its WAV decoder. The test sets the
 * prefix before loading anything, because files under the default prefix fail to load. It then
 * loads all five table sounds and checks each one's decoded format and length. It also checks that
 * play, stop and release behave with or without an audio device, and that only PCM WAV data is
 * decoded.
 */
#include "engine/action_sound_player.h"
#include "engine/chips_table_state_backend.h"
#include <gtest/gtest.h>

namespace {

// The five action sounds the table names, loaded and played together by the tests below.
const QStringList kAll = {ChipsTableStateBackend::kBetSound, ChipsTableStateBackend::kRaiseSound,
                          ChipsTableStateBackend::kCallSound, ChipsTableStateBackend::kCheckSound,
                          ChipsTableStateBackend::kFoldSound};

TEST(QtActionSoundPlayer, TheTablesNamesResolveToTheBuiltInSoundsOnceThePrefixIsCleared)
{
    QtActionSoundPlayer player;
    // With the default prefix the name does not resolve to a loadable file, so preload throws a
    // runtime_error.
    EXPECT_THROW(player.preload({ChipsTableStateBackend::kBetSound}), std::runtime_error); // "assets/" prefix
    player.setAssetPrefix(QString());
    // With an empty prefix, the table's name for the bet sound maps to a .wav resource under
    // ":/assets/soundFiles2/".
    EXPECT_EQ(player.resolve(ChipsTableStateBackend::kBetSound), ":/assets/soundFiles2/bet.wav");
    ASSERT_NO_THROW(player.preload(kAll));
    for (const QString &name : kAll) {
        const QtActionSoundPlayer::Sound *s = player.sound(name);
        ASSERT_NE(s, nullptr) << name.toStdString();
        // Every built-in sound must decode to 44100 Hz, one channel, 16-bit integer samples.
        EXPECT_EQ(s->format.sampleRate(), 44100);
        EXPECT_EQ(s->format.channelCount(), 1);
        EXPECT_EQ(s->format.sampleFormat(), QAudioFormat::Int16);
        // Short sounds: a fraction of a second each.
        EXPECT_GT(s->durationMs(), 100);
        EXPECT_LT(s->durationMs(), 500);
    }
}

TEST(QtActionSoundPlayer, PlayingIsHarmlessWithOrWithoutADevice)
{
    QtActionSoundPlayer player;
    player.setAssetPrefix(QString());
    // Volume 0 keeps the loop silent when an audio device is present; stop before each play clears
    // the previous sound.
    player.setVolume(0.0);
    for (const QString &name : kAll) {
        player.stop();
        EXPECT_NO_THROW(player.play(name));
    }
    // An unknown asset throws instead of playing nothing.
    EXPECT_THROW(player.play("soundFiles2/missing.mp3"), std::runtime_error);
    // Release empties the cache, so sound() returns null and play of a known name throws
    // afterwards, while stop stays harmless.
    player.release();
    EXPECT_FALSE(player.playingOnDevice());
    EXPECT_EQ(player.sound(ChipsTableStateBackend::kBetSound), nullptr);
    EXPECT_NO_THROW(player.stop());
    EXPECT_THROW(player.play(ChipsTableStateBackend::kBetSound), std::runtime_error);
}

TEST(QtActionSoundPlayer, OnlyPcmWavFilesAreAccepted)
{
    // decodeWav is static, and it rejects data that does not start as a RIFF/WAVE file.
    EXPECT_THROW(QtActionSoundPlayer::decodeWav("ID3\x03 an mp3 file"), std::runtime_error);
    EXPECT_THROW(QtActionSoundPlayer::decodeWav(QByteArray("RIFF\x10\0\0\0WAVEdata\xff\xff\xff\x7f", 20)),
                 std::runtime_error); // a chunk longer than the file
    // The explicit length is needed because the literal holds zero bytes, which would otherwise
    // end the QByteArray early.
    QByteArray wav("RIFF\0\0\0\0WAVEfmt ", 16);
    const char fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0x44, char(0xAC), 0, 0, char(0x88), 0x58, 1, 0, 2, 0, 16, 0};
    wav.append(fmt, sizeof fmt);
    wav.append("data\x04\0\0\0\x01\x02\x03\x04", 12);
    // A minimal RIFF header with a fmt chunk and a 4-byte data chunk must decode with its PCM
    // bytes unchanged and the sample rate declared in the fmt chunk.
    const QtActionSoundPlayer::Sound s = QtActionSoundPlayer::decodeWav(wav);
    EXPECT_EQ(s.pcm, QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(s.format.sampleRate(), 44100);
}

} // namespace
