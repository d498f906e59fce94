// The end of a hand: the showdown (the automatic one with in-app cards, the game manager's choice
// with real cards) and the three results the server announces: "winners", "one_player_wins" and
// "selected_winners_splitpot". A result puts the pot into the winners' stacks, so the chip check
// counts the pot as paid out until the next pot figure arrives.

#include "engine/engine_ports.h"
#include "engine/hand_flow.h"
#include "engine/table_chip_check.h"
#include "engine/table_roles.h"
#include "table/chips_table.h"
#include "table/table_text.h"
#include "wire/outgoing.h"
#include "wire/split_pot.h"
#include "wire/wire_json.h"

#include <QDebug>

#include <cmath>

using TableText::wholeChips;

namespace {

QString winsLabel(qint64 chips)
{
    return QStringLiteral("Wins %1").arg(chips);
}

QString lostLabel(double change)
{
    return QStringLiteral("Lost %1").arg(wholeChips(std::fabs(change)));
}

} // namespace

void HandFlow::applyBustRule(Seats &s, Busted &result)
{
    const double stack = s.buyInChips;
    // A stack above 0 (or not a number) is in play. An empty seat has nobody to eliminate, and a
    // seat whose rebuy is granted but not yet in its stack stays in the game.
    if (!(stack <= 0.0) || !s.occupied || s.rebuyPending) {
        s.eliminated = false;
        if (stack > 0.0)
            m_models.widget().eliminatedSeats.removeOne(s.seatNrInt);
        return;
    }
    result.busted.append(s.seatNrInt);
    if (m_models.widget().withCards) {
        // In-app cards: the seat is marked once the board has been shown (the elimination display).
        s.eliminated = false;
    } else {
        s.eliminated = true;
        result.eliminated.append(s.seatNrInt);
        recordElimination(s.seatNrInt);
    }
    if (s.seatNrInt == m_models.widget().seatNr)
        result.ownSeat = true;
}

void HandFlow::showdown(const Incoming::Showdown &showdown)
{
    const double potSize = showdown.potSize;
    const QList<int> &playersInHand = showdown.playersInHand;
    m_redraw.setState([&] {
        m_outlet.setMyTurnActive(false);
        for (Seats *s : m_models.getNotifierSeatList())
            s->isTurn = false;
    });
    ChipsTable &t = m_models.widget();
    m_redraw.setState([&] { t.potSize = potSize; });
    _updateGameActionPot(potSize);

    QList<Seats *> inHand;
    for (Seats *s : m_models.getNotifierSeatList())
        if (playersInHand.contains(s->seatNrInt))
            inHand.append(s);

    if (t.withCards) {
        // The server ranks the hands and settles the pot. Every device at the table asks.
        const Wire::Json message = Outgoing::GameActionMessage::autoShowdown(t.gameCode, t.playerName, playersInHand);
        if (!m_outlet.sendFrame(Wire::dumpQ(message)))
            m_outlet.debugLog(QStringLiteral("auto_showdown not sent: the link is down"));
    } else if (m_models.ownSeat().gameManager) {
        if (!showdown.splitPot || playersInHand.size() == 2) {
            m_outlet.dialogs().showDialogWithCheckButtons(
                t.gameCode, inHand, TableText::truncatedChips(potSize), [this] { m_redraw.refreshSeatsFun(); },
                showdown.splitPots);
        } else {
            m_outlet.dialogs().showPlayerRankingDialog(t.gameCode, inHand, int(playersInHand.size()));
        }
    }
    _revealFullBoardForShowdown();
    for (Seats *s : m_models.getNotifierSeatList())
        s->notifyChanged();
}

