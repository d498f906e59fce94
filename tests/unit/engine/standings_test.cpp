// Seat events as they reach the engine (players joining, leaving, removed, coming back under the
// same name) and the standings, averages and chart rows they leave for the results page.

#include "contract/create_game.h"
#include "engine_fixture.h"
#include "table/seat_shared_values.h"

#include <variant>

namespace EngineTest {
namespace {

class RecordingPages : public EnginePages
{
public:
    void openGameStatus(const GameStatus &status) override { opened.append(status); }
    QList<GameStatus> opened;
};

class StandingsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        SeatValues::setSeatRequestInFlight(false);
        pages = std::make_shared<RecordingPages>();
        auto home = ChipsTable::homeTable();
        home->gameCode = QStringLiteral("QX7K2P");
        home->playerName = QStringLiteral("Ava");
        auto ports = [&] {
            engine.reset();
            doubles = std::make_unique<TestDoubles::TestPorts>();
            link = &doubles->link;
            notices = doubles->notices;
            EnginePorts p = doubles->make(clock.clock);
            p.pages = pages;
            return p;
        }();
        engine = std::make_unique<FakeHost>(std::move(home), std::move(ports));
        engine->initState();
    }
    void TearDown() override { SeatValues::setSeatRequestInFlight(false); }

    // "Name:stack" of each rank, in rank order.
    QStringList ranking()
    {
        QStringList out;
        const QMap<int, const Seats *> r = engine->tableStandings().getSeatRank3();
        int expected = 1;
        for (auto it = r.cbegin(); it != r.cend(); ++it, ++expected) {
            EXPECT_EQ(it.key(), expected);
            out.append(QStringLiteral("%1:%2").arg(it.value()->playerName).arg(it.value()->buyInChips));
        }
        return out;
    }
    QStringList departed() const
    {
        QStringList out;
        for (const auto &d : TestDoubles::state(*engine).standings.departedSeats)
            out.append(QStringLiteral("%1@%2").arg(d->playerName).arg(d->seatNrInt));
        return out;
    }
    static QStringList chartRows(const ChartDataHolder &chart)
    {
        QStringList out;
        for (const ChartSampleData &r : chart.getChartDataList())
            out.append(QStringLiteral("%1:%2/%3").arg(r.playerName).arg(r.chips).arg(r.totalBuyIns));
        return out;
    }

    std::shared_ptr<RecordingPages> pages;
};

// The server's seat messages, as the dispatcher hands them on.
struct Taken
{
    int seat;
    QString name;
    int chips;
};
struct Left
{
    int seat;
    QString name;
    bool leave; // the player leaves the game, not only the seat
};
struct Removed
{
    QList<int> seats;
};
using SeatEvent = std::variant<Taken, Left, Removed>;

struct SeatEventCase
{
    const char *what;
    QList<SeatEvent> events;
    QStringList ranking;  // "name:stack" by rank
    QStringList departed; // "name@seat" in order of departure
    QStringList chart;    // "name:chips/buy-ins" after the results page was opened (a newcomer bought in
                          // with the chips the server seated him with)
};

