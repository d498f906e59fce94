// The start panel's slots for the course of a hand: new rounds and the dealer, the cards, the
// showdown and the results.

#include "engine/chips_table_state_backend.h"
#include "startup/create_game.h"

void ChipsTableStateBackend::bindHandSlots(CreateGame &panel)
{
    panel.currentDealerAndBlinds = [this](int seat) { currentDealerAndBlinds(seat); };
    panel.newRound = [this](const QString &subtype, std::optional<int> dealerSeat, int smallBlindSeat, int smallBlind,
                            std::optional<int> bigBlindSeat, int bigBlind, std::optional<int> turnSeat, int currentBet,
                            int playersTotal, int pot) {
        newRound(subtype, dealerSeat, smallBlindSeat, smallBlind, bigBlindSeat, bigBlind, turnSeat, currentBet,
                 playersTotal, pot);
    };
    panel.updateBoardCards = [this](const QStringList &flopCards, const QString &turnCard, const QString &riverCard,
                                    const QString &newStreet) {
        updateBoardCards(flopCards, turnCard, riverCard, newStreet);
    };
    panel.updateHoleCards = [this](int seat, const QStringList &cards) { updateHoleCards(seat, cards); };
    panel.applyShowdownCards = [this](const QList<Incoming::ShowdownHand> &hands) { applyShowdownCards(hands); };
    panel.applyWithCardsMode = [this](bool withCards) { _applyWithCardsMode(withCards); };
    panel.showdown = [this](bool splitPot, double pot, const QList<SplitPot> &pots, const QList<int> &inHand) {
        showdown(splitPot, pot, pots, inHand);
    };
    panel.onePlayerWins = [this](double pot, int seat) { onePlayerWins(pot, seat); };
    panel.splitPotWinners = [this](const QMap<int, int> &prizes, const std::optional<QMap<int, double>> &stacks) {
        splitPotWinners(prizes, stacks);
    };
    panel.playerWins = [this](bool splitPot, const QList<int> &winners, const QMap<int, SplitPot> &pots, double pot,
                              int amount, const QMap<int, double> &stacks, const QMap<int, int> &winnings) {
        playerWins(splitPot, winners, pots, pot, amount, stacks, winnings);
    };
}
