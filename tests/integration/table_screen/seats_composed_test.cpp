// Seats taken and left on three composed table screens against the game-server double: players sit
// down from their seat views, one gives up a seat with its leave control and another device takes
// it, the manager removes a player, the last player standing reports its stack, and the clock's
// stop opens the results page with everyone who played, also those who have gone.

#include "composed_table.h"
#include "management/stopwatch_state.h"
#include "screen_ports.h"
#include "table/seat_painter.h"
#include "table/seat_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"

#include <QAccessible>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <memory>

using Composed::Device;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

// The results page of a device: keeps what it was opened with.
class RecordingPages : public EnginePages
{
public:
    void openGameStatus(const GameStatus &status) override { opened.append(status); }
    QList<GameStatus> opened;
};

class SeatsComposedTest : public Composed::ComposedTable
{
protected:
    SeatsComposedTest()
    {
        gameCode = QStringLiteral("SEAT01");
        startsGames = false;
    }

    void SetUp() override
    {
        ComposedTable::SetUp();
        // The server of a private game as far as seats go: it seats and unseats players, removes
        // the seats the manager names, and tells every device. A started game that is down to one
        // player says so ("alone"); a game of one player does not start.
        server.addObserver([this](int from, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            const std::string subtype = m.value("subtype", "");
            if (type == "seat_taken") {
                seated[m["seat_nr"].get<int>()] = m["playerName"].get<std::string>();
            } else if (type == "seat_left") {
                seated.erase(m["seat_nr"].get<int>());
                server.broadcast({{"type", "player_left_seat"},
                                  {"seat_nr", m["seat_nr"]},
                                  {"playerName", m["playerName"]},
                                  {"newGameManager", false},
                                  {"newGameManagerInt", 0},
                                  {"alone", started && seated.size() == 1},
                                  {"leave", m["leave"]}});
            } else if (type == "game_start") {
                if (seated.size() < 2) {
                    server.sendTo(from, {{"type", "1_player_error"}});
                } else {
                    started = true;
                    server.broadcast({{"type", "client_game_start"}});
                }
            } else if (type == "game_action" && subtype == "remove_players") {
                for (const auto &n : m["seatNrs"])
                    seated.erase(n.get<int>());
                server.broadcast(
                    {{"type", "remove_players"}, {"seatNrs", m["seatNrs"]}, {"alone", started && seated.size() == 1}});
            }
        });
    }

    // Each device's results page.
    void preparePorts(Device &d, TableScreenPorts &ports) override
    {
        ports.pages = pages[&d] = std::make_shared<RecordingPages>();
    }
    RecordingPages &pagesOf(const Device &d) { return *pages.at(&d); }

    // Presses the leave "X" drawn on the own seat.
    static void pressLeaveX(Device &d, int seatNr)
    {
        SeatState *view = d.screen->seatWidget(seatNr);
        const SeatPainter::Input in = view->paintInput();
        const QRectF x = SeatPainter::layout(in).leaveX;
        ASSERT_FALSE(x.isNull()) << "no leave control on seat " << seatNr;
        clickAt(view, SeatPainter::transform(in, view->size()).map(x.center()));
    }

    // Whether a device offers an empty seat to its player, as a screen reader finds it.
    static bool offersSeat(Device &d, int seatNr)
    {
        QAccessibleInterface *seat = QAccessible::queryAccessibleInterface(d.screen->seatWidget(seatNr));
        return seat && seat->role() == QAccessible::Button;
    }

    bool seatShownEverywhere(int seatNr, const QString &name)
    {
        for (auto &d : devices) {
            const Seats *s = d->screen->seat(seatNr);
            if (name.isEmpty() ? s->occupied : (!s->occupied || s->playerName != name))
                return false;
        }
        return true;
    }

    static QStringList departed(Device &d)
    {
        QStringList out;
        for (const auto &s : TestDoubles::state(*d.screen).standings.departedSeats)
            out.append(QStringLiteral("%1@%2:%3").arg(s->playerName).arg(s->seatNrInt).arg(s->buyInChips));
        return out;
    }

    std::map<const Device *, std::shared_ptr<RecordingPages>> pages;
    std::map<int, std::string> seated; // seat to player
    bool started = false;
};

