// How the game stands: the chips in play, the averages, the rankings and the chart rows that the
// settings flows, the results page and the report read. Nothing is cached: every figure walks the
// ten seats and the departed players afresh.

#include "engine/table_standings.h"

#include "engine/engine_ports.h"
#include "engine/table_roles.h"
#include "table/chips_table.h"
#include "table/seats.h"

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

TableStandings::TableStandings(const StandingsModels &models, StandingsOutlet &outlet, EnginePages &pages)
    : m_models(models)
    , m_outlet(outlet)
    , m_pages(pages)
{}

double TableStandings::totalChips()
{
    double total = 0.0;
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            total += s->buyInChips;
    }
    // A pot already paid out is in the winners' stacks.
    return m_models.potPaidOut() ? total : total + m_models.widget().potSize;
}

int TableStandings::getPLayersInGame()
{
    int count = 0;
    for (const Seats *s : m_models.seats())
        count += s->occupied ? 1 : 0;
    return count;
}

double TableStandings::getAvgStackChips()
{
    const double total = totalChips();
    const int players = getPLayersInGame();
    // Chips left in the pot of an empty table have nobody to be shared by: the average is 0.
    if (total == 0.0 || players == 0)
        return 0.0;
    return total / players;
}

QMap<int, const Seats *> TableStandings::getSeatRank3()
{
    QList<const Seats *> order;
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            order.append(s);
    }
    for (const auto &departed : m_state.departedSeats)
        order.append(departed.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Seats *a, const Seats *b) { return a->buyInChips > b->buyInChips; });
    QMap<int, const Seats *> ranking;
    for (int i = 0; i < order.size(); ++i)
        ranking.insert(i + 1, order[i]);
    return ranking;
}

QMap<int, const Seats *> TableStandings::getSeatRank2()
{
    // The order of eliminations first; a seat that came back with a rebuy is listed with the
    // players still in the game instead, never twice.
    QList<int> seatNrs;
    for (int seatNr : m_models.widget().eliminatedSeats) {
        const Seats *s = m_models.seat(seatNr);
        if (s && s->occupied && s->eliminated && !seatNrs.contains(seatNr))
            seatNrs.append(seatNr);
    }
    for (const Seats *s : m_models.seats()) {
        if (s->occupied && !s->eliminated)
            seatNrs.append(s->seatNrInt);
    }
    std::reverse(seatNrs.begin(), seatNrs.end());
    QMap<int, const Seats *> standings;
    for (int k = 0; k < seatNrs.size(); ++k) {
        if (const Seats *s = m_models.seat(seatNrs[k]))
            standings.insert(k, s);
    }
    return standings;
}

std::unique_ptr<Seats> TableStandings::_snapshotSeatForStatus(const Seats &s) const
{
    return s.snapshot();
}

StandingsSeat TableStandings::standingsSeatOf(const Seats &s, bool departed)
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

GameStatus TableStandings::takeGameStatus()
{
    const ChipsTable &t = m_models.widget();
    GameStatus status;
    status.blindIncreaseInterval = t.blindIncreaseInterval;
    status.cashGame = t.cashGame;
    status.chartData = m_state.chartData;
    status.gameCode = t.gameCode;
    const QMap<int, const Seats *> ranking = getSeatRank3();
    for (auto it = ranking.cbegin(); it != ranking.cend(); ++it) {
        const bool departed = std::any_of(m_state.departedSeats.cbegin(), m_state.departedSeats.cend(),
                                          [&](const std::unique_ptr<Seats> &d) { return d.get() == it.value(); });
        status.ranking.insert(it.key(), standingsSeatOf(*it.value(), departed));
    }
    status.avgStackChips = getAvgStackChips();
    status.buyIn = t.buyIn;
    status.chipsPool = totalChips();
    status.startingChips = t.startingChips;
    status.publicMode = t.publicMode;
    for (const Seats *s : m_models.seats())
        status.seatList.append(standingsSeatOf(*s, false));
    for (const auto &departed : m_state.departedSeats)
        status.seatList.append(standingsSeatOf(*departed, true));
    status.smallBlind = t.smallBlind;
    return status;
}

