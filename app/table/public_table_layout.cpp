/*
 * Keeps the public table's seat set, faces mode and HUD scale as observables for the whole run,
 * and maps visual seat positions to logical seats. applyPublicTableLayout and
 * resetPublicTableLayout write the values. publicSeatsFor and orderFor choose alike for the same
 * count and faces flag, so the drawn seats match the active ones.
 */
#include "public_table_layout.h"

namespace PublicTableLayout {

namespace {

const SeatSet kAllSeats{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const SeatSet kSixSeats{1, 3, 5, 6, 8, 10};
const SeatSet kTwoSeats{1, 2};

struct SeatOrder
{
    QList<int> visual;
    QList<int> logical;
    int heroVisual;
};

// With faces, any count but 2 takes the six-seat order, as publicSeatsFor does.
const SeatOrder &orderFor(int seatCount, bool withFaces)
{
    static const SeatOrder two{{6, 1}, {1, 2}, 6};
    static const SeatOrder six{{1, 3, 5, 6, 8, 10}, {1, 3, 5, 6, 8, 10}, 6};
    static const SeatOrder ten{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5};
    if (seatCount == 2)
        return two;
    if (seatCount == 6 || withFaces)
        return six;
    return ten;
}

} // namespace

Observable<SeatSet> &publicActiveSeats()
{
    // Created on the first call and never deleted, so every caller shares the one value.
    static auto *value = new Observable<SeatSet>(kAllSeats);
    return *value;
}

Observable<bool> &publicFacesMode()
{
    static auto *value = new Observable<bool>(false);
    return *value;
}

Observable<double> &publicMobileSixMaxHudScale()
{
    static auto *value = new Observable<double>(1.0);
    return *value;
}

bool publicSeatVisible(int seat)
{
    if (seat < 1 || seat > 10)
        return false;
    return publicActiveSeats().value().contains(seat);
}

SeatSet publicSeatsFor(int seatCount, bool withFaces)
{
    if (seatCount == 2)
        return kTwoSeats;
    if (withFaces || seatCount == 6)
        return kSixSeats;
    return kAllSeats;
}

void applyPublicTableLayout(int seatCount, bool publicMode, bool withFaces)
{
    if (publicMode) {
        publicActiveSeats().set(publicSeatsFor(seatCount, withFaces));
        // Two seats with faces give the seats {1, 2} but turn faces mode on.
        publicFacesMode().set(withFaces || seatCount == 6);
    } else {
        publicActiveSeats().set(kAllSeats);
        publicFacesMode().set(false);
    }
}

void resetPublicTableLayout()
{
    applyPublicTableLayout(10, false, false);
    publicMobileSixMaxHudScale().set(1.0);
}

int publicLogicalSeatAtVisual(int seatCount, int heroSeat, int visualSeat, bool withFaces)
{
    const SeatOrder &order = orderFor(seatCount, withFaces);
    const qsizetype n = order.visual.size();
    if (heroSeat <= 0)
        return order.visual.contains(visualSeat) ? visualSeat : 0;
    const qsizetype i = order.visual.indexOf(visualSeat);
    if (i < 0)
        return 0;
    const qsizetype j = order.logical.indexOf(heroSeat);
    // A hero seat absent from this order turns nothing.
    if (j < 0)
        return visualSeat;
    const qsizetype k = order.visual.indexOf(order.heroVisual);
    // Turns the order so the hero lands on heroVisual; 4 * n keeps the sum non-negative. At ten
    // seats with hero 3 and visual 6: i = 5, j = 2, k = 4, so (5 - 4 + 2) % 10 = 3, which is
    // logical seat 4.
    return order.logical.at((i - k + j + 4 * n) % n);
}

} // namespace PublicTableLayout
