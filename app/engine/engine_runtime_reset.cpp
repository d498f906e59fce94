// The runtime reset: a started game that is down to one player ends its hand and its clock, while
// everything the standings need stays (stacks, buy-ins, rebuys, eliminations, departed players,
// chart rows) and nobody is unseated.

#include "engine/chips_table_state_backend.h"
#include "table/game_action_state.h"

void ChipsTableStateBackend::_resetGameRuntimeKeepStatusData()
{
    ChipsTable &t = widget();
    GameAction &panel = gameAction();
    setState([&] {
        hasStarted = false;
        myTurnActive = false;
        t.currentTurnseatNr = 0;
        t.currentBet = 0;
        t.chipsPutIn = 0;
        _updateGameActionPot(0.0);

        street = QStringLiteral("preflop");
        serverFlop.clear();
        serverTurn.reset();
        serverRiver.reset();
        serverHoleCards.clear();
        shownFlop.clear();
        shownTurn.reset();
        shownRiver.reset();
        shownHoleCards.clear();
        _applyTableBoardForMode();

        panel.firstRound = true;
        panel.currentBet = 0;
        panel.canOnlyCall = false;
        panel.chipsPutIn = 0;
        panel.pot = 0;
        panel.holeCards.clear();
        panel.flopCards.clear();
        panel.turnCard.reset();
        panel.riverCard.reset();

        // Both clocks stop; the one on show starts again from zero.
        currentClock().resetStopwatchCompletely();
        currentClock().setIsRunning(false);
        stopwatch().setIsRunning(false);

        for (Seats *s : getNotifierSeatList()) {
            s->isTurn = false;
            s->acted = false;
            s->chipsPutIn = 0;
            s->winner = false;
            s->action.clear();
            s->folded = false;
            s->isSmallBlind = false;
            s->isBigBlind = false;
        }
    });
    _refreshBoardWidgets();
    _clearShowdownCards();
    panel.notifyChanged();
    if (GameActionState *view = gameActionView()) {
        view->setHoleCards({});
        view->setBoard({}, std::nullopt, std::nullopt);
        view->setBoardVisibility(false, false, false);
        view->setBoardStage(0);
        view->stopTurnTimer();
        view->refreshState();
    }
    for (Seats *s : getNotifierSeatList())
        refreshSeatViewOf(*s);
}
