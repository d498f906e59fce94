// The table's part of the start panel's replies: the rebuy prompt's "Yes".

#include "engine/chips_table_state_backend.h"

void ChipsTableStateBackend::openRebuySettings(int seatNr)
{
    // Public chips come from the wallet, not from a rebuy entered here.
    if (widget().publicMode)
        return;
    const int target = (seatNr >= 1 && seatNr <= 10) ? seatNr : widget().seatNr;
    Seats *busted = seat(target);
    SeatPort *view = seatView(target);
    if (!busted || !busted->occupied || !view) {
        notices().showSnackBar(2, QStringLiteral("Please take a seat first."));
        return;
    }
    // The player-settings page records the rebuy and sends it; nothing waits for it here.
    (void)_openPlayerSettings(view);
}
