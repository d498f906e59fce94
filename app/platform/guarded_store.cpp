/*
 * Wraps preference store calls so that a thrown std::exception is logged and swallowed. Writes go
 * through save, and reads go through load with a fallback.
 */
#include "platform/guarded_store.h"

#include <QDebug>

namespace GuardedStore {

void save(const std::function<void()> &write)
{
    try {
        write();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving to storage: " << e.what();
    }
}

void logLoadError(const std::exception &e)
{
    qWarning().noquote() << "Error loading from storage: " << e.what();
}

std::optional<QString> getText(const PreferenceStore &store, const QString &key)
{
    return load([&] { return store.getFromStorage(key); }, std::optional<QString>());
}

bool getBool(const PreferenceStore &store, const QString &key)
{
    // A failed read answers false, the same as a stored false.
    return load([&] { return store.getBoolFromStorage(key); }, false);
}

std::optional<qint64> getInt(const PreferenceStore &store, const QString &key)
{
    return load([&] { return store.getIntFromStorage(key); }, std::optional<qint64>());
}

void saveText(PreferenceStore &store, const QString &key, const QString &value)
{
    save([&] { store.saveToStorage(key, value); });
}

void saveBool(PreferenceStore &store, const QString &key, bool value)
{
    save([&] { store.saveBoolToStorage(key, value); });
}

void saveInt(PreferenceStore &store, const QString &key, qint64 value)
{
    save([&] { store.saveIntToStorage(key, value); });
}

void remove(PreferenceStore &store, const QString &key)
{
    // Removal also goes through save, so a failing removal is only logged.
    save([&] { store.removeFromStorage(key); });
}

} // namespace GuardedStore
