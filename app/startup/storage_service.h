#pragma once

#include "platform/preference_store.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// The preference store of the application: QSettings in INI format under the per-user folder
// "Felthaven"; every StorageService sees the same data, and reads see every write at once.
//
// A file that cannot be written throws StorageError at the write that finds it out (the values stay
// in memory for the rest of the run); a damaged file is read as far as it goes and written anew.
// A user without a home folder has the values in memory only. Either is a problem the user is told
// of once per run (onProblem).
//
// Writing the file rewrites all of it, so writes are not written one by one: the session keys
// (SessionKeys below) reach the file as they are written, and every other write of one turn of the
// event loop reaches it together with the others when that turn ends (QSettings' own deferred
// update). Code that must know a value is on disk before it goes on (the game clock when it
// pauses, stops or goes away) calls flush().
class StorageService : public PreferenceStore
{
public:
    std::optional<QString> getFromStorage(const QString &key) const override;
    void saveToStorage(const QString &key, const QString &value) override;
    bool getBoolFromStorage(const QString &key) const override;
    void saveBoolToStorage(const QString &key, bool value) override;
    std::optional<qint64> getIntFromStorage(const QString &key) const override;
    void saveIntToStorage(const QString &key, qint64 value) override;
    void removeFromStorage(const QString &key) override;

    // Writes every value not yet on disk now. Throws StorageError when the file cannot be written.
    void flush() override;

    // Where the store lives: the file QSettings uses; empty while the values are in memory only.
    static QString storeFilePath();

    // Who tells the user of the run's first problem with the store: `tell` runs once per run, on
    // `context`'s thread after the current event, with the reason ("the folder … cannot be made");
    // a problem met before anyone listens is told when someone does. A newer listener replaces
    // the one before.
    static void onProblem(QObject *context, std::function<void(const QString &reason)> tell);
    // Opens the store again where the environment and QSettings' paths point now, as at the start
    // of a run (the problem of the run is forgotten; the listener stays).
    static void reopen();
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
// "gameManager" is left to the table state's own reset. Wherever a session ends, this is the call.
void clearSessionKeys(PreferenceStore &storage);
// Clears the game-start replay guard alone ("game_paused" false, "last_reconnect_ms" removed): a
// new game begins, and the pause of the one before says nothing about it.
void clearReplayGuardKeys(PreferenceStore &storage);
