// New rounds and streets, the dealer button and the blinds: "new_round" opens a hand ("preflop")
// or a later street, "current_dealer" moves the button.

#include "engine/hand_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_roles.h"
#include "table/chips_table.h"
#include "table/game_action_state.h"
#include "table/table_text.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using TableText::doubled;

namespace {

QString seatListText(const QList<int> &seats)
{
    QStringList parts;
    for (int s : seats)
        parts.append(QString::number(s));
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

} // namespace

QList<int> HandFlow::getPlayersInGame()
{
    QList<int> seats;
    for (Seats *s : m_models.getNotifierSeatList())
        if (s->occupied)
            seats.append(s->seatNrInt);
    std::sort(seats.begin(), seats.end());
    return seats;
}

QList<std::shared_ptr<DealerAndChips>> HandFlow::generateDealerAndChipsList()
{
    return QList<std::shared_ptr<DealerAndChips>>(m_board.dealerAndChips.begin(), m_board.dealerAndChips.end());
}

QList<std::shared_ptr<ViewKey<DealerAndChipsPort>>> HandFlow::getDealerAndChipsKeys()
{
    QList<std::shared_ptr<ViewKey<DealerAndChipsPort>>> keys;
    for (int i = 0; i < 10; ++i)
        keys.append(dealerAndChips(i).key);
    return keys;
}

DealerAndChips &HandFlow::dealerAndChips(int index)
{
    return *m_board.dealerAndChips[std::clamp(index, 0, 9)];
}

void HandFlow::refreshButtonStatesAll()
{
    for (int i = 0; i < 10; ++i) {
        DealerAndChips &marker = dealerAndChips(i);
        if (DealerAndChipsPort *view = marker.key->get()) {
            view->refreshState();
            m_redraw.setState([] {});
        }
    }
}

void HandFlow::clearMarkers()
{
    for (int i = 0; i < 10; ++i) {
        DealerAndChips &marker = dealerAndChips(i);
        marker.dealerButton = false;
        marker.chips = false;
    }
    refreshButtonStatesAll();
}

void HandFlow::currentDealerAndBlinds(int seatNr)
{
    // The seats in play follow every join and leave: the list is taken afresh for each dealer.
    m_cards.playersInGame = getPlayersInGame();
    const QList<int> &list = m_cards.playersInGame;
    qInfo().noquote() << seatListText(list);

    const qsizetype i = list.indexOf(seatNr);
    m_redraw.setState([&] {
        if (i >= 0) {
            const qsizetype n = list.size();
            const int smallBlindSeat = list.at((i + 1) % n);
            const int bigBlindSeat = list.at((i + 2) % n);
            for (int k = 0; k < 10; ++k) {
                DealerAndChips &m = dealerAndChips(k);
                m.chips = m.mySeat == smallBlindSeat || m.mySeat == bigBlindSeat;
                if (m.mySeat == seatNr) {
                    m.dealerButton = true;
                    m.chips = false;
                } else {
                    m.dealerButton = false;
                }
            }
            return;
        }
        qInfo().noquote() << "Known seat number not found in the list";
        // The button on the first seat in play and the chips on the next two that exist; a short or
        // empty list shows what it has.
        const std::optional<int> button = list.isEmpty() ? std::nullopt : std::optional<int>(list.first());
        const QList<int> chipSeats = list.mid(1, 2);
        for (int k = 0; k < 10; ++k) {
            DealerAndChips &m = dealerAndChips(k);
            m.dealerButton = button && m.mySeat == *button;
            m.chips = chipSeats.contains(m.mySeat);
        }
    });
    refreshButtonStatesAll();
}

void HandFlow::placeBlindMarkers(std::optional<int> dealerSeat, int smallBlindSeat, std::optional<int> bigBlindSeat,
                                 int playersTotal)
{
    for (int k = 0; k < 10; ++k) {
        DealerAndChips &m = dealerAndChips(k);
        if (dealerSeat && m.mySeat == *dealerSeat) {
            m.dealerButton = true;
            m.chips = false;
        } else if (m.mySeat == smallBlindSeat) {
            // Heads-up the small blind's seat also carries a button.
            m.dealerButton = playersTotal == 2;
            m.chips = true;
        } else if (bigBlindSeat && m.mySeat == *bigBlindSeat) {
            m.dealerButton = false;
            m.chips = true;
        } else {
            m.dealerButton = false;
            m.chips = false;
        }
    }
}

void HandFlow::postBlinds(int smallBlindSeat, std::optional<int> bigBlindSeat, std::optional<int> turnSeat)
{
    ChipsTable &t = m_models.widget();
    const qint64 small = std::max<qint64>(0, t.smallBlind);
    const qint64 big = doubled(small);
    const int own = t.seatNr;
    GameAction &panel = m_models.gameAction();
    for (Seats *s : m_models.getNotifierSeatList()) {
        const int n = s->seatNrInt;
        s->folded = false;
        s->isTurn = turnSeat && n == *turnSeat;
        const bool isBig = bigBlindSeat && n == *bigBlindSeat;
        // A seat named for both blinds posts the big blind once.
        const bool isSmall = n == smallBlindSeat && !isBig;
        if (isSmall || isBig) {
            const qint64 blind = isBig ? big : small;
            s->action = QStringLiteral("%1 %2").arg(isBig ? QStringLiteral("BB") : QStringLiteral("SB")).arg(blind);
            s->isSmallBlind = isSmall;
            s->isBigBlind = isBig;
            // A short stack posts what it has: a blind never takes a stack below zero.
            const double stack = s->buyInChips;
            if (std::isfinite(stack))
                s->buyInChips = stack - std::clamp(double(blind), 0.0, std::max(0.0, stack));
        }
        if (isBig && n == own)
            panel.bigBlindFirstRound = true;
        else if (isSmall && n == own)
            panel.smallBlindFirstRound = true;
        s->notifyChanged();
    }
}

void HandFlow::newRound(const Incoming::NewRound &round)
{
    // The blinds posted here are the table's own; the message's "smallBlind" and "bigBlind" are not
    // used.
    const QString &subtype = round.subtype;
    const std::optional<int> currentTurnseatNr = round.currentTurnseatNr;
    const int pot = round.pot;
    m_turn.handUnderWay = true;
    // A restarted device's own seat stays as the table shows it; what it stored for the other seats
    // goes on waiting, for the server may name them after the hand's first frames.
    if (subtype == QLatin1String("preflop"))
        m_chipCheck._handStarts();
    // A new hand does not wait for the last hand's elimination display: the busted seats are out
    // now, before this hand's blinds change any stack.
    if (subtype == QLatin1String("preflop") && m_eliminations.eliminationUiTimer)
        _confirmDeferredEliminations();
    if (!currentTurnseatNr) {
        qInfo().noquote() << "Warning: currentTurnseatNr is null";
        return;
    }
    const int turnSeat = *currentTurnseatNr;
    _markStopwatchRunningUi();

    ChipsTable &t = m_models.widget();
    GameAction &panel = m_models.gameAction();
    m_redraw.setState([&] {
        t.currentTurnseatNr = turnSeat;
        t.currentBet = round.currentBetSize;
        panel.canOnlyCall = false;
        panel.currentBet = t.currentBet;
        panel.smallBlindFirstRound = false;
        panel.bigBlindFirstRound = false;
        panel.chipsPutIn = 0;
        t.chipsPutIn = 0;
        t.potSize = double(pot);
        t.potInt = pot;
        _updateGameActionPot(t.potSize);

        // Every put-in goes back to 0. The walk clears `acted` only up to the own seat: the own
        // seat's stays set until the next hand, which the blind flags of its raise rely on.
        const int own = t.seatNr;
        bool passedOwn = false;
        for (Seats *s : m_models.getNotifierSeatList()) {
            s->chipsPutIn = 0;
            if (passedOwn)
                continue;
            if (s->seatNrInt == own) {
                panel.stack = TableText::truncatedChips(s->buyInChips);
                passedOwn = true;
                continue;
            }
            s->acted = false;
        }
    });
    m_redraw.refreshSeatsFun();
    m_redraw.setState([&] {
        panel.currentBet = t.currentBet;
        panel.setLowestValueVar(panel.lowestValue());
        if (GameActionState *view = m_models.gameActionView())
            view->recomputeBetFloor();
        panel.smallBlind = doubled(t.smallBlind);
        for (Seats *s : m_models.getNotifierSeatList()) {
            s->action.clear();
            s->winner = false;
            s->notifyChanged();
        }
    });
    m_outlet.refreshAllSeatViews();

    // The turn seat's countdown starts again once the frame is drawn.
    if (m_outlet.seatOnScreen(turnSeat)) {
        m_outlet.afterNextFrame([this, turnSeat] {
            try {
                m_outlet.restartCountdown(turnSeat);
            } catch (...) {
            }
        });
    }

    if (subtype == QLatin1String("preflop")) {
        m_redraw.setState([&] {
            panel.flopVisible = false;
            panel.turnVisible = false;
            panel.riverVisible = false;
            if (t.withCards || m_models.gameRun().hasStarted) {
                m_board.flop->shown = false;
                m_board.turn->shown = false;
                m_board.river->shown = false;
            }
        });
        resetCards();
        m_redraw.setState([&] {
            placeBlindMarkers(round.currentDealerSeatNr, round.smallBlindSeatNr, round.bigBlindSeatNr,
                              round.playersTotal);
        });
        refreshButtonStatesAll();
        m_redraw.setState([&] {
            for (Seats *s : m_models.getNotifierSeatList()) {
                s->acted = false;
                s->isSmallBlind = false;
                s->isBigBlind = false;
            }
        });
        m_redraw.setState([&] { postBlinds(round.smallBlindSeatNr, round.bigBlindSeatNr, currentTurnseatNr); });
        m_outlet.refreshAllSeatViews();
        m_redraw.setState([&] {
            panel.firstRound = true;
            panel.currentBet = doubled(t.smallBlind);
            t.currentBet = doubled(t.smallBlind);
            panel.smallBlind = t.smallBlind;
            disposeEliminationTimer();
            m_cards.street = QStringLiteral("preflop");
            _applyTableBoardForMode();
            panel.showBoard(false, false, false);
        });
        _refreshBoardWidgets();
        _clearShowdownCards();
        panel.currentBet = doubled(t.smallBlind);
        if (GameActionState *view = m_models.gameActionView())
            view->recomputeBetFloor();
        playersTurnFunc(turnSeat, false);
        m_models.refreshActionPanel();
    } else if (subtype == QLatin1String("flop") || subtype == QLatin1String("turn")
               || subtype == QLatin1String("river")) {
        const bool turnShown = subtype != QLatin1String("flop");
        const bool riverShown = subtype == QLatin1String("river");
        m_redraw.setState([&] {
            // The blind chips go at the flop; the button stays for the hand.
            for (int k = 0; k < 10; ++k)
                dealerAndChips(k).chips = false;
        });
        refreshButtonStatesAll();
        panel.flopVisible = true;
        panel.turnVisible = turnShown;
        panel.riverVisible = riverShown;
        m_redraw.setState([&] {
            panel.firstRound = false;
            panel.currentBet = 0;
            t.currentBet = 0;
            panel.bigBlindFirstRound = false;
            m_cards.street = subtype;
            _applyTableBoardForMode();
        });
        _refreshBoardWidgets();
        _applyGameActionBoard(true, turnShown, riverShown);
        playersTurnFunc(turnSeat, false);
        m_models.refreshActionPanel();
    }
    t.notifyChanged();
    panel.notifyChanged();
    if (GameActionState *view = m_models.gameActionView())
        view->recomputeBetFloor();
}
