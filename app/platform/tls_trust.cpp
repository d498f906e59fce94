/*
 * Builds the TLS configuration once per process and caches it in shared state guarded by a mutex.
 * prepareInBackground() can start the reading early on a worker thread; configuration() then waits
 * for that result instead of reading again. Whichever caller stores a result first wins, so every
 * caller gets the same settings afterwards.
 */
#include "tls_trust.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace TlsTrust {

namespace {

QSslConfiguration read()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    const QString extraPath = qEnvironmentVariable("FELTHAVEN_EXTRA_CA_CERTS");
    if (!extraPath.isEmpty()) {
        // A path that yields no certificates only logs a warning; the system authorities are kept
        // either way.
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraPath, QSsl::Pem);
        if (extra.isEmpty())
            qWarning().noquote() << "No certificates could be read from FELTHAVEN_EXTRA_CA_CERTS:" << extraPath;
        QList<QSslCertificate> all = c.caCertificates();
        all.append(extra);
        c.setCaCertificates(all);
    }
    return c;
}

struct State
{
    QMutex mutex;
    std::optional<QSslConfiguration> settings;
    QFuture<QSslConfiguration> reading;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QSslConfiguration configuration()
{
    State &s = state();
    QFuture<QSslConfiguration> reading;
    {
        QMutexLocker lock(&s.mutex);
        if (s.settings)
            return *s.settings;
        reading = s.reading;
    }
    // The lock is released while waiting on the future or reading, so other threads are not held
    // on the mutex meanwhile; the second check below keeps the first stored result.
    const QSslConfiguration settings = reading.isValid() ? reading.result() : read();
    QMutexLocker lock(&s.mutex);
    if (!s.settings)
        s.settings = settings;
    return *s.settings;
}

void prepareInBackground()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.settings || s.reading.isValid())
        return;
    s.reading = QtConcurrent::run(&read);
}

QFuture<QSslConfiguration> pending()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Once settings are stored, the future gives way to a ready one; if nothing was read or
    // started, that ready future holds a default-constructed configuration.
    if (s.reading.isValid() && !s.settings)
        return s.reading;
    return QtFuture::makeReadyFuture(s.settings.value_or(QSslConfiguration()));
}

QSslConfiguration orDefault(const std::optional<QSslConfiguration> &given)
{
    return given ? *given : configuration();
}

} // namespace TlsTrust