void HandFlow::playerWins(const Incoming::Winners &winners)
{
    // The split pot's flag, its pots and the pot size are not used: the seats' new stacks are.
    const QList<int> &winnersNoSplitPot = winners.winnersNoSplitPot;
    const int amount = winners.amount;
    const QMap<int, double> &seatChipsMap = winners.seatChipsMap;
    const QMap<int, int> &winningsBySeat = winners.winningsBySeat;
    handOver();
    m_redraw.setState([&] { m_outlet.setMyTurnActive(false); });
    Busted busts;
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList()) {
            const int n = s->seatNrInt;
            const double old = s->buyInChips;
            s->chipsPutIn = 0;
            std::optional<double> change;
            const bool isWinner = winnersNoSplitPot.contains(n);
            if (auto it = seatChipsMap.constFind(n); it != seatChipsMap.cend()) {
                s->buyInChips = it.value();
                change = it.value() - old;
            } else if (isWinner) {
                // "amount" is the chips each listed winner won.
                s->buyInChips = old + amount;
                change = double(amount);
            }
            const int prize = winningsBySeat.value(n, 0);
            if (isWinner && prize > 0)
                s->action = winsLabel(prize);
            else if (change && *change > 0)
                s->action = winsLabel(wholeChips(*change));
            else if (change && *change < 0)
                s->action = lostLabel(*change);
            else
                s->action.clear();
            s->winner = isWinner && (!change || *change >= 0);
            applyBustRule(*s, busts);
            s->notifyChanged();
        }
    });
    settleResult(busts, QStringLiteral("winners"));
}

void HandFlow::onePlayerWins(double potSize, int seatNr)
{
    const qint64 won = wholeChips(potSize);
    handOver();
    m_redraw.setState([&] { m_outlet.setMyTurnActive(false); });
    bool paid = false;
    if (Seats *s = m_models.seat(seatNr)) {
        const bool onScreen = m_outlet.seatOnScreen(seatNr);
        m_redraw.setState([&] {
            s->action = winsLabel(won);
            s->winner = true;
            // The pot goes into the stack once: to a seat on screen, or else to an occupied seat.
            if ((onScreen || s->occupied) && std::isfinite(potSize)) {
                s->buyInChips += potSize;
                paid = true;
            }
            s->removeTimer();
        });
        if (onScreen) {
            m_outlet.endCountdown(seatNr);
            m_outlet.refreshSeatViewOf(*s);
        }
        s->notifyChanged();
    }
    m_redraw.refreshSeatsFun();
    if (paid)
        m_chipCheck._markPotPaidOut();
    m_chipCheck._logChipInvariant(QStringLiteral("one_player_wins"));
}

void HandFlow::splitPotWinners(const Incoming::SelectedWinnersSplitpot &prizes)
{
    const QMap<int, int> &seatNrToPrize = prizes.seatNrToPrize;
    const std::optional<QMap<int, double>> &seatChipsMap = prizes.seatChipsMap;
    handOver();
    m_redraw.setState([&] { m_outlet.setMyTurnActive(false); });
    Busted busts;
    m_redraw.setState([&] {
        for (Seats *s : m_models.getNotifierSeatList()) {
            const int n = s->seatNrInt;
            const double old = s->buyInChips;
            std::optional<double> change;
            const auto prize = seatNrToPrize.constFind(n);
            const bool hasPrize = prize != seatNrToPrize.cend();
            if (seatChipsMap && seatChipsMap->contains(n)) {
                s->buyInChips = seatChipsMap->value(n);
                change = s->buyInChips - old;
            } else if (hasPrize) {
                s->buyInChips = old + prize.value();
                change = double(prize.value());
            }
            if (!change) {
                s->action.clear();
                s->winner = false;
            } else if (*change > 0) {
                s->action = winsLabel(wholeChips(*change));
                s->winner = true;
            } else if (*change == 0 && hasPrize) {
                s->action = winsLabel(prize.value());
                s->winner = true;
            } else if (*change == 0) {
                s->action.clear();
                s->winner = false;
            } else {
                s->action = lostLabel(*change);
                s->winner = false;
            }
            applyBustRule(*s, busts);
            s->notifyChanged();
        }
    });
    settleResult(busts, QStringLiteral("split_pot_winners"));
}

void HandFlow::handOver()
{
    m_turn.handUnderWay = false;
    m_outlet.storeTableState();
}

void HandFlow::settleResult(const Busted &busts, const QString &reason)
{
    m_eliminations.lastBusts = busts;
    applyEliminations();
    m_redraw.refreshSeatsFun();
    m_redraw.setState([] {});
    m_chipCheck._markPotPaidOut();
    m_chipCheck._logChipInvariant(reason);
}
