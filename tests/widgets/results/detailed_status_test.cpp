// The results page: its heading and figures by mode, the rankings and the three detail lists, one or
// two columns at 980, the report it saves, and every control reached by keys alone.

#include "management/detailed_status.h"

#include "management/bar_default.h"
#include "management/game_report_pdf.h"
#include "management/results_page_parts.h"
#include "manual_clock.h"
#include "results_support.h"
#include "test_support.h"
#include "ui/bottom_notice.h"
#include "ui/navigation_stack.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <limits>
#include <memory>

using namespace ResultsTesting;
using ResultsPage::ExpandableListSection;

namespace {

// SetUp gives the manual clock this value, so the time label and the saved report names in the
// tests below carry it: 1772701620123 is the number in the expected file names.
constexpr qint64 kStatusMoment = 1772701620123; // 2026-03-05 09:07:00.123 UTC

// Each test builds one page at a time through show() and reads it back through tile() and cell().
// The clock and the report folders live as long as the test, so pages shown later in the same test
// share them.
class DetailedStatusTest : public ::testing::Test
{
protected:
    // The clock is set before any page exists, since the page reads the time when it is built; the
    // heading test expects "2026-03-05 09:07:00.123" from it.
    void SetUp() override { time.clock.setEpochBase(kStatusMoment); }

    // The new page is built first and then replaces the old one, which is destroyed on assignment,
    // so one test can show several statuses in turn. settle() lets layout and pending events
    // finish before anything is measured.
    DetailedStatus &show(const GameStatus &status, QSize size = {1280, 900})
    {
        page = std::make_unique<DetailedStatus>(status);
        page->resize(size);
        page->show();
        TestingSupport::settle();
        return *page;
    }

    // The first tile whose label matches gives its value; "(none)" is returned when no tile has
    // that label, so an absent tile fails the comparison with a readable value instead of
    // crashing.
    QString tile(const QString &label) const
    {
        for (const ResultsPage::StatTile *t : page->tiles())
            if (t->label() == label)
                return t->value();
        return "(none)";
    }

    // A missing item gives an empty string rather than a null dereference, so a short table fails
    // an equality check instead of crashing.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = page->rankingsTable()->item(row, column);
        return item ? item->text() : QString();
    }

    ScopedManualClock time;
    ReportFolders folders;
    // The page is owned here except in the keyboard test, which releases it because the page
    // deletes itself when closed.
    std::unique_ptr<DetailedStatus> page;
};

TEST_F(DetailedStatusTest, HeadingAndSummaryFollowTheMode)
{
    GameStatus tournament = privateGame();
    // With no game code the page shows no code label at all, checked below as a null pointer.
    tournament.gameCode.clear();
    // The pool is shown as a whole number: 1234.5 rounds to "1235".
    tournament.chipsPool = 1234.5;
    show(tournament);
    EXPECT_EQ(page->headingLabel()->text(), "Tournament results");
    EXPECT_EQ(page->timeLabel()->text(), "2026-03-05 09:07:00.123");
    EXPECT_EQ(page->gameCodeLabel(), nullptr);
    EXPECT_EQ(tile("Mode"), "Tournament");
    EXPECT_EQ(tile("Chips pool"), "1235");
    EXPECT_EQ(tile("Standard buy-in"), "500");
    EXPECT_EQ(tile("Small blind"), "10");
    EXPECT_EQ(tile("Blind interval"), "20 min");

    // In cash mode the blind interval has no meaning and shows a dash, as does the NaN average
    // stack set below.
    GameStatus cash = privateGame();
    cash.cashGame = true;
    cash.avgStackChips = std::numeric_limits<double>::quiet_NaN(); // chips in the pot of an empty table
    show(cash);
    EXPECT_EQ(page->headingLabel()->text(), "Cash game results");
    EXPECT_EQ(tile("Mode"), "Cash game");
    EXPECT_EQ(tile("Blind interval"), "—");
    EXPECT_EQ(tile("Avg stack"), "—");
    ASSERT_NE(page->gameCodeLabel(), nullptr);
    EXPECT_EQ(page->gameCodeLabel()->text(), "AB12CD");

    GameStatus pub = privateGame();
    // Public mode wins over cashGame being false: the heading still says cash game and adds the
    // blinds, 25 and its double 50.
    pub.publicMode = true;
    pub.cashGame = false;
    pub.smallBlind = 25;
    // Markup in the code must reach the screen as typed, which is why the label's text format is
    // checked as plain.
    pub.gameCode = "<i>PUB</i>";
    show(pub);
    EXPECT_EQ(page->headingLabel()->text(), "Corvane cash game results · 25 / 50");
    EXPECT_EQ(tile("Mode"), "Corvane cash game");
    EXPECT_EQ(page->gameCodeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->gameCodeLabel()->text(), "<i>PUB</i>");
}