TEST_F(StandingsTest, SeatEventsAndTheStandingsTheyLeave)
{
    const SeatEventCase cases[] = {
        {"a player joins", {Taken{3, "Bo", 480}}, {"Bo:480"}, {}, {"Bo:480/480"}},
        {"a player leaves the game",
         {Taken{3, "Bo", 480}, Taken{5, "Cy", 700}, Left{3, "Bo", true}},
         {"Cy:700", "Bo:480"},
         {"Bo@3"},
         {"Bo:480/480", "Cy:700/700"}},
        // She stays in the game: what she brought is counted as a departed player's until she sits again.
        {"a player gives up only the seat",
         {Taken{3, "Bo", 480}, Left{3, "Bo", false}},
         {"Bo:480"},
         {"Bo@3"},
         {"Bo:480/480"}},
        {"a player changes seats",
         {Taken{3, "Bo", 480}, Left{3, "Bo", false}, Taken{5, "Bo", 480}},
         {"Bo:480"},
         {},
         {"Bo:480/480"}},
        {"the manager removes two players",
         {Taken{2, "Bo", 300}, Taken{6, "Cy", 900}, Taken{8, "Di", 100}, Removed{{8, 2}}},
         {"Cy:900", "Bo:300", "Di:100"},
         {"Bo@2", "Di@8"},
         {"Bo:300/300", "Cy:900/900", "Di:100/100"}},
        {"removing an empty seat removes nobody", {Taken{2, "Bo", 300}, Removed{{4}}}, {"Bo:300"}, {}, {"Bo:300/300"}},
        {"a player comes back under the same name",
         {Taken{3, "Bo", 480}, Left{3, "Bo", true}, Taken{5, "Bo", 700}},
         {"Bo:700", "Bo:480"},
         {"Bo@3"},
         // The departed player's row replaces the seated player's row of the same name.
         {"Bo:480/480"}},
        {"leaving the same seat twice keeps one snapshot, the newer",
         {Taken{3, "Bo", 480}, Left{3, "Bo", true}, Taken{3, "Bo", 250}, Left{3, "Bo", true}},
         {"Bo:250"},
         {"Bo@3"},
         {"Bo:250/250"}},
        {"a name cut to 12 characters leaves by its seat",
         {Taken{4, "Maximiliana-", 640}, Left{4, "Maximiliana-Rose", true}},
         {"Maximiliana-:640"},
         {"Maximiliana-@4"},
         {"Maximiliana-:640/640"}},
        {"a leave without a name frees no empty seat",
         {Taken{2, "Bo", 300}, Left{9, "", true}},
         {"Bo:300"},
         {},
         {"Bo:300/300"}},
        {"seats outside the table change nothing",
         {Taken{2, "Bo", 300}, Taken{11, "Cy", 900}, Left{11, "Cy", true}, Removed{{0, 12}}},
         {"Bo:300"},
         {},
         {"Bo:300/300"}},
    };
    for (const SeatEventCase &c : cases) {
        SetUp();
        for (const SeatEvent &e : c.events) {
            if (const auto *t = std::get_if<Taken>(&e))
                engine->cg()->listenSeatTaken(t->seat, t->name, t->chips, std::nullopt, false);
            else if (const auto *l = std::get_if<Left>(&e))
                engine->cg()->listenSeatLeft(false, 0, l->seat, l->name, false, l->leave);
            else
                engine->cg()->resetSeats(std::get<Removed>(e).seats, false);
        }
        EXPECT_EQ(ranking(), c.ranking) << c.what;
        EXPECT_EQ(departed(), c.departed) << c.what;
        engine->tableStandings().gameStatus();
        ASSERT_EQ(pages->opened.size(), 1) << c.what;
        EXPECT_EQ(chartRows(pages->opened[0].chartData), c.chart) << c.what;
        // The page gets the ten seats, then the departed players.
        EXPECT_EQ(pages->opened[0].seatList.size(), 10 + c.departed.size()) << c.what;
    }
}

