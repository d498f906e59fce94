#pragma once

#include "platform/preference_store.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// Preference reads and writes of the engine, the game clock and the start panel never fail their
// callers: a failure is printed to the developer log ("Error saving to storage: " or "Error
// loading from storage: " followed by the error) and is not retried.
namespace GuardedStore {

// Runs one or more writes; a failure is logged and ends the rest of them.
void save(const std::function<void()> &write);
// Logs a failed read.
void logLoadError(const std::exception &e);

// Runs a read; a failure is logged and gives the fallback.
template <typename Read, typename T>
T load(Read &&read, T fallback)
{
    try {
        return read();
    } catch (const std::exception &e) {
        logLoadError(e);
    }
    return fallback;
}

std::optional<QString> getText(const PreferenceStore &store, const QString &key);
bool getBool(const PreferenceStore &store, const QString &key);
std::optional<qint64> getInt(const PreferenceStore &store, const QString &key);
void saveText(PreferenceStore &store, const QString &key, const QString &value);
void saveBool(PreferenceStore &store, const QString &key, bool value);
void saveInt(PreferenceStore &store, const QString &key, qint64 value);
void remove(PreferenceStore &store, const QString &key);

} // namespace GuardedStore
