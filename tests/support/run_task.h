#pragma once

#include "test_support.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace TestingSupport {

// The outcome of a coroutine run from a test: its value or its exception, once done.
template <typename T>
struct TaskOutcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    bool done = false;
    std::optional<Value> value;
    std::exception_ptr error;

    // Rethrows the exception; gives the value otherwise.
    const Value &get() const
    {
        if (error)
            std::rethrow_exception(error);
        return *value;
    }
    // What the exception says, for failure messages; empty without one.
    std::string what() const
    {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return e.what();
        } catch (...) {
        }
        return "(not a std::exception)";
    }
    // The exception as E, or null when it ended otherwise.
    template <typename E>
    const E *errorAs() const
    {
        if (!error)
            return nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            // The exception object lives as long as the exception_ptr holds it.
            return &e;
        } catch (...) {
        }
        return nullptr;
    }
};

namespace Detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value.emplace();
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
} // namespace Detail

// Starts the task; the outcome fills in when it ends.
template <typename T>
std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskOutcome<T>>();
    Detail::capture(std::move(task), out);
    return out;
}

// Runs the task to its end (in real time, at most realTimeoutMs) and gives its outcome.
template <typename T>
TaskOutcome<T> run(QCoro::Task<T> task, int realTimeoutMs = 30000)
{
    auto out = start(std::move(task));
    waitUntil([&] { return out->done; }, realTimeoutMs);
    return *out;
}

} // namespace TestingSupport
