#include "table/seat_placement.h"

#include "table/seat_painter.h"
#include "table/seat_room.h"
#include "table/seat_state.h"

#include <algorithm>
#include <optional>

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

// Whether `cards` keep apart, off `fixed` and inside `area`.
bool fits(const QList<QRectF> &cards, const QList<QRectF> &fixed, const QRectF &area)
{
    if (anyOverlap(cards, fixed))
        return false;
    const QRectF room = area.adjusted(-0.5, -0.5, 0.5, 0.5);
    return std::all_of(cards.begin(), cards.end(), [&](const QRectF &c) { return room.contains(c); });
}

// The sizes the seats are drawn at where they do not fit at their own: shares of their scale, down
// to the least scale at which a card still holds its state chips ("sitting out") on their line.
constexpr double kFitSteps[] = {1.0, 0.9, 0.8, 0.7, 0.6};
constexpr double kLeastSeatScale = 0.85;

} // namespace

QRectF cardCentredIn(const SeatState *seat, const QRectF &seatBox)
{
    const QSizeF size = seat->cardSizeAt(1.0);
    return QRectF(seatBox.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF cardAt(const SeatState *seat, const QPointF &topLeft)
{
    // Where the layout puts the seat drawn at its own scale, whatever it is drawn at now.
    const QMarginsF margins = SeatPainter::cardMargins(seat->paintInputAt(1.0));
    return QRectF(topLeft + QPointF(margins.left(), margins.top()), seat->cardSizeAt(1.0));
}

bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area, bool keepOrder)
{
    QList<int> drawn;
    for (int i = 0; i < seats.size(); ++i)
        if (seats[i].seat && seats[i].seat->drawsSomething())
            drawn.append(i);
    // Nothing may cover the board. It stays in the middle of the table while the seats find room
    // around it; only when they cannot does it make room like a seat. Where the seats cannot keep
    // apart at their size even so (ten seats at a showdown on a small window), they are all drawn
    // smaller, a step at a time, until they can.
    const bool withBoard = board && board->isVisibleTo(board->parentWidget());
    const QRectF boardBox = withBoard ? QRectF(board->geometry()) : QRectF();
    const bool boardClear =
        std::none_of(fixed.begin(), fixed.end(), [&](const QRectF &f) { return f.intersects(boardBox); });
    QList<QRectF> cards;
    std::optional<QRectF> movedBoard;
    double fit = 1.0;
    // The steps down, and last the step at which the largest of the seats reaches the least scale.
    double leastStep = 0;
    for (const int i : std::as_const(drawn)) {
        const double own = seats[i].seat->paintInputAt(1.0).scale;
        if (own > 0)
            leastStep = std::max(leastStep, kLeastSeatScale / own);
    }
    QList<double> steps;
    for (const double step : kFitSteps)
        if (step == 1.0 || step >= leastStep - 1e-9)
            steps.append(step);
    if (leastStep < steps.last() - 1e-3)
        steps.append(leastStep);
    bool found = false;
    for (const double step : std::as_const(steps)) {
        fit = step;
        QList<QRectF> wanted;
        for (const int i : std::as_const(drawn)) {
            // The layout's card, at the size of this step, on the same centre.
            const QRectF &card = seats[i].card;
            const QSizeF size = seats[i].seat->cardSizeAt(step);
            wanted.append(QRectF(card.center() - QPointF(size.width() / 2, size.height() / 2), size));
        }
        if (!withBoard) {
            cards = SeatRoom::separate(wanted, fixed, area, keepOrder);
            found = fits(cards, fixed, area);
            if (found)
                break;
            continue;
        }
        // A board that lies under the controls over the table makes room like a seat from the start.
        const QList<QRectF> aroundBoard = fixed + QList<QRectF>{boardBox};
        movedBoard.reset();
        if (boardClear) {
            cards = SeatRoom::separate(wanted, aroundBoard, area, keepOrder);
            found = fits(cards, aroundBoard, area);
            if (found)
                break;
        }
        wanted.append(boardBox);
        cards = SeatRoom::separate(wanted, fixed, area, keepOrder);
        movedBoard = cards.takeLast();
        found = fits(cards + QList<QRectF>{*movedBoard}, fixed, area);
        if (found)
            break;
    }
    for (const Slot &slot : seats)
        if (slot.seat)
            slot.seat->setFitScale(fit);
    if (movedBoard) {
        const QRect geometry = movedBoard->toRect();
        if (board->geometry() != geometry)
            board->setGeometry(geometry);
    }
    if (withBoard)
        cards.append(QRectF(board->geometry()));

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
    return found;
}

} // namespace SeatPlacement
