#pragma once

#include <QString>

#include <functional>

namespace TestingSupport {

// Runs the event loop until pred holds or realTimeoutMs of real time pass; returns pred().
// Only for tests: product code never spins a nested loop. The limit only ends a wait that has gone
// wrong, so it is generous: a sanitizer build on a loaded machine is slow, not wrong.
bool waitUntil(const std::function<bool()> &pred, int realTimeoutMs = 30000);
// Processes pending events for a short real time.
void pump(int realMs = 50);
// Folder with the test certificates (ca.pem, server.pem, server.key, untrusted.pem, untrusted.key).
QString certDir();

} // namespace TestingSupport