TEST_F(DetailedStatusTest, RankingsListStacksAsTheyStand)
{
    // The stock game ranks three players; the player cell puts seat and name on two lines and
    // stacks show one decimal.
    show(privateGame());
    QTableWidget *table = page->rankingsTable();
    ASSERT_EQ(table->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers.append(table->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{"Rank", "Player", "Rebuys", "Stack"}));
    EXPECT_EQ((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)}),
              (QStringList{"1", "Seat 1\nAva", "1", "620.0"}));
    EXPECT_EQ(cell(1, 3), "500.0");
    EXPECT_EQ(cell(2, 1), "Seat 3\nBo");
    EXPECT_EQ(cell(2, 3), "487.5");

    // A fresh table: the columns and no rows; every detail section shows its empty text.
    GameStatus fresh;
    // Ten unnamed seats at the starting stack give no ranked rows. Sections are unfolded before
    // reading, because a folded section shows no texts.
    for (int nr = 1; nr <= 10; ++nr)
        fresh.seatList.append(seat(nr, QString(), 500.0));
    fresh.startingChips = 500.0;
    fresh.buyIn = 20.0;
    show(fresh);
    EXPECT_EQ(page->rankingsTable()->rowCount(), 0);
    EXPECT_EQ(page->rankingsTable()->columnCount(), 4);
    QStringList empty;
    for (ExpandableListSection *section : page->detailSections()) {
        section->setExpanded(true);
        empty += section->shownTexts();
    }
    EXPECT_EQ(empty, (QStringList{"All players used the standard buy-in.", "No rebuys/add-ons recorded.",
                                  "No borrowing recorded."}));
}

TEST_F(DetailedStatusTest, DetailsListBuyInsRebuysAndBorrowing)
{
    GameStatus g = privateGame();
    // The buy-in list shows the name field text, while the borrowing list below still names the
    // player as "Bo".
    g.seatList[2].nameFieldText = "Bo field";
    // Bo also borrowed from someone who is no longer at the table.
    g.seatList[2].borrowList.insert("Zed", 7.5);
    show(g);
    const QList<ExpandableListSection *> &sections = page->detailSections();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0]->title(), "Individual buy-ins");
    EXPECT_EQ(sections[1]->title(), "Rebuys & add-ons");
    EXPECT_EQ(sections[2]->title(), "Borrowed money");
    // Every section starts folded.
    for (ExpandableListSection *section : sections)
        EXPECT_FALSE(section->isExpanded());

    // A tap unfolds a section and another folds it again.
    sections[0]->header()->click();
    EXPECT_TRUE(sections[0]->isExpanded());
    // Ava's stack moved through play, Bo bought in 1000; Cy and the empty seats hold the standard.
    EXPECT_EQ(sections[0]->shownTexts(),
              (QStringList{"Seat 1 • Ava", "Buy-in: 500", "Seat 3 • Bo field", "Buy-in: 1000"}));
    // A second click folds it, and a folded section shows nothing.
    sections[0]->header()->click();
    EXPECT_TRUE(sections[0]->shownTexts().isEmpty());

    sections[1]->setExpanded(true);
    // Only Ava has rebuys, so only she is listed.
    EXPECT_EQ(sections[1]->shownTexts(),
              (QStringList{"Seat 1 • Ava", "Rebuys/Add-ons: 1", "Total buy-in chips: 1000.0"}));
    // A lender no longer at the table is named without a seat, as Zed is.
    sections[2]->setExpanded(true);
    EXPECT_EQ(sections[2]->shownTexts(),
              (QStringList{"Ava (Seat 1) borrowed from Cy (Seat 6): 20.0", "Bo (Seat 3) borrowed from Zed: 7.5"}));
}

