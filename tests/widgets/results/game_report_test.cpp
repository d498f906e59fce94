// The game report read back from the PDF it writes: its lines for a private and a public table, its
// file name and folder, A4 pages that hold every entry however many there are, and the notice that
// tells where it went.

#include "management/game_report_pdf.h"
#include "manual_clock.h"
#include "results_support.h"
#include "run_task.h"
#include "ui/bottom_notice.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

using namespace ResultsTesting;

namespace {

// The manual clock starts at this value, so every file name and report ID in these tests ends in
// these digits, while the time line shows only hours and minutes.
constexpr qint64 kMoment = 1772701620123; // 2026-03-05 09:07:00.123 UTC

// Each test gets a manual clock, report folders of its own in UTC, and a shown 800x600 widget that
// serves as the report's parent and the place where its notices are looked up.
class GameReportTest : public ::testing::Test
{
protected:
    // Fixing the epoch before any write keeps the file name and report ID the same on every run.
    void SetUp() override
    {
        time.clock.setEpochBase(kMoment);
        screen.resize(800, 600);
        screen.show();
    }

    // Writes the report of `figures` and gives the path written (empty when none was).
    QString write(const GameReportFigures &figures)
    {
        // The task is driven to its end even when saving fails, so `done` holds in every case, and
        // the path is taken from the last outcome, which is empty on failure.
        const auto outcome = TestingSupport::run(generateGameReportPdf(&screen, figures));
        EXPECT_TRUE(outcome.done);
        return GameReportPdf::lastOutcome().path;
    }

    // Only these fields reach the report: buyIn becomes the money figure and startingChips the
    // chip figure, so `Standard buy-in: 500` comes from the chips.
    static GameReportFigures figuresOf(const GameStatus &g)
    {
        GameReportFigures f;
        f.cashGame = g.cashGame;
        f.gameCode = g.gameCode;
        f.ranking = g.ranking;
        f.publicMode = g.publicMode;
        f.seatList = g.seatList;
        f.standardBuyInMoney = g.buyIn;
        f.chipsPool = g.chipsPool;
        f.standardBuyInChips = g.startingChips;
        f.smallBlind = g.smallBlind;
        return f;
    }

    // The page's lines without their blanks at either end.
    static QStringList lines(const QString &text)
    {
        // pdftotext -layout pads lines with spaces to place columns, so trimming and dropping
        // blank lines lets l[0], l[1] and so on count only lines that hold text.
        QStringList out;
        for (const QString &line : text.split('\n'))
            if (!line.trimmed().isEmpty())
                out.append(line.trimmed());
        return out;
    }

