// The start panel's callback slots: the dispatcher and the panel reach the engine only through
// these. Slots whose operations the engine does not have yet stay unbound; the panel skips an
// unbound slot and logs it.

#include "contract/create_game.h"
#include "engine/chips_table_state_backend.h"

#include <functional>

void ChipsTableStateBackend::bindCreateGameSlots(CreateGame &panel)
{
    using E = ChipsTableStateBackend;
    // Every slot call, and every frame's work, is one engine step.
    panel.setStepRunner([this](const std::function<void()> &work) {
        RedrawBatch batch(*this);
        work();
    });
    panel.isGameManager = std::bind_front(&E::isGameManager, this);
    panel.listenSeatTaken = std::bind_front(&E::listenSeatTaken, this);
    panel.listenSeatLeft = std::bind_front(&E::listenSeatLeft, this);
    panel.resetSeats = std::bind_front(&E::resetSeats, this);
    panel.playersTurnFunc = std::bind_front(&E::playersTurnFunc, this);
    panel.syncTurnStateFromServer = std::bind_front(&E::syncTurnStateFromServer, this);
    panel.stacksSyncFromServer = std::bind_front(&E::stacksSyncFromServer, this);
    panel.lateRegPlayer = std::bind_front(&E::lateRegPlayer, this);
    panel.newBlinds = std::bind_front(&E::newBlinds, this);
    panel.call = std::bind_front(&E::callFromServer, this);
    panel.raiseFromServer = std::bind_front(&E::raiseFromServer, this);
    panel.fold = std::bind_front(static_cast<void (E::*)(int)>(&E::fold), this);
    panel._resetTimeoutStrikeForSeat = std::bind_front(&E::_resetTimeoutStrikeForSeat, this);
    panel.onTimeoutFoldFromServer = std::bind_front(&E::onTimeoutFoldFromServer, this);
    panel.sitoutFromServer = std::bind_front(&E::sitoutFromServer, this);
    panel.rejoinFromServer = std::bind_front(&E::rejoinFromServer, this);
    panel.onePlayerError = std::bind_front(&E::onePlayerError, this);
    panel.waitingForRebuy = std::bind_front(&E::waitingForRebuy, this);
    panel.stopwatchListenStart = std::bind_front(&E::stopwatchListenStart, this);
    panel.stopwatchListenPause = std::bind_front(&E::stopwatchListenPause, this);
    panel.chipsPutInDifference = std::bind_front(&E::chipsPutInDifference, this);
    panel.closeCreateGameWithSlide = std::bind_front(&E::closeCreateGameWithSlide, this);
    panel.newGamemanager = std::bind_front(&E::newGamemanager, this);
    panel.gameCodeNotFound = std::bind_front(&E::gameCodeNotFound, this);
    panel.configureGameOnCreate = std::bind_front(&E::configureGameOnCreate, this);
    panel.ConfigureGameOnpressed = std::bind_front(&E::ConfigureGameOnpressed, this);
    panel.configureGameFromServer = std::bind_front(&E::configureGameFromServer, this);
    panel.configPlayer = std::bind_front(&E::configPlayer, this);
    // The table state kept across a restart: the slots of its part.
    TablePersistence *persistence = m_tablePersistence.get();
    panel.saveData = std::bind_front(&TablePersistence::saveData, persistence);
    panel.loadData = std::bind_front(&TablePersistence::loadData, persistence);
    panel.resetSharedPrefs = std::bind_front(&TablePersistence::resetSharedPrefs, persistence);
    panel.updateAliasAndGameCode = std::bind_front(&E::updateAliasAndGameCode, this);
    panel.reconnect = std::bind_front(&E::reconnect, this);
    panel.openRebuySettings = std::bind_front(&E::openRebuySettings, this);
    panel.resetFromServer = std::bind_front(&E::resetFromServer, this);
    panel.resetLobbyAfterLeave = std::bind_front(&E::resetLobbyAfterLeaveSlot, this);
    // Public tables: the slots of the public table's flow.
    using Flow = PublicTableFlow;
    Flow *flow = m_publicFlow.get();
    panel._onPublicSeatReleased = std::bind_front(&Flow::_onPublicSeatReleased, flow);
    panel._onPublicSeatChanged = std::bind_front(&Flow::_onPublicSeatChanged, flow);
    panel._onPublicSeatActionError = std::bind_front(&Flow::_onPublicSeatActionError, flow);
    panel.openPublicGames = [flow] { flow->openPublicGames(); };
    bindHandSlots(panel);
}
