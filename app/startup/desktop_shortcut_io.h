#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop launcher of the program: a "felthaven.desktop" entry in the user's applications folder
// that starts this program and registers it for "felthaven:" links, a copy of it on the user's
// desktop where there is a desktop folder, and the flag file that records that the user was asked
// once. File work only; the offer itself is desktop_shortcut_offer.h.
namespace DesktopShortcut {

inline const QString kLauncherName = QStringLiteral("felthaven.desktop");
inline const QString kFlagName = QStringLiteral("desktop_shortcut_asked");
inline const QString kFolderName = QStringLiteral("Felthaven");
inline const QString kCreateFailed = QStringLiteral("Could not create the desktop shortcut.");
// The logo, built into the library.
inline const QString kLogoResource = QStringLiteral(":/assets/images/felthavenseptember.png");

struct Paths
{
    // The user's applications folder ($XDG_DATA_HOME/applications, else
    // ~/.local/share/applications); empty when there is no home folder.
    QString applicationsDir;
    // applicationsDir joined with "felthaven.desktop".
    QString launcherFile;
    // The logo the launcher shows, kept in the user's data folder under "Felthaven".
    QString iconFile;
    // "desktop_shortcut_asked" in the per-user config folder under "Felthaven" ($XDG_CONFIG_HOME,
    // else ~/.config, else the temporary folder).
    QString flagFile;
    // The user's desktop folder when one exists (QStandardPaths::DesktopLocation, not the home
    // folder itself), else empty; and desktopDir joined with "felthaven.desktop".
    QString desktopDir;
    QString desktopFile;
    // The running program and its folder.
    QString executable;
    QString workingDir;
    // Where the logo is read from (the picture built into the library).
    QString logoSource = kLogoResource;

    // The paths of the current user and the running program, from the environment.
    static Paths forCurrentUser();
    // The same from given environment values (an empty value counts as unset); `desktop` is the
    // desktop folder the platform names.
    static Paths from(const QString &home, const QString &dataHome, const QString &configHome,
                      const QString &executable, const QString &desktop = QString());
};

// One argument of an Exec line: in double quotes, with `"`, "`", "$" and "\" escaped by a backslash
// and "%" doubled, so that no character of the path can change what the launcher runs.
QString quoteExecArgument(const QString &argument);
// A value of type string: "\" and the control characters the format knows written as escapes.
QString escapeStringValue(const QString &value);
// The launcher's text for the paths.
QString launcherText(const Paths &paths);

// Whether a launcher of that name is there already, in the applications folder or on the desktop
// (made by hand, or by an earlier offer).
bool launcherExists(const Paths &paths);
// Whether the user was asked already.
bool askedFlagExists(const Paths &paths);
// Writes "1" into the flag file unless it exists, making its folder first; false on failure.
bool _markAsked(const Paths &paths);

// Runs a system program without waiting for it.
using ProgramRunner = std::function<void(const QString &program, const QStringList &arguments)>;
ProgramRunner detachedRunner();

// Writes the logo and creates the launcher. The launcher file is created exclusively: an existing
// file of that name is never replaced. Afterwards the applications folder's cache is refreshed
// with "update-desktop-database" when that program is installed. On failure nothing of the launcher
// is left behind and the reason is returned.
//
// Where there is a desktop folder, the same launcher then goes there too (exclusively as well),
// executable by its owner and marked trusted for the desktop ("gio set ... metadata::trusted true"
// when gio is installed); its path is put in `desktopCopy`. A desktop copy that cannot be made is
// logged and leaves the launcher in the applications folder as it is.
std::optional<QString> _createShortcut(const Paths &paths, const ProgramRunner &run = detachedRunner(),
                                       QString *desktopCopy = nullptr);

// The notice after "Create shortcut": where the shortcut went.
QString createdNotice(const Paths &paths, const QString &desktopCopy);

} // namespace DesktopShortcut
