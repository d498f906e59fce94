#pragma once

#include "platform/async.h"

#include <QCoroSignal>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace CallbackTask {

// Awaits an operation that answers once through a callback (an overlay, a page opened for a
// result): `start` is given the callback to call. The answer may also come at once, inside start.
template <typename T>
QCoro::Task<T> await(std::function<void(std::function<void(T)>)> start)
{
    auto answer = std::make_shared<std::optional<T>>();
    // A waiter of its own: the overlay that answers may be gone by the time the task resumes.
    auto *waiter = new SignalWaiter;
    start([answer, waiter](T value) {
        if (waiter->settledOnce)
            return;
        *answer = std::move(value);
        waiter->settle(true);
    });
    if (!waiter->settledOnce)
        co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    T result = std::move(**answer);
    co_return result;
}

} // namespace CallbackTask