TEST_F(SeatsComposedTest, PlayersComeAndGoAndTheStandingsKeepEveryone)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    Device &cy = join(QStringLiteral("Cy"));

    // Alone at the table the manager cannot start: the server says so.
    ASSERT_TRUE(takeSeat(ava, 1));
    TestDoubles::internals(*ava.screen).start_game();
    ASSERT_TRUE(waitUntil([&] { return ava.screen->handFlow().turn().waitingForMorePlayers; }));
    EXPECT_FALSE(TestDoubles::state(*ava.screen).gameRun.hasStarted);

    // Bo sits down, then gives the seat up again from its leave control before the game starts.
    ASSERT_TRUE(takeSeat(bo, 3));
    EXPECT_FALSE(offersSeat(cy, 3));
    EXPECT_TRUE(offersSeat(cy, 5));
    pressLeaveX(bo, 3);
    ASSERT_TRUE(waitUntil([&] { return seatShownEverywhere(3, QString()); }));
    EXPECT_EQ(bo.screen->widget().seatNr, 0);
    EXPECT_TRUE(server.receivedOfType("seat_left").front()["leave"] == false);
    // Only a seat given up: Bo is kept with what he brought until he sits again, and the seat is
    // offered again to a device without a seat, but not to one that sits.
    for (auto &d : devices)
        EXPECT_EQ(TestDoubles::state(*d->screen).standings.departedSeats.size(), 1u);
    EXPECT_TRUE(offersSeat(cy, 3));
    EXPECT_FALSE(offersSeat(ava, 3));

    // Cy takes the freed seat and Bo another one; the game starts.
    ASSERT_TRUE(takeSeat(cy, 3));
    ASSERT_TRUE(takeSeat(bo, 5));
    EXPECT_TRUE(seatShownEverywhere(1, "Ava"));
    // Bo sits again, with what he brought: he is no departed player any more.
    for (auto &d : devices)
        EXPECT_TRUE(waitUntil([&] { return TestDoubles::state(*d->screen).standings.departedSeats.empty(); }));
    settle();
    saveShot(cy.screen.get(), QStringLiteral("seats_three_players.png"));
    TestDoubles::internals(*ava.screen).start_game();
    ASSERT_TRUE(waitUntil([&] {
        return TestDoubles::state(*ava.screen).gameRun.hasStarted && TestDoubles::state(*bo.screen).gameRun.hasStarted
               && TestDoubles::state(*cy.screen).gameRun.hasStarted;
    }));

    // A hand moves chips: the server's stack sync gives every device the same stacks.
    server.broadcast({{"type", "raise"},
                      {"allIn", false},
                      {"seatNr", 1},
                      {"amount", 20},
                      {"chipStack", 620},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 20.0},
                      {"currentBet", 20},
                      {"seatStacks", {{"1", 620}, {"3", 380}, {"5", 480}}},
                      {"chipsPutInBySeat", {{"1", 0}, {"3", 0}, {"5", 0}}}});
    ASSERT_TRUE(waitUntil([&] {
        for (auto &d : devices)
            if (d->screen->seat(3)->buyInChips != 380.0)
                return false;
        return true;
    }));

    // The manager removes Cy: the seat is emptied everywhere, Cy's device no longer holds it.
    ASSERT_TRUE(TestDoubles::internals(*ava.screen).remove_player_server({3}));
    ASSERT_TRUE(waitUntil([&] { return seatShownEverywhere(3, QString()); }));
    ASSERT_TRUE(waitUntil([&] { return cy.screen->widget().seatNr == 0; }));
    EXPECT_FALSE(cy.screen->widget().hasSeat);
    EXPECT_FALSE(cy.screen->seat(3)->isMine);
    for (auto &d : devices)
        EXPECT_EQ(departed(*d), QStringList{"Cy@3:380"});
    EXPECT_TRUE(server.receivedOfType("game_action", "update_lastplayers_chips").empty());

    // Bo leaves the game: Ava is the last player standing and reports the stack; the hand and the
    // clock stop everywhere. The devices whose seat is gone report no stack of their own.
    TestDoubles::internals(*bo.screen).leaveSeat(true);
    ASSERT_TRUE(
        waitUntil([&] { return server.receivedOfType("game_action", "update_lastplayers_chips").size() == 3; }));
    std::map<int, GameServerDouble::Json> reports;
    for (const auto &r : server.received())
        if (r.message.is_object() && r.message.value("subtype", "") == "update_lastplayers_chips")
            reports[r.connection] = r.message;
    EXPECT_EQ(reports[ava.connection].dump(), R"({"type":"game_action","subtype":"update_lastplayers_chips",)"
                                              R"("gameCode":"SEAT01","playerName":"Ava","mychipstack":620.0})");
    EXPECT_TRUE(reports[bo.connection]["mychipstack"].is_null());
    EXPECT_TRUE(reports[cy.connection]["mychipstack"].is_null());
    for (auto &d : devices) {
        EXPECT_FALSE(TestDoubles::state(*d->screen).gameRun.hasStarted);
        EXPECT_EQ(d->screen->widget().potSize, 0.0);
        EXPECT_EQ(departed(*d), (QStringList{"Cy@3:380", "Bo@5:480"}));
    }
    EXPECT_TRUE(ava.screen->seat(1)->occupied);
    EXPECT_EQ(ava.screen->seat(1)->buyInChips, 620.0);

    // The manager stops the game from the clock: the results page lists everyone who played.
    ava.screen->clockView()->stopButton()->click();
    ClockOverlayDialog *confirm = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(confirm, nullptr);
    confirm->button(QStringLiteral("Stop"))->click();
    ASSERT_TRUE(waitUntil([&] { return !pagesOf(ava).opened.isEmpty(); }));
    const GameStatus &status = pagesOf(ava).opened.first();
    QStringList ranking;
    for (auto it = status.ranking.cbegin(); it != status.ranking.cend(); ++it)
        ranking.append(QStringLiteral("%1 %2 %3%4")
                           .arg(it.key())
                           .arg(it.value().playerName)
                           .arg(it.value().stack)
                           .arg(it.value().departed ? " (left)" : ""));
    EXPECT_EQ(ranking, (QStringList{"1 Ava 620", "2 Bo 480 (left)", "3 Cy 380 (left)"}));
    ASSERT_EQ(status.seatList.size(), 12);
    EXPECT_EQ(status.seatList[10].playerName, "Cy");
    EXPECT_EQ(status.seatList[11].playerName, "Bo");
    EXPECT_EQ(status.chipsPool, 620.0);
    EXPECT_EQ(status.avgStackChips, 620.0);
    EXPECT_EQ(status.gameCode, "SEAT01");
    QStringList chart;
    for (const ChartSampleData &row : status.chartData.getChartDataList())
        chart.append(QStringLiteral("%1 %2/%3").arg(row.playerName).arg(row.chips).arg(row.totalBuyIns));
    EXPECT_EQ(chart, (QStringList{"Ava 620/500", "Bo 480/500", "Cy 380/500"}));
    settle();
    saveShot(ava.screen.get(), QStringLiteral("seats_last_player_standing.png"));
}

