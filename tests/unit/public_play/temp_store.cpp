/*
 * Test helpers for the preference store: one points user-scope INI settings at a process-wide
 * temporary folder and clears the named keys, the other records each write's key, can throw on a
 * chosen key, and passes every call on to the store it wraps.
 */
#include "temp_store.h"

#include "startup/storage_service.h"

#include <QSettings>
#include <QTemporaryDir>

namespace PublicPlayTesting {

void useTemporaryStore(const QStringList &keys)
{
    static QTemporaryDir folder;
    // The static lambda runs only on the first call, so every later call reuses the same folder,
    // which lives until the process ends.
    static const bool pointed = [] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    (void)pointed;
    StorageService store;
    for (const QString &key : keys)
        store.removeFromStorage(key);
}

void RecordingStore::record(const QString &key)
{
    // Throwing here comes before the key is appended and before the caller forwards, so a failed
    // write leaves both writes and the wrapped store unchanged.
    if (key == failAt)
        throw StorageError("the preference store could not be written");
    writes.append(key);
}

void RecordingStore::saveToStorage(const QString &key, const QString &value)
{
    record(key);
    m_inner.saveToStorage(key, value);
}

void RecordingStore::saveBoolToStorage(const QString &key, bool value)
{
    record(key);
    m_inner.saveBoolToStorage(key, value);
}

void RecordingStore::saveIntToStorage(const QString &key, qint64 value)
{
    record(key);
    m_inner.saveIntToStorage(key, value);
}

void RecordingStore::removeFromStorage(const QString &key)
{
    record(key);
    m_inner.removeFromStorage(key);
}

} // namespace PublicPlayTesting
