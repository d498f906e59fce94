// The results page and the game report on two composed table screens against the game-server
// double: the clock's stop opens the real results page over the manager's table, its "Download"
// writes the report, and a player's table screen saves the report of the table as it stands.

#include "composed_table.h"
#include "management/bar_default.h"
#include "management/configure_player_state.h"
#include "management/detailed_status.h"
#include "management/game_report_pdf.h"
#include "management/report_file.h"
#include "management/results_page_parts.h"
#include "management/settings_button.h"
#include "management/settings_card.h"
#include "management/settings_drop_down.h"
#include "management/settings_number_field.h"
#include "management/stopwatch_state.h"
#include "run_task.h"
#include "test_support.h"
#include "ui/bottom_notice.h"
#include "ui/clock_overlay_dialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolButton>

using Composed::Device;
using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether, on screen, every letter of `name` in the label stands left of `figure`: a name written
// right to left has not moved the figure in front of it.
bool drawnBefore(const QLabel *label, const QString &name, const QString &figure)
{
    const QString text = label->text();
    const qsizetype nameAt = text.indexOf(name);
    const qsizetype figureAt = text.lastIndexOf(figure);
    if (nameAt < 0 || figureAt < nameAt)
        return false;
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setTextDirection(label->layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal figureX = line.cursorToX(int(figureAt));
    for (qsizetype i = nameAt; i <= nameAt + name.size(); ++i) {
        if (line.cursorToX(int(i)) > figureX)
            return false;
    }
    return true;
}

// The whole line a label stands for: what a screen reader hears of it.
QString wholeLine(const QLabel *label)
{
    return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
}

// Every label the page shows stands inside the page's width: nothing is pushed off screen.
::testing::AssertionResult keepsToItsWidth(QWidget *page)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(page) || label->text().isEmpty())
            continue;
        const int right = label->mapTo(page, QPoint(label->width(), 0)).x();
        if (right > page->width())
            return ::testing::AssertionFailure() << "\"" << label->text().left(40).toStdString() << "…\" reaches "
                                                 << right << " on a page " << page->width() << " wide";
    }
    return ::testing::AssertionSuccess();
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
    TestDoubles::internals(*ava.screen).start_game();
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
    const auto saved = TestingSupport::run(bo.screen->generateAndDownloadPDF());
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
    settle();
    saveShot(page, "results_over_the_table.png");

    // "Download" on the page writes the page's report.
    const QString tablePath = GameReportPdf::lastOutcome().path;
    page->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return GameReportPdf::lastOutcome().path != tablePath; }));
    EXPECT_EQ(reports().size(), 2);
    const QString pageReport = pdfText(GameReportPdf::lastOutcome().path);
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *1 +Player 1 +0 +620.5")));
    EXPECT_TRUE(pageReport.contains(QRegularExpression("\\n *2 +Player 3 +0 +380.0")));

    // The back arrow closes the page and leaves the table.
    QPointer<DetailedStatus> open(page);
    page->backButton()->click();
    settle();
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(ava.screen->isVisible());
}