// Names the server sends are drawn and said without the characters that would not show as
// themselves: a NUL would cut the seat's accessible name short (the chips after it lost to a screen
// reader), and a direction override would run on into the rest of the line.
TEST_F(SeatsComposedTest, ANameFromTheServerShowsAndReadsWithoutItsControlCharacters)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    const QString nul(QChar(0));
    const struct
    {
        int seat;
        QString name;
        QString shown;
    } names[] = {
        {7, QChar(0x202E) + QStringLiteral("evil") + nul + QStringLiteral(" & Co"), QStringLiteral("Evil & Co")},
        {8, QStringLiteral("\tMo\x1b[2J") + QChar(0x85) + QChar(0x2067), QStringLiteral("Mo[2J")},
        {9, QStringLiteral("<b>Eve</b> &amp;"), QStringLiteral("<b>Eve</b> &")}, // cut to 12 as every seat
    };
    for (const auto &n : names)
        ASSERT_TRUE(seatElsewhere(n.seat, n.name));
    for (Device *d : {&ava, &bo}) {
        for (const auto &n : names) {
            SCOPED_TRACE(QStringLiteral("seat %1 on %2").arg(n.seat).arg(d->screen->widget().playerName).toStdString());
            // The model keeps the name as it came: it is what the server knows the player by.
            EXPECT_EQ(d->screen->seat(n.seat)->playerName, n.name);
            SeatState *view = d->screen->seatWidget(n.seat);
            EXPECT_EQ(view->paintInput().name, n.shown);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
                      QStringLiteral("Seat %1, %2, 500 chips").arg(QString::number(n.seat), n.shown));
        }
    }
    settle();
    saveShot(ava.screen.get(), QStringLiteral("seats_names_with_controls.png"));
}

} // namespace
