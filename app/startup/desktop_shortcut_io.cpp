/*
 * Works out where the program's launcher, its icon and the "asked" flag live for one user, and
 * writes these files. Paths::from settles every location once from the home, XDG, executable and
 * desktop values. launcherText builds the entry's text from those paths. _createShortcut checks
 * the paths, writes the icon, creates the launcher and then tries a desktop copy. External
 * programs are started only through the ProgramRunner passed in.
 */
#include "startup/desktop_shortcut_io.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopShortcut {

namespace {

// An XDG base folder counts only when it is an absolute path.
QString absoluteOrEmpty(const QString &path)
{
    // A relative value gives empty, and an absolute one is tidied, so "/home/u/.local//share/"
    // becomes "/home/u/.local/share".
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString existingHome(const QString &home)
{
    // The home must be absolute and an existing folder; otherwise every fallback under it in
    // Paths::from is skipped.
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || !QFileInfo(home).isDir())
        return {};
    return QDir::cleanPath(home);
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // Covers 0x00 to 0x1F and DEL. escapeStringValue can encode only a few of these, so paths
        // holding any of them are refused before writing.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

} // namespace

Paths Paths::from(const QString &home, const QString &dataHome, const QString &configHome, const QString &executable,
                  const QString &desktop)
{
    Paths paths;
    const QString userHome = existingHome(home);
    // A desktop that is the home folder itself is no desktop to put files on.
    const QString desktopDir = absoluteOrEmpty(desktop);
    // Both sides are cleaned, so a desktop "/home/u/" equals home "/home/u" and is refused. With
    // no usable desktop, desktopDir and desktopFile stay empty and _createShortcut skips the copy.
    if (!desktopDir.isEmpty() && QFileInfo(desktopDir).isDir() && desktopDir != userHome) {
        paths.desktopDir = desktopDir;
        paths.desktopFile = desktopDir + QLatin1Char('/') + kLauncherName;
    }
    QString data = absoluteOrEmpty(dataHome);
    // With dataHome empty and home "/home/u", applicationsDir becomes
    // "/home/u/.local/share/applications". With neither set, the three data paths stay empty,
    // which callers read as nowhere to write.
    if (data.isEmpty() && !userHome.isEmpty())
        data = userHome + QStringLiteral("/.local/share");
    if (!data.isEmpty()) {
        paths.applicationsDir = data + QStringLiteral("/applications");
        paths.launcherFile = paths.applicationsDir + QLatin1Char('/') + kLauncherName;
        paths.iconFile = data + QLatin1Char('/') + kFolderName + QStringLiteral("/felthaven.png");
    }
    QString config = absoluteOrEmpty(configHome);
    if (config.isEmpty() && !userHome.isEmpty())
        config = userHome + QStringLiteral("/.config");
    // The temporary folder is the last fallback, so flagFile is never empty.
    if (config.isEmpty())
        config = QDir::tempPath();
    paths.flagFile = config + QLatin1Char('/') + kFolderName + QLatin1Char('/') + kFlagName;
    // A relative executable is resolved against the current directory, and workingDir is the
    // folder that holds it.
    paths.executable = QFileInfo(executable).absoluteFilePath();
    paths.workingDir = QFileInfo(executable).absolutePath();
    return paths;
}

Paths Paths::forCurrentUser()
{
    // Unset variables arrive empty and fall back inside from. A desktop location that equals home
    // is refused there.
    return from(qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
                qEnvironmentVariable("XDG_CONFIG_HOME"), QCoreApplication::applicationFilePath(),
                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// The quotes keep spaces inside one argument. For example, /opt/a$b 100% becomes "/opt/a\$b
// 100%%".
QString quoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case '%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// Only backslash, newline, tab and carriage return are escaped. Any other control character passes
// through unchanged, which is why _createShortcut refuses such paths first.
QString escapeStringValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString launcherText(const Paths &paths)
{
    QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=Felthaven"),
        // The quoting rule comes first, then the rule for string values (a literal backslash in a
        // quoted argument ends up as four).
        QStringLiteral("Exec=") + escapeStringValue(quoteExecArgument(paths.executable)) + QStringLiteral(" %u"),
        QStringLiteral("Path=") + escapeStringValue(paths.workingDir),
        QStringLiteral("Icon=") + escapeStringValue(paths.iconFile),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Game;CardGame;"),
        QStringLiteral("MimeType=x-scheme-handler/felthaven;"),
    };
    // Every line, the last included, ends in a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool launcherExists(const Paths &paths)
{
    // An empty path is skipped, so an unset desktop does not count. A launcher in either place is
    // enough.
    return (!paths.launcherFile.isEmpty() && QFileInfo::exists(paths.launcherFile))
           || (!paths.desktopFile.isEmpty() && QFileInfo::exists(paths.desktopFile));
}

bool askedFlagExists(const Paths &paths)
{
    return QFileInfo::exists(paths.flagFile);
}

bool _markAsked(const Paths &paths)
{
    const QFileInfo flag(paths.flagFile);
    // An existing flag counts as success and is left untouched.
    if (flag.exists())
        return true;
    if (!QDir().mkpath(flag.absolutePath()))
        return false;
    QFile file(paths.flagFile);
    // NewOnly fails if the file appeared after the check above. It then still counts as written
    // when it exists.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists();
    const bool written = file.write("1", 1) == 1;
    file.close();
    // close flushes, so the error state is read only after it.
    return written && file.error() == QFileDevice::NoError;
}

ProgramRunner detachedRunner()
{
    // The result of startDetached is dropped. Nothing waits for or checks the started program.
    return [](const QString &program, const QStringList &arguments) { QProcess::startDetached(program, arguments); };
}

namespace {

// Writes the launcher's text into a new file; an existing file is never replaced. A half-written
// file is taken away again.
std::optional<QString> writeLauncher(const Paths &paths, const QString &file)
{
    QFile launcher(file);
    // NewOnly makes an existing launcher an error, so a file made by hand is never replaced.
    if (!launcher.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("cannot create ") + file + QStringLiteral(": ") + launcher.errorString();
    const QByteArray text = launcherText(paths).toUtf8();
    // The flush comes before close so that a write error is caught here.
    const bool written = launcher.write(text) == text.size() && launcher.flush();
    launcher.close();
    if (!written || launcher.error() != QFileDevice::NoError) {
        // Removing is safe only because this call created the file.
        QFile::remove(file);
        return QStringLiteral("cannot write ") + file;
    }
    return std::nullopt;
}

// The copy on the desktop: executable by its owner and trusted, as desktops want of a launcher
// they are to start.
std::optional<QString> placeOnDesktop(const Paths &paths, const ProgramRunner &run)
{
    if (const std::optional<QString> failed = writeLauncher(paths, paths.desktopFile))
        return failed;
    // The owner's execute bits are added to whatever permissions the new file already has.
    QFile::setPermissions(paths.desktopFile,
                          QFile::permissions(paths.desktopFile) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // Marking as trusted is skipped when gio is not installed or no runner was given.
    if (!gio.isEmpty() && run)
        run(gio,
            {QStringLiteral("set"), paths.desktopFile, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    return std::nullopt;
}

std::optional<QString> writeIcon(const Paths &paths)
{
    QFile logo(paths.logoSource);
    // The logo is read in full before any folder is made, so an unreadable logo leaves nothing
    // behind.
    if (!logo.open(QIODevice::ReadOnly))
        return QStringLiteral("the logo cannot be read");
    const QByteArray bytes = logo.readAll();
    if (!QDir().mkpath(QFileInfo(paths.iconFile).absolutePath()))
        return QStringLiteral("cannot make the folder of ") + paths.iconFile;
    // QSaveFile replaces the icon only on commit. An earlier icon is overwritten, unlike the
    // launcher, and a failed write keeps the old one.
    QSaveFile icon(paths.iconFile);
    if (!icon.open(QIODevice::WriteOnly) || icon.write(bytes) != bytes.size() || !icon.commit())
        return QStringLiteral("cannot write ") + paths.iconFile + QStringLiteral(": ") + icon.errorString();
    return std::nullopt;
}

} // namespace

std::optional<QString> _createShortcut(const Paths &paths, const ProgramRunner &run, QString *desktopCopy)
{
    // All checks run before any file is touched. The icon comes before the launcher, so a launcher
    // is written only once its icon exists.
    if (paths.launcherFile.isEmpty())
        return QStringLiteral("no applications folder");
    // A launcher that cannot be written down faithfully is not written at all.
    if (hasControlCharacter(paths.executable) || hasControlCharacter(paths.workingDir)
        || hasControlCharacter(paths.iconFile))
        return QStringLiteral("the program's path holds control characters");
    if (!QDir().mkpath(paths.applicationsDir))
        return QStringLiteral("cannot make ") + paths.applicationsDir;
    if (const std::optional<QString> failed = writeIcon(paths))
        return failed;

    if (const std::optional<QString> failed = writeLauncher(paths, paths.launcherFile))
        return failed;

    // The cache refresh runs only after the launcher was written.
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!update.isEmpty() && run)
        run(update, {paths.applicationsDir});

    // A failed desktop copy does not fail the call. desktopCopy is then left as the caller passed
    // it.
    if (!paths.desktopFile.isEmpty()) {
        if (const std::optional<QString> failed = placeOnDesktop(paths, run))
            qWarning().noquote() << "[shortcut] no copy on the desktop:" << *failed;
        else if (desktopCopy)
            *desktopCopy = paths.desktopFile;
    }
    return std::nullopt;
}

QString createdNotice(const Paths &paths, const QString &desktopCopy)
{
    // There are three cases: a desktop copy was made; a desktop folder exists but the copy failed;
    // or there is no desktop folder.
    if (!desktopCopy.isEmpty())
        return QStringLiteral("Shortcut created on your desktop (%1) and in your applications menu.").arg(desktopCopy);
    if (!paths.desktopDir.isEmpty())
        return QStringLiteral("Shortcut created in your applications menu (%1); none could be put on your desktop.")
            .arg(paths.launcherFile);
    return QStringLiteral("Shortcut created in your applications menu (%1); there is no desktop folder to put one in.")
        .arg(paths.launcherFile);
}

} // namespace DesktopShortcut
