// The report's file: a name that stays inside the chosen folder, the folder choice, and files that
// never replace each other.

#include "management/report_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Each case is an id and the exact file name it must give; the trace shows space and slash
// becoming "_", dot and colon becoming "-", and every other unsafe sign becoming "_".
TEST(ReportFileTest, FileNamesKeepOnlyPlainCharacters)
{
    const struct
    {
        const char *id;
        const char *name;
    } cases[] = {
        {"AB12CD_1772701620123", "poker_game_report_AB12CD_1772701620123.pdf"},
        {"1772701620123", "poker_game_report_1772701620123.pdf"},
        {"my game.1_5", "poker_game_report_my_game-1_5.pdf"},
        {"../x/..:y_5", "poker_game_report_--_x_---y_5.pdf"},
        {"a\\b*c?<>|\"_5", "poker_game_report_a_b_c______5.pdf"},
        {"\xF0\x9F\x98\x80_5", "poker_game_report___5.pdf"}, // one character outside the basic plane
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportFile::fileName(QString::fromUtf8(c.id)), QString::fromUtf8(c.name)) << c.id;

    // The id part is cut at 100 characters: 300 Z's plus "_5" keep only the first 100 Z's, so the
    // trailing "_5" is lost with the cut.
    const QString longName = ReportFile::fileName(QString(300, QLatin1Char('Z')) + "_5");
    EXPECT_EQ(longName, "poker_game_report_" + QString(100, QLatin1Char('Z')) + ".pdf");
}

TEST(ReportFileTest, ReportsNeverReplaceEachOther)
{
    QTemporaryDir dir;
    // The folder does not exist yet, so the first write must create it.
    const QString folder = dir.filePath("Downloads"); // missing: it is made
    const QString first = ReportFile::write(folder, "poker_game_report_X_1.pdf", "one");
    // Writing the same name again must not overwrite: the second and third copies get "_2" and
    // "_3" before the extension.
    const QString second = ReportFile::write(folder, "poker_game_report_X_1.pdf", "two");
    const QString third = ReportFile::write(folder, "poker_game_report_X_1.pdf", "three");
    EXPECT_EQ(QFileInfo(first).fileName(), "poker_game_report_X_1.pdf");
    EXPECT_EQ(QFileInfo(second).fileName(), "poker_game_report_X_1_2.pdf");
    EXPECT_EQ(QFileInfo(third).fileName(), "poker_game_report_X_1_3.pdf");
    // Reading the second file back proves it holds its own contents rather than the first write's.
    QFile check(second);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "two");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

TEST(ReportFileTest, AFolderUnderARegularFileIsRefused)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Both a folder below a regular file and a regular file used as the folder must raise
    // WriteError instead of writing.
    EXPECT_THROW(ReportFile::write(dir.filePath("plain/sub"), "poker_game_report_1.pdf", "x"), ReportFile::WriteError);
    EXPECT_THROW(ReportFile::write(dir.filePath("plain"), "poker_game_report_1.pdf", "x"), ReportFile::WriteError);
}

TEST(ReportFileTest, TheDocumentsFolderStandsInForMissingDownloads)
{
    // The first function is tried first; an empty result or a null function falls through to the
    // second, and two empty results throw.
    EXPECT_EQ(ReportFile::chooseFolder({[] { return QString("/d"); }, [] { return QString("/docs"); }}), "/d");
    EXPECT_EQ(ReportFile::chooseFolder({[] { return QString(); }, [] { return QString("/docs"); }}), "/docs");
    EXPECT_EQ(ReportFile::chooseFolder({nullptr, [] { return QString("/docs"); }}), "/docs");
    EXPECT_THROW(ReportFile::chooseFolder({[] { return QString(); }, [] { return QString(); }}),
                 ReportFile::WriteError);
}

} // namespace
