#pragma once

#include "platform/async.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace CallbackTask {

// Awaits an operation that answers once through a callback (an overlay, a page opened for a
// result): `start` is given the callback to call. The answer may also come at once, inside start.
// A callback that is dropped unanswered (its page or overlay went with the window, say) answers
// `unanswered` when its last copy goes, so that the coroutines awaiting it end instead of waiting
// for ever; like every answer it reaches them from the event loop.
template <typename T>
QCoro::Task<T> await(std::function<void(std::function<void(T)>)> start, T unanswered = T())
{
    auto answer = std::make_shared<std::optional<T>>();
    // A waiter of its own: the overlay that answers may be gone by the time the task resumes.
    auto *waiter = new SignalWaiter;
    const QPointer<SignalWaiter> guard(waiter);
    struct Dropped
    {
        // A constructor of its own: clang 14 makes no aggregate from parentheses (make_shared).
        Dropped(std::shared_ptr<std::optional<T>> answer, QPointer<SignalWaiter> waiter, T value)
            : answer(std::move(answer))
            , waiter(std::move(waiter))
            , value(std::move(value))
        {}
        Dropped(const Dropped &) = delete;
        Dropped &operator=(const Dropped &) = delete;
        std::shared_ptr<std::optional<T>> answer;
        QPointer<SignalWaiter> waiter;
        T value;
        ~Dropped()
        {
            if (waiter && !waiter->settledOnce) {
                *answer = std::move(value);
                waiter->settle(false);
            }
        }
    };
    auto dropped = std::make_shared<Dropped>(answer, guard, std::move(unanswered));
    start([answer, guard, dropped](T value) {
        if (!guard || guard->settledOnce)
            return;
        *answer = std::move(value);
        guard->settle(true);
    });
    dropped.reset();
    if (!waiter->settledOnce)
        co_await qCoro(waiter, &SignalWaiter::settled);
    waiter->deleteLater();
    T result = std::move(**answer);
    co_return result;
}

} // namespace CallbackTask
