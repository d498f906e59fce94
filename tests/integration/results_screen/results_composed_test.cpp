// The results page and the game report on two composed table screens against the game-server
// double: the clock's stop opens the real results page over the manager's table, its "Download"
// writes the report, and a player's table screen saves the report of the table as it stands.

#include "composed_table.h"
#include "management/bar_default.h"
#include "management/detailed_status.h"
#include "management/game_report_pdf.h"
#include "management/report_file.h"
#include "management/stopwatch_state.h"
#include "run_task.h"
#include "test_support.h"
#include "ui/bottom_notice.h"
#include "ui/clock_overlay_dialog.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using Composed::Device;
using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The screens open their own results pages (no pages port is handed in).
class ResultsComposedTest : public Composed::ComposedTable
{
protected:
    ResultsComposedTest()
    {
        gameCode = QStringLiteral("SEAT01");
        screenSize = QSize(1280, 800);
        startsGames = false;
        pictureFolder = QStringLiteral(RESULTS_SCREEN_OUTPUT_DIR);
    }

    void SetUp() override
    {
        ComposedTable::SetUp();
        const QString downloads = dir.filePath("Downloads");
        ReportFile::setFolders({[downloads] { return downloads; }, [] { return QString(); }});
        // A game of one player does not start.
        server.addObserver([this](int from, const GameServerDouble::Json &m) {
            const std::string type = m.value("type", "");
            if (type == "seat_taken") {
                ++seated;
            } else if (type == "game_start") {
                if (seated < 2)
                    server.sendTo(from, {{"type", "1_player_error"}});
                else
                    server.broadcast({{"type", "client_game_start"}});
            }
        });
    }

    void TearDown() override
    {
        ComposedTable::TearDown();
        ReportFile::setFolders({});
    }

    QStringList reports() const { return QDir(dir.filePath("Downloads")).entryList(QDir::Files); }

    QTemporaryDir dir;
    int seated = 0;
};

TEST_F(ResultsComposedTest, TheClocksStopOpensTheResultsPageAndBothReportsAreSaved)
{
    Device &ava = join(QStringLiteral("Ava"));
    Device &bo = join(QStringLiteral("Bo"));
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->occupied && bo.screen->seat(1)->occupied; }));
    ava.screen->start_game();
    ASSERT_TRUE(waitUntil([&] {
        return TestDoubles::state(*ava.screen).gameRun.hasStarted && TestDoubles::state(*bo.screen).gameRun.hasStarted;
    }));
    server.broadcast({{"type", "raise"},
                      {"allIn", false},
                      {"seatNr", 1},
                      {"amount", 20},
                      {"chipStack", 620},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 0.0},
                      {"currentBet", 20},
                      {"seatStacks", {{"1", 620.5}, {"3", 380}}},
                      {"chipsPutInBySeat", {{"1", 0}, {"3", 0}}}});
    ASSERT_TRUE(waitUntil([&] { return bo.screen->seat(1)->buyInChips == 620.5; }));

    // A player saves the table's report from the table screen: ranks count from 1.
    const auto saved = TestingSupport::run(bo.screen->generateAndDownloadPDF(), 20000);
    ASSERT_TRUE(saved.done);
    ASSERT_TRUE(GameReportPdf::lastOutcome().ok()) << GameReportPdf::lastOutcome().error.toStdString();
    const QString tableReport = pdfText(GameReportPdf::lastOutcome().path);
    EXPECT_TRUE(tableReport.contains("Game code SEAT01"));
    EXPECT_TRUE(tableReport.contains(QRegularExpression("\\n *1 +Player 3 +0 +380.0"))) << tableReport.toStdString();
    EXPECT_TRUE(tableReport.contains(QRegularExpression("\\n *2 +Player 1 +0 +620.5")));
    EXPECT_TRUE(tableReport.contains("Chips pool: 1001")); // 1000.5, halves away from zero
    ASSERT_NE(BottomNotice::current(bo.screen.get()), nullptr);
    EXPECT_TRUE(BottomNotice::current(bo.screen.get())->text().startsWith("PDF saved to "));

    // The manager stops the game from the clock: the results page covers the manager's table.
    ava.screen->clockView()->stopButton()->click();
    ClockOverlayDialog *confirm = ClockOverlayDialog::openOver(ava.screen.get());
    ASSERT_NE(confirm, nullptr);
    confirm->button(QStringLiteral("Stop"))->click();
    DetailedStatus *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = ava.screen->findChild<DetailedStatus *>()) != nullptr; }));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry(), ava.screen->rect());
    EXPECT_EQ(page->headingLabel()->text(), "Tournament results");
    ASSERT_NE(page->gameCodeLabel(), nullptr);
    EXPECT_EQ(page->gameCodeLabel()->text(), "SEAT01");
    QTableWidget *rankings = page->rankingsTable();
    ASSERT_EQ(rankings->rowCount(), 2);
    EXPECT_EQ(rankings->item(0, 1)->text(), "Seat 1\nAva");
    EXPECT_EQ(rankings->item(0, 3)->text(), "620.5");
    EXPECT_EQ(rankings->item(1, 1)->text(), "Seat 3\nBo");
    EXPECT_EQ(rankings->item(1, 3)->text(), "380.0");
    EXPECT_EQ(page->chart()->shownCategoryLabels(), (QStringList{"Ava", "Bo"}));
    pump(50);
    saveShot(page, "results_over_the_table.png");

    // "Download" on the page writes the page's report.
    const QString tablePath = GameReportPdf::lastOutcome().path;
    page->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return GameReportPdf::lastOutcome().path != tablePath; }, 20000));
    EXPECT_EQ(reports().size(), 2);
    const QString pageReport = pdfText(GameReportPdf::lastOutcome().path);
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *1 +Player 1 +0 +620.5")));
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *2 +Player 3 +0 +380.0")));

    // The back arrow closes the page and leaves the table.
    QPointer<DetailedStatus> open(page);
    page->backButton()->click();
    pump(30);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(ava.screen->isVisible());
}

} // namespace
