// How the game stands: the chips in play, the averages, the rankings and the chart rows that the
// settings flows, the results page and the report read. Nothing is cached: every figure walks the
// ten seats and the departed players afresh.

#include "engine/chips_table_state_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A whole number of chips with its fraction dropped, held in an int (a stack that is not a finite
// number counts as 0).
int truncatedInt(double chips)
{
    if (!std::isfinite(chips))
        return 0;
    const double cut = std::trunc(chips);
    return int(std::clamp(cut, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The row a seat gives the chart: its stack, and its initial buy-in plus all its rebuys.
void setChartRow(ChartDataHolder &chart, const Seats &s)
{
    double buyIns = double(s.initialBuyIn);
    for (const double rebuy : s.rebuyChips)
        buyIns += rebuy;
    chart.addChartData(s.playerName, truncatedInt(s.buyInChips), truncatedInt(buyIns));
}

} // namespace

double ChipsTableStateBackend::totalChips()
{
    double total = 0.0;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            total += s->buyInChips;
    }
    // A pot already paid out is in the winners' stacks.
    return m_chipCheck.potPaidOut ? total : total + widget().potSize;
}

int ChipsTableStateBackend::getPLayersInGame()
{
    int count = 0;
    for (Seats *s : getNotifierSeatList())
        count += s->occupied ? 1 : 0;
    return count;
}

double ChipsTableStateBackend::getAvgStackChips()
{
    const double total = totalChips();
    const int players = getPLayersInGame();
    // Chips left in the pot of an empty table have nobody to be shared by: the average is 0.
    if (total == 0.0 || players == 0)
        return 0.0;
    return total / players;
}

QMap<int, Seats *> ChipsTableStateBackend::getSeatRank3()
{
    QList<Seats *> order;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            order.append(s);
    }
    for (const auto &departed : m_standings.departedSeats)
        order.append(departed.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Seats *a, const Seats *b) { return a->buyInChips > b->buyInChips; });
    QMap<int, Seats *> ranking;
    for (int i = 0; i < order.size(); ++i)
        ranking.insert(i + 1, order[i]);
    return ranking;
}

QMap<int, Seats *> ChipsTableStateBackend::getSeatRank2()
{
    // The order of eliminations first; a seat that came back with a rebuy is listed with the
    // players still in the game instead, never twice.
    QList<int> seatNrs;
    for (int seatNr : widget().eliminatedSeats) {
        const Seats *s = seat(seatNr);
        if (s && s->occupied && s->eliminated && !seatNrs.contains(seatNr))
            seatNrs.append(seatNr);
    }
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied && !s->eliminated)
            seatNrs.append(s->seatNrInt);
    }
    std::reverse(seatNrs.begin(), seatNrs.end());
    QMap<int, Seats *> standings;
    for (int k = 0; k < seatNrs.size(); ++k) {
        if (Seats *s = seat(seatNrs[k]))
            standings.insert(k, s);
    }
    return standings;
}

std::unique_ptr<Seats> ChipsTableStateBackend::_snapshotSeatForStatus(const Seats &s) const
{
    return s.snapshot();
}

StandingsSeat ChipsTableStateBackend::standingsSeatOf(const Seats &s, bool departed)
{
    StandingsSeat out;
    out.seatNrInt = s.seatNrInt;
    out.seatLabel = s.seatNr;
    out.playerName = s.playerName;
    out.nameFieldText = s.nameController ? s.nameController->value() : QString();
    out.stack = s.buyInChips;
    out.initialBuyIn = s.initialBuyIn;
    out.buyInMoney = s.buyInMoney;
    out.rebuyChips = s.rebuyChips;
    out.borrowList = s.borrowList;
    out.occupied = s.occupied;
    out.eliminated = s.eliminated;
    out.departed = departed;
    return out;
}

GameStatus ChipsTableStateBackend::takeGameStatus()
{
    const ChipsTable &t = widget();
    GameStatus status;
    status.blindIncreaseInterval = t.blindIncreaseInterval;
    status.cashGame = t.cashGame;
    status.chartData = m_standings.chartData;
    status.gameCode = t.gameCode;
    const QMap<int, Seats *> ranking = getSeatRank3();
    for (auto it = ranking.cbegin(); it != ranking.cend(); ++it) {
        const bool departed = std::any_of(m_standings.departedSeats.cbegin(), m_standings.departedSeats.cend(),
                                          [&](const std::unique_ptr<Seats> &d) { return d.get() == it.value(); });
        status.ranking.insert(it.key(), standingsSeatOf(*it.value(), departed));
    }
    status.avgStackChips = getAvgStackChips();
    status.buyIn = t.buyIn;
    status.chipsPool = totalChips();
    status.startingChips = t.startingChips;
    status.publicMode = t.publicMode;
    for (Seats *s : getNotifierSeatList())
        status.seatList.append(standingsSeatOf(*s, false));
    for (const auto &departed : m_standings.departedSeats)
        status.seatList.append(standingsSeatOf(*departed, true));
    status.smallBlind = t.smallBlind;
    return status;
}

void ChipsTableStateBackend::gameStatus()
{
    setLoadingTrue();
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            setChartRow(m_standings.chartData, *s);
    }
    for (const auto &departed : m_standings.departedSeats)
        setChartRow(m_standings.chartData, *departed);
    pages().openGameStatus(takeGameStatus());
    setLoadingFalse();
}

void ChipsTableStateBackend::_forgetEndedGame()
{
    // Only the names at the table keep a chart row.
    QStringList seated;
    for (const Seats *s : getNotifierSeatList())
        if (s->occupied)
            seated.append(s->playerName);
    for (const ChartSampleData &row : m_standings.chartData.getChartDataList())
        if (!seated.contains(row.playerName))
            m_standings.chartData.removeChartData(row.playerName);
    m_standings.departedSeats.clear();
    _clearChipsLeftBehind();
}

void ChipsTableStateBackend::addChartData(const QString &playerName, qint64 chips, int /*unused*/, qint64 totalBuyIns)
{
    m_standings.chartData.addChartData(playerName, clampedInt(chips), clampedInt(totalBuyIns));
}
