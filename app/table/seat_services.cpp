#include "seat_services.h"

#include "startup/globals.h"
#include "startup/web_socket_manager.h"
#include "table/player_settings_placeholder.h"

namespace {

SeatServices defaults()
{
    SeatServices services;
    services.link = []() -> WebSocketManager & { return WebSocketManager::instance(); };
    services.showNotice = &Globals::showSnackBarFun;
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
