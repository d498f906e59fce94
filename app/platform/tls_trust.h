#pragma once

#include <QSslConfiguration>

namespace TlsTrust {

// TLS settings for the application's outgoing connections: the system's certificate
// authorities, plus those in the PEM file named by FELTHAVEN_EXTRA_CA_CERTS. Certificate
// errors are never ignored.
QSslConfiguration configuration();

} // namespace TlsTrust
