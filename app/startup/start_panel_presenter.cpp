/*
 * The fallbacks of the base presenter: each call writes one line to the info log and does nothing
 * else. Callbacks and actions are never run, and the context is ignored. StartPanelOverlays
 * overrides all four calls.
 */
#include "startup/start_panel_presenter.h"

#include <QDebug>

// Without a screen the start panel's notices and dialogs go to the developer log.

void StartPanelPresenter::showNotice(QObject *context, int seconds, const QString &text)
{
    (void)context;
    // Example line: [notice 3 s] followed by the text.
    qInfo().noquote() << "[notice" << seconds << "s]" << text;
}

void StartPanelPresenter::showNoticeWithAction(QObject *context, int seconds, const QString &text,
                                               const QString &actionLabel, const QString &hint,
                                               std::function<void()> action)
{
    (void)context;
    (void)action;
    qInfo().noquote() << "[notice" << seconds << "s]" << text << "[" << actionLabel << "]" << hint;
}

void StartPanelPresenter::showDialog(QObject *context, const Dialog &dialog, std::function<void(int)> onAnswer)
{
    (void)context;
    (void)onAnswer;
    qInfo().noquote() << "[dialog]" << dialog.title << "-" << dialog.text;
}

void StartPanelPresenter::openStartScreen(QObject *context)
{
    (void)context;
    qInfo().noquote() << "[start screen]";
}
