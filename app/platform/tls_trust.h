#pragma once

#include <QFuture>
#include <QSslConfiguration>

#include <optional>

namespace TlsTrust {

// TLS settings for the application's outgoing connections: the system's certificate
// authorities, plus those in the PEM file named by FELTHAVEN_EXTRA_CA_CERTS. Certificate
// errors are never ignored. Read once, on the calling thread unless prepareInBackground() has
// started reading them (then this waits for that).
QSslConfiguration configuration();

// Starts reading the settings on a worker thread: loading the TLS library and the system's
// authorities takes a while, and the program's first screen does not need them.
void prepareInBackground();
// The settings being read in the background, while they are (a finished future otherwise).
QFuture<QSslConfiguration> pending();

// The settings to use for a request made with `given`: `given`, or these settings when none is given.
QSslConfiguration orDefault(const std::optional<QSslConfiguration> &given);

} // namespace TlsTrust