TEST_F(DetailedStatusTest, TwoColumnsFromABodyOf980)
{
    show(privateGame(), {1280, 900});
    // At 1280 wide the body is wide enough for two columns.
    EXPECT_TRUE(page->isTwoColumn());
    page->resize(1000, 900);
    TestingSupport::settle();
    // The gap between page width and body width is measured once at 1000 and reused, so the
    // threshold is tested on the body width itself, 979 against 980.
    const int chrome = page->width() - page->bodyWidth(); // the padding and the scroll bar
    page->resize(979 + chrome, 900);
    TestingSupport::settle();
    ASSERT_EQ(page->bodyWidth(), 979);
    EXPECT_FALSE(page->isTwoColumn());
    const QList<QWidget *> &cards = page->cards();
    // In one column each card sits lower than the one before it.
    for (int i = 1; i < cards.size(); ++i)
        EXPECT_GT(cards[i]->mapTo(page.get(), QPoint()).y(), cards[i - 1]->mapTo(page.get(), QPoint()).y());
    // The summary figures do not depend on the layout; the same "1608" is expected in both.
    EXPECT_EQ(tile("Chips pool"), "1608");

    page->resize(980 + chrome, 900);
    TestingSupport::settle();
    EXPECT_TRUE(page->isTwoColumn());
    // Rankings and details stand beside the header, summary and chart.
    EXPECT_EQ(cards[3]->mapTo(page.get(), QPoint()).y(), cards[0]->mapTo(page.get(), QPoint()).y());
    EXPECT_GT(cards[3]->mapTo(page.get(), QPoint()).x(), cards[0]->mapTo(page.get(), QPoint()).x());
    EXPECT_EQ(page->tiles().first()->width(), DetailedStatus::kWideTileWidth);
    EXPECT_EQ(tile("Chips pool"), "1608");

    // The body stops growing at 1100 and stays in the middle.
    page->resize(1800, 900);
    TestingSupport::settle();
    EXPECT_EQ(page->bodyWidth(), 1100);
}

TEST_F(DetailedStatusTest, DownloadTwiceWritesTwoReports)
{
    // Two clicks must not overwrite: the second file takes a "_2" suffix after the game code and
    // clock milliseconds.
    show(privateGame());
    page->downloadButton()->click();
    page->downloadButton()->click();
    ASSERT_TRUE(
        TestingSupport::waitUntil([&] { return QDir(folders.downloads()).entryList(QDir::Files).size() == 2; }));
    EXPECT_EQ(
        QDir(folders.downloads()).entryList(QDir::Files),
        (QStringList{"poker_game_report_AB12CD_1772701620123.pdf", "poker_game_report_AB12CD_1772701620123_2.pdf"}));
    // The notice is waited for because it appears only once a report has been written.
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return BottomNotice::current(page.get()) != nullptr; }));
    EXPECT_TRUE(BottomNotice::current(page.get())->text().startsWith("PDF saved to " + folders.downloads()));
    const QString text = pdfText(QDir(folders.downloads()).filePath("poker_game_report_AB12CD_1772701620123.pdf"));
    EXPECT_TRUE(text.contains("Tournament"));
    EXPECT_TRUE(text.contains("Report ID: AB12CD_1772701620123"));
}

