#pragma once

#include "engine/engine_state.h"
#include "management/game_status.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class EnginePages;
class Seats;
class StandingsModels;
class StandingsOutlet;

// How the game stands: the chips in play, the averages, the rankings and the chart rows that the
// settings flows, the results page and the report read. It owns what the standings read besides
// the seats (the departed players and the chart rows), reads the models it is handed and opens the
// results page through its outlet. Nothing is cached: every figure walks the ten seats
// and the departed players afresh.
class TableStandings
{
public:
    // `pages` opens the results page.
    TableStandings(const StandingsModels &models, StandingsOutlet &outlet, EnginePages &pages);
    TableStandings(const TableStandings &) = delete;
    TableStandings &operator=(const TableStandings &) = delete;

    const Standings &state() const { return m_state; }

    // The chips in play: the stacks of the occupied seats plus the pot.
    double totalChips();
    // The number of occupied seats.
    int getPLayersInGame();
    // The chips in play per occupied seat; 0 when no seat is occupied (or nothing is in play).
    double getAvgStackChips();
    // Rank (1 upwards) to seat: the occupied seats in seat order, then the departed players in order
    // of departure, sorted by stack, largest first (a stable sort). The pointers are the engine's own
    // models and snapshots: valid until the next seat message.
    QMap<int, const Seats *> getSeatRank3();
    // The report's standings, position (0 upwards) to seat: the occupied seats that are not
    // eliminated, highest seat number first, then the eliminated seats in `eliminatedSeats`, the last
    // eliminated first. Departed players are not listed.
    QMap<int, const Seats *> getSeatRank2();
    // A detached copy of a seat for the standings (see Seats::snapshot).
    std::unique_ptr<Seats> _snapshotSeatForStatus(const Seats &seat) const;
    // A seat's figures as the results page and the report read them.
    static StandingsSeat standingsSeatOf(const Seats &seat, bool departed);
    // How the game stands now (the chart rows as they are; see gameStatus).
    GameStatus takeGameStatus();
    // The results page: refreshes the chart row of every occupied seat and every departed player
    // (a departed player's row replaces a seated player's row of the same name), then opens the page
    // with takeGameStatus(). Also the game clock's stop.
    void gameStatus();
    // The seats' chart callback: (name, chips, not used, total buy-ins).
    void addChartData(const QString &playerName, qint64 chips, int unused, qint64 totalBuyIns);
    // Whether the chart has a row for this player.
    bool hasChartRow(const QString &playerName) const;

    // ---- the players who left ----
    // Keeps a snapshot of a player who leaves the game, replacing an older one of the same seat
    // number and name.
    void recordDeparture(const Seats &seat);
    // A player gives up her seat and stays in the game: she is kept as a departed player, with all
    // she brought and borrowed, until she sits again (takeSeatChange). `leftBehind` is what the chip
    // check counted as left behind for her.
    void recordSeatChange(const Seats &seat, qint64 leftBehind);
    // A snapshot made elsewhere (a stored entry whose player is gone), kept as recordDeparture keeps
    // one; with `seatChangeLeftBehind` as a seat change.
    void recordDeparture(std::unique_ptr<Seats> departed, std::optional<qint64> seatChangeLeftBehind = std::nullopt);
    // A player who had left before a restart, ranked again.
    void restoreDeparture(std::unique_ptr<Seats> departed, std::optional<qint64> seatChangeLeftBehind = std::nullopt);
    // The book a player who changed seats brought to her first seat: it goes with her to the seat she
    // takes now, and she is no longer a departed player.
    struct MovedBook
    {
        qint64 initialBuyIn = 0;
        QList<double> rebuyChips;
        QMap<QString, double> borrowList;
        qint64 leftBehind = 0;
    };
    std::optional<MovedBook> takeSeatChange(const QString &playerName);
    // The player left the game: a seat change of hers no longer waits for her.
    void playerLeftGame(const QString &playerName);
    // Whether this departed player gave up her seat only.
    bool isSeatChange(const Seats &departed) const { return hasSeatChange(departed.seatNrInt, departed.playerName); }
    bool hasSeatChange(int seatNr, const QString &playerName) const;
    void clearDepartures();
    // A new game begins: the players who left the last one are no longer ranked, and only the names
    // at the table keep a chart row.
    void forgetEndedGame();

private:
    // The tests' accessor of the engine's state reaches this part's state too.
    friend struct EngineStateAccess;

    const StandingsModels &m_models;
    StandingsOutlet &m_outlet;
    EnginePages &m_pages;
    Standings m_state;
};
