#include "tls_trust.h"

#include <QDebug>
#include <QFile>
#include <QSslCertificate>

namespace TlsTrust {

QSslConfiguration configuration()
{
    static const QSslConfiguration config = [] {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        const QString extraPath = qEnvironmentVariable("FELTHAVEN_EXTRA_CA_CERTS");
        if (!extraPath.isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraPath, QSsl::Pem);
            if (extra.isEmpty())
                qWarning().noquote() << "No certificates could be read from FELTHAVEN_EXTRA_CA_CERTS:" << extraPath;
            QList<QSslCertificate> all = c.caCertificates();
            all.append(extra);
            c.setCaCertificates(all);
        }
        return c;
    }();
    return config;
}

} // namespace TlsTrust
