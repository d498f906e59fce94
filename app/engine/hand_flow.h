#pragma once

#include "engine/engine_state.h"
#include "wire/incoming.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HandModels;
class HandOutlet;
class TableChipCheck;
class TableRedraw;
class TableStandings;

// The course of a hand: the new round with its dealer and blinds, the turns and the running state,
// this device's bets and the server's echoes of everyone's, the board, hole and showdown cards, the
// showdown with its results and the eliminations they leave. It owns the cards and the board with
// its markers, the turn of the hand and the eliminations still to show, writes the table's live
// figures, the seats and the action panel through the models it is handed, and reaches everything
// else through its outlet. The chip check and the standings are handed to it, below it.
class HandFlow
{
public:
    HandFlow(HandModels &models, HandOutlet &outlet, TableRedraw &redraw, TableChipCheck &chipCheck,
             TableStandings &standings);
    ~HandFlow();
    HandFlow(const HandFlow &) = delete;
    HandFlow &operator=(const HandFlow &) = delete;

    // ---- what the hand keeps ----
    const HandCards &handCards() const { return m_cards; }
    const BoardModels &boardModels() const { return m_board; }
    const HandTurn &turn() const { return m_turn; }
    const Eliminations &eliminations() const { return m_eliminations; }
    // The dealer-and-blind marker of seat index + 1 (index 0..9; any other index gives the nearest).
    std::shared_ptr<DealerAndChips> dealerAndChipsModel(int index);
    DealerAndChips &dealerAndChips(int index);

    // ---- new round, dealer and blinds (hand_flow_round.cpp) ----
    // "new_round": a new hand ("preflop") or a later street. Its seat maps are the sync's.
    void newRound(const Incoming::NewRound &round);
    // "current_dealer": the button on the dealer's seat, the blind chips on the next two seats in play.
    void currentDealerAndBlinds(int seatNr);
    QList<std::shared_ptr<DealerAndChips>> generateDealerAndChipsList();
    QList<std::shared_ptr<ViewKey<DealerAndChipsPort>>> getDealerAndChipsKeys();
    // The occupied seats, ascending.
    QList<int> getPlayersInGame();
    // Redraws every marker that is on screen.
    void refreshButtonStatesAll();
    // No marker shows a button or blind chips any more.
    void clearMarkers();

    // ---- betting (hand_flow_betting.cpp) ----
    // The action panel's buttons. Nothing is applied locally when the link dropped the message:
    // the turn stays open, and the player is told the link is down. Returns whether it was sent.
    bool call(int seatNr, qint64 amount, qint64 stackAfter, bool allIn, bool fromPanel = true);
    bool raise(int seatNr, qint64 amount, qint64 stackAfter, bool allIn, bool fromPanel = true);
    // This device's fold (after the panel sent it) and the server's fold echo.
    void fold(int seatNr);
    // The own stack the action panel shows.
    qint64 _currentPlayerStack();
    // The server's echoes of a call and a raise (their seat maps are the sync's).
    void callFromServer(const Incoming::Call &echo);
    void raiseFromServer(const Incoming::Raise &echo);
    void chipsPutInDifference(int seatNr, double amount);
    void stacksSyncFromServer(const QMap<int, double> &seatStacks, const QMap<int, int> &putIns);
    // The pot on the table, the action panel and the clock (the table's pot when none is given).
    void _updateGameActionPot(std::optional<double> pot = std::nullopt);

    // ---- turns and the running state (hand_flow_turns.cpp) ----
    void syncTurnStateFromServer(int currentBet, std::optional<double> pot);
    void playersTurnFunc(int seatNr, bool canOnlyCallFlag);
    void onePlayerError();
    void lateRegPlayer();
    void waitingForRebuy();
    void newBlinds(int smallBlind);
    void stopwatchListenStart();
    void stopwatchListenPause();
    // The game manager's "Rotate turn (AFK player)": a fold for the turn seat when it owes chips,
    // else a check. Only the game manager's device acts, and only for a seat 1..10. Returns whether
    // a message went out.
    bool rotate_turn();
    // The table state kept across a restart named this turn: a hand was under way when it was
    // stored (none: between hands).
    void _restoredTurn(int seatNr);
    // A reset ends the hand under way, if any.
    void _handEnded() { m_turn.handUnderWay = false; }
    // The action panel acts for this seat.
    void _bindHeroSeat(int seatNr);
    int _occupiedSeatCount();
    void _setWaitingForMorePlayers(bool waiting);
    // Two players or more sit at the table: the wait for players ends, and a turn of this device
    // that arrived while it sat alone is played out.
    void endWaitIfOpponentSeated();
    // One player or none sits at the table: it waits for players and hides the turn.
    void waitIfAlone();
    void _replayPublicTurnIfOpponentArrived();
    void _markStopwatchRunningUi();
    void _setAllSeatsIsRunning(bool running);
    // The action panel's countdown follows the turn timer of this seat (none below 1).
    void _syncGameActionTimerKey(int seatNr);
    // A new game begins: the players who left the last one are no longer ranked, only the names at
    // the table keep a chart row, nobody has left chips behind yet, and nothing restored from before
    // a restart waits for a seat.
    void _forgetEndedGame();
    static constexpr qint64 kPublicTurnReplayMs = 3000;

