#pragma once

// The doubles every engine and table-screen test shares: notices, a sound player, a seat view, the
// engine's host without a screen and the ports of a test engine.

#include "engine/chips_table_state_backend.h"
#include "hand_frames.h"
#include "platform_doubles.h"
#include "table/seat_port.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The engine's state, writable, for arranging and reading a test. Only tests reach the state this
// way; the screen reads it through the engine's const accessors.
struct EngineStateAccess
{
    struct Refs
    {
        OwnSeat &ownSeat;
        GameRun &gameRun;
        HandCards &handCards;
        BoardModels &boardModels;
        HandTurn &handTurn;
        ChipCheck &chipCheck;
        PanelLayout &panelLayout;
        Eliminations &eliminations;
        Standings &standings;
        TableKeys &tableKeys;
        SoundState &soundState;
        PublicSeat &publicSeat;
    };
    static Refs of(ChipsTableStateBackend &engine)
    {
        return {engine.m_ownSeat,
                engine.m_gameRun,
                engine.m_hand->m_cards,
                engine.m_hand->m_board,
                engine.m_hand->m_turn,
                engine.m_tableChipCheck->m_state,
                engine.m_panelLayout,
                engine.m_hand->m_eliminations,
                engine.m_tableStandings->m_state,
                engine.m_tableKeys,
                engine.m_soundState,
                engine.m_publicFlow->m_state};
    }

    // The engine's own operations, for a test that drives one of them directly: each member
    // forwards to the engine's member of the same name (see TestDoubles::internals).
    class Internals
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

        // The hand's operations, on the engine's hand.
#define FELTHAVEN_HAND_INTERNAL(name)                                                                                  \
    template <typename... Args>                                                                                        \
    decltype(auto) name(Args &&...args)                                                                                \
    {                                                                                                                  \
        return m_engine.m_hand->name(std::forward<Args>(args)...);                                                     \
    }
        FELTHAVEN_HAND_INTERNAL(_applyWithCardsMode)
        FELTHAVEN_HAND_INTERNAL(boardModels)
        FELTHAVEN_HAND_INTERNAL(call)
        FELTHAVEN_HAND_INTERNAL(chipsPutInDifference)
        FELTHAVEN_HAND_INTERNAL(currentDealerAndBlinds)
        FELTHAVEN_HAND_INTERNAL(_currentPlayerStack)
        FELTHAVEN_HAND_INTERNAL(dealerAndChips)
        FELTHAVEN_HAND_INTERNAL(disposeEliminationTimer)
        FELTHAVEN_HAND_INTERNAL(fold)
        FELTHAVEN_HAND_INTERNAL(generateDealerAndChipsList)
        FELTHAVEN_HAND_INTERNAL(getDealerAndChipsKeys)
        FELTHAVEN_HAND_INTERNAL(handCards)
        FELTHAVEN_HAND_INTERNAL(lateRegPlayer)
        FELTHAVEN_HAND_INTERNAL(newBlinds)
        FELTHAVEN_HAND_INTERNAL(onePlayerError)
        FELTHAVEN_HAND_INTERNAL(onePlayerWins)
        FELTHAVEN_HAND_INTERNAL(playersTurnFunc)
        FELTHAVEN_HAND_INTERNAL(raise)
        FELTHAVEN_HAND_INTERNAL(_replayPublicTurnIfOpponentArrived)
        FELTHAVEN_HAND_INTERNAL(rotate_turn)
        FELTHAVEN_HAND_INTERNAL(stopwatchListenPause)
        FELTHAVEN_HAND_INTERNAL(stopwatchListenStart)
        FELTHAVEN_HAND_INTERNAL(_syncGameActionTimerKey)
        FELTHAVEN_HAND_INTERNAL(syncTurnStateFromServer)
        FELTHAVEN_HAND_INTERNAL(_updateGameActionPot)
        FELTHAVEN_HAND_INTERNAL(waitingForRebuy)
#undef FELTHAVEN_HAND_INTERNAL
#define FELTHAVEN_HAND_INTERNAL_EXACT(name) Exact<decltype(&HandFlow::name)> name{*m_engine.m_hand, &HandFlow::name};
        FELTHAVEN_HAND_INTERNAL_EXACT(applyShowdownCards)
        FELTHAVEN_HAND_INTERNAL_EXACT(stacksSyncFromServer)
        FELTHAVEN_HAND_INTERNAL_EXACT(updateHoleCards)
#undef FELTHAVEN_HAND_INTERNAL_EXACT

