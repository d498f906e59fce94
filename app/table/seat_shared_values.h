#pragma once

#include "table/change_notifier.h"

// Values shared by every seat view and the engine, one each for the whole run.
namespace SeatValues {

// The seats draw their green palette (false only with the classic dark table theme).
Observable<bool> &seatIsGreenTheme();
// The highest seat number whose take-seat control is offered (10 at start).
Observable<int> &publicTableSeatLimit();
// The number of occupied seats at a public table, kept by the engine (0 at start).
Observable<int> &publicSeatedCount();

// This device has pressed a take-seat control, or the engine has asked the server for a public
// seat, and has not since ended up without a seat. While set, every take-seat press is ignored.
bool seatRequestInFlight();
void setSeatRequestInFlight(bool value);

} // namespace SeatValues

// The player's own hole cards are drawn face down while this is set (false at start).
namespace HoleCardsVisibility {
Observable<bool> &holeCardsHidden();
} // namespace HoleCardsVisibility
