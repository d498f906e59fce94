#pragma once

#include "platform/preference_store.h"

#include <QStringList>

#include <functional>

namespace PublicPlayTesting {

// Points the preference store at a fresh temporary folder (once per process, before its first
// use) and removes the given keys, so that each test starts from an empty store.
void useTemporaryStore(const QStringList &keys);

// Forwards to another store, recording the key of every write in order; a write to failAt throws
// StorageError before it reaches the store.
class RecordingStore : public PreferenceStore
{
public:
    explicit RecordingStore(PreferenceStore &inner)
        : m_inner(inner)
    {}

    QStringList writes;
    QString failAt;

    std::optional<QString> getFromStorage(const QString &key) const override { return m_inner.getFromStorage(key); }
    void saveToStorage(const QString &key, const QString &value) override;
    bool getBoolFromStorage(const QString &key) const override { return m_inner.getBoolFromStorage(key); }
    void saveBoolToStorage(const QString &key, bool value) override;
    std::optional<qint64> getIntFromStorage(const QString &key) const override
    {
        return m_inner.getIntFromStorage(key);
    }
    void saveIntToStorage(const QString &key, qint64 value) override;
    void removeFromStorage(const QString &key) override;

private:
    void record(const QString &key);
    PreferenceStore &m_inner;
};

} // namespace PublicPlayTesting