        // The hand's frames, from their values in the order the frame's record lists them.
        void newRound(const QString &subtype, std::optional<int> dealer, int smallBlindSeat, int smallBlind,
                      std::optional<int> bigBlindSeat, int bigBlind, std::optional<int> turnSeat, int currentBet,
                      int playersTotal, int pot)
        {
            m_engine.m_hand->newRound(HandFrames::newRound(subtype, dealer, smallBlindSeat, smallBlind, bigBlindSeat,
                                                           bigBlind, turnSeat, currentBet, playersTotal, pot));
        }
        void callFromServer(int seatNr, int amount, int chipStack, bool allIn, bool me, bool sb, bool bb, double pot,
                            int currentBet)
        {
            m_engine.m_hand->callFromServer(
                HandFrames::call(seatNr, amount, chipStack, allIn, me, sb, bb, pot, currentBet));
        }
        void raiseFromServer(bool allIn, int seatNr, int amount, int chipStack, bool sb, bool bb, double pot,
                             int currentBet)
        {
            m_engine.m_hand->raiseFromServer(
                HandFrames::raise(allIn, seatNr, amount, chipStack, sb, bb, pot, currentBet));
        }
        void showdown(bool splitPot, double pot, const QList<SplitPot> &splitPots, const QList<int> &playersInHand)
        {
            m_engine.m_hand->showdown(HandFrames::showdown(splitPot, pot, splitPots, playersInHand));
        }
        void playerWins(bool splitPot, const QList<int> &winners, const QMap<int, SplitPot> &pots, double pot,
                        int amount, const QMap<int, double> &seatChipsMap, const QMap<int, int> &winningsBySeat)
        {
            m_engine.m_hand->playerWins(
                HandFrames::winners(splitPot, winners, pots, pot, amount, seatChipsMap, winningsBySeat));
        }
        void splitPotWinners(const QMap<int, int> &prizes, const std::optional<QMap<int, double>> &seatChipsMap)
        {
            m_engine.m_hand->splitPotWinners(HandFrames::splitPrizes(prizes, seatChipsMap));
        }
        void updateBoardCards(const QStringList &flop, const QString &turn, const QString &river, const QString &street)
        {
            m_engine.m_hand->updateBoardCards(HandFrames::board(flop, turn, river, street));
        }
    };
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

class FakeNotices : public EngineNotices
{
public:
    void showSnackBar(int seconds, const QString &text) override { shown.append({seconds, text}); }
    QStringList texts() const;

    QList<std::pair<int, QString>> shown;
};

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

// A seat view attached to a seat's key for as long as it lives; operations with a model effect
// apply it to the seat's model as the real view does.
class FakeSeatView : public SeatPort
{
public:
    explicit FakeSeatView(SeatKey key, Seats *model = nullptr);
    void refreshState() override { ++refreshes; }
    void resetTimer() override;
    void pauseTimer() override;
    void removeTimer() override;
    void sitout(bool sittingOut) override;
    void resetAll(bool lock, bool wasMine) override;
    void setIDontHaveASeat() override;
    void thisDeviceSitAlready(bool seated) override;
    void setShowdownCards(const QStringList &cards) override;
    QCoro::Task<> navigateAndDisplaySelection() override
    {
        ++settingsOpened;
        co_return;
    }
    bool countdownRunning() const override { return running; }
    int secondsLeft() const override { return 30; }
    double buyInChips() override { return m_model ? m_model->buyInChips : 0.0; }

    int refreshes = 0;
    int timerResets = 0;
    int pauses = 0;
    int settingsOpened = 0; // the player settings page was opened from the seat
    int resets = 0;         // the seat view was emptied (resetAll)
    bool running = false;

private:
    Seats *m_model;
    ViewKeyAttachment<SeatPort> m_attachment;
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
