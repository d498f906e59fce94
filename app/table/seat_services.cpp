#include "seat_services.h"

#include "management/configure_player_state.h"
#include "ui/globals.h"

namespace {

SeatServices defaults()
{
    SeatServices services;
    services.showNotice = &Globals::showSnackBarFun;
    services.openPlayerSettings = &openConfigurePlayer;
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