    // Member order matters: the clock is made before the folders and the screen, and it is
    // destroyed after them.
    ScopedManualClock time;
    ReportFolders folders;
    QWidget screen;
};

TEST_F(GameReportTest, APrivateReportListsTheStandingsAndTheDetails)
{
    GameReportFigures f = figuresOf(privateGame());
    // 2999.5 shows the pool rounded to a whole number: it reads `Chips pool: 3000`.
    f.chipsPool = 2999.5;
    const QString path = write(f);
    ASSERT_FALSE(path.isEmpty()) << GameReportPdf::lastOutcome().error.toStdString();
    // The name is built as poker_game_report_, then the game code, an underscore and the clock's
    // milliseconds.
    EXPECT_EQ(path, QDir(folders.downloads()).filePath("poker_game_report_AB12CD_1772701620123.pdf"));

    const QString text = pdfText(path);
    const QStringList l = lines(text);
    // This guard keeps the fixed indices below from going out of range and prints the whole text
    // on failure.
    ASSERT_GE(l.size(), 12) << text.toStdString();
    EXPECT_EQ(l[0], "felthaven.app");
    EXPECT_EQ(l[1], "Game result");
    EXPECT_EQ(l[2], "Tournament");
    EXPECT_TRUE(l[3].contains(QRegularExpression("^Date: 2026-03-05 +Time: 09:07$"))) << l[3].toStdString();
    EXPECT_EQ(l[4], "Game code AB12CD");
    EXPECT_EQ(l[5], "App version: Version 1.3.13");
    EXPECT_EQ(l[6], "Report ID: AB12CD_1772701620123");
    EXPECT_TRUE(l[7].startsWith("Disclaimer: This document is generated automatically by the application."));
    EXPECT_FALSE(text.contains("Blinds:"));
    EXPECT_TRUE(text.contains("Chips pool: 3000"));
    EXPECT_TRUE(text.contains("Standard buy-in: 500"));
    EXPECT_TRUE(text.contains("Current rankings"));
    EXPECT_TRUE(text.contains(QRegularExpression("Ranking +Player +Rebuys/add-ons +Chip stack")));
    // Rows follow g.ranking (Ava, Cy, Bo) and show seat labels rather than names; Ava's single
    // rebuy gives 1, and stacks carry one decimal.
    EXPECT_TRUE(text.contains(QRegularExpression("1 +Player 1 +1 +620.0")));
    EXPECT_TRUE(text.contains(QRegularExpression("2 +Player 6 +0 +500.0")));
    EXPECT_TRUE(text.contains(QRegularExpression("3 +Player 3 +0 +487.5")));
    // The detail sections, in order, with their entries.
    const qsizetype buyIns = text.indexOf("Individual buy-ins");
    // indexOf takes the first match; the table heading `Rebuys/add-ons` does not match `Rebuys and
    // add-ons`, so the section is found and not the column.
    const qsizetype rebuys = text.indexOf("Rebuys and add-ons");
    const qsizetype borrowed = text.indexOf("Borrowed money");
    ASSERT_TRUE(buyIns > 0 && rebuys > buyIns && borrowed > rebuys);
    const QString buyInPart = text.mid(buyIns, rebuys - buyIns);
    EXPECT_TRUE(buyInPart.contains("Player 3")) << buyInPart.toStdString();
    // Bo (seat 3) bought in 1000 against the standard 500, so he is listed; Cy's buy-in and stack
    // both equal 500, so Player 6 is not.
    EXPECT_TRUE(buyInPart.contains("Buy-in: 1000"));
    EXPECT_TRUE(buyInPart.contains("Player 1")); // a stack changed through play is an individual buy-in
    EXPECT_FALSE(buyInPart.contains("Player 6"));
    const QString rebuyPart = text.mid(rebuys, borrowed - rebuys);
    EXPECT_TRUE(rebuyPart.contains("Number of rebuys and add-ons: 1"));
    // 1000.0 is Ava's initial 500 plus her one rebuy of 500.
    EXPECT_TRUE(rebuyPart.contains("Total buyin amount chips: 1000.0"));
    EXPECT_TRUE(text.mid(borrowed).contains("Player 1 Ava"));
    EXPECT_TRUE(text.mid(borrowed).contains("borrowed from player Cy: 20.0"));

    // One A4 page.
    const QString info = pdfInfo(path);
    // The newline after the count stops `1` from also matching a count such as 10.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch());
    // 595 x 842 points is A4; rounding absorbs any decimals pdfinfo prints.
    EXPECT_EQ(qRound(size.captured(1).toDouble()), 595);
    EXPECT_EQ(qRound(size.captured(2).toDouble()), 842);
    // The PNG is kept for looking at by eye; only its existence is checked.
    EXPECT_TRUE(QFileInfo::exists(renderPdf(path, "report_private")));
    // No title, author or creator of its own.
    EXPECT_FALSE(
        info.contains(QRegularExpression("^(Title|Author|Creator): +\\S", QRegularExpression::MultilineOption)))
        << info.toStdString();

    // The green notice names the file and goes after 3 seconds.
    BottomNotice *notice = BottomNotice::current(&screen);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "PDF saved to " + path);
    EXPECT_EQ(notice->background(), BottomNotice::successColor());
    // The success notice lasts 3 s: it is still up at 2900 ms and gone at 3100 ms, once settle has
    // let its removal run.
    time.clock.advance(2900);
    EXPECT_NE(BottomNotice::current(&screen), nullptr);
    time.clock.advance(200);
    TestingSupport::settle();
    EXPECT_EQ(BottomNotice::current(&screen), nullptr);
}

TEST_F(GameReportTest, APublicReportHasBlindsAndThreeColumnsOnly)
{
    GameStatus g = privateGame();
    g.publicMode = true;
    g.cashGame = false;
    g.smallBlind = 5;
    g.gameCode = "PUB42";
    // A failed write would give an empty path and so empty text, and the size guard below would
    // then fail.
    const QString text = pdfText(write(figuresOf(g)));
    const QStringList l = lines(text);
    ASSERT_GE(l.size(), 4);
    // With publicMode set, the third line is the public title even though cashGame is false.
    EXPECT_EQ(l[2], "Corvane cash game");
    // The big blind shown is twice the small blind: 5 gives 5 / 10.
    EXPECT_EQ(l[3], "Blinds: 5 / 10");
    EXPECT_TRUE(text.contains(QRegularExpression("Ranking +Player +Chip stack")));
    EXPECT_TRUE(text.contains(QRegularExpression("1 +Player 1 +620.0")));
    EXPECT_FALSE(text.contains("Rebuys/add-ons"));
    EXPECT_FALSE(text.contains("Individual buy-ins"));
    EXPECT_FALSE(text.contains("Borrowed money"));
}

