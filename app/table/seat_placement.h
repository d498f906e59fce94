#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

#include <memory>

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
    QRectF markerBox;   // where the layout puts the marker at its largest
    QSizeF markerShown; // the size of what the marker shows now (empty: nothing)
};

// The card of `seat` at its largest, centred on the middle of a layout's seat box.
QRectF cardCentredIn(const SeatState *seat, const QRectF &seatBox);
// The card of a seat at its largest whose view's top-left corner the layout puts at `topLeft`.
QRectF cardAt(const SeatState *seat, const QPointF &topLeft);
// A box of `size` on the middle of `box`.
QRectF centredIn(const QSizeF &size, const QRectF &box);

// The least size a seat's card is drawn at where the seats do not fit at their own.
QSizeF leastCardSize(const SeatState *seat);

// How far the cards may leave the arrangement their layout gives them to make room.
enum class Arrangement {
    // Rows: every card stays on its side of every other; where they cannot keep apart so, they are
    // drawn smaller rather than moved out of their rows.
    rows,
    // Around the table: the cards are pushed apart where they can, and laid out afresh only where
    // they cannot keep apart so; either way they keep their order round the table.
    aroundTable,
    // Loose: where the cards and the markers beside them cannot keep apart by pushing, the cards are
    // laid out afresh, in their order round the table, before a marker is put away from its own card.
    loose,
};

// The least share of their size that seats are drawn at where a window holds them no other way.
inline constexpr double kLeastDrawnScale = 0.55;

// Spreads the rows of an arrangement (its cards, markers and `board`) apart and moves it into the
// band of `area` between the controls over the table, each seat keeping its place round the table.
// `drawnAt`: the share of their size the seats will be drawn at, at most; rows of seats drawn
// smaller need less room apart, so more of the arrangement's shape is kept.
void fitIntoBand(QList<Slot> &seatSlots, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
                 double drawnAt = 1.0);

// A window too short for the ring: its seats laid out as two straight rows, drawn at `drawnAt` of
// their size. The upper seats stand along the top of the band between the controls over the table,
// the `lower` ones and the board along its bottom; each row keeps its order across the table and is
// spread evenly over the band's width, and each marker stands beside its card, on the side the
// layout gives it. place() then moves apart what still meets.
void fitIntoRows(QList<Slot> &seatSlots, const QList<bool> &lower, QWidget *board, const QList<QRectF> &fixed,
                 const QRectF &area, double drawnAt);

// A window too short even for two rows: the ring's seats as a horseshoe open at the top, drawn at
// `drawnAt` of their size. `order`: the slots clockwise from the foot of the left column. The first
// `columns` of them stand in two columns at the sides of the table (half on the left, from the
// bottom up, half on the right, from the top down), rising beside the controls over the table where
// these leave room; the rest stand in a row along the bottom of the band between the columns, from
// right to left, with the board over its middle. Each marker stands beside its card, on the side
// the layout gives it. place() then moves apart what still meets.
void fitIntoHorseshoe(QList<Slot> &seatSlots, const QList<int> &order, int columns, QWidget *board,
                      const QList<QRectF> &fixed, const QRectF &area, double drawnAt);

// Places every slot's seat and marker, and moves the `board` (when it is shown) where the seats
// need its room: the cards keep off each other, the board and the `fixed` rectangles (the room of
// the controls over the table, wherever they may come); a hand winner's badge stands whole over its
// card; each marker stands beside its own card, on the side the layout gives it, off all of those.
// The seats that draw nothing keep the layout's place.
// Where each seat stands, and the size it is drawn at, follow from the seats at their largest and
// the markers at theirs alone (SeatState::largestInputAt, DealerAndChipsState::largestSize): they
// depend on the window and on which seats are held, never on who deals, wins or sits out. A seat
// drawn smaller than its largest stands on the same middle; only the markers and the badges are
// fitted around what the seats show now. Seats set to be placed by what they show now
// (SeatState::Placement::asShown), with their markers' boxes at what these show, make room
// for that instead, as it comes and goes.
// Returns whether the seats at their largest found room, apart and inside `area`, at one of their
// sizes; `markersBeside`, when given, tells whether every marker at its largest found room on its
// side of its card.
// `memo`: what holdsAtLargest() found for these seats; where it held them there, they go where it
// found room for them, and are not sought again.
struct HeldMemo;
bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
           Arrangement arrangement = Arrangement::aroundTable, bool *markersBeside = nullptr,
           const HeldMemo *memo = nullptr);

// Whether place() finds room for the seats at their largest (SeatState::largestInputAt), apart and
// inside `area` at one of their own sizes or drawn smaller, with every marker at its largest beside
// its own card: then each seat keeps its place whatever it shows. Where the window cannot hold them
// so, the layouts try the seats in play (SeatState::Placement::inPlay), and where it cannot hold
// those either, place the seats by what they show now (SeatState::Placement::asShown). It moves
// nothing.
// `memo`, when given, keeps the last answer and what it followed from (one of each), and gives it
// again while that stays the same: it does from one hand to the next on a window of one size.
struct HeldPlacement;
struct HeldMemo
{
    QByteArray key;
    bool held = false;
    std::shared_ptr<const HeldPlacement> placement; // where the seats went, where they were held
};
bool holdsAtLargest(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
                    Arrangement arrangement = Arrangement::aroundTable, HeldMemo *memo = nullptr);

} // namespace SeatPlacement