TEST_F(StandingsTest, TheResultsPageGetsTheFiguresAsTheyStand)
{
    table().blindIncreaseInterval = 15;
    table().cashGame = true;
    table().buyIn = 20.0;
    table().startingChips = 500.0;
    table().smallBlind = 5;
    table().potSize = 60.0;
    engine->listenSeatTaken(2, "Bo", 500);
    engine->listenSeatTaken(7, "Cy", 500);
    seat(2).buyInChips = 800.5;
    seat(2).rebuyChips = {250.0, 100.5};
    seat(2).borrowList = {{"Cy", 40.0}};
    seat(2).buyInMoney = 30.0;
    seat(7).buyInChips = 200.0;
    engine->listenSeatTaken(4, "Di", 500);
    seat(4).buyInChips = 1200.0;
    engine->cg()->listenSeatLeft(false, 0, 4, "Di", false, true);

    engine->tableStandings().gameStatus();
    ASSERT_EQ(pages->opened.size(), 1);
    const GameStatus &status = pages->opened[0];
    EXPECT_EQ(status.blindIncreaseInterval, 15);
    EXPECT_TRUE(status.cashGame);
    EXPECT_EQ(status.gameCode, "QX7K2P");
    EXPECT_EQ(status.buyIn, 20.0);
    EXPECT_EQ(status.startingChips, 500.0);
    EXPECT_EQ(status.smallBlind, 5);
    EXPECT_FALSE(status.publicMode);
    // The departed player's 1200 first, then the seated 800.5 and 200.
    ASSERT_EQ(status.ranking.keys(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(status.ranking[1].playerName, "Di");
    EXPECT_TRUE(status.ranking[1].departed);
    EXPECT_EQ(status.ranking[2].playerName, "Bo");
    EXPECT_FALSE(status.ranking[2].departed);
    EXPECT_EQ(status.ranking[3].playerName, "Cy");
    EXPECT_EQ(status.chipsPool, 800.5 + 200.0 + 60.0);
    EXPECT_EQ(status.avgStackChips, (800.5 + 200.0 + 60.0) / 2);
    // The seat list: the ten seats in seat order, then the departed player.
    ASSERT_EQ(status.seatList.size(), 11);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(status.seatList[n - 1].seatNrInt, n);
    const StandingsSeat &bo = status.seatList[1];
    EXPECT_EQ(bo.seatLabel, "Player 2");
    EXPECT_EQ(bo.rebuyChips, (QList<double>{250.0, 100.5}));
    EXPECT_EQ(bo.borrowList.value("Cy"), 40.0);
    EXPECT_EQ(bo.buyInMoney, 30.0);
    EXPECT_EQ(status.seatList[10].playerName, "Di");
    EXPECT_EQ(status.seatList[10].stack, 1200.0);
    // Stack and buy-ins truncated to whole chips: 500 + 250 + 100.5.
    EXPECT_EQ(chartRows(status.chartData), (QStringList{"Bo:800/850", "Cy:200/500", "Di:1200/500"}));
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.loading);

    // The page holds a copy: later changes at the table do not reach it.
    seat(2).buyInChips = 1.0;
    engine->listenSeatTaken(9, "Ed", 500);
    EXPECT_EQ(pages->opened[0].seatList[1].stack, 800.5);
    EXPECT_EQ(pages->opened[0].chartData.size(), 3);
}

TEST_F(StandingsTest, TheClocksStopOpensTheResultsPage)
{
    engine->listenSeatTaken(2, "Bo", 500);
    engine->currentClock().callbacks().stopGame();
    ASSERT_EQ(pages->opened.size(), 1);
    EXPECT_EQ(pages->opened[0].ranking.size(), 1);
}

// The standings' figures and rankings are the part's own (standings_part_test.cpp); the order of
// eliminations they read is the engine's to keep on the table.
TEST_F(StandingsTest, TheEliminationOrderIsKeptOnTheTable)
{
    TestDoubles::internals(*engine).addEliminated(9);
    TestDoubles::internals(*engine).addEliminated(5);
    EXPECT_EQ(table().eliminatedSeats, (QList<int>{9, 5}));

    TestDoubles::internals(*engine).removeEliminated(9);
    TestDoubles::internals(*engine).removeEliminated(3); // absent: nothing
    EXPECT_EQ(table().eliminatedSeats, QList<int>{5});
    TestDoubles::internals(*engine).clearEliminated();
    EXPECT_TRUE(table().eliminatedSeats.isEmpty());
}

TEST_F(StandingsTest, ChartRowsReplaceByNameAndKeepTheirPlace)
{
    ChartDataHolder chart;
    chart.addChartData("Bo", 500, 500);
    chart.addChartData("Cy", 700, 500);
    const QList<ChartSampleData> before = chart.getChartDataList();
    chart.addChartData("Bo", 12345, 1000);
    chart.removeChartData("Zed");
    EXPECT_EQ(chartRows(chart), (QStringList{"Bo:12345/1000", "Cy:700/500"}));
    EXPECT_EQ(before.size(), 2);
    EXPECT_EQ(before[0].chips, 500);
    chart.removeChartData("Bo");
    EXPECT_EQ(chartRows(chart), QStringList{"Cy:700/500"});

    // The seat view's chart callback, after this device sent its seat: (name, initial buy-in, 0, stack).
    seat(3).playerName = "Ava";
    seat(3).buyInChips = 640.9;
    seat(3).addChartData(seat(3).playerName, seat(3).initialBuyIn, 0, seat(3).stackTruncated());
    ASSERT_NE(TestDoubles::state(*engine).standings.chartData.row("Ava"), nullptr);
    EXPECT_EQ(TestDoubles::state(*engine).standings.chartData.row("Ava")->chips, 500);
    EXPECT_EQ(TestDoubles::state(*engine).standings.chartData.row("Ava")->totalBuyIns, 640);
}

} // namespace
} // namespace EngineTest
