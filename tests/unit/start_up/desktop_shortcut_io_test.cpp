// The desktop launcher's files in temporary XDG folders: where they go, the Exec line's quoting, a
// launcher that passes desktop-file-validate, a user's file that is never replaced, and a folder
// that cannot be written.

#include "startup/desktop_shortcut_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace DesktopShortcut;

namespace {

// Returns an empty array when the file cannot be opened, so a launcher that was never written
// compares equal to an empty result instead of failing the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can plant a file where a folder should be; returns
// true only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class DesktopShortcutIoTest : public ::testing::Test
{
protected:
    // Puts data and config under the temporary home and points logoSource at the build's logo
    // file, so that shortcut creation has an icon to copy.
    Paths paths(const QString &executable = QStringLiteral("/opt/felthaven/felthaven")) const
    {
        Paths p = Paths::from(home.path(), home.path() + QStringLiteral("/data"),
                              home.path() + QStringLiteral("/config"), executable);
        p.logoSource = QStringLiteral(FELTHAVEN_LOGO_FILE);
        return p;
    }

    // One call that the runner was asked to make, kept so that a test can check which tool would
    // have run and with which arguments.
    struct Run
    {
        QString program;
        QStringList arguments;
    };
    // Gives a runner that records calls in runs instead of starting processes; it captures this,
    // so it must not outlive the fixture.
    ProgramRunner recorder()
    {
        return [this](const QString &program, const QStringList &arguments) { runs.append({program, arguments}); };
    }

    // Every file a test creates lives under this folder, which is removed with the fixture.
    QTemporaryDir home;
    QList<Run> runs;
};

// Each case checks which applications folder and flag file follow from home, data and config. For
// example, "defaults" has an empty data folder and so falls back to home +
// /.local/share/applications. Without a usable home there is no launcher path, and the flag goes
// to the system temp folder. The working folder is the executable's folder: /opt/fh/felthaven
// gives /opt/fh.
TEST_F(DesktopShortcutIoTest, PathsFollowTheUsersFolders)
{
    const QString h = home.path();
    const struct
    {
        const char *what;
        QString home, data, config;
        QString applications, flag;
    } cases[] = {
        {"XDG folders", h, h + "/d", h + "/c", h + "/d/applications", h + "/c/Felthaven/desktop_shortcut_asked"},
        {"defaults", h, {}, {}, h + "/.local/share/applications", h + "/.config/Felthaven/desktop_shortcut_asked"},
        {"folders ending in a slash", h + "/", h + "/d/", h + "/c/", h + "/d/applications",
         h + "/c/Felthaven/desktop_shortcut_asked"},
        {"relative XDG folders count as unset", h, "d", "c", h + "/.local/share/applications",
         h + "/.config/Felthaven/desktop_shortcut_asked"},
        {"no home folder", {}, {}, {}, {}, QDir::tempPath() + "/Felthaven/desktop_shortcut_asked"},
        {"a home folder that does not exist",
         h + "/gone",
         {},
         {},
         {},
         QDir::tempPath() + "/Felthaven/desktop_shortcut_asked"},
        {"no home, but a data folder",
         {},
         h + "/d",
         {},
         h + "/d/applications",
         QDir::tempPath() + "/Felthaven/desktop_shortcut_asked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Paths p = Paths::from(c.home, c.data, c.config, QStringLiteral("/opt/fh/felthaven"));
        EXPECT_EQ(p.applicationsDir, c.applications);
        // An empty applications folder must give an empty launcher path, not the bare file name.
        EXPECT_EQ(p.launcherFile, c.applications.isEmpty() ? QString() : c.applications + "/felthaven.desktop");
        EXPECT_EQ(p.flagFile, c.flag);
        EXPECT_EQ(p.executable, QStringLiteral("/opt/fh/felthaven"));
        EXPECT_EQ(p.workingDir, QStringLiteral("/opt/fh"));
    }
}

// The program path sits in double quotes before %u. Inside the quotes, a quote, $, a backtick and
// a backslash each get a backslash, and the file's string escaping then doubles every backslash.
// Traced: a\b becomes a\\b, then a\\\\b in the file. Each % is doubled so that a field code in the
// path is not expanded. The characters ; | & need nothing inside quotes.
TEST_F(DesktopShortcutIoTest, TheExecLineQuotesEveryCharacterThatCouldChangeWhatRuns)
{
    const struct
    {
        QString path;
        QString execValue; // as written in the file
    } cases[] = {
        {"/opt/fh/felthaven", R"("/opt/fh/felthaven" %u)"},
        {"/home/a b/felthaven", R"("/home/a b/felthaven" %u)"},
        {R"(/x/"q"/f)", R"("/x/\\"q\\"/f" %u)"},
        {"/x/$HOME/f", R"("/x/\\$HOME/f" %u)"},
        {"/x/`id`/f", R"("/x/\\`id\\`/f" %u)"},
        {R"(/x/a\b/f)", R"("/x/a\\\\b/f" %u)"},
        {"/x/100%/f %u", R"("/x/100%%/f %%u" %u)"},
        {"/x/a;b|c&d/f", R"("/x/a;b|c&d/f" %u)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Paths p = paths();
        p.executable = c.path;
        // Splitting into lines makes the check match a whole Exec line, not a piece of a longer
        // one.
        const QStringList lines = launcherText(p).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + c.execValue)) << launcherText(p).toStdString();
    }
    // Backslash, newline, tab and carriage return each become a two-character escape.
    EXPECT_EQ(escapeStringValue(QStringLiteral("a\\b\nc\td\re")), QStringLiteral("a\\\\b\\nc\\td\\re"));
}

TEST_F(DesktopShortcutIoTest, ACreatedLauncherPassesTheValidatorAndRegistersTheScheme)
{
    // An absent validator fails the test rather than skipping it.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is installed by tools/install-deps.sh";
    // A program path with a blank, a quote and a percent sign still gives a valid launcher.
    const Paths p = paths(home.path() + QStringLiteral("/my games/fel\"haven 100%/felthaven"));
    // nullopt means success; on a failure the call returns a message instead.
    ASSERT_EQ(_createShortcut(p, recorder()), std::nullopt);

    const QByteArray text = readAll(p.launcherFile);
    EXPECT_TRUE(text.contains("\nName=Felthaven\n"));
    EXPECT_TRUE(text.contains("\nMimeType=x-scheme-handler/felthaven;\n"));
    EXPECT_TRUE(text.contains("\nPath=" + p.workingDir.toUtf8() + "\n"));
    EXPECT_TRUE(text.contains("\nIcon=" + p.iconFile.toUtf8() + "\n"));
    // The icon must be a byte-for-byte copy of the logo.
    EXPECT_EQ(readAll(p.iconFile), readAll(QStringLiteral(FELTHAVEN_LOGO_FILE)));

    QProcess validate;
    validate.start(validator, {p.launcherFile});
    // waitForFinished returns false if the validator has not ended within 30 seconds.
    ASSERT_TRUE(validate.waitForFinished(30'000));
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    EXPECT_EQ(validate.exitCode(), 0) << report.toStdString();
    // Any "error" in the report fails the test, even when the exit code is 0.
    EXPECT_FALSE(report.contains("error")) << report.toStdString();

    // The folder's cache is refreshed when the tool is there.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        // The only run recorded is the cache refresh, given the applications folder alone.
        ASSERT_EQ(runs.size(), 1);
        EXPECT_TRUE(runs[0].program.endsWith(QStringLiteral("update-desktop-database")));
        EXPECT_EQ(runs[0].arguments, QStringList{p.applicationsDir});
    }
}

// The desktop folder is the fifth argument to Paths::from; the shortcut is created there as well
// as in the menu.
TEST_F(DesktopShortcutIoTest, TheLauncherAlsoGoesOnTheDesktopMarkedTrusted)
{
    const QString desktop = home.path() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    Paths p = Paths::from(home.path(), home.path() + QStringLiteral("/data"), home.path() + QStringLiteral("/config"),
                          QStringLiteral("/opt/felthaven/felthaven"), desktop);
    p.logoSource = QStringLiteral(FELTHAVEN_LOGO_FILE);
    EXPECT_EQ(p.desktopFile, desktop + QStringLiteral("/felthaven.desktop"));
    QString copy;
    // The third argument receives the desktop copy's path, and stays empty when no copy is made.
    ASSERT_EQ(_createShortcut(p, recorder(), &copy), std::nullopt);
    EXPECT_EQ(copy, p.desktopFile);
    EXPECT_EQ(readAll(p.desktopFile), readAll(p.launcherFile));
    // The copy must carry the owner's execute bit.
    EXPECT_TRUE(QFileInfo(p.desktopFile).permissions() & QFileDevice::ExeOwner);
    // When gio is installed, the last run marks the desktop copy as trusted through its metadata.
    if (const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio")); !gio.isEmpty()) {
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_EQ(runs.last().program, gio);
        EXPECT_EQ(runs.last().arguments, (QStringList{"set", p.desktopFile, "metadata::trusted", "true"}));
    }
    EXPECT_EQ(
        createdNotice(p, copy),
        QStringLiteral("Shortcut created on your desktop (%1) and in your applications menu.").arg(p.desktopFile));

    // A file of that name on the desktop counts as a shortcut, and is never replaced.
    QFile::remove(p.launcherFile);
    // With the menu launcher gone and a foreign file on the desktop, launcherExists still reports
    // a shortcut.
    ASSERT_TRUE(writeFile(p.desktopFile, "mine"));
    EXPECT_TRUE(launcherExists(p));
    copy.clear();
    // Creation succeeds and writes the menu launcher, but leaves the desktop file alone and
    // reports no copy.
    ASSERT_EQ(_createShortcut(p, recorder(), &copy), std::nullopt);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(readAll(p.desktopFile), QByteArray("mine"));
    EXPECT_EQ(createdNotice(p, copy),
              QStringLiteral("Shortcut created in your applications menu (%1); none could be put on your desktop.")
                  .arg(p.launcherFile));

    // No desktop folder, or one that is the home folder itself: no desktop copy.
    for (const QString &none : {home.path() + QStringLiteral("/NoDesktop"), home.path(), QString()}) {
        // A missing folder, the home folder itself and an empty string each give no desktop path,
        // and the notice says there is none.
        const Paths q = Paths::from(home.path(), {}, {}, QStringLiteral("/opt/fh/felthaven"), none);
        EXPECT_TRUE(q.desktopDir.isEmpty()) << none.toStdString();
        EXPECT_TRUE(q.desktopFile.isEmpty());
        EXPECT_TRUE(createdNotice(q, {}).endsWith("there is no desktop folder to put one in."));
    }
}

TEST_F(DesktopShortcutIoTest, AnExistingLauncherIsNeverReplaced)
{
    const Paths p = paths();
    const QByteArray mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/true\n";
    ASSERT_TRUE(writeFile(p.launcherFile, mine));
    EXPECT_TRUE(launcherExists(p));
    // An existing launcher makes creation fail, with the file untouched and no tool run.
    EXPECT_NE(_createShortcut(p, recorder()), std::nullopt);
    EXPECT_EQ(readAll(p.launcherFile), mine);
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(DesktopShortcutIoTest, AFolderThatCannotBeWrittenFailsAndLeavesNothing)
{
    const Paths p = paths();
    // A file where the applications folder should be: no launcher can go there (even for root).
    ASSERT_TRUE(writeFile(p.applicationsDir, "not a folder"));
    // The planted file blocks the folder, so creation returns an error.
    const std::optional<QString> failed = _createShortcut(p, recorder());
    ASSERT_NE(failed, std::nullopt);
    // The plain file is still there; no folder was made in its place.
    EXPECT_FALSE(QFileInfo(p.applicationsDir).isDir());
    EXPECT_TRUE(runs.isEmpty());
    // A logo that cannot be read fails too.
    Paths noLogo = paths();
    // A fresh applications folder keeps the earlier blocker from being the cause, so only the
    // missing logo can make this fail.
    noLogo.applicationsDir = home.path() + QStringLiteral("/apps2");
    noLogo.launcherFile = noLogo.applicationsDir + QStringLiteral("/felthaven.desktop");
    noLogo.logoSource = home.path() + QStringLiteral("/missing.png");
    EXPECT_NE(_createShortcut(noLogo, recorder()), std::nullopt);
    // A failed logo copy leaves no half-made launcher behind.
    EXPECT_FALSE(QFileInfo::exists(noLogo.launcherFile));
    // A program path with a line break is not written down at all.
    Paths newline = paths(home.path() + QStringLiteral("/a\nb/felthaven"));
    // A line break in the program path yields an error and no file.
    EXPECT_NE(_createShortcut(newline, recorder()), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(newline.launcherFile));
}

TEST_F(DesktopShortcutIoTest, TheFlagIsWrittenOnceWithItsFolder)
{
    const Paths p = paths();
    EXPECT_FALSE(askedFlagExists(p));
    // The first call creates the Felthaven folder and writes "1".
    ASSERT_TRUE(_markAsked(p));
    EXPECT_EQ(readAll(p.flagFile), QByteArray("1"));
    // An existing flag is left as it is.
    ASSERT_TRUE(writeFile(p.flagFile, "kept"));
    // A flag that already exists counts as done: the call returns true and leaves the content as
    // it is.
    ASSERT_TRUE(_markAsked(p));
    EXPECT_EQ(readAll(p.flagFile), QByteArray("kept"));
    // A flag that cannot be written is reported.
    Paths blocked = p;
    // A plain file named blocked keeps its subfolder from being made, so _markAsked returns false.
    ASSERT_TRUE(writeFile(home.path() + QStringLiteral("/blocked"), "file"));
    blocked.flagFile = home.path() + QStringLiteral("/blocked/Felthaven/desktop_shortcut_asked");
    EXPECT_FALSE(_markAsked(blocked));
}

} // namespace
