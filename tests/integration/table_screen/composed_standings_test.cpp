// The standings of a game as the results page and the report show them, on the table screens as the
// running program builds them, on real links to the game-server double: a pot already paid out is
// counted once, a player removed in one game is ranked in that game's results but in no later game,
// and the report holds every entry however long it gets.

#include "composed_table.h"
#include "management/bar_default.h"
#include "management/detailed_status.h"
#include "management/game_report_pdf.h"
#include "management/report_file.h"
#include "management/results_page_parts.h"
#include "management/stopwatch_state.h"
#include "test_support.h"
#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using HandScript::Move;
using Json = GameServerDouble::Json;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

class ComposedStandingsTest : public Composed::ComposedTable
{
protected:
    void SetUp() override
    {
        ComposedTable::SetUp();
        const QString downloads = dir.filePath(QStringLiteral("Downloads"));
        ReportFile::setFolders({[downloads] { return downloads; }, [] { return QString(); }});
        // The server answers the manager's reset for every device.
        answerResets();
    }
    void TearDown() override
    {
        Globals::_hideTopNotice();
        ComposedTable::TearDown();
        ReportFile::setFolders({});
    }

    static QString tile(DetailedStatus *page, const QString &label)
    {
        for (const ResultsPage::StatTile *t : page->tiles())
            if (t->label() == label)
                return t->value();
        return {};
    }

    static QStringList rankedNames(DetailedStatus *page)
    {
        QStringList names;
        for (int r = 0; r < page->rankingsTable()->rowCount(); ++r)
            names.append(page->rankingsTable()->item(r, 1)->text().section('\n', 1));
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(ComposedStandingsTest, APlayerRemovedInOneGameIsRankedInNoLaterGame)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));

    // Cy wins a pot; it is paid out, and the pot label still shows it.
    HandScript::Script hand;
    hand.seats = {{1, "Ava", 500}, {3, "Bo", 500}, {5, "Cy", 500}};
    hand.dealer = 5;
    hand.smallBlindSeat = 1;
    hand.bigBlindSeat = 3;
    hand.holeCards = {{1, {"7c", "2d"}}, {3, {"Qc", "Jd"}}, {5, {"Ac", "Ad"}}};
    hand.board = {"2h", "5c", "9s", "Kc", "3d"};
    const std::vector<HandScript::Step> checks = {{1, Move::Check}, {3, Move::Check}, {5, Move::Check}};
    hand.streets = {{"preflop", {{5, Move::BetTo, 60}, {1, Move::Call}, {3, Move::Call}}},
                    {"flop", checks},
                    {"turn", checks},
                    {"river", checks}};
    hand.ranking = {{5}, {3}, {1}};
    hand.expected = {{1, 440}, {3, 440}, {5, 620}};
    {
        HandScript::HandPlayer player(server, hand);
        ASSERT_TRUE(play(player));
    }
    ASSERT_TRUE(stacks(hand.expected));
    ASSERT_GT(ava.screen->widget().potSize, 0.0);

    // The standings count the paid-out pot once: in Cy's stack.
    DetailedStatus *page = results(ava, [&] { ava.screen->tableStandings().gameStatus(); });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tile(page, QStringLiteral("Chips pool")), QStringLiteral("1500"));
    EXPECT_EQ(tile(page, QStringLiteral("Avg stack")), QStringLiteral("500"));

    // The manager removes Cy; then stops the game: Cy is ranked in this game's results.
    server.broadcast({{"type", "remove_players"}, {"seatNrs", {5}}, {"alone", false}});
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(5)->occupied && !bo.screen->seat(5)->occupied; }));
    ava.screen->clockView()->stopButton()->click();
    ClockOverlayDialog *stop = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(stop, nullptr);
    page = results(ava, [&] { stop->button(QStringLiteral("Stop"))->click(); });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rankedNames(page), (QStringList{"Cy", "Ava", "Bo"}));
    EXPECT_TRUE(page->chart()->shownCategoryLabels().contains(QStringLiteral("Cy")));
    EXPECT_TRUE(report(page).contains(QStringLiteral("Cy")));
    page->backButton()->click();

    // Reset, and the next game: nobody there ranks Cy.
    ASSERT_TRUE(waitUntil([&] {
        return !TestDoubles::state(*ava.screen).gameRun.hasStarted
               && !TestDoubles::state(*bo.screen).gameRun.hasStarted;
    }));
    ava.screen->clockView()->resetButton()->click();
    ClockOverlayDialog *reset = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(reset, nullptr);
    reset->button(QStringLiteral("Reset"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return bo.screen->seat(1)->buyInChips == 500.0 && ava.screen->seat(3)->buyInChips == 500.0; }));
    ava.screen->clockView()->startPauseButton()->click();
    if (ClockOverlayDialog *start = ClockOverlayDialog::openOver(ava.screen.get()))
        start->button(QStringLiteral("Use defaults"))->click();
    ASSERT_TRUE(waitUntil([&] {
        return TestDoubles::state(*ava.screen).gameRun.hasStarted && TestDoubles::state(*bo.screen).gameRun.hasStarted;
    }));
    for (auto &d : devices) {
        page = results(*d, [&] { d->screen->tableStandings().gameStatus(); });
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rankedNames(page), (QStringList{"Ava", "Bo"})) << d->connection;
        EXPECT_FALSE(page->chart()->shownCategoryLabels().contains(QStringLiteral("Cy"))) << d->connection;
        const QString text = report(page);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Cy"))) << text.toStdString();
    }
    grab(page, QStringLiteral("results_next_game.png"));
}

