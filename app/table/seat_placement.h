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

// The least size a seat's card is drawn at where the seats do not fit at their own.
QSizeF leastCardSize(const SeatState *seat);

// How far the cards may leave the arrangement their layout gives them to make room.
enum class Arrangement {
    // Rows: every card stays on its side of every other; where they cannot keep apart so, they are
    // drawn smaller rather than moved out of their rows.
    rows,
    // Around the table: the cards keep their order where they can, and are laid out afresh only
    // where they cannot keep apart so.
    aroundTable,
    // Loose: where the cards and the markers beside them cannot keep their order, they are laid out
    // afresh before a marker is put away from its own card.
    loose,
};

// Places every slot's seat and marker, and moves the `board` (when it is shown) where the seats
// need its room: the cards keep off each other, the board and the `fixed` rectangles (the controls
// over the table); a hand winner's badge stands whole over its card; each marker stands beside its
// own card, on the side the layout gives it, off all of those. The seats that draw nothing keep the
// layout's place. Returns whether the cards found room, apart and inside `area`, at one of their
// sizes; `markersBeside`, when given, tells whether every marker found room on its side of its card.
bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
           Arrangement arrangement = Arrangement::aroundTable, bool *markersBeside = nullptr);

} // namespace SeatPlacement