TEST_F(DetailedStatusTest, EveryControlIsReachedAndUsedByKeys)
{
    // Tab order starts from the back button, and each Tab must land on the next control in this
    // list.
    show(privateGame());
    page->activateWindow();
    page->backButton()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page->backButton());
    const QList<QWidget *> order = {page->downloadButton(),
                                    page->chart(),
                                    page->rankingsTable(),
                                    page->detailSections()[0]->header(),
                                    page->detailSections()[1]->header(),
                                    page->detailSections()[2]->header()};
    for (QWidget *next : order) {
        key(nullptr, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
    }
    // Space unfolds the focused section; the scroll view follows the focus down the page.
    key(nullptr, Qt::Key_Space, " ");
    EXPECT_TRUE(page->detailSections()[2]->isExpanded());

    // The chart zooms and pans from the keyboard.
    page->chart()->setFocus();
    key(nullptr, Qt::Key_Plus, "+");
    // The stock chart has three rows, so its full view spans 3.0; any zoom in gives less.
    EXPECT_LT(page->chart()->viewEnd() - page->chart()->viewStart(), 3.0);

    // Enter on "Download" writes a report.
    page->downloadButton()->setFocus();
    // Space on the focused button presses it; a written file proves the download ran.
    key(nullptr, Qt::Key_Space, " ");
    ASSERT_TRUE(TestingSupport::waitUntil([&] { return !QDir(folders.downloads()).entryList(QDir::Files).isEmpty(); }));

    // Escape closes the page.
    bool closed = false;
    QObject::connect(page.get(), &DetailedStatus::closed, [&] { closed = true; });
    page->rankingsTable()->setFocus();
    key(nullptr, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    // Release without deleting, since the page already deleted itself on close and a second delete
    // would follow.
    page.release(); // deleted by its own close
    TestingSupport::settle();
}

TEST_F(DetailedStatusTest, OpenedOnThePageStackAndClosedByItsArrow)
{
    NavigationStack stack;
    stack.resize(1000, 800);
    auto *home = new QWidget;
    stack.push(home);
    auto *screen = new QWidget(home);
    stack.show();
    // The page is pushed onto the stack that holds the screen, and its back arrow pops it back to
    // home.
    DetailedStatus *opened = DetailedStatus::open(screen, privateGame());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(stack.top(), opened);
    opened->backButton()->click();
    EXPECT_EQ(stack.top(), home);

    // Without a page stack it covers the window of the screen.
    QWidget window;
    window.resize(700, 600);
    auto *table = new QWidget(&window);
    window.show();
    DetailedStatus *over = DetailedStatus::open(table, privateGame());
    ASSERT_NE(over, nullptr);
    // Without a stack the page is parented to the screen's top window, fills it, and keeps filling
    // it when the window is resized.
    EXPECT_EQ(over->parentWidget(), &window);
    EXPECT_EQ(over->geometry(), window.rect());
    window.resize(500, 650);
    EXPECT_EQ(over->geometry(), window.rect());
    // The guarded pointer turns null once the page is deleted; settle() lets the deferred deletion
    // run first.
    QPointer<DetailedStatus> gone(over);
    over->backButton()->click();
    TestingSupport::settle();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(DetailedStatusTest, ScreenshotsWideAndNarrow)
{
    GameStatus g = privateGame();
    // Five departed seats join the seats, the rankings and the chart, so the page grows taller
    // than the window and must scroll.
    for (int i = 0; i < 5; ++i) {
        StandingsSeat gone = seat(2 + i, QStringLiteral("Gone%1").arg(i), 300.0 + 40 * i, 500, 20.0);
        gone.occupied = false;
        gone.departed = true;
        g.seatList.append(gone);
        g.ranking.insert(4 + i, gone);
        g.chartData.addChartData(gone.playerName, int(gone.stack), 500);
    }
    show(g, {1280, 900});
    for (ExpandableListSection *section : page->detailSections())
        section->setExpanded(true);
    TestingSupport::settle();
    EXPECT_TRUE(page->scrollArea()->verticalScrollBar()->isVisible());
    saveShot(page.get(), "results_wide.png");

    // At 420 wide the page drops to one column; scrolling to the maximum captures the end of the
    // page.
    page->resize(420, 900);
    TestingSupport::settle();
    EXPECT_FALSE(page->isTwoColumn());
    saveShot(page.get(), "results_narrow.png");
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    TestingSupport::settle();
    saveShot(page.get(), "results_narrow_end.png");
}

} // namespace
