// The start panel's callback slots: the dispatcher and the panel reach the engine only through
// these. Slots whose operations the engine does not have yet stay unbound; the panel skips an
// unbound slot and logs it.

#include "engine/chips_table_state_backend.h"
#include "startup/create_game.h"

void ChipsTableStateBackend::bindCreateGameSlots(CreateGame &panel)
{
    panel.isGameManager = [this](bool manager) { isGameManager(manager); };
    panel.playersTurnFunc = [this](int seat, bool onlyCall) { playersTurnFunc(seat, onlyCall); };
    panel.syncTurnStateFromServer = [this](int currentBet, std::optional<double> pot) {
        syncTurnStateFromServer(currentBet, pot);
    };
    panel.stacksSyncFromServer = [this](const QMap<int, double> &stacks, const QMap<int, int> &putIn) {
        stacksSyncFromServer(stacks, putIn);
    };
    panel.lateRegPlayer = [this] { lateRegPlayer(); };
    panel.newBlinds = [this](int smallBlind) { newBlinds(smallBlind); };
    panel.call = [this](int seat, int amount, int chipStack, bool allIn, bool me, bool sb, bool bb, double pot,
                        int currentBet) {
        callFromServer(seat, amount, chipStack, allIn, me, sb, bb, pot, currentBet);
    };
    panel.raiseFromServer = [this](bool allIn, int seat, int amount, int chipStack, bool sb, bool bb, double pot,
                                   int currentBet) {
        raiseFromServer(allIn, seat, amount, chipStack, sb, bb, pot, currentBet);
    };
    panel.fold = [this](int seat) { fold(seat); };
    panel._resetTimeoutStrikeForSeat = [this](int seat) { _resetTimeoutStrikeForSeat(seat); };
    panel.onePlayerError = [this] { onePlayerError(); };
    panel.waitingForRebuy = [this] { waitingForRebuy(); };
    panel.stopwatchListenStart = [this] { stopwatchListenStart(); };
    panel.stopwatchListenPause = [this] { stopwatchListenPause(); };
    panel.chipsPutInDifference = [this](int seat, double amount) { chipsPutInDifference(seat, amount); };
    bindHandSlots(panel);
}