TEST_F(GameReportTest, SectionsWithoutEntriesStandAsHeadings)
{
    GameStatus g = privateGame();
    // With no code, both the file name and the report ID lose the code and its underscore, and no
    // `Game code` line is printed.
    g.gameCode.clear();
    for (StandingsSeat &s : g.seatList) {
        s.rebuyChips.clear();
        s.borrowList.clear();
        // Every seat at the standard buy-in and stack, with no rebuys or borrowings, leaves the
        // three sections with headings and no entries.
        s.initialBuyIn = 500;
        s.stack = 500.0;
    }
    const QString path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_1772701620123.pdf");
    const QString text = pdfText(path);
    // The trailing newline checks that nothing follows the ID on its line.
    EXPECT_TRUE(text.contains("Report ID: 1772701620123\n"));
    EXPECT_FALSE(text.contains("Game code"));
    EXPECT_TRUE(text.contains("Individual buy-ins"));
    EXPECT_TRUE(text.contains("Rebuys and add-ons"));
    EXPECT_TRUE(text.contains("Borrowed money"));
    EXPECT_FALSE(text.contains("Buy-in:"));
    EXPECT_FALSE(text.contains("Number of rebuys"));
    EXPECT_FALSE(text.contains("borrowed from"));
}

TEST_F(GameReportTest, GameCodesNeverLeaveTheFolder)
{
    GameStatus g = privateGame();
    // In the file name a space becomes `_` and a dot becomes `-`; the report text keeps the code
    // as typed.
    g.gameCode = "my game.1";
    QString path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_my_game-1_1772701620123.pdf");
    EXPECT_TRUE(pdfText(path).contains("Report ID: my game.1_1772701620123"));

    // Each `.` becomes `-` and each `/` becomes `_`, giving `--_--_x_--`, so the name holds no
    // separator and the file stays directly in Downloads.
    g.gameCode = "../../x/..";
    path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folders.downloads()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_--_--_x_--_1772701620123.pdf");
    EXPECT_TRUE(pdfText(path).contains("Game code ../../x/.."));
    // No file lands in the temporary root beside Downloads.
    EXPECT_EQ(QDir(folders.root()).entryList(QDir::Files).size(), 0);
}

TEST_F(GameReportTest, AFolderThatCannotBeMadeGivesTheRedNoticeOnly)
{
    // A regular file named plain is created, so a Downloads folder under it cannot be made.
    QFile plain(QDir(folders.root()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = plain.fileName() + "/Downloads";
    // Downloads is the blocked path and documents is empty, so there is no usable folder and the
    // error message names the path through `plain`.
    folders.set({[blocked] { return blocked; }, [] { return QString(); }});
    EXPECT_TRUE(write(figuresOf(privateGame())).isEmpty());
    BottomNotice *notice = BottomNotice::current(&screen);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith("Failed to save PDF: ")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("plain"));
    EXPECT_EQ(notice->background(), BottomNotice::failureColor());
    // The failure notice lasts 5 s, checked at 4900 ms and then 5100 ms.
    EXPECT_EQ(notice->seconds(), 5);
    time.clock.advance(4900);
    EXPECT_NE(BottomNotice::current(&screen), nullptr);
    time.clock.advance(200);
    TestingSupport::settle();
    EXPECT_EQ(BottomNotice::current(&screen), nullptr);
}

TEST_F(GameReportTest, WithoutADownloadsFolderTheDocumentsFolderIsUsed)
{
    const QString docs = folders.documents();
    // An empty downloads path makes the writer fall back to the documents folder.
    folders.set({[] { return QString(); }, [docs] { return docs; }});
    const QString path = write(figuresOf(privateGame()));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(docs).absoluteFilePath());
    EXPECT_TRUE(BottomNotice::current(&screen)->text().startsWith("PDF saved to "));
}

