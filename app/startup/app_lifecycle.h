#pragma once

#include "platform/lifecycle_observer.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// App life-cycle notifications on the desktop. A window that merely loses the keyboard focus is
// still in use and reports nothing; a minimised or hidden window is paused, and it resumes when it
// is shown again. Observers are told in the order in which they registered.
class AppLifecycle : public QObject, public LifecycleSource
{
    Q_OBJECT
public:
    static AppLifecycle &instance();

    void addObserver(LifecycleObserver *observer) override;
    void removeObserver(LifecycleObserver *observer) override;

    // Watches the top-level window for minimising, hiding and showing.
    void watchWindow(QWidget *window);
    // Delivers a state to every observer (also used by tests).
    void notify(AppLifecycleState state);
    AppLifecycleState state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void evaluateWindow();

    QList<LifecycleObserver *> m_observers;
    QPointer<QWidget> m_window;
    AppLifecycleState m_state = AppLifecycleState::resumed;
};
