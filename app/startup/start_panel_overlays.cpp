/*
 * Carries the presenter's calls into the window of the table screen. `context` is cast to a
 * QWidget, and each call becomes a Globals snack bar, a ClockOverlayDialog, or a queued reset of
 * that screen's NavigationStack to kStartRoute. A context that is not a widget passes null to the
 * snack-bar functions, and makes showDialog and openStartScreen return without showing anything.
 */
#include "startup/start_panel_overlays.h"

#include "ui/clock_overlay_dialog.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace {

QWidget *screenOf(QObject *context)
{
    // qobject_cast gives null for a null context or one that is not a widget.
    return qobject_cast<QWidget *>(context);
}

} // namespace

void StartPanelOverlays::showNotice(QObject *context, int seconds, const QString &text)
{
    Globals::showSnackBarFun(screenOf(context), seconds, text);
}

void StartPanelOverlays::showNoticeWithAction(QObject *context, int seconds, const QString &text,
                                              const QString &actionLabel, const QString &hint,
                                              std::function<void()> action)
{
    Globals::showSnackBarWithAction(screenOf(context), seconds, text, actionLabel, hint, std::move(action));
}

void StartPanelOverlays::showDialog(QObject *context, const Dialog &dialog, std::function<void(int)> onAnswer)
{
    // When an identical dialog (same title and text) is already open over the screen, that one
    // keeps its own callback; this call's onAnswer is dropped and never called.
    QWidget *screen = screenOf(context);
    // The same dialog already open is not shown twice: that one answers.
    if (!screen || ClockOverlayDialog::openAlike(screen, dialog.title, dialog.text))
        return;
    QList<ClockOverlayDialog::Button> buttons;
    for (const Button &b : dialog.buttons)
        buttons.append({b.label, b.answer, b.destructive, b.primary});
    ClockOverlayDialog::open(screen, dialog.title, dialog.text, nullptr, buttons, dialog.dismissible,
                             [onAnswer = std::move(onAnswer)](int answer) {
                                 // Dismissal (kDismissed) is filtered out here, so onAnswer only
                                 // ever sees a button's answer.
                                 if (answer != ClockOverlayDialog::kDismissed && onAnswer)
                                     onAnswer(answer);
                             });
}

void StartPanelOverlays::openStartScreen(QObject *context)
{
    QWidget *screen = screenOf(context);
    // A guarded pointer, because the lambda below runs later and checks it again before resetting
    // the stack.
    QPointer<NavigationStack> stack(screen ? NavigationStack::of(screen) : nullptr);
    if (!stack) {
        qWarning().noquote() << "No screen stack to open the start screen on";
        return;
    }
    // Queued: the table screen that asks may be among the screens that go.
    QMetaObject::invokeMethod(
        stack.data(),
        [stack] {
            if (stack && !stack->resetToNamed(kStartRoute))
                qWarning().noquote() << "No start screen route" << kStartRoute;
        },
        Qt::QueuedConnection);
}