// Three seated players and one who left, each with a rebuy and borrowings: the report of the results
// page lists every entry of every section, in order, on as many pages as it takes.
TEST_F(ComposedStandingsTest, TheReportKeepsEveryEntry)
{
    Composed::Device &ava = join(QStringLiteral("Ava"));
    Composed::Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(seatAndStart(ava, bo));
    server.broadcast({{"type", "player_taken_seat"}, {"seat_nr", 7}, {"playerName", "Dee"}, {"buyinchips", 500}});
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(7)->occupied; }));
    // Every player's settings as the server hands them on: a rebuy and several borrowings each.
    const QList<std::pair<int, QString>> players = {{1, "Ava"}, {3, "Bo"}, {5, "Cy"}, {7, "Dee"}};
    for (const auto &[seat, name] : players) {
        Json borrowed = Json::object();
        for (const auto &[other, lender] : players)
            if (other != seat)
                borrowed[lender.toStdString()] = 10.0 * seat + other;
        server.broadcast({{"type", "configure_player"},
                          {"seatNr", seat},
                          {"rebuyChips", "250"},
                          {"buyinchips", "0.0"},
                          {"borrowList", borrowed},
                          {"eliminated", false}});
    }
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(7)->borrowList.size() == 3; }));
    // Cy leaves the game.
    server.broadcast({{"type", "player_left_seat"},
                      {"seat_nr", 5},
                      {"playerName", "Cy"},
                      {"newGameManager", false},
                      {"newGameManagerInt", 0},
                      {"alone", false},
                      {"leave", true}});
    ASSERT_TRUE(waitUntil([&] { return !ava.screen->seat(5)->occupied; }));

    DetailedStatus *page = results(ava, [&] { ava.screen->tableStandings().gameStatus(); });
    ASSERT_NE(page, nullptr);
    const QString text = report(page);
    ASSERT_FALSE(text.isEmpty());
    QStringList expected{QStringLiteral("Rebuys and add-ons")};
    for (qsizetype i = 0; i < players.size(); ++i)
        expected.append(QStringLiteral("Total buyin amount chips: 750.0"));
    expected.append(QStringLiteral("Borrowed money"));
    // Seated players in seat order, then the player who left.
    for (const int seat : {1, 3, 7, 5}) {
        QStringList lines;
        for (const auto &[other, lender] : players)
            if (other != seat)
                lines.append(QStringLiteral("borrowed from player %1: %2.0").arg(lender).arg(10 * seat + other));
        lines.sort(); // a borrow list holds its lenders in name order
        expected += lines;
    }
    qsizetype at = text.indexOf(QStringLiteral("Individual buy-ins"));
    ASSERT_GE(at, 0) << text.toStdString();
    for (const QString &item : expected) {
        const qsizetype found = text.indexOf(item, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << item.toStdString() << "\n" << text.toStdString();
        at = found + item.size();
    }
}

} // namespace