// A name of 500 characters and a name written right to left on the manager's pages: names are cut
// to their column with "…" and show whole in the tooltip and to a screen reader; the figures keep
// their places beside a Hebrew name, on the pages and in the report.
TEST_F(ResultsComposedTest, LongAndRightToLeftNamesKeepToTheirColumns)
{
    onPageStack = true;
    const QString longName = QStringLiteral("Wolfeschlegelsteinhausenbergerdorff").repeated(15).left(500);
    const QString sara = QStringLiteral("שרה כהן");
    Device &ava = join(longName);
    Device &bo = join(sara);
    ASSERT_TRUE(takeSeat(ava, 1));
    ASSERT_TRUE(takeSeat(bo, 3));
    const auto openSettings = [](Device &d) {
        TestDoubles::internals(*d.screen).showPlayerSettings();
        return qobject_cast<ConfigurePlayerState *>(d.window->top());
    };
    const auto borrow = [this](ConfigurePlayerState *page, const QString &amount) {
        type(page->borrowField()->edit(), amount);
        const auto before = server.receivedOfType("config_player").size();
        page->saveButton()->click();
        return waitUntil([&] { return server.receivedOfType("config_player").size() == before + 1; });
    };

    // The long name's player borrows 70 from Sara; the next opening of the page shows the loan with
    // the amount after her name.
    ConfigurePlayerState *page = openSettings(ava);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(borrow(page, QStringLiteral("70")));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(1)->borrowList.contains(sara); }));
    page = openSettings(ava);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->recordedBorrowLines(), QStringList{QStringLiteral("From ") + sara + QStringLiteral(": 70.0")});
    QLabel *loan = nullptr;
    for (QLabel *line : page->findChildren<QLabel *>())
        if (wholeLine(line) == QStringLiteral("From ") + sara + QStringLiteral(": 70.0"))
            loan = line;
    ASSERT_NE(loan, nullptr);
    EXPECT_TRUE(drawnBefore(loan, sara, QStringLiteral("70.0"))) << loan->text().toStdString();
    EXPECT_EQ(page->headerCard()->heading(), QStringLiteral("Player 1 settings"));
    EXPECT_TRUE(keepsToItsWidth(page));
    grab(page, QStringLiteral("player_settings_hebrew_lender.png"));
    page->cancelButton()->click();

    // Sara borrows from the long name: the list keeps to its field, its entry shows whole in the
    // tooltip and reads whole to a screen reader.
    page = openSettings(bo);
    ASSERT_NE(page, nullptr);
    QComboBox *lenders = page->lenderDropDown()->combo();
    ASSERT_EQ(lenders->count(), 1);
    EXPECT_EQ(lenders->itemData(0, Qt::ToolTipRole).toString(), longName);
    EXPECT_EQ(lenders->toolTip(), longName);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(lenders)->text(QAccessible::Value), longName);
    EXPECT_TRUE(keepsToItsWidth(page));
    EXPECT_LE(lenders->mapTo(page, QPoint(lenders->width(), 0)).x(), page->width());
    lenders->showPopup();
    QWidget *list = lenders->view()->window();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    EXPECT_LE(list->width(), lenders->width());
    grab(list, QStringLiteral("lender_list_long_name.png"));
    grab(page, QStringLiteral("player_settings_long_lender.png"));
    lenders->hidePopup();
    ASSERT_TRUE(borrow(page, QStringLiteral("50")));
    ASSERT_TRUE(waitUntil([&] { return ava.screen->seat(3)->borrowList.contains(longName); }));

    // The results page: the stack column stays in sight, the long name is cut in its cell and in the
    // loans, and each loan's amount stays after the lender's name.
    ava.screen->tableStandings().gameStatus();
    DetailedStatus *results = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (results = qobject_cast<DetailedStatus *>(ava.window->top())) != nullptr; }));
    for (ResultsPage::ExpandableListSection *section : results->detailSections())
        section->setExpanded(true);
    settle();
    QTableWidget *rankings = results->rankingsTable();
    ASSERT_EQ(rankings->rowCount(), 2);
    const QHeaderView *columns = rankings->horizontalHeader();
    EXPECT_LE(columns->sectionViewportPosition(3) + columns->sectionSize(3), rankings->viewport()->width());
    for (int row = 0; row < 2; ++row) {
        const QString name = rankings->item(row, 1)->text().section(QLatin1Char('\n'), 1);
        EXPECT_EQ(rankings->item(row, 1)->toolTip(), name);
    }
    QStringList loans;
    for (QLabel *line : results->findChildren<QLabel *>()) {
        if (!wholeLine(line).contains(QStringLiteral(" borrowed from ")))
            continue;
        loans.append(wholeLine(line));
        EXPECT_TRUE(line->text().endsWith(QStringLiteral(": 70.0")) || line->text().endsWith(QStringLiteral(": 50.0")))
            << line->text().toStdString();
        // The long name is in every loan, cut; the tooltip holds the line whole.
        EXPECT_FALSE(line->text().contains(longName));
        EXPECT_TRUE(line->toolTip().contains(longName));
    }
    EXPECT_EQ(loans,
              (QStringList{
                  longName + QStringLiteral(" (Seat 1) borrowed from ") + sara + QStringLiteral(" (Seat 3): 70.0"),
                  sara + QStringLiteral(" (Seat 3) borrowed from ") + longName + QStringLiteral(" (Seat 1): 50.0")}));
    EXPECT_TRUE(keepsToItsWidth(results));
    saveShot(results, QStringLiteral("results_long_and_hebrew_names.png"));

    // The report: the amount follows the Hebrew lender's name.
    const QString earlier = GameReportPdf::lastOutcome().path;
    results->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return GameReportPdf::lastOutcome().path != earlier; }));
    ASSERT_TRUE(GameReportPdf::lastOutcome().ok());
    // The text extractor marks the Hebrew it has put back into reading order; the marks are its own.
    const QString report = pdfText(GameReportPdf::lastOutcome().path).remove(QRegularExpression("[\u202A-\u202E]"));
    EXPECT_TRUE(report.contains(QStringLiteral("borrowed from player ") + sara + QStringLiteral(": 70.0")))
        << report.toStdString();
}

} // namespace
