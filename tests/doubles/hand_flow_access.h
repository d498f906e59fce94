#pragma once

// The hand's flow as its tests reach it: the state it keeps and what only the hand itself calls.
// Only tests reach the hand this way; the engine tells it what happened through its public calls.

#include "engine/hand_flow.h"

#include <utility>

struct HandFlowAccess
{
    explicit HandFlowAccess(HandFlow &hand)
        : m_hand(hand)
    {}

    const HandCards &handCards() const { return m_hand.m_cards; }
    const Eliminations &eliminations() const { return m_hand.m_eliminations; }

#define FELTHAVEN_HAND_INTERNAL(name)                                                                                  \
    template <typename... Args>                                                                                        \
    decltype(auto) name(Args &&...args)                                                                                \
    {                                                                                                                  \
        return m_hand.name(std::forward<Args>(args)...);                                                               \
    }
    FELTHAVEN_HAND_INTERNAL(call)
    FELTHAVEN_HAND_INTERNAL(raise)
    FELTHAVEN_HAND_INTERNAL(dealerAndChips)
    FELTHAVEN_HAND_INTERNAL(generateDealerAndChipsList)
    FELTHAVEN_HAND_INTERNAL(getDealerAndChipsKeys)
    FELTHAVEN_HAND_INTERNAL(_currentPlayerStack)
    FELTHAVEN_HAND_INTERNAL(_replayPublicTurnIfOpponentArrived)
    FELTHAVEN_HAND_INTERNAL(_updateGameActionPot)
#undef FELTHAVEN_HAND_INTERNAL

private:
    HandFlow &m_hand;
};
