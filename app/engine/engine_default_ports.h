#pragma once

#include "engine/engine_ports.h"

class WebSocketManager;

// The engine's ports as the application provides them.
namespace EngineDefaults {

// The game-server link over WebSocketManager::sendData.
class WebSocketLink final : public EngineLink
{
public:
    explicit WebSocketLink(WebSocketManager &manager);
    bool sendData(const QString &frame) override;

private:
    WebSocketManager &m_manager;
};

// The preference store over StorageService; errors are caught and written to the developer log.
class StoragePreferences final : public EnginePreferences
{
public:
    std::optional<QString> getText(const QString &key) override;
    void saveText(const QString &key, const QString &value) override;
    bool getBool(const QString &key) override;
    void saveBool(const QString &key, bool value) override;
    std::optional<qint64> getInt(const QString &key) override;
    void saveInt(const QString &key, qint64 value) override;
};

// Notices written to the developer log, for an engine without a screen to show them on.
class LoggedNotices final : public EngineNotices
{
public:
    void showSnackBar(int seconds, const QString &text) override;
};

// Fills every empty port with the application's default.
void fillDefaults(EnginePorts &ports);

} // namespace EngineDefaults