    // ---- board, hole and showdown cards and the cards mode (hand_flow_cards.cpp) ----
    void updateBoardCards(const Incoming::BoardCards &board);
    void updateHoleCards(int seatNr, const QStringList &cards);
    void applyShowdownCards(const QList<Incoming::ShowdownHand> &hands);
    void _applyWithCardsMode(bool withCards);
    // The board card models rebuilt for the street and the cards mode; their views take them.
    void _applyTableBoardForMode();
    void _refreshBoardWidgets();
    void _clearShowdownCards();
    void _revealFullBoardForShowdown();
    // The street goes back to "preflop".
    void resetStreet();
    // The board and hole cards, as received and as shown, are forgotten.
    void forgetCards();
    // Every board card model is hidden, whatever it showed.
    void hideBoard();

    // ---- showdown, winners and split pots (hand_flow_showdown.cpp) ----
    void showdown(const Incoming::Showdown &showdown);
    void playerWins(const Incoming::Winners &winners);
    void onePlayerWins(double potSize, int seatNr);
    void splitPotWinners(const Incoming::SelectedWinnersSplitpot &prizes);

    // ---- eliminations and rebuy (hand_flow_eliminations.cpp) ----
    // Cancels the elimination display still to come.
    void disposeEliminationTimer();
    static constexpr int kEliminationDisplayMs = 2800;

private:
    using Busted = Eliminations::Busted;
    using PendingPublicTurn = HandTurn::PendingPublicTurn;

    void ensureBoardModels();
    void refreshFlop(const std::shared_ptr<ViewKey<FlopState>> &key);
    void refreshCards(const std::shared_ptr<ViewKey<TinyCardState>> &key);
    void resetCards();
    void _setSeatShowdownCards(int seatNr, const QStringList &cards);
    void _applyGameActionBoard(bool flopShown, bool turnShown, bool riverShown);

    void placeBlindMarkers(std::optional<int> dealerSeat, int smallBlindSeat, std::optional<int> bigBlindSeat,
                           int playersTotal);
    void postBlinds(int smallBlindSeat, std::optional<int> bigBlindSeat, std::optional<int> turnSeat);
    void addChips(int seatNr);
    bool action_call(bool allIn, qint64 amount, qint64 remaining, bool sb, bool bb, qint64 pot);
    bool action_raise(bool allIn, int seatNr, qint64 amount, qint64 remaining, bool sb, bool bb, qint64 pot);

    bool _publicTableTooEmptyForTurn();
    void _hidePublicTurnUi();

    // A result ends the hand: no turn of it is shown again, and the stored table state no longer
    // names its turn.
    void handOver();
    void applyBustRule(Seats &s, Busted &result);
    // The end of a result that paid the pot out: the busted seats go to the elimination step, the
    // seats and the table are redrawn and the chips are checked.
    void settleResult(const Busted &busts, const QString &reason);

    // After a result has settled the seats (`lastBusts`): with real cards the busted seats are out
    // at once, the own player is offered a rebuy and the game manager's device reports them; with
    // in-app cards the same happens once the board has been on show for a while.
    void applyEliminations();
    // "eliminated_players" for these seats; returns whether it went out (a lost one is not repeated).
    bool action_eliminated(const QList<int> &seatNrs);
    // Notes a seat in the table's order of eliminations (`eliminatedSeats`), once.
    void recordElimination(int seatNr);
    // "You've been eliminated": "Yes" opens this device's player settings, where the rebuy is
    // entered. Offered only at a private table that allows individual rebuys.
    void showRebuyDialog();
    void _scheduleDeferredEliminationUi(const QList<int> &busted, bool ownSeatBusted);
    // The elimination display of the last result: the seats still without chips and without a
    // rebuy pending are out. Runs when the display's time is up, and at once when a new hand starts
    // before that, so that no elimination is lost.
    void _confirmDeferredEliminations();

    HandModels &m_models;
    HandOutlet &m_outlet;
    TableRedraw &m_redraw;
    TableChipCheck &m_chipCheck;
    TableStandings &m_standings;
    HandCards m_cards;
    BoardModels m_board;
    HandTurn m_turn;
    Eliminations m_eliminations;
};
