#include "seat_services.h"

#include "ui/globals.h"
#include "table/player_settings_placeholder.h"

namespace {

SeatServices defaults()
{
    SeatServices services;
    services.showNotice = &Globals::showSnackBarFun;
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
