#include "ui/globals.h"

#include "platform/clock.h"
#include "ui/app_constants.h"
#include "ui/top_notice.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

QPointer<TopNotice> &currentNoticeRef()
{
    static QPointer<TopNotice> current;
    return current;
}

// What the notice on screen says: its text, and its action's label and hint.
QStringList &currentNoticeWords()
{
    static QStringList words;
    return words;
}

void showTopNotice(QWidget *context, int seconds, const QString &text, const std::optional<TopNotice::Action> &action,
                   std::function<void()> run)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return;
    const QStringList words = action ? QStringList{text, action->label, action->hint} : QStringList{text};
    // The same notice again over the same window changes nothing: the one on screen stays as it is.
    if (TopNotice *current = currentNoticeRef();
        current && current->parentWidget() == window && currentNoticeWords() == words)
        return;
    Globals::_hideTopNotice();
    currentNoticeWords() = words;
    auto *notice = new TopNotice(window, text, action, AppConstants::appBarColor(), action ? 0.5 : 0.45);
    currentNoticeRef() = notice;
    QObject::connect(notice, &TopNotice::dismissRequested, notice, [] { Globals::_hideTopNotice(); });
    if (action) {
        QObject::connect(notice, &TopNotice::actionTriggered, notice, [run = std::move(run)] {
            Globals::_hideTopNotice();
            if (run)
                run();
        });
    }
    // When its time is up the notice goes, unless a newer one has replaced it meanwhile.
    QPointer<TopNotice> mine(notice);
    Clock::instance().singleShot(qMax(0, seconds) * 1000, notice, [mine] {
        if (mine && currentNoticeRef() == mine)
            Globals::_hideTopNotice();
    });
}

} // namespace

void Globals::showSnackBarFun(QWidget *context, int seconds, const QString &text)
{
    showTopNotice(context, seconds, text, std::nullopt, {});
}

void Globals::showSnackBarWithAction(QWidget *context, int seconds, const QString &text, const QString &actionLabel,
                                     const QString &hint, std::function<void()> action)
{
    showTopNotice(context, seconds, text, TopNotice::Action{actionLabel, hint}, std::move(action));
}

void Globals::_hideTopNotice()
{
    QPointer<TopNotice> &current = currentNoticeRef();
    if (current) {
        current->hide();
        current->deleteLater();
    }
    current = nullptr;
}

TopNotice *Globals::currentNotice()
{
    return currentNoticeRef().data();
}
