#pragma once

// The doubles every engine and table-screen test shares: notices, a sound player, a seat view, the
// engine's host without a screen and the ports of a test engine.

#include "engine/chips_table_state_backend.h"
#include "engine_state_access.h"
#include "hand_frames.h"
#include "platform_doubles.h"
#include "seat_view_doubles.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The engine's state and its own operations, for arranging and reading a test (see
// engine_state_access.h).
inline EngineStateAccess::Refs EngineStateAccess::of(ChipsTableStateBackend &engine)
{
    return {engine.m_ownSeat,
            engine.m_gameRun,
            engine.m_tableChipCheck->m_state,
            engine.m_panelLayout,
            engine.m_tableStandings->m_state,
            engine.m_tableKeys,
            engine.m_soundState,
            engine.m_publicFlow->m_state};
}

// The engine's own operations, for a test that drives one of them directly: each member forwards to
// the engine's member of the same name (see TestDoubles::internals).
class EngineStateAccess::Internals
{
    ChipsTableStateBackend &m_engine;

    // A member called with the engine's own parameter types, so that a braced list converts as
    // it does in a direct call.
    template <typename Member>
    struct Exact;
    template <typename C, typename R, typename... Params>
    struct Exact<R (C::*)(Params...)>
    {
        C &object;
        R (C::*member)(Params...);
        R operator()(Params... args) const { return (object.*member)(std::forward<Params>(args)...); }
    };

public:
    explicit Internals(ChipsTableStateBackend &engine)
        : m_engine(engine)
    {}

#define FELTHAVEN_ENGINE_INTERNAL(name)                                                                                \
    template <typename... Args>                                                                                        \
    decltype(auto) name(Args &&...args)                                                                                \
    {                                                                                                                  \
        return m_engine.name(std::forward<Args>(args)...);                                                             \
    }
    FELTHAVEN_ENGINE_INTERNAL(addEliminated)
    FELTHAVEN_ENGINE_INTERNAL(chipsForSeat)
    FELTHAVEN_ENGINE_INTERNAL(clearEliminated)
    FELTHAVEN_ENGINE_INTERNAL(closeCreateGame)
    FELTHAVEN_ENGINE_INTERNAL(closeCreateGameWithSlide)
    FELTHAVEN_ENGINE_INTERNAL(ConfigureGameOnpressed)
    FELTHAVEN_ENGINE_INTERNAL(configureGameOnpressed2)
    FELTHAVEN_ENGINE_INTERNAL(dialogs)
    FELTHAVEN_ENGINE_INTERNAL(disposeActionSounds)
    FELTHAVEN_ENGINE_INTERNAL(getTimerKey)
    FELTHAVEN_ENGINE_INTERNAL(iHaveASeat)
    FELTHAVEN_ENGINE_INTERNAL(initActionSounds)
    FELTHAVEN_ENGINE_INTERNAL(isGameManager)
    FELTHAVEN_ENGINE_INTERNAL(leaveGame)
    FELTHAVEN_ENGINE_INTERNAL(leaveGame3)
    FELTHAVEN_ENGINE_INTERNAL(leaveGameServer)
    FELTHAVEN_ENGINE_INTERNAL(leaveSeat)
    FELTHAVEN_ENGINE_INTERNAL(lifetime)
    FELTHAVEN_ENGINE_INTERNAL(newGamemanager)
    FELTHAVEN_ENGINE_INTERNAL(notifierForSeat)
    FELTHAVEN_ENGINE_INTERNAL(onTimeoutFoldFromServer)
    FELTHAVEN_ENGINE_INTERNAL(playActionSound)
    FELTHAVEN_ENGINE_INTERNAL(reconnect)
    FELTHAVEN_ENGINE_INTERNAL(rejoinFromServer)
    FELTHAVEN_ENGINE_INTERNAL(rejoinToServer)
    FELTHAVEN_ENGINE_INTERNAL(removeEliminated)
    FELTHAVEN_ENGINE_INTERNAL(removePlayers)
    FELTHAVEN_ENGINE_INTERNAL(_reopenCreateGamePanel)
    FELTHAVEN_ENGINE_INTERNAL(resetAll)
    FELTHAVEN_ENGINE_INTERNAL(resetFromServer)
    FELTHAVEN_ENGINE_INTERNAL(_resetGameRuntimeKeepStatusData)
    FELTHAVEN_ENGINE_INTERNAL(_resetLobbyAfterLeave)
    FELTHAVEN_ENGINE_INTERNAL(resetMatrixItems)
    FELTHAVEN_ENGINE_INTERNAL(_resetTimeoutStrikeForSeat)
    FELTHAVEN_ENGINE_INTERNAL(_syncGameActionTimerKey)
    FELTHAVEN_ENGINE_INTERNAL(seatLeftFunc)
    FELTHAVEN_ENGINE_INTERNAL(seatView)
    FELTHAVEN_ENGINE_INTERNAL(setCurrentClock)
    FELTHAVEN_ENGINE_INTERNAL(setLoadingFalse)
    FELTHAVEN_ENGINE_INTERNAL(setLoadingTrue)
    FELTHAVEN_ENGINE_INTERNAL(showPlayerSettings)
    FELTHAVEN_ENGINE_INTERNAL(sitout)
    FELTHAVEN_ENGINE_INTERNAL(sitoutFromServer)
    FELTHAVEN_ENGINE_INTERNAL(spectate)
    FELTHAVEN_ENGINE_INTERNAL(start_game)
    FELTHAVEN_ENGINE_INTERNAL(takeOwnershipGamemanager)
    FELTHAVEN_ENGINE_INTERNAL(takeSeat)
    FELTHAVEN_ENGINE_INTERNAL(updateAliasAndGameCode)
#undef FELTHAVEN_ENGINE_INTERNAL

#define FELTHAVEN_ENGINE_INTERNAL_EXACT(name)                                                                          \
    Exact<decltype(&ChipsTableStateBackend::name)> name{m_engine, &ChipsTableStateBackend::name};
    FELTHAVEN_ENGINE_INTERNAL_EXACT(configPlayer)
    FELTHAVEN_ENGINE_INTERNAL_EXACT(remove_player_server)
#undef FELTHAVEN_ENGINE_INTERNAL_EXACT
};

