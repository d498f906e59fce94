/*
 * Holds the two notice hooks as function-local statics, handed out by reference so start-up code
 * can assign over them.
 */
#include "clock_notices.h"

#include <QDebug>

namespace clock_notices {

ShowNotice &showSnackBarFun()
{
    // The default ignores the screen and writes the seconds and text to the info log.
    static ShowNotice hook = [](QWidget *, int seconds, const QString &text) {
        qInfo().noquote() << "[notice" << seconds << "s]" << text;
    };
    return hook;
}

ShowNoticeWithAction &showSnackBarWithAction()
{
    // The default drops the hint and never runs the action.
    static ShowNoticeWithAction hook = [](QWidget *, int seconds, const QString &text, const QString &actionLabel,
                                          const QString &, std::function<void()>) {
        qInfo().noquote() << "[notice" << seconds << "s]" << text << "[" << actionLabel << "]";
    };
    return hook;
}

} // namespace clock_notices
