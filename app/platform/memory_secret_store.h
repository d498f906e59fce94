#pragma once

#include "platform/secret_store.h"

#include <QHash>

// Secrets kept in this process only, for a user without a home folder: they last until the program
// closes and are written nowhere.
class MemorySecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;

private:
    QHash<QString, QString> m_secrets;
};
