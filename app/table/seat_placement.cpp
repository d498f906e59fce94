#include "table/seat_placement.h"

#include "table/seat_painter.h"
#include "table/seat_room.h"
#include "table/seat_state.h"

#include <algorithm>

namespace SeatPlacement {

namespace {

// Whether two of `cards` meet, or one meets a `fixed` rectangle.
bool anyOverlap(const QList<QRectF> &cards, const QList<QRectF> &fixed)
{
    for (int a = 0; a < cards.size(); ++a) {
        for (int b = a + 1; b < cards.size(); ++b)
            if (cards[a].intersects(cards[b]))
                return true;
        for (const QRectF &f : fixed)
            if (cards[a].intersects(f))
                return true;
    }
    return false;
}

} // namespace

QRectF cardCentredIn(const SeatState *seat, const QRectF &seatBox)
{
    const QSizeF size = seat->cardSize();
    return QRectF(seatBox.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF cardAt(const SeatState *seat, const QPointF &topLeft)
{
    const SeatPainter::Input in = seat->paintInput();
    const QMarginsF margins = SeatPainter::cardMargins(in);
    return QRectF(topLeft + QPointF(margins.left(), margins.top()), seat->cardSize());
}

void place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area)
{
    QList<int> drawn;
    QList<QRectF> wanted;
    for (int i = 0; i < seats.size(); ++i) {
        if (seats[i].seat && seats[i].seat->drawsSomething()) {
            drawn.append(i);
            wanted.append(seats[i].card);
        }
    }
    // Nothing may cover the board. It stays in the middle of the table while the seats find room
    // around it; only when they cannot does it make room like a seat.
    const bool withBoard = board && board->isVisibleTo(board->parentWidget());
    QList<QRectF> cards;
    if (withBoard) {
        const QRectF boardBox(board->geometry());
        cards = SeatRoom::separate(wanted, fixed + QList<QRectF>{boardBox}, area);
        if (anyOverlap(cards, fixed + QList<QRectF>{boardBox})) {
            wanted.append(boardBox);
            cards = SeatRoom::separate(wanted, fixed, area);
            const QRect geometry = cards.takeLast().toRect();
            if (board->geometry() != geometry)
                board->setGeometry(geometry);
        }
        cards.append(QRectF(board->geometry()));
    } else {
        cards = SeatRoom::separate(wanted, fixed, area);
    }

    QList<QRectF> placed;
    placed.reserve(seats.size());
    for (const Slot &slot : seats)
        placed.append(slot.card);
    for (int k = 0; k < drawn.size(); ++k)
        placed[drawn[k]] = cards[k];
    for (int i = 0; i < seats.size(); ++i) {
        if (SeatState *seat = seats[i].seat) {
            const QRect geometry = seat->geometryForCard(placed[i]);
            if (seat->geometry() != geometry)
                seat->setGeometry(geometry);
        }
    }
    // The hand winner's badge, over its card's top edge, keeps off the other cards, the board and
    // the controls over the table: it is lowered onto its own card as far as it must.
    const QList<QRectF> badgesAvoid = cards + fixed;
    for (int k = 0; k < drawn.size(); ++k) {
        SeatState *seat = seats[drawn[k]].seat;
        const SeatPainter::Input in = seat->paintInput();
        double drop = 0;
        if (in.handWinner() && in.occupied) {
            const QRectF badge = SeatPainter::winnerBadgeAbove(in, cards[k]);
            const double most = SeatPainter::maxBadgeDrop(in) * in.scale;
            for (bool moved = true; moved;) {
                moved = false;
                for (int j = 0; j < badgesAvoid.size(); ++j) {
                    const QRectF &other = badgesAvoid[j];
                    const QRectF at = badge.translated(0, drop);
                    if (j == k
                        || !at.intersects(
                            other.adjusted(-SeatRoom::kGap, -SeatRoom::kGap, SeatRoom::kGap, SeatRoom::kGap)))
                        continue;
                    const double needed = std::min(other.bottom() + SeatRoom::kGap - badge.top(), most);
                    if (needed > drop + 1e-6) {
                        drop = needed;
                        moved = true;
                    }
                }
            }
        }
        seat->setBadgeDrop(drop);
    }
    // The markers keep off the cards, the board and what the cards keep off.
    const QList<QRectF> markersAvoid = cards + fixed;
    for (int i = 0; i < seats.size(); ++i) {
        QWidget *marker = seats[i].marker;
        if (!marker)
            continue;
        const QRectF box = SeatRoom::clearOf(seats[i].markerBox, placed[i], markersAvoid, area);
        const QRect geometry = box.toAlignedRect();
        if (marker->geometry() != geometry)
            marker->setGeometry(geometry);
    }
}

} // namespace SeatPlacement
