#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application's handler of errors that nothing else caught: a failed read of a server
// message, a failing engine step. It writes the error to the developer log; nothing reaches the
// user, and the link and the next message carry on as usual.
namespace UncaughtError {

using Handler = std::function<void(const QString &where, const QString &what)>;

// Reports the error; `where` names the step ("call" handler, ...).
void report(const QString &where, const std::exception &error);
void report(const QString &where, const QString &what);
// Runs fn and reports anything it throws.
void guard(const QString &where, const std::function<void()> &fn);

// Replaces the handler (tests); an empty handler restores the log.
void setHandler(Handler handler);

} // namespace UncaughtError
