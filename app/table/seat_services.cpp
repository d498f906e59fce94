/*
 * Holds one application-wide set of seat services, built on first use with only the notice hook
 * filled; resetting rebuilds that set.
 */
#include "seat_services.h"

#include "ui/globals.h"

namespace {

SeatServices defaults()
{
    SeatServices services;
    services.showNotice = &Globals::showSnackBarFun;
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
