/*
 * Test-only helpers that drive the Qt event loop by hand. waitUntil spins it in short rounds until
 * a predicate holds or real time runs out, settle delivers only what is ready now, and
 * waitAnimationsEnded is waitUntil polling the animations under a root object.
 */
#include "test_support.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace TestingSupport {

bool waitUntil(const std::function<bool()> &pred, int realTimeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Each round ends after at most 10 ms of events. Deferred deletes are then sent by hand,
    // because a nested processEvents call may not deliver them. The 1 ms sleep keeps the loop from
    // spinning at full speed.
    while (!pred()) {
        // On timeout pred is asked once more, so a condition met in the very last round still
        // counts.
        if (t.elapsed() > realTimeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool settle(int realTimeoutMs)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Deferred deletes are sent on every round, so objects that were given deleteLater in the
        // last round are gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One round over what is ready; false when nothing was (the dispatcher would block here).
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
        if (t.elapsed() > realTimeoutMs)
            return false;
    }
}

bool waitAnimationsEnded(const QObject *root, int realTimeoutMs)
{
    const auto running = [root] {
        QList<const QAbstractAnimation *> all;
        if (const auto *self = qobject_cast<const QAbstractAnimation *>(root))
            all.append(self);
        // findChildren searches every descendant, not only the direct children.
        for (const QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>())
            all.append(a);
        for (const QAbstractAnimation *a : all)
            if (a->state() == QAbstractAnimation::Running)
                return true;
        return false;
    };
    return waitUntil([&] { return !running(); }, realTimeoutMs);
}

QString certDir()
{
    return QStringLiteral(FELTHAVEN_TEST_CERT_DIR);
}

} // namespace TestingSupport
