#pragma once

#include "platform/secret_store.h"

#include <QDBusConnection>

class Clock;

// Secrets in the desktop's secret store, spoken to over D-Bus by the freedesktop Secret Service
// protocol: items of the default collection, found by the attributes "application" ("Felthaven")
// and "key". Secrets travel over the user's own session bus. When the store is locked it may ask
// the user to unlock it; an answer that does not come within the prompt time fails the call.
class SecretServiceStore final : public SecretStore
{
public:
    SecretServiceStore(QDBusConnection bus, Clock &clock, int promptTimeoutMs = 120000);

    // Whether a Secret Service runs (or can be started) on the bus.
    static bool isAvailable(const QDBusConnection &bus);

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;

private:
    QDBusConnection m_bus;
    Clock &m_clock;
    int m_promptTimeoutMs;
};
