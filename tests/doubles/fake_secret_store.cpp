/*
 * Keeps secrets in the public map and adds every call to calls before checking failing, so a
 * failing store still logs the attempt and then throws SecretStoreError. Reading an absent key
 * gives nullopt, writing replaces any earlier value, and removing an absent key does nothing.
 */
#include "fake_secret_store.h"

QCoro::Task<std::optional<QString>> FakeSecretStore::readSecret(QString key)
{
    calls.append(QStringLiteral("read ") + key);
    if (failing)
        throw SecretStoreError("fake store failing");
    if (!secrets.contains(key))
        co_return std::nullopt;
    const QString value = secrets.value(key);
    co_return value;
}

QCoro::Task<> FakeSecretStore::writeSecret(QString key, QString secret)
{
    calls.append(QStringLiteral("write ") + key);
    if (failing)
        throw SecretStoreError("fake store failing");
    secrets.insert(key, secret);
    co_return;
}

QCoro::Task<> FakeSecretStore::removeSecret(QString key)
{
    calls.append(QStringLiteral("remove ") + key);
    if (failing)
        throw SecretStoreError("fake store failing");
    secrets.remove(key);
    co_return;
}
