#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// The root of the application's screen tree. It holds one child built by a factory and can build
// it anew: a restart deletes the child with every screen below it and builds a fresh one, as if
// the application had just shown its first screen (the start-up steps before it do not run again).
//
// A restart is asked for from inside the screens it will delete, so it never runs at once: it is
// queued and runs once the current event is over. Several requests before it runs make one restart.
class RestartableRoot : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    explicit RestartableRoot(Factory factory, QWidget *parent = nullptr);
    ~RestartableRoot() override;

    // The child on show now (null only when the factory failed).
    QWidget *child() const { return m_child; }
    // Queues a restart; returns at once. Nothing happens once the root was taken down.
    void restart();
    // Deletes the screen tree now, for good: the run is ending. What the screens do on their way
    // out runs while whatever they use still exists.
    void tearDown();
    bool tornDown() const { return m_tornDown; }
    bool restartPending() const { return m_pending; }
    // Restarts done so far.
    int restarts() const { return m_restarts; }

    // The nearest restartable root above `widget` (or `widget` itself), or null.
    static RestartableRoot *of(const QWidget *widget);

signals:
    // A fresh child is on show.
    void restarted();

private:
    void build();
    void rebuild();

    Factory m_factory;
    QPointer<QWidget> m_child;
    bool m_pending = false;
    bool m_tornDown = false;
    int m_restarts = 0;
};
