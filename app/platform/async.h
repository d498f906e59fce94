#pragma once

#include "platform/clock.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>

// Awaitable waits on the application clock, so that tests drive them with a manual clock.

// Exported from app.so: the modules it loads wait on it too.
class Q_DECL_EXPORT SignalWaiter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool settledOnce = false;
    void settle(bool ok)
    {
        if (settledOnce)
            return;
        settledOnce = true;
        emit settled(ok);
    }
signals:
    void settled(bool ok);
};

namespace Async {

// Resolves true when `signal` of `sender` fires within timeoutMs, false when the time runs out
// first or the sender is destroyed.
template <typename Sender, typename Signal>
QCoro::Task<bool> waitForSignal(Sender *sender, Signal signal, int timeoutMs, Clock &clock = Clock::instance())
{
    // The waiter outlives the coroutine's resumption inside its own emission: it is deleted later.
    auto *waiter = new SignalWaiter;
    std::unique_ptr<Timer> timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(sender, signal, waiter, [waiter] { waiter->settle(true); });
    QObject::connect(sender, &QObject::destroyed, waiter, [waiter] { waiter->settle(false); });
    QObject::connect(timer.get(), &Timer::timeout, waiter, [waiter] { waiter->settle(false); });
    timer->start(timeoutMs);
    const bool ok = co_await qCoro(waiter, &SignalWaiter::settled);
    timer->stop();
    waiter->deleteLater();
    co_return ok;
}

// Waits delayMs on the application clock.
QCoro::Task<> sleepMs(int delayMs, Clock &clock = Clock::instance());

} // namespace Async
