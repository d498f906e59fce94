// The game report read back from the PDF it writes: its lines for a private and a public table, its
// file name and folder, one A4 page whatever it holds, and the notice that tells where it went.

#include "management/game_report_pdf.h"
#include "manual_clock.h"
#include "results_support.h"
#include "run_task.h"
#include "ui/bottom_notice.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

using namespace ResultsTesting;

namespace {

constexpr qint64 kMoment = 1772701620123; // 2026-03-05 09:07:00.123 UTC

class GameReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        time.clock.setEpochBase(kMoment);
        screen.resize(800, 600);
        screen.show();
    }

    // Writes the report of `figures` and gives the path written (empty when none was).
    QString write(const GameReportFigures &figures)
    {
        const auto outcome = TestingSupport::run(generateGameReportPdf(&screen, figures), 20000);
        EXPECT_TRUE(outcome.done);
        return GameReportPdf::lastOutcome().path;
    }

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
        QStringList out;
        for (const QString &line : text.split('\n'))
            if (!line.trimmed().isEmpty())
                out.append(line.trimmed());
        return out;
    }

    ScopedManualClock time;
    ReportFolders folders;
    QWidget screen;
};

TEST_F(GameReportTest, APrivateReportListsTheStandingsAndTheDetails)
{
    GameReportFigures f = figuresOf(privateGame());
    f.chipsPool = 2999.5;
    const QString path = write(f);
    ASSERT_FALSE(path.isEmpty()) << GameReportPdf::lastOutcome().error.toStdString();
    EXPECT_EQ(path, QDir(folders.downloads()).filePath("poker_game_report_AB12CD_1772701620123.pdf"));

    const QString text = pdfText(path);
    const QStringList l = lines(text);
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
    EXPECT_TRUE(text.contains(QRegularExpression("1 +Player 1 +1 +620.0")));
    EXPECT_TRUE(text.contains(QRegularExpression("2 +Player 6 +0 +500.0")));
    EXPECT_TRUE(text.contains(QRegularExpression("3 +Player 3 +0 +487.5")));
    // The detail sections, in order, with their entries.
    const qsizetype buyIns = text.indexOf("Individual buy-ins");
    const qsizetype rebuys = text.indexOf("Rebuys and add-ons");
    const qsizetype borrowed = text.indexOf("Borrowed money");
    ASSERT_TRUE(buyIns > 0 && rebuys > buyIns && borrowed > rebuys);
    const QString buyInPart = text.mid(buyIns, rebuys - buyIns);
    EXPECT_TRUE(buyInPart.contains("Player 3")) << buyInPart.toStdString();
    EXPECT_TRUE(buyInPart.contains("Buy-in: 1000"));
    EXPECT_FALSE(buyInPart.contains("Player 1")); // a stack changed through play is no individual buy-in
    const QString rebuyPart = text.mid(rebuys, borrowed - rebuys);
    EXPECT_TRUE(rebuyPart.contains("Number of rebuys and add-ons: 1"));
    EXPECT_TRUE(rebuyPart.contains("Total buyin amount chips: 1000.0"));
    EXPECT_TRUE(text.mid(borrowed).contains("Player 1 Ava"));
    EXPECT_TRUE(text.mid(borrowed).contains("borrowed from player Cy: 20.0"));

    // One A4 page.
    const QString info = pdfInfo(path);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_EQ(qRound(size.captured(1).toDouble()), 595);
    EXPECT_EQ(qRound(size.captured(2).toDouble()), 842);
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
    time.clock.advance(2900);
    EXPECT_NE(BottomNotice::current(&screen), nullptr);
    time.clock.advance(200);
    TestingSupport::pump(20);
    EXPECT_EQ(BottomNotice::current(&screen), nullptr);
}

TEST_F(GameReportTest, APublicReportHasBlindsAndThreeColumnsOnly)
{
    GameStatus g = privateGame();
    g.publicMode = true;
    g.cashGame = false;
    g.smallBlind = 5;
    g.gameCode = "PUB42";
    const QString text = pdfText(write(figuresOf(g)));
    const QStringList l = lines(text);
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[2], "Corvane cash game");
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
    g.gameCode.clear();
    for (StandingsSeat &s : g.seatList) {
        s.rebuyChips.clear();
        s.borrowList.clear();
        s.initialBuyIn = 500;
    }
    const QString path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_1772701620123.pdf");
    const QString text = pdfText(path);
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
    g.gameCode = "my game.1";
    QString path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_my_game-1_1772701620123.pdf");
    EXPECT_TRUE(pdfText(path).contains("Report ID: my game.1_1772701620123"));

    g.gameCode = "../../x/..";
    path = write(figuresOf(g));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folders.downloads()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).fileName(), "poker_game_report_--_--_x_--_1772701620123.pdf");
    EXPECT_TRUE(pdfText(path).contains("Game code ../../x/.."));
    EXPECT_EQ(QDir(folders.root()).entryList(QDir::Files).size(), 0);
}

TEST_F(GameReportTest, AFolderThatCannotBeMadeGivesTheRedNoticeOnly)
{
    QFile plain(QDir(folders.root()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = plain.fileName() + "/Downloads";
    folders.set({[blocked] { return blocked; }, [] { return QString(); }});
    EXPECT_TRUE(write(figuresOf(privateGame())).isEmpty());
    BottomNotice *notice = BottomNotice::current(&screen);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith("Failed to save PDF: ")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("plain"));
    EXPECT_EQ(notice->background(), BottomNotice::failureColor());
    EXPECT_EQ(notice->seconds(), 5);
    time.clock.advance(4900);
    EXPECT_NE(BottomNotice::current(&screen), nullptr);
    time.clock.advance(200);
    TestingSupport::pump(20);
    EXPECT_EQ(BottomNotice::current(&screen), nullptr);
}

TEST_F(GameReportTest, WithoutADownloadsFolderTheDocumentsFolderIsUsed)
{
    const QString docs = folders.documents();
    folders.set({[] { return QString(); }, [docs] { return docs; }});
    const QString path = write(figuresOf(privateGame()));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(docs).absoluteFilePath());
    EXPECT_TRUE(BottomNotice::current(&screen)->text().startsWith("PDF saved to "));
}

TEST_F(GameReportTest, FortyDepartedPlayersStillGiveOnePage)
{
    GameStatus g = privateGame();
    for (int i = 0; i < 40; ++i) {
        StandingsSeat gone = seat(1 + i % 10, QStringLiteral("Gone%1").arg(i), 100.0 + i, 800, 20.0);
        gone.occupied = false;
        gone.departed = true;
        gone.rebuyChips = {100.0};
        gone.borrowList.insert("Ava", 5.0);
        g.seatList.append(gone);
        g.ranking.insert(4 + i, gone);
    }
    const QString path = write(figuresOf(g));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(pdfInfo(path).contains(QRegularExpression("Pages: +1\n")));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Gone0"));
    EXPECT_FALSE(text.contains("Gone39")); // cut at the bottom margin
    renderPdf(path, "report_forty_departed");
}

} // namespace
