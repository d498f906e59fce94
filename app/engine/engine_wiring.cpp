// The start panel's callback slots: the dispatcher and the panel reach the engine only through
// these. Slots whose operations the engine does not have yet stay unbound; the panel skips an
// unbound slot and logs it.

#include "contract/create_game.h"
#include "engine/chips_table_state_backend.h"

#include <functional>

void ChipsTableStateBackend::bindCreateGameSlots(CreateGame &panel)
{
    using E = ChipsTableStateBackend;
    // Every slot call, and every frame's work, is one engine step; inside a slice of frames (an
    // open step) they are part of the slice's.
    panel.setStepRunner(
        [this](const std::function<void()> &work) {
            RedrawBatch batch(*this);
            work();
        },
        &m_batchDepth);
    panel.isGameManager = std::bind_front(&E::isGameManager, this);
    panel.listenSeatTaken = std::bind_front(&E::listenSeatTaken, this);
    panel.listenSeatLeft = std::bind_front(&E::listenSeatLeft, this);
    panel.resetSeats = std::bind_front(&E::resetSeats, this);
    panel._resetTimeoutStrikeForSeat = std::bind_front(&E::_resetTimeoutStrikeForSeat, this);
    panel.onTimeoutFoldFromServer = std::bind_front(&E::onTimeoutFoldFromServer, this);
    panel.sitoutFromServer = std::bind_front(&E::sitoutFromServer, this);
    panel.rejoinFromServer = std::bind_front(&E::rejoinFromServer, this);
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
    // The course of a hand: the slots of its part.
    using Hand = HandFlow;
    Hand *hand = m_hand.get();
    panel.currentDealerAndBlinds = std::bind_front(&Hand::currentDealerAndBlinds, hand);
    panel.newRound = std::bind_front(&Hand::newRound, hand);
    panel.playersTurnFunc = std::bind_front(&Hand::playersTurnFunc, hand);
    panel.syncTurnStateFromServer = std::bind_front(&Hand::syncTurnStateFromServer, hand);
    panel.stacksSyncFromServer = std::bind_front(&Hand::stacksSyncFromServer, hand);
    panel.lateRegPlayer = std::bind_front(&Hand::lateRegPlayer, hand);
    panel.newBlinds = std::bind_front(&Hand::newBlinds, hand);
    panel.call = std::bind_front(&Hand::callFromServer, hand);
    panel.raiseFromServer = std::bind_front(&Hand::raiseFromServer, hand);
    panel.fold = std::bind_front(&Hand::fold, hand);
    panel.chipsPutInDifference = std::bind_front(&Hand::chipsPutInDifference, hand);
    panel.onePlayerError = std::bind_front(&Hand::onePlayerError, hand);
    panel.waitingForRebuy = std::bind_front(&Hand::waitingForRebuy, hand);
    panel.stopwatchListenStart = std::bind_front(&Hand::stopwatchListenStart, hand);
    panel.stopwatchListenPause = std::bind_front(&Hand::stopwatchListenPause, hand);
    panel.updateBoardCards = std::bind_front(&Hand::updateBoardCards, hand);
    panel.updateHoleCards = std::bind_front(&Hand::updateHoleCards, hand);
    panel.applyShowdownCards = std::bind_front(&Hand::applyShowdownCards, hand);
    panel.applyWithCardsMode = std::bind_front(&Hand::applyWithCardsMode, hand);
    panel.showdown = std::bind_front(&Hand::showdown, hand);
    panel.onePlayerWins = std::bind_front(&Hand::onePlayerWins, hand);
    panel.splitPotWinners = std::bind_front(&Hand::splitPotWinners, hand);
    panel.playerWins = std::bind_front(&Hand::playerWins, hand);
}
