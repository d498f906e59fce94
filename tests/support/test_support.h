#pragma once

#include <QString>

class QObject;

#include <functional>

namespace TestingSupport {

// Runs the event loop until pred holds or realTimeoutMs of real time pass; returns pred().
// Only for tests: product code never spins a nested loop. The limit only ends a wait that has gone
// wrong, so it is generous: a sanitizer build on a loaded machine is slow, not wrong.
bool waitUntil(const std::function<bool()> &pred, int realTimeoutMs = 30000);
// Delivers every event that is ready now, and every event that those bring in turn, until none is
// ready: all that the program does at once with what it has (queued calls, deferred deletes, timers
// that are due, bytes waiting on a socket of this thread), without waiting for time to pass. Work on
// other threads and timers not yet due are not waited for: waitUntil waits for those. Only for
// tests. False when the loop never ran dry within realTimeoutMs (an endless chain of events).
bool settle(int realTimeoutMs = 30000);
// Waits until no animation below `root` (itself included) runs, as before a picture is taken.
bool waitAnimationsEnded(const QObject *root, int realTimeoutMs = 30000);
// Folder with the test certificates (ca.pem, server.pem, server.key, untrusted.pem, untrusted.key).
QString certDir();

} // namespace TestingSupport
