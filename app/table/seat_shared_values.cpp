#include "seat_shared_values.h"

namespace seats {

namespace {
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

} // namespace seats

namespace hole_cards_visibility {

Observable<bool> &holeCardsHidden()
{
    static auto *value = new Observable<bool>(false);
    return *value;
}

} // namespace hole_cards_visibility
