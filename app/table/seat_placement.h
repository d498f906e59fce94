#pragma once

#include <QList>
#include <QRectF>

class QWidget;
class SeatState;

// Puts the seat views and chip markers of a table layout on the screen. The layout says where each
// card would go; the cards keep their size, are moved apart where they would meet (and off the
// screen's own controls), and each marker is moved off the cards (SeatRoom).
namespace SeatPlacement {

struct Slot
{
    SeatState *seat = nullptr;
    QRectF card; // where the layout puts the seat's card, in the parent's coordinates
    QWidget *marker = nullptr;
    QRectF markerBox; // where the layout puts the marker
};

// The card of `seat` centred on the middle of a layout's seat box.
QRectF cardCentredIn(const SeatState *seat, const QRectF &seatBox);
// The card of a seat whose view's top-left corner the layout puts at `topLeft`.
QRectF cardAt(const SeatState *seat, const QPointF &topLeft);

// Places every slot's seat and marker, and moves the `board` (when it is shown) where the seats
// need its room: the cards keep off each other, the board and the `fixed` rectangles (the controls
// over the table); the markers keep off all of those. The seats that draw nothing keep the
// layout's place. With `keepOrder` (a layout of rows) every card stays on its side of every other:
// where they cannot keep apart so, they are drawn smaller rather than moved out of their rows.
// Returns whether the cards found room, apart and inside `area`, at one of their sizes.
bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
           bool keepOrder = false);

} // namespace SeatPlacement
