/*
 * Tells registered observers whether the app is paused or resumed. The state comes from two
 * sources: the application's state changes and the events of one watched window. Both sources end
 * in notify, which passes on only a state that differs from the last one sent.
 */
#include "app_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

AppLifecycle &AppLifecycle::instance()
{
    // Created once on the first call and never deleted. The state signal is connected only if a
    // QGuiApplication exists at that moment.
    static AppLifecycle *lifecycle = [] {
        auto *l = new AppLifecycle;
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::applicationStateChanged, l, [l](Qt::ApplicationState s) {
                // Becoming active does not resume at once: evaluateWindow resumes only if the
                // watched window is visible and not minimized. Other states, such as inactive,
                // change nothing.
                if (s == Qt::ApplicationSuspended || s == Qt::ApplicationHidden)
                    l->notify(AppLifecycleState::paused);
                else if (s == Qt::ApplicationActive)
                    l->evaluateWindow();
            });
        }
        return l;
    }();
    return *lifecycle;
}

void AppLifecycle::addObserver(LifecycleObserver *observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void AppLifecycle::removeObserver(LifecycleObserver *observer)
{
    m_observers.removeAll(observer);
}

void AppLifecycle::watchWindow(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void AppLifecycle::notify(AppLifecycleState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // Observers may remove themselves while being told.
    const QList<LifecycleObserver *> observers = m_observers;
    for (LifecycleObserver *o : observers) {
        if (m_observers.contains(o))
            o->didChangeAppLifecycleState(state);
    }
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Hide:
        case QEvent::Show:
            evaluateWindow();
            break;
        default:
            break;
        }
    }
    // The base result is returned, so watched events still reach the window.
    return QObject::eventFilter(watched, event);
}

void AppLifecycle::evaluateWindow()
{
    if (!m_window)
        return;
    const bool away = m_window->isMinimized() || !m_window->isVisible();
    notify(away ? AppLifecycleState::paused : AppLifecycleState::resumed);
}
