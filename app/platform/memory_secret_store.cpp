/*
 * Keeps the secrets in a hash held by this object; none of the three coroutines awaits anything.
 */
#include "memory_secret_store.h"

QCoro::Task<std::optional<QString>> MemorySecretStore::readSecret(QString key)
{
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> MemorySecretStore::writeSecret(QString key, QString secret)
{
    // A second write under the same key replaces the first.
    m_secrets.insert(key, secret);
    co_return;
}

QCoro::Task<> MemorySecretStore::removeSecret(QString key)
{
    m_secrets.remove(key);
    co_return;
}
