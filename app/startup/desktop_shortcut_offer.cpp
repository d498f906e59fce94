/*
 * Decides at start-up whether to show the one-time shortcut offer, and acts on the answer. The
 * checks run in order: no applications folder, a launcher already there (which writes the flag),
 * the flag, a missing context. Only then does a ClockOverlayDialog open with a callback that later
 * creates the shortcut or records the refusal.
 */
#include "startup/desktop_shortcut_offer.h"

#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace DesktopShortcut {

namespace {

// Any answer other than kCreateAnswer is handled as "Not now".
constexpr int kCreateAnswer = 1;
constexpr int kNotNowAnswer = 0;
// The snack bar durations are in seconds.
constexpr int kFailureSeconds = 3;
constexpr int kCreatedSeconds = 5;

void markAskedOrLog(const Paths &paths)
{
    // A flag that cannot be written is only logged, so the offer comes back at the next start.
    if (!_markAsked(paths))
        qWarning().noquote() << "[shortcut] cannot write" << paths.flagFile;
}

} // namespace

ClockOverlayDialog *maybeOfferWindowsDesktopShortcut(QWidget *context, const Paths &paths, ProgramRunner run)
{
    if (paths.applicationsDir.isEmpty())
        return nullptr;
    if (launcherExists(paths)) {
        markAskedOrLog(paths);
        return nullptr;
    }
    if (askedFlagExists(paths) || !context)
        return nullptr;

    ClockOverlayDialog::Options look;
    look.heading = kDialogHeading;
    look.maxCardWidth = kDialogMaxWidth;
    look.barrierColor = QColor(0, 0, 0);
    look.barrierOpacity = 0.62;
    const QList<ClockOverlayDialog::Button> buttons = {
        {kNotNow, kNotNowAnswer, false, false},
        {kCreate, kCreateAnswer, false, true},
    };
    // The guarded pointer lets the callback see whether the widget was destroyed before the answer
    // came.
    QPointer<QWidget> where(context);
    return ClockOverlayDialog::open(
        context, kDialogTitle, kDialogText, nullptr, buttons, look, [paths, run = std::move(run), where](int answer) {
            if (answer != kCreateAnswer) {
                markAskedOrLog(paths);
                return;
            }
            QString desktopCopy;
            // On failure the flag is left unwritten, so the offer repeats.
            if (const std::optional<QString> failed = _createShortcut(paths, run, &desktopCopy)) {
                qWarning().noquote() << "[shortcut]" << *failed;
                Globals::showSnackBarFun(where, kFailureSeconds, kCreateFailed);
                return;
            }
            markAskedOrLog(paths);
            Globals::showSnackBarFun(where, kCreatedSeconds, createdNotice(paths, desktopCopy));
        });
}

ClockOverlayDialog *maybeOfferWindowsDesktopShortcut(QWidget *context)
{
    // This overload uses the default detachedRunner.
    return maybeOfferWindowsDesktopShortcut(context, Paths::forCurrentUser());
}

} // namespace DesktopShortcut
