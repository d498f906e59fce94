/*
 * Routes errors nothing else caught to one replaceable handler, kept in a function-local static
 * created on first use; with no handler set, report writes a warning to the log instead. guard
 * runs a callable and turns anything it throws into a report.
 */
#include "uncaught_error.h"

#include <QDebug>

namespace UncaughtError {

namespace {
Handler &installed()
{
    static Handler handler;
    return handler;
}
} // namespace

void report(const QString &where, const QString &what)
{
    if (installed()) {
        installed()(where, what);
        return;
    }
    // With where "call" and what "boom" this logs: Unhandled error in call: boom
    qWarning().noquote() << "Unhandled error in" << where + ":" << what;
}

void report(const QString &where, const std::exception &error)
{
    report(where, QString::fromUtf8(error.what()));
}

void guard(const QString &where, const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        report(where, e);
    } catch (...) {
        report(where, QStringLiteral("unknown error"));
    }
}

void setHandler(Handler handler)
{
    installed() = std::move(handler);
}

} // namespace UncaughtError
