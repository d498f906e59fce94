/*
 * Checks how the engine drives its action-sound player, read through the fixture's sound log and
 * play list. It covers the single set-up call, the stop before each play, muting, failed loads and
 * missing assets, and what happens after disposal. No sound failure stops the table from handling
 * hand frames.
 */
#include "engine_fixture.h"

using namespace EngineTest;

namespace {

TEST_F(EngineTest, InitPreparesThePlayerOnce)
{
    // Init clears the prefix, sets release mode to stop and volume to 1, preloads the five action
    // sounds in one call, and marks the audio cache as fixed.
    TestDoubles::internals(*engine).initActionSounds();
    EXPECT_EQ(*soundLog, (QStringList{"prefix:", "releaseMode:stop", "volume:1",
                                      "preload:soundFiles2/bet.mp3,soundFiles2/raise.mp3,soundFiles2/call.mp3,"
                                      "soundFiles2/check.mp3,soundFiles2/fold.mp3"}));
    EXPECT_TRUE(TestDoubles::state(*engine).soundState.audioCacheFixed);
    TestDoubles::internals(*engine).playActionSound(ChipsTableStateBackend::kBetSound);
    // A later play does not set the player up again, so the prefix appears once in the log.
    EXPECT_EQ(soundLog->filter("prefix:").size(), 1);
    // Each play is preceded by a stop, so a new action sound cuts off the previous one.
    EXPECT_EQ(soundLog->mid(soundLog->size() - 2), (QStringList{"stop", "play:soundFiles2/bet.mp3"}));
    EXPECT_EQ(linesWith("[sfx] play -> soundFiles2/bet.mp3").size(), 1);
}

TEST_F(EngineTest, AFailedInitLeavesTheTableWorking)
{
    // The fake's preload failure is logged once as an init failure; a call frame afterwards still
    // updates the seat.
    sounds->failPreload = true;
    TestDoubles::internals(*engine).initActionSounds();
    EXPECT_EQ(linesWith("[sfx] init failed: no audio").size(), 1);
    sit(2, "Bo", 500);
    engine->handFlow().callFromServer(HandFrames::call(2, 10, 490, false, false, false, false, 10.0, 10));
    EXPECT_EQ(seat(2).action, "Call 10");
}

TEST_F(EngineTest, MutedPlaysNothing)
{
    engine->setSoundsMuted(true);
    // Muting stops whatever is playing, and while muted no play reaches the player or the log.
    EXPECT_EQ(soundLog->last(), "stop");
    TestDoubles::internals(*engine).playActionSound(ChipsTableStateBackend::kCallSound);
    EXPECT_TRUE(plays().isEmpty());
    EXPECT_TRUE(linesWith("[sfx] play ->").isEmpty());
    engine->setSoundsMuted(false);
    TestDoubles::internals(*engine).playActionSound(ChipsTableStateBackend::kCallSound);
    EXPECT_EQ(plays().size(), 1);
}

TEST_F(EngineTest, AMissingAssetIsLoggedAndDropped)
{
    // A missing asset is logged with its name and dropped rather than thrown out of the engine.
    TestDoubles::internals(*engine).playActionSound("soundFiles2/missing.mp3");
    EXPECT_EQ(linesWith("[sfx] play failed for soundFiles2/missing.mp3: asset not found").size(), 1);
}

TEST_F(EngineTest, EchoesAfterDisposalPlayNothing)
{
    sit(2, "Bo", 500);
    // After disposal the player is released once. Later raise, fold and mute frames add nothing to
    // the log. A second dispose and the engine's destruction do not release the player again.
    TestDoubles::internals(*engine).disposeActionSounds();
    EXPECT_EQ(soundLog->last(), "release");
    const int before = soundLog->size();
    engine->handFlow().raiseFromServer(HandFrames::raise(false, 2, 40, 460, false, false, 40.0, 40));
    engine->handFlow().fold(2);
    engine->setSoundsMuted(true);
    TestDoubles::internals(*engine).disposeActionSounds();
    EXPECT_EQ(soundLog->size(), before);
    EXPECT_TRUE(seat(2).folded);
    engine.reset(); // no second release
    EXPECT_EQ(soundLog->filter("release").size(), 1);
}

} // namespace
