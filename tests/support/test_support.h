#pragma once

#include <QString>

#include <functional>

namespace TestingSupport {

// Runs the event loop until pred holds or realTimeoutMs of real time pass; returns pred().
// Only for tests: product code never spins a nested loop.
bool waitUntil(const std::function<bool()> &pred, int realTimeoutMs = 5000);
// Processes pending events for a short real time.
void pump(int realMs = 50);
// Folder with the test certificates (ca.pem, server.pem, server.key, untrusted.pem, untrusted.key).
QString certDir();

} // namespace TestingSupport
