#pragma once

#include <QString>

#include <functional>

class QWidget;
class TopNotice;

// The application's short messages to the user: one notice at a time that drops in at the top
// of the window for a number of seconds and goes away when tapped, and the same notice with an
// action button. The notice is an overlay in the window; nothing waits for it.
class Globals
{
public:
    // Shows text for `seconds` whole seconds over the window of `context`. A context that is gone
    // (or null) drops the notice silently. A newer notice replaces the one on screen at once.
    static void showSnackBarFun(QWidget *context, int seconds, const QString &text);
    // The same with a hint line and an action button: pressing it removes the notice first and
    // then runs the action. Tapping elsewhere on the card only removes it.
    static void showSnackBarWithAction(QWidget *context, int seconds, const QString &text, const QString &actionLabel,
                                       const QString &hint, std::function<void()> action);
    // Removes the notice on screen, if any.
    static void _hideTopNotice();

    // The notice on screen, or null.
    static TopNotice *currentNotice();
};
