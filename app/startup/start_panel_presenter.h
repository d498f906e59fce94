#pragma once

#include <QList>
#include <QString>

#include <functional>

class QObject;

// What the start panel shows of its replies: top notices, dialogs and the start screen. The table
// screen's composition gives it in-window overlays; without one, everything goes to the developer
// log. `context` is the panel's installation context (the table screen); a context that is gone
// shows nothing. Texts are shown as plain text.
class StartPanelPresenter
{
public:
    struct Button
    {
        QString label;
        int answer = 0;
        bool destructive = false; // the warning (red) accent
        bool primary = false;     // the confirming accent
    };
    struct Dialog
    {
        QString title;
        QString text;
        QList<Button> buttons;
        // A tap outside the card (or Escape) closes it with no answer.
        bool dismissible = true;
    };

    virtual ~StartPanelPresenter() = default;

    // One notice at a time at the top of the window, for `seconds` seconds.
    virtual void showNotice(QObject *context, int seconds, const QString &text);
    // The same with a hint line and an action button; the action runs after the notice is gone.
    virtual void showNoticeWithAction(QObject *context, int seconds, const QString &text, const QString &actionLabel,
                                      const QString &hint, std::function<void()> action);
    // A dialog over the window; `onAnswer` gets the pressed button's answer (not called when the
    // dialog is dismissed). Nothing waits for it.
    virtual void showDialog(QObject *context, const Dialog &dialog, std::function<void(int answer)> onAnswer);
    // Replaces every screen with a fresh start screen, once the current step is over (the caller
    // may be part of the screen that goes).
    virtual void openStartScreen(QObject *context);
};
