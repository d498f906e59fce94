/*
 * Waits on a timer made by the given clock, so a manual clock ends the wait without real time
 * passing.
 */
#include "async.h"

namespace Async {

QCoro::Task<> sleepMs(int delayMs, Clock &clock)
{
    std::unique_ptr<Timer> timer = clock.createTimer();
    timer->setSingleShot(true);
    auto *waiter = new SignalWaiter;
    QObject::connect(timer.get(), &Timer::timeout, waiter, [waiter] { waiter->settle(true); });
    timer->start(delayMs);
    co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
}

} // namespace Async
