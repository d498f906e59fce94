// The start panel's slots for the course of a hand: new rounds and the dealer, the cards, the
// showdown and the results.

#include "contract/create_game.h"
#include "engine/chips_table_state_backend.h"

#include <functional>

void ChipsTableStateBackend::bindHandSlots(CreateGame &panel)
{
    using E = ChipsTableStateBackend;
    panel.currentDealerAndBlinds = std::bind_front(&E::currentDealerAndBlinds, this);
    panel.newRound = std::bind_front(&E::newRound, this);
    panel.updateBoardCards = std::bind_front(&E::updateBoardCards, this);
    panel.updateHoleCards = std::bind_front(&E::updateHoleCards, this);
    panel.applyShowdownCards = std::bind_front(&E::applyShowdownCards, this);
    panel.applyWithCardsMode = std::bind_front(&E::_applyWithCardsMode, this);
    panel.showdown = std::bind_front(&E::showdown, this);
    panel.onePlayerWins = std::bind_front(&E::onePlayerWins, this);
    panel.splitPotWinners = std::bind_front(&E::splitPotWinners, this);
    panel.playerWins = std::bind_front(&E::playerWins, this);
}
