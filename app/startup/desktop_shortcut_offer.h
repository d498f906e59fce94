#pragma once

#include "startup/desktop_shortcut_io.h"
#include "ui/clock_overlay_dialog.h"

class QWidget;

namespace DesktopShortcut {

inline const QString kDialogHeading = QStringLiteral("FELTHAVEN");
inline const QString kDialogTitle = QStringLiteral("Desktop shortcut");
inline const QString kDialogText =
    QStringLiteral("Add a Felthaven shortcut to your desktop so it is easy to open next time?");
inline const QString kNotNow = QStringLiteral("Not now");
inline const QString kCreate = QStringLiteral("Create shortcut");
inline constexpr int kDialogMaxWidth = 380;

// Offers the desktop launcher once per user, in a dialog over the window of `context`:
// - no home folder: nothing happens;
// - a launcher of that name already there (applications folder or desktop): the flag is written
//   and nothing is shown;
// - asked before, or `context` gone: nothing happens;
// - otherwise the dialog. "Create shortcut" creates the launcher (with its copy on the desktop where
//   there is a desktop folder), writes the flag and tells for 5 s where the shortcut is; when the
//   launcher cannot be made, the notice "Could not create the desktop shortcut." shows for 3 s and
//   the flag stays unwritten, so the offer comes again at the next start. "Not now", a click outside
//   the card or Escape write the flag.
// Returns the dialog when one was opened. Nothing waits for the answer.
ClockOverlayDialog *maybeOfferWindowsDesktopShortcut(QWidget *context, const Paths &paths,
                                                     ProgramRunner run = detachedRunner());
// The same for the current user and the running program.
ClockOverlayDialog *maybeOfferWindowsDesktopShortcut(QWidget *context);

} // namespace DesktopShortcut
