#pragma once

#include "platform/secret_store.h"

#include <QMap>
#include <QStringList>

// Secrets in memory. One instance stands for the user's store across "restarts": a new sign-in
// object over the same fake sees what the last one kept. A store can be set to fail.
class FakeSecretStore : public SecretStore
{
public:
    QMap<QString, QString> secrets;
    bool failing = false;
    // Every call in order: "read KEY", "write KEY", "remove KEY".
    QStringList calls;

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;
};