namespace TestDoubles {

// The state of an engine or a table screen (see EngineStateAccess).
inline EngineStateAccess::Refs state(ChipsTableStateBackend &engine)
{
    return EngineStateAccess::of(engine);
}

// The engine's own operations of an engine or a table screen (see EngineStateAccess::Internals).
inline EngineStateAccess::Internals internals(ChipsTableStateBackend &engine)
{
    return EngineStateAccess::Internals(engine);
}

// Records what the engine asks of its sound player, into a log that outlives the player.
class FakeSoundPlayer : public ActionSoundPlayer
{
public:
    explicit FakeSoundPlayer(std::shared_ptr<QStringList> log = std::make_shared<QStringList>());
    void setAssetPrefix(const QString &prefix) override;
    void setReleaseModeStop() override;
    void setVolume(double v) override;
    void preload(const QStringList &names) override;
    void stop() override;
    void play(const QString &name) override;
    void release() override;

    bool failPreload = false;

private:
    std::shared_ptr<QStringList> m_log;
};

// The host of an engine without a screen. State changes apply at once; steps after the next frame
// wait in `postFrame` (or run at once with `runPostFrameAtOnce`).
class FakeHost : public ChipsTableStateBackend
{
public:
    FakeHost(std::unique_ptr<ChipsTable> table, EnginePorts ports);
    void setState(const std::function<void()> &change) override;
    bool isMounted() const override { return mounted; }
    void addPostFrameCallback(std::function<void()> step) override;
    void unfocus() override { ++unfocused; }
    // Runs the steps waiting for the next frame.
    void runPostFrame();

    bool mounted = true;
    bool runPostFrameAtOnce = false;
    int redraws = 0;
    int unfocused = 0;
    std::vector<std::function<void()>> postFrame;
};

// The ports of a test engine: every double above, owned here, with the given clock.
struct TestPorts
{
    FakeGameLink link;
    MemoryStore store;
    FakeLifecycle lifecycle;
    std::shared_ptr<FakeNotices> notices = std::make_shared<FakeNotices>();
    std::shared_ptr<QStringList> soundLog = std::make_shared<QStringList>();
    QStringList log;

    // Ports over these doubles; the sound player records into `soundLog`.
    EnginePorts make(Clock &clock);
};

} // namespace TestDoubles
