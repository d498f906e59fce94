/*
 * Holds the action panel's model logic. The constructor fills a missing key and missing callbacks
 * with defaults, and tableInit copies a ChipsTable's figures into an Init. lowestValue works out
 * the bet floor from a freshly read stack. value and lowestValueVar store the slider value and the
 * floor, filling them from the floor on first read. resetFigures sets both to 0.0 rather than
 * emptying them. callRequest and raiseRequest turn the figures into BetRequests whose amount and
 * remaining stack stay inside 0 .. stack.
 */
#include "game_action.h"

#include "table/chips_table.h"
#include "table/table_text.h"

#include <algorithm>

// Missing callbacks become harmless: call and raise report false (nothing went out), and fold
// ignores its seat. A missing key gets a fresh one.
GameAction::GameAction(Init init)
    : key(init.key ? std::move(init.key) : ViewKey<GameActionState>::create())
    , currentBet(init.currentBet)
    , stack(init.stack)
    , smallBlind(init.smallBlind)
    , gameCode(std::move(init.gameCode))
    , playerName(std::move(init.playerName))
    , call(init.call ? std::move(init.call) : BetCallback([](int, qint64, qint64, bool, bool) { return false; }))
    , raise(init.raise ? std::move(init.raise) : BetCallback([](int, qint64, qint64, bool, bool) { return false; }))
    , fold(init.fold ? std::move(init.fold) : FoldCallback([](int) {}))
    , seatNr(init.seatNr)
    , timerKey(std::move(init.timerKey))
    , stackSource(std::move(init.stackSource))
    , chipsPutIn(init.chipsPutIn)
    , flopCards(std::move(init.flopCards))
    , turnCard(std::move(init.turnCard))
    , riverCard(std::move(init.riverCard))
    , withCards(init.withCards)
{
    // The fallback reads the stack field at the moment of the call, so the refresh in lowestValue
    // leaves the stack as it is.
    if (!stackSource) {
        // Without an engine the model's own figure stands for the stack.
        stackSource = [this] { return stack; };
    }
}

GameAction::Init GameAction::tableInit(const ChipsTable &table)
{
    Init init;
    init.currentBet = table.currentBet;
    // The fraction of the starting chips is dropped, so 500.0 gives a stack of 500.
    init.stack = TableText::truncatedChips(table.startingChips);
    init.smallBlind = table.smallBlind;
    init.gameCode = table.gameCode;
    init.playerName = table.playerName;
    init.seatNr = table.seatNr;
    init.chipsPutIn = table.chipsPutIn;
    init.withCards = table.withCards;
    return init;
}

double GameAction::lowestValue()
{
    stack = stackSource();
    if (stack < 1)
        return 0.0;
    // After the first round, or whenever a bet stands, the floor is the doubled current bet held
    // to the stack. With no bet it is the doubled small blind, capped by the stack. A bet of 20
    // with a stack of 300 gives 40; with a stack of 30 it gives 30.
    if (!firstRound || currentBet != 0) {
        const qint64 d = currentBet != 0 ? std::clamp<qint64>(TableText::doubled(currentBet), 0, stack)
                                         : TableText::doubled(smallBlind);
        return double(stack >= d ? d : stack);
    }
    // The small blind's floor is the small blind even when the stack is smaller; sliderMinimum
    // holds it at the stack.
    if (smallBlindFirstRound)
        return double(smallBlind);
    // The big blind's floor is the smaller of the stack and the small blind.
    if (bigBlindFirstRound)
        return double(std::clamp<qint64>(stack, 0, std::max<qint64>(smallBlind, 0)));
    return double(std::clamp<qint64>(TableText::doubled(smallBlind), 0, stack));
}

double GameAction::value()
{
    // Until setValue is called, the value falls back to the floor.
    if (!m_value)
        m_value = lowestValueVar();
    return *m_value;
}

double GameAction::lowestValueVar()
{
    if (!m_lowestValueVar)
        m_lowestValueVar = lowestValue();
    return *m_lowestValueVar;
}

void GameAction::resetFigures()
{
    currentBet = 0;
    stack = 0;
    smallBlind = 0;
    pot = 0;
    canOnlyCall = false;
    m_value = 0.0;
    m_lowestValueVar = 0.0;
}

void GameAction::showBoard(bool flop, bool turn, bool river)
{
    flopVisible = flop;
    turnVisible = turn;
    riverVisible = river;
    boardStage = river ? 5 : turn ? 4 : flop ? 3 : 0;
}

qint64 GameAction::amountToCall() const
{
    // The amount owed never goes below 0 and never above the stack. A bet of 100 with 40 put in
    // and a stack of 25 gives 25.
    const qint64 owed = std::max<qint64>(TableText::saturatingSub(currentBet, chipsPutIn), 0);
    return std::min(owed, std::max<qint64>(stack, 0));
}

GameAction::BetRequest GameAction::callRequest() const
{
    BetRequest request;
    request.seat = actionSeatNr();
    request.amount = amountToCall();
    const qint64 ceiling = std::max<qint64>(stack, 0);
    // A call of the whole stack leaves 0 and counts as all-in. With 25 owed and a stack of 100, 75
    // remains and it is not all-in.
    request.remaining = std::clamp<qint64>(TableText::saturatingSub(stack, request.amount), 0, ceiling);
    request.allIn = request.remaining == 0;
    return request;
}

GameAction::BetRequest GameAction::raiseRequest(double sliderValue) const
{
    BetRequest request;
    request.seat = actionSeatNr();
    const qint64 ceiling = std::max<qint64>(stack, 0);
    request.amount = std::clamp<qint64>(TableText::wholeChips(sliderValue), 0, ceiling);
    request.remaining = std::clamp<qint64>(TableText::saturatingSub(stack, request.amount), 0, ceiling);
    // All-in is judged on the raw slider value against the stack, not on the clamped amount. An
    // empty stack always counts as all-in.
    request.allIn = stack <= 0 || sliderValue >= double(stack);
    return request;
}

double GameAction::sliderMinimum()
{
    // The floor is held at the stack: a floor of 10 with a stack of 6 gives a minimum of 6.
    return std::min(lowestValueVar(), sliderMaximum());
}
