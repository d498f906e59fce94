#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The one way the application's own code reads and writes the preference store.
// The store is QSettings in INI format under the per-user folder "Felthaven"; every
// StorageService sees the same data. Writes reach the file before they return, so
// nothing is lost if the program ends right after.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class StorageService
{
public:
    std::optional<QString> getFromStorage(const QString &key) const;
    void saveToStorage(const QString &key, const QString &value);

    // A missing flag reads as false.
    bool getBoolFromStorage(const QString &key) const;
    void saveBoolToStorage(const QString &key, bool value);

    std::optional<qint64> getIntFromStorage(const QString &key) const;
    void saveIntToStorage(const QString &key, qint64 value);

    // Where the store lives: the file QSettings uses.
    static QString storeFilePath();
};

// Keys of the private game's session and of the game-start replay guard.
namespace SessionKeys {
inline const QString gameCode = QStringLiteral("game_code");
inline const QString alias = QStringLiteral("alias");
inline const QString gameCodeReceived = QStringLiteral("game_code_received");
inline const QString playerName = QStringLiteral("playerName");
inline const QString gameManager = QStringLiteral("gameManager");
inline const QString publicMode = QStringLiteral("public_mode");
inline const QString gamePaused = QStringLiteral("game_paused");
inline const QString lastReconnectMs = QStringLiteral("last_reconnect_ms");
} // namespace SessionKeys

// Clears the session: "game_code", "alias", "playerName" to empty text, "game_code_received" and
// "public_mode" to false, and with them the replay guard ("game_paused" false, "last_reconnect_ms"
// removed), so that a stale pause flag from an earlier game cannot swallow the next game's start.
// "gameManager" is left to the table state's own reset.
void clearSessionKeys(StorageService &storage);
