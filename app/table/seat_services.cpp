#include "seat_services.h"

#include "startup/web_socket_manager.h"
#include "table/player_settings_placeholder.h"

#include <QDebug>

namespace {

SeatServices defaults()
{
    SeatServices services;
    services.link = []() -> WebSocketManager & { return WebSocketManager::instance(); };
    services.showNotice = [](QWidget *, int seconds, const QString &text) {
        qDebug().noquote() << "notice (" << seconds << "s):" << text;
    };
    services.signedInUsername = []() -> std::optional<QString> { return std::nullopt; };
    services.openPlayerSettings = &openPlayerSettingsPlaceholder;
    return services;
}

} // namespace

SeatServices &seatServices()
{
    static SeatServices services = defaults();
    return services;
}

void resetSeatServices()
{
    seatServices() = defaults();
}
