#pragma once

#include "table/change_notifier.h"

#include <QList>
#include <QSet>

// The public tables' seat layout: which seats exist at the current table, whether the six-position
// face layout is in use, the six-seat HUD scale, and the turning of the table so that the local
// player always sits at the same place. The values live for the whole run; views that draw seats
// listen to them.
namespace PublicTableLayout {

using SeatSet = QSet<int>;

// The seats that exist at the current table ({1, ..., 10} at start).
Observable<SeatSet> &publicActiveSeats();
// The six-position layout is in use (false at start).
Observable<bool> &publicFacesMode();
// Scale of the seat panels in the six-seat layouts (1.0 at start).
Observable<double> &publicMobileSixMaxHudScale();

// Whether the seat is one of the current table's seats; numbers outside 1..10 give false.
bool publicSeatVisible(int seat);

// {1, 2} for 2 seats; the six-seat set {1, 3, 5, 6, 8, 10} with faces or for 6 seats; else all ten.
SeatSet publicSeatsFor(int seatCount, bool withFaces);

// Sets the active seats and the faces mode for a table; a private table always gets all ten seats
// and no faces. The HUD scale is left alone.
void applyPublicTableLayout(int seatCount, bool publicMode, bool withFaces);

// Back to ten seats, no faces and scale 1.0 (a public table closed).
void resetPublicTableLayout();

// The logical seat drawn at a visual position (1..10), or 0 when none is drawn there. The local
// player's seat `heroSeat` sits at visual 6 at two- and six-seat tables and at 5 at ten-seat tables;
// a hero seat of 0 or less turns nothing.
int publicLogicalSeatAtVisual(int seatCount, int heroSeat, int visualSeat, bool withFaces);

// The scale of the six-seat HUD in the mobile faces layout.
inline constexpr double kMobileFacesHudScale = 55.0 / 53.0;
inline constexpr double kDarkSixSeatHudScale = 0.75;

} // namespace PublicTableLayout