// However many players, rebuys and borrowings there are, every entry is in the report, in order: what
// does not fit on the first page goes on further pages.
TEST_F(GameReportTest, EveryEntryIsThereHoweverLongTheReport)
{
    // 3, 10 and 40 players: fewer players than seats, exactly as many, and more than the ten
    // seats.
    for (const int players : {3, 10, 40}) {
        SCOPED_TRACE(players);
        GameStatus g = privateGame();
        g.ranking.clear();
        g.seatList.clear();
        // Ten empty seats are laid down first, so seats that no player fills keep the default
        // stack.
        for (int nr = 1; nr <= 10; ++nr)
            g.seatList.append(seat(nr, QString(), 500.0));
        QStringList names;
        for (int i = 0; i < players; ++i) {
            // Zero-padded names (Pl00 to Pl39) keep any name from being a prefix of another, so
            // indexOf cannot match the wrong player.
            const QString name = QStringLiteral("Pl%1").arg(i, 2, 10, QLatin1Char('0'));
            names.append(name);
            // The initial buy-in 1000+i differs from the standard for every player, so each
            // appears under Individual buy-ins.
            StandingsSeat s = seat(1 + i % 10, name, 100.0 + i, 1000 + i, 20.0);
            // One rebuy of 100 each gives a total of 1100+i; for example i=3 gives 1003+100=1103.
            s.rebuyChips = {100.0};
            if (i < 10) {
                g.seatList[i] = s;
            } else {
                // Players past the tenth become departed, unoccupied seats appended after the ten.
                s.occupied = false;
                s.departed = true;
                g.seatList.append(s);
            }
            // Ranking keys 1..players keep the ranking in creation order, which matches `names`.
            g.ranking.insert(i + 1, s);
        }
        // Ten borrowings, shared among the players.
        for (int k = 0; k < 10; ++k) {
            // The lender names are distinct, so each insert adds an entry; with 3 players the ten
            // borrowings split 4, 3, 3 over the first three seats.
            g.seatList[k % players].borrowList.insert(QStringLiteral("Lender%1").arg(k), 5.0 + k);
        }
        const QString path = write(figuresOf(g));
        ASSERT_FALSE(path.isEmpty()) << GameReportPdf::lastOutcome().error.toStdString();
        const QString text = pdfText(path);

        // What must be there, in the order it must come.
        QStringList expected = names; // the ranking
        expected.append(QStringLiteral("Individual buy-ins"));
        for (int i = 0; i < players; ++i)
            expected.append(QStringLiteral("Buy-in: %1").arg(1000 + i));
        expected.append(QStringLiteral("Rebuys and add-ons"));
        for (int i = 0; i < players; ++i)
            expected.append(QStringLiteral("Total buyin amount chips: %1.0").arg(1100 + i));
        expected.append(QStringLiteral("Borrowed money"));
        QStringList borrowings;
        // The expected borrowings are read in seat-list order from the same lists the report
        // receives, so they follow whatever order those lists iterate in.
        for (const StandingsSeat &s : g.seatList)
            for (auto it = s.borrowList.cbegin(); it != s.borrowList.cend(); ++it)
                borrowings.append(
                    QStringLiteral("borrowed from player %1: %2").arg(it.key()).arg(it.value(), 0, 'f', 1));
        EXPECT_EQ(borrowings.size(), 10);
        expected += borrowings;
        // Each search starts after the previous match, so every item must appear and come after
        // the one before it.
        qsizetype at = 0;
        for (const QString &item : expected) {
            const qsizetype found = text.indexOf(item, at);
            ASSERT_GE(found, 0) << "missing or out of order: " << item.toStdString() << "\n" << text.toStdString();
            at = found + item.size();
        }

        // Every page is A4 with the same margins; a long report takes more than one.
        const QString info = pdfInfo(path);
        // The page count is read from pdfinfo's `Pages:` line; 40 players must spill past two
        // pages.
        const int pages = QRegularExpression("Pages: +(\\d+)").match(info).captured(1).toInt();
        if (players == 40) {
            EXPECT_GT(pages, 2) << info.toStdString();
        }
        // The size line must be exactly 595 x 842 with pdfinfo's A4 label.
        EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595 x 842 pts \\(A4\\)"))) << info.toStdString();
        if (players == 40) {
            // renderPdf renders only the first page, so the last page is rendered separately with
            // -f and -l both set to the page count.
            renderPdf(path, "report_forty_players");
            // The last page too: the end of the borrowings, inside the margins.
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {"-png", "-r", "80", "-f", QString::number(pages), "-l", QString::number(pages),
                               "-singlefile", path, QStringLiteral(RESULTS_OUTPUT_DIR "/report_forty_players_last")});
        }
    }
}

} // namespace
