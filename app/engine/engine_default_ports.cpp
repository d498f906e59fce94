#include "engine/engine_default_ports.h"

#include "platform/clock.h"
#include "startup/storage_service.h"
#include "startup/web_socket_manager.h"

#include <QDebug>

#include <exception>

namespace EngineDefaults {

namespace {

template <typename Fn>
auto guarded(const char *what, Fn fn, decltype(fn()) fallback) -> decltype(fn())
{
    try {
        return fn();
    } catch (const std::exception &e) {
        qWarning().noquote() << what << e.what();
    } catch (...) {
        qWarning().noquote() << what << "unknown error";
    }
    return fallback;
}

template <typename Fn>
void guardedSave(Fn fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving to storage: " << e.what();
    } catch (...) {
        qWarning().noquote() << "Error saving to storage: unknown error";
    }
}

} // namespace

WebSocketLink::WebSocketLink(WebSocketManager &manager)
    : m_manager(manager)
{}

bool WebSocketLink::sendData(const QString &frame)
{
    return m_manager.sendData(frame);
}

std::optional<QString> StoragePreferences::getText(const QString &key)
{
    return guarded(
        "Error loading from storage: ", [&] { return StorageService().getFromStorage(key); }, std::optional<QString>());
}

void StoragePreferences::saveText(const QString &key, const QString &value)
{
    guardedSave([&] { StorageService().saveToStorage(key, value); });
}

bool StoragePreferences::getBool(const QString &key)
{
    return guarded(
        "Error loading from storage: ", [&] { return StorageService().getBoolFromStorage(key); }, false);
}

void StoragePreferences::saveBool(const QString &key, bool value)
{
    guardedSave([&] { StorageService().saveBoolToStorage(key, value); });
}

std::optional<qint64> StoragePreferences::getInt(const QString &key)
{
    return guarded(
        "Error loading from storage: ", [&] { return StorageService().getIntFromStorage(key); },
        std::optional<qint64>());
}

void StoragePreferences::saveInt(const QString &key, qint64 value)
{
    guardedSave([&] { StorageService().saveIntToStorage(key, value); });
}

void LoggedNotices::showSnackBar(int seconds, const QString &text)
{
    qInfo().noquote() << "[notice" << seconds << "s]" << text;
}

void fillDefaults(EnginePorts &ports)
{
    if (!ports.link)
        ports.link = std::make_shared<WebSocketLink>(WebSocketManager::instance());
    if (!ports.notices)
        ports.notices = std::make_shared<LoggedNotices>();
    if (!ports.dialogs)
        ports.dialogs = std::make_shared<EngineDialogs>();
    if (!ports.preferences)
        ports.preferences = std::make_shared<StoragePreferences>();
    if (!ports.publicPlay)
        ports.publicPlay = std::make_shared<EnginePublicPlay>();
    if (!ports.clock)
        ports.clock = &Clock::instance();
    if (!ports.debugLog)
        ports.debugLog = [](const QString &line) { qDebug().noquote() << line; };
}

} // namespace EngineDefaults
