#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace TestingSupport {

bool waitUntil(const std::function<bool()> &pred, int realTimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > realTimeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void pump(int realMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < realMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
}

QString certDir()
{
    return QStringLiteral(FELTHAVEN_TEST_CERT_DIR);
}

} // namespace TestingSupport