void TableStandings::gameStatus()
{
    m_outlet.setLoadingTrue();
    for (const Seats *s : m_models.seats()) {
        if (s->occupied)
            setChartRow(m_state.chartData, *s);
    }
    for (const auto &departed : m_state.departedSeats)
        setChartRow(m_state.chartData, *departed);
    m_pages.openGameStatus(takeGameStatus());
    m_outlet.setLoadingFalse();
}

void TableStandings::forgetEndedGame()
{
    // Only the names at the table keep a chart row.
    QStringList seated;
    for (const Seats *s : m_models.seats())
        if (s->occupied)
            seated.append(s->playerName);
    for (const ChartSampleData &row : m_state.chartData.getChartDataList())
        if (!seated.contains(row.playerName))
            m_state.chartData.removeChartData(row.playerName);
    clearDepartures();
}

void TableStandings::addChartData(const QString &playerName, qint64 chips, int /*unused*/, qint64 totalBuyIns)
{
    m_state.chartData.addChartData(playerName, clampedInt(chips), clampedInt(totalBuyIns));
}

bool TableStandings::hasChartRow(const QString &playerName) const
{
    return m_state.chartData.row(playerName) != nullptr;
}

void TableStandings::recordDeparture(const Seats &s)
{
    recordDeparture(_snapshotSeatForStatus(s));
}

void TableStandings::recordSeatChange(const Seats &s, qint64 leftBehind)
{
    // She sat there, though this device may show the seat emptied already.
    std::unique_ptr<Seats> snapshot = _snapshotSeatForStatus(s);
    snapshot->occupied = true;
    recordDeparture(std::move(snapshot), leftBehind);
}

void TableStandings::recordDeparture(std::unique_ptr<Seats> departed, std::optional<qint64> seatChangeLeftBehind)
{
    const int n = departed->seatNrInt;
    const QString player = departed->playerName;
    std::erase_if(m_state.departedSeats,
                  [&](const std::unique_ptr<Seats> &d) { return d->seatNrInt == n && d->playerName == player; });
    m_state.seatChanges.removeIf(
        [&](const Standings::SeatChange &c) { return c.seatNr == n && c.playerName == player; });
    restoreDeparture(std::move(departed), seatChangeLeftBehind);
}

void TableStandings::restoreDeparture(std::unique_ptr<Seats> departed, std::optional<qint64> seatChangeLeftBehind)
{
    if (seatChangeLeftBehind) {
        // A player stands at one seat at a time: an older seat change of hers is a departure now.
        m_state.seatChanges.removeIf(
            [&](const Standings::SeatChange &c) { return c.playerName == departed->playerName; });
        m_state.seatChanges.append({departed->seatNrInt, departed->playerName, *seatChangeLeftBehind});
    }
    m_state.departedSeats.push_back(std::move(departed));
}

std::optional<TableStandings::MovedBook> TableStandings::takeSeatChange(const QString &playerName)
{
    const auto change = std::find_if(m_state.seatChanges.cbegin(), m_state.seatChanges.cend(),
                                     [&](const Standings::SeatChange &c) { return c.playerName == playerName; });
    if (playerName.isEmpty() || change == m_state.seatChanges.cend())
        return std::nullopt;
    const Standings::SeatChange moved = *change;
    m_state.seatChanges.erase(change);
    const auto snapshot =
        std::find_if(m_state.departedSeats.begin(), m_state.departedSeats.end(), [&](const std::unique_ptr<Seats> &d) {
            return d->seatNrInt == moved.seatNr && d->playerName == moved.playerName;
        });
    if (snapshot == m_state.departedSeats.end())
        return std::nullopt;
    MovedBook book{(*snapshot)->initialBuyIn, (*snapshot)->rebuyChips, (*snapshot)->borrowList, moved.leftBehind};
    m_state.departedSeats.erase(snapshot);
    return book;
}

void TableStandings::playerLeftGame(const QString &playerName)
{
    if (!playerName.isEmpty())
        m_state.seatChanges.removeIf([&](const Standings::SeatChange &c) { return c.playerName == playerName; });
}

bool TableStandings::hasSeatChange(int seatNr, const QString &playerName) const
{
    return std::any_of(m_state.seatChanges.cbegin(), m_state.seatChanges.cend(), [&](const Standings::SeatChange &c) {
        return c.seatNr == seatNr && c.playerName == playerName;
    });
}

void TableStandings::clearDepartures()
{
    m_state.departedSeats.clear();
    m_state.seatChanges.clear();
}
