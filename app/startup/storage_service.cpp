#include "storage_service.h"

#include <QSettings>

namespace {

QSettings &store()
{
    // One QSettings for the process; QSettings itself shares the parsed file between instances.
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Felthaven"),
                              QStringLiteral("Felthaven"));
    return settings;
}

void throwOnError(const QSettings &s)
{
    if (s.status() != QSettings::NoError)
        throw StorageError("the preference store could not be written: " + s.fileName().toStdString());
}

bool isSessionKey(const QString &key)
{
    using namespace SessionKeys;
    return key == gameCode || key == alias || key == gameCodeReceived || key == playerName || key == gameManager
           || key == publicMode || key == gamePaused || key == lastReconnectMs;
}

// Whether the store holds this value under the key already: writing it again changes nothing, and
// is not done (a burst of messages that repeat a value does not rewrite the file for each).
bool holds(const QString &key, const QVariant &value)
{
    const QVariant stored = store().value(key);
    return stored.isValid() && stored.toString() == value.toString();
}

void syncStore()
{
    QSettings &s = store();
    s.sync();
    throwOnError(s);
}

// After a write: the session keys go to disk now; the rest waits for the end of the turn, when
// QSettings writes all that changed at once. A failure of an earlier write is reported here.
void commit(const QString &key)
{
    if (isSessionKey(key))
        syncStore();
    else
        throwOnError(store());
}

} // namespace

void StorageService::flush()
{
    syncStore();
}

std::optional<QString> StorageService::getFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void StorageService::saveToStorage(const QString &key, const QString &value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

bool StorageService::getBoolFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return false;
    const QString text = v.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

void StorageService::saveBoolToStorage(const QString &key, bool value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

std::optional<qint64> StorageService::getIntFromStorage(const QString &key) const
{
    const QVariant v = store().value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void StorageService::saveIntToStorage(const QString &key, qint64 value)
{
    if (holds(key, QVariant(value)))
        return;
    store().setValue(key, value);
    commit(key);
}

void StorageService::removeFromStorage(const QString &key)
{
    if (!store().contains(key))
        return;
    store().remove(key);
    commit(key);
}

QString StorageService::storeFilePath()
{
    return store().fileName();
}

void clearSessionKeys(PreferenceStore &storage)
{
    storage.saveToStorage(SessionKeys::gameCode, QString());
    storage.saveToStorage(SessionKeys::alias, QString());
    storage.saveBoolToStorage(SessionKeys::gameCodeReceived, false);
    storage.saveToStorage(SessionKeys::playerName, QString());
    storage.saveBoolToStorage(SessionKeys::publicMode, false);
    clearReplayGuardKeys(storage);
}

void clearReplayGuardKeys(PreferenceStore &storage)
{
    storage.saveBoolToStorage(SessionKeys::gamePaused, false);
    storage.removeFromStorage(SessionKeys::lastReconnectMs);
}
