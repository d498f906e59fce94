/*
 * Fills every callback slot of the engine's CreateGame with a recorder that appends the slot's
 * name and its formatted arguments to calls, so a test can read back which slots the dispatcher
 * invoked, in what order and with what values. Plain slots get a void lambda; slots that return a
 * task get a coroutine that records and then completes; ConfigureGameOnpressed records its code
 * and always yields true.
 */
#include "recording_engine.h"

namespace Recording {

namespace {

// Only the engine pointer and the name pointer are captured, so the engine must outlive the
// panel's slots and name must point at storage that lasts as long, such as a string literal.
template <typename Engine>
auto recorder(Engine *engine, const char *name)
{
    return [engine, name](const auto &...args) { engine->record(name, args...); };
}

template <typename Engine>
auto taskRecorder(Engine *engine, const char *name)
{
    // The record call sits inside the coroutine body, so it happens when the task's body runs, not
    // when the lambda is assigned.
    return [engine, name](const auto &...args) -> QCoro::Task<> {
        engine->record(name, args...);
        co_return;
    };
}

} // namespace

RecordingEngine::RecordingEngine(bool publicMode)
    : panel(std::make_shared<CreateGame>(this, publicMode))
{
    CreateGame &cg = *panel;
// The slot name is stringized, so REC(fold) stores a recorder whose lines read "fold(...)",
// matching the member exactly.
#define REC(slot) cg.slot = recorder(this, #slot)
#define REC_TASK(slot) cg.slot = taskRecorder(this, #slot)
    REC(closeCreateGameWithSlide);
    REC(listenSeatTaken);
    REC(listenSeatLeft);
    REC(isGameManager);
    REC_TASK(configureGameOnCreate);
    REC(playersTurnFunc);
    REC(syncTurnStateFromServer);
    REC(stacksSyncFromServer);
    REC(currentDealerAndBlinds);
    REC(newRound);
    REC(resetFromServer);
    REC(lateRegPlayer);
    REC(newBlinds);
    REC_TASK(saveData);
    REC_TASK(loadData);
    REC_TASK(resetSharedPrefs);
    REC(configPlayer);
    REC(call);
    REC(raiseFromServer);
    REC(fold);
    REC(_resetTimeoutStrikeForSeat);
    REC(onTimeoutFoldFromServer);
    REC(showdown);
    REC(onePlayerWins);
    REC(splitPotWinners);
    REC(onePlayerError);
    REC(waitingForRebuy);
    REC(resetSeats);
    REC(reconnect);
    REC(playerWins);
    REC(stopwatchListenStart);
    REC(stopwatchListenPause);
    REC(newGamemanager);
    REC(sitoutFromServer);
    REC(rejoinFromServer);
    REC_TASK(configureGameFromServer);
    REC(updateBoardCards);
    REC(updateHoleCards);
    REC(applyShowdownCards);
    REC(applyWithCardsMode);
    REC(updateAliasAndGameCode);
    REC(chipsPutInDifference);
    REC(gameCodeNotFound);
    // This slot returns a bool task, which neither macro produces; it records the code and always
    // yields true to whoever awaits it.
    cg.ConfigureGameOnpressed = [this](const QString &code) -> QCoro::Task<bool> {
        record("ConfigureGameOnpressed", code);
        co_return true;
    };
    REC(resetLobbyAfterLeave);
    REC(_onPublicSeatReleased);
    REC(_onPublicSeatChanged);
    REC(_onPublicSeatActionError);
    REC(openPublicGames);
    REC(openRebuySettings);
#undef REC
#undef REC_TASK
}

} // namespace Recording
