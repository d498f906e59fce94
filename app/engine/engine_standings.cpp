// How the game stands: the figures the settings flows, the results page and the report read.

#include "engine/chips_table_state_backend.h"

double ChipsTableStateBackend::totalChips()
{
    double total = 0.0;
    for (Seats *s : getNotifierSeatList()) {
        if (s->occupied)
            total += s->buyInChips;
    }
    return total + widget().potSize;
}
