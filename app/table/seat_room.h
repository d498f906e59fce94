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

// A chip marker's box `box`, which the layout puts beside its seat's card `own`: kept there when it
// meets no card, else moved to the nearest place beside `own` (or near where it was) that meets
// none and lies inside `area`.
QRectF clearOf(const QRectF &box, const QRectF &own, const QList<QRectF> &cards, const QRectF &area);

} // namespace SeatRoom
