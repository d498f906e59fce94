#pragma once

// The state of the engine and of its parts, writable, for arranging and reading a test, and what only
// the engine or a part calls itself. Only tests reach them this way; the screen reads the state
// through the engine's const accessors, and the engine tells a part what happened through its
// public calls. The engine's side is defined in engine_doubles.h; the hand's needs no engine, so that
// the hand's tests build it alone.

#include "engine/engine_state.h"
#include "engine/hand_flow.h"

#include <utility>

class ChipsTableStateBackend;

struct EngineStateAccess
{
    struct Refs
    {
        OwnSeat &ownSeat;
        GameRun &gameRun;
        ChipCheck &chipCheck;
        PanelLayout &panelLayout;
        Standings &standings;
        TableKeys &tableKeys;
        SoundState &soundState;
        PublicSeat &publicSeat;
    };
    static Refs of(ChipsTableStateBackend &engine);

    // The engine's own operations (engine_doubles.h).
    class Internals;

    // The hand's: the state it keeps, and what only the hand calls itself.
    class Hand
    {
    public:
        explicit Hand(HandFlow &hand)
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
};

namespace TestDoubles {

// What only the hand calls itself, and the state it keeps (see EngineStateAccess::Hand).
inline EngineStateAccess::Hand handInternals(HandFlow &hand)
{
    return EngineStateAccess::Hand(hand);
}

} // namespace TestDoubles
