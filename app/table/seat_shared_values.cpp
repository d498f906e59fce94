/*
 * Keeps the run-wide seat values: each observable is created once, on its first call, and never
 * deleted, so the references handed out stay valid for the whole run. The take-seat flag is a
 * plain bool behind a getter and a setter.
 */
#include "seat_shared_values.h"

namespace SeatValues {

namespace {
// Only setSeatRequestInFlight changes this; nothing in this file clears it on its own.
bool g_seatRequestInFlight = false;
} // namespace

Observable<bool> &seatIsGreenTheme()
{
    static auto *value = new Observable<bool>(true);
    return *value;
}

Observable<int> &publicTableSeatLimit()
{
    static auto *value = new Observable<int>(10);
    return *value;
}

Observable<int> &publicSeatedCount()
{
    static auto *value = new Observable<int>(0);
    return *value;
}

bool seatRequestInFlight()
{
    return g_seatRequestInFlight;
}

void setSeatRequestInFlight(bool value)
{
    g_seatRequestInFlight = value;
}

} // namespace SeatValues

namespace HoleCardsVisibility {

Observable<bool> &holeCardsHidden()
{
    static auto *value = new Observable<bool>(false);
    return *value;
}

} // namespace HoleCardsVisibility
