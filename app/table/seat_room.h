#pragma once

#include <QList>
#include <QRectF>

// Room for the seats. A table layout says where each seat's card would go; a card keeps its size
// whatever the window's size, so on a small window the places the layout gives may be too close.
// These move the cards apart as little as they must, and the chip markers off the cards, so that
// what a player must see stays in view. Pure geometry, in the screen's pixels.
namespace SeatRoom {

// The least room between two cards, and between a card and anything it must not meet.
inline constexpr double kGap = 2;

// `cards` moved so that no two meet, each kept inside `area` and off every `fixed` rectangle
// (the screen's own controls) wherever the room allows; a card only moves as far as it must. The
// result is in the order given. With `keepOrder` the cards are only pushed apart, so that each
// stays on its side of every other (rows stay rows, columns columns), even where they cannot all
// keep apart; else, where pushing does not settle, they may be laid out afresh.
QList<QRectF> separate(const QList<QRectF> &cards, const QList<QRectF> &fixed, const QRectF &area,
                       bool keepOrder = false);

// Whether `placed` keeps the order of `wanted`: each card on the side of every other that the
// layout put it, along each axis where the two lay clearly apart.
bool keepsOrder(const QList<QRectF> &wanted, const QList<QRectF> &placed);

// How far a chip marker stands from its seat's card at most.
inline constexpr double kMarkerReach = 8;

// A box beside a card (a chip marker beside its seat), moved with the card from `from` to `to`: on
// the same side of it, as far from its edge there (kMarkerReach at most; off a corner of the card,
// close to the corner), and across the card at the same share of its length. A box over the card
// goes out beyond the card's edge on the side it lies towards most. `inRow`: a box off a corner of
// the card goes beside the card instead, level with its top (where there is no room for the corner).
QRectF followCard(const QRectF &box, const QRectF &from, const QRectF &to, bool inRow = false);

// Where a chip marker goes: its box `box` stands beside its seat's card `own`. Where it meets any of
// `taken` (cards, badges, the board, the controls over the table, the markers placed before it),
// it goes to the nearest place that meets none, lies inside `area`, keeps its side of `own` and is
// nearer `own` than any of `others` (the other seats' cards); only where there is no such place does
// it give up the side, then the nearness.
// `beside`, when given, tells whether it found such a place.
QRectF besideCard(const QRectF &box, const QRectF &own, const QList<QRectF> &taken, const QList<QRectF> &others,
                  const QRectF &area, bool *beside = nullptr);

// How far every other card must keep from a chip marker's box beside its own card `own`, for the
// marker to stand nearer its own.
double markerRoom(const QRectF &box, const QRectF &own);

// The distance between two rectangles: 0 where they meet.
double distance(const QRectF &a, const QRectF &b);

} // namespace SeatRoom
