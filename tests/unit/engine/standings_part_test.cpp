// The standings built alone, on fakes of the models and the outside services they are handed.

#include "engine/table_standings.h"
#include "part_roles.h"
#include <gtest/gtest.h>

namespace {

using PartRoles::FakeModels;
using PartRoles::FakeServices;

class StandingsPartTest : public ::testing::Test
{
protected:
    QStringList ranking()
    {
        QStringList out;
        const QMap<int, const Seats *> r = standings.getSeatRank3();
        int expected = 1;
        for (auto it = r.cbegin(); it != r.cend(); ++it, ++expected) {
            EXPECT_EQ(it.key(), expected);
            out.append(QStringLiteral("%1:%2").arg(it.value()->playerName).arg(it.value()->buyInChips));
        }
        return out;
    }
    // A player leaves the game from seat n.
    void leave(int n)
    {
        standings.recordDeparture(*models.seat(n));
        Seats &s = *models.seat(n);
        s.occupied = false;
        s.playerName.clear();
    }

    ScopedManualClock clock;
    FakeServices services{clock.clock};
    FakeModels models{services.memory, clock.clock};
    TableStandings standings{models, services, services.pages()};
};

struct AverageCase
{
    const char *what;
    QList<double> stacks; // one occupied seat each
    double pot;
    bool potPaidOut;
    double total;
    double average;
};

TEST_F(StandingsPartTest, ChipsInPlayAndTheAverageStack)
{
    const AverageCase cases[] = {
        {"two players and a pot", {800.0, 200.0}, 100.0, false, 1100.0, 550.0},
        {"one player", {333.5}, 0.0, false, 333.5, 333.5},
        {"nobody and nothing", {}, 0.0, false, 0.0, 0.0},
        // Chips left in the pot of an empty table are shared by nobody.
        {"nobody, a pot left", {}, 120.0, false, 120.0, 0.0},
        // The label still shows what was won; the chips are in the winner's stack already.
        {"a pot paid out", {1100.0, 0.0}, 100.0, true, 1100.0, 550.0},
    };
    for (const AverageCase &c : cases) {
        SCOPED_TRACE(c.what);
        FakeModels fresh{services.memory, clock.clock};
        TableStandings alone{fresh, services, services.pages()};
        for (int i = 0; i < c.stacks.size(); ++i)
            fresh.sit(i + 1, QStringLiteral("P%1").arg(i + 1), c.stacks[i]);
        fresh.widget().potSize = c.pot;
        fresh.check.potPaidOut = c.potPaidOut;
        EXPECT_EQ(alone.getPLayersInGame(), c.stacks.size());
        EXPECT_EQ(alone.totalChips(), c.total);
        EXPECT_EQ(alone.getAvgStackChips(), c.average);
    }
}

TEST_F(StandingsPartTest, EqualStacksKeepSeatOrderThenDepartureOrder)
{
    models.sit(6, "Fay", 500);
    models.sit(2, "Bo", 500);
    models.sit(4, "Di", 500);
    models.sit(8, "Hal", 500);
    leave(8);
    leave(4);
    EXPECT_EQ(ranking(), (QStringList{"Bo:500", "Fay:500", "Hal:500", "Di:500"}));
    // A bigger stack ranks first, seated or departed; the departed player's snapshot keeps his stack.
    models.seat(6)->buyInChips = 200;
    models.sit(9, "Ivy", 700);
    EXPECT_EQ(ranking(), (QStringList{"Ivy:700", "Bo:500", "Hal:500", "Di:500", "Fay:200"}));
    standings.clearDepartures();
    EXPECT_EQ(ranking(), (QStringList{"Ivy:700", "Bo:500", "Fay:200"}));
}

TEST_F(StandingsPartTest, TheReportsStandingsListTheEliminatedLast)
{
    models.sit(2, "Bo", 500);
    models.sit(5, "Ed", 300);
    models.sit(9, "Ivy", 0);
    const auto names = [&] {
        QStringList out;
        const QMap<int, const Seats *> r = standings.getSeatRank2();
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            out.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()->playerName));
        return out;
    };
    // No eliminations: the seated players from the highest seat number down.
    EXPECT_EQ(names(), (QStringList{"0=Ivy", "1=Ed", "2=Bo"}));

    // Eliminated players follow, the last eliminated first; an eliminated seat is listed only
    // through the elimination order.
    models.seat(9)->eliminated = true;
    models.seat(5)->eliminated = true;
    models.widget().eliminatedSeats = {9};
    EXPECT_EQ(names(), (QStringList{"0=Bo", "1=Ivy"}));
    models.widget().eliminatedSeats = {9, 5};
    EXPECT_EQ(names(), (QStringList{"0=Bo", "1=Ed", "2=Ivy"}));
    // A seat noted twice, or back with a rebuy, is listed once; a seat outside the table not at all.
    models.seat(5)->eliminated = false;
    models.widget().eliminatedSeats = {9, 5, 9, 11};
    EXPECT_EQ(names(), (QStringList{"0=Ed", "1=Bo", "2=Ivy"}));
}

TEST_F(StandingsPartTest, TheResultsPageOpensUnderTheLoadingOverlayWithTheRowsAsTheyStand)
{
    models.widget().gameCode = QStringLiteral("QX7K2P");
    models.sit(3, "Bo", 480).initialBuyIn = 480;
    models.sit(5, "Cy", 700.9).initialBuyIn = 500;
    models.seat(5)->rebuyChips = {200.0};
    leave(3);
    models.sit(7, "Bo", 900).initialBuyIn = 900;

    standings.gameStatus();
    EXPECT_EQ(services.events, (QStringList{"loading on", "page", "loading off"}));
    ASSERT_EQ(services.recordingPages->opened.size(), 1);
    const GameStatus &status = services.recordingPages->opened[0];
    EXPECT_EQ(status.gameCode, "QX7K2P");
    // The departed Bo's row replaces the seated Bo's; stacks and buy-ins in whole chips.
    QStringList rows;
    for (const ChartSampleData &r : status.chartData.getChartDataList())
        rows.append(QStringLiteral("%1:%2/%3").arg(r.playerName).arg(r.chips).arg(r.totalBuyIns));
    EXPECT_EQ(rows, (QStringList{"Cy:700/700", "Bo:480/480"}));
    EXPECT_EQ(status.seatList.size(), 11);
    EXPECT_EQ(status.ranking.size(), 3);
    EXPECT_TRUE(standings.hasChartRow(QStringLiteral("Bo")));

    // A new game: the departed are no longer ranked and only the names at the table keep a row.
    models.seat(7)->occupied = false;
    models.seat(7)->playerName.clear();
    standings.forgetEndedGame();
    EXPECT_TRUE(standings.state().departedSeats.empty());
    EXPECT_FALSE(standings.hasChartRow(QStringLiteral("Bo")));
    EXPECT_TRUE(standings.hasChartRow(QStringLiteral("Cy")));
}

} // namespace
