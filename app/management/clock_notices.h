#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where the game clock's top notices go. They point at the application's notice functions once
// those are wired up at start-up; until then a notice is only written to the developer log.
namespace clock_notices {

// (screen, seconds, text)
using ShowNotice = std::function<void(QWidget *screen, int seconds, const QString &text)>;
// (screen, seconds, text, action label, hint, action): the action button closes the notice and
// then runs the action.
using ShowNoticeWithAction = std::function<void(QWidget *screen, int seconds, const QString &text,
                                                const QString &actionLabel, const QString &hint,
                                                std::function<void()> action)>;

ShowNotice &showSnackBarFun();
ShowNoticeWithAction &showSnackBarWithAction();

} // namespace clock_notices
