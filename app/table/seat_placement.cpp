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
// The least scale of a seat that shows no such chip: its texts keep their size, its cards shrink.
constexpr double kLeastBareSeatScale = 0.7;

// What a seat's card needs of the table: the card, and the hand winner's badge over its top edge.
QRectF footprint(const SeatPainter::Input &in, const QRectF &card)
{
    if (!in.occupied || !in.handWinner())
        return card;
    return card.united(SeatPainter::winnerBadgeAbove(in, card));
}

// Where a try puts everything: the seats' scale and cards, the board, the winners' badges (lowered
// by `drops`) and the markers, and whether every marker found room beside its own card.
struct Outcome
{
    double fit = 1.0;   // the step
    QList<double> fits; // every slot's seat drawn at so much of its scale
    bool found = false;
    std::optional<QRectF> movedBoard;
    QList<QRectF> real;   // the drawn seats' cards
    QList<double> drops;  // the drawn seats' badges, lowered by so many pixels
    QList<QRect> markers; // every slot's marker
    bool markersBeside = true;
};

// Completes `outcome` from its cards: the hand winner's badge stands over its card's top edge, where
// the room a seat was given leaves it; only where the seats found no room at all is it lowered onto
// its own card, off the other cards, the board and the controls over the table, as far as it must.
// Each marker stands beside its own card, on the side the layout gives it; where that meets
// something drawn around it (the cards, the badges, the board, the controls over the table and the
// markers placed before it) it moves to the nearest free place on that side, nearer its own card
// than any other.
void settle(Outcome &outcome, const QList<Slot> &seats, const QList<int> &drawn, const QList<QRectF> &markerBoxes,
            const QRectF &board, const QList<QRectF> &fixed, const QRectF &area)
{
    QList<QRectF> laid = outcome.real;
    if (!board.isNull())
        laid.append(board);
    const QList<QRectF> badgesAvoid = laid + fixed;
    QList<QRectF> badges;
    QList<QRectF> shown = outcome.real;
    for (int k = 0; k < drawn.size(); ++k) {
        const SeatPainter::Input in = seats[drawn[k]].seat->paintInputAt(outcome.fits[drawn[k]]);
        double drop = 0;
        if (in.handWinner() && in.occupied) {
            const QRectF badge = SeatPainter::winnerBadgeAbove(in, outcome.real[k]);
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
            badges.append(badge.translated(0, drop));
            shown[k] |= badges.last();
        }
        outcome.drops.append(drop);
    }
    QList<QRectF> taken = laid + badges + fixed;
    for (int i = 0; i < seats.size(); ++i) {
        if (!seats[i].marker || markerBoxes[i].isEmpty()) {
            // None, or it shows nothing.
            outcome.markers.append(markerBoxes[i].toRect());
            continue;
        }
        QRectF box;
        bool beside = true;
        if (const qsizetype own = drawn.indexOf(i); own >= 0) {
            // The seats as a player sees them: the cards with the winner's badge.
            QList<QRectF> others;
            for (int k = 0; k < drawn.size(); ++k)
                if (k != own)
                    others.append(shown[k]);
            box = SeatRoom::besideCard(markerBoxes[i], shown[own], taken, others, area, &beside);
        } else {
            box = SeatRoom::besideCard(markerBoxes[i], markerBoxes[i], taken, {}, area);
        }
        outcome.markersBeside = outcome.markersBeside && beside;
        outcome.markers.append(box.toAlignedRect());
        if (!seats[i].marker->isHidden())
            taken.append(QRectF(outcome.markers.last()));
    }
}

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

QSizeF leastCardSize(const SeatState *seat)
{
    const double own = seat->paintInputAt(1.0).scale;
    return seat->cardSizeAt(own > 0 ? std::min(1.0, kLeastSeatScale / own) : 1.0);
}

bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
           Arrangement arrangement, bool *markersBeside)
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
    // The steps down, and last the step at which the largest of the seats reaches the least scale.
    double leastStep = 0;
    for (const int i : std::as_const(drawn)) {
        const double own = seats[i].seat->paintInputAt(1.0).scale;
        if (own > 0)
            leastStep = std::max(leastStep, kLeastSeatScale / own);
    }
    const auto stepsDownTo = [](double least) {
        QList<double> out;
        for (const double step : kFitSteps)
            if (step == 1.0 || step >= least - 1e-9)
                out.append(step);
        if (least < out.last() - 1e-3)
            out.append(least);
        return out;
    };
    const QList<double> steps = stepsDownTo(leastStep);
    // With room for the markers, the seats may be drawn smaller still: each no smaller than its own
    // least scale, the least for its state chips where it shows one ("sitting out"), else the least
    // for its texts.
    QList<double> leastOf(seats.size(), 0.0);
    double leastBare = 0;
    for (const int i : std::as_const(drawn)) {
        const SeatPainter::Input in = seats[i].seat->paintInputAt(1.0);
        if (in.scale <= 0)
            continue;
        leastOf[i] = (in.occupied && in.sittingOut ? kLeastSeatScale : kLeastBareSeatScale) / in.scale;
        leastBare = std::max(leastBare, kLeastBareSeatScale / in.scale);
    }
    const QList<double> markerSteps = stepsDownTo(leastBare);

    // Room is kept for the markers beside their cards, so that each shows by its own seat. The cards
    // are first only pushed apart, so that the table keeps its arrangement; where they keep it
    // without that room, the markers may still find room on their sides. Else the cards are laid
    // out afresh with the markers' room (a marker off a corner of its card may then go beside it,
    // level with its top), where the arrangement allows it; only where nothing of that finds room do
    // the markers take what room is left.
    struct Try
    {
        bool markerRoom;
        bool pushOnly;
        bool inRow;
        bool markersBeside; // taken only where every marker finds room on its side
    };
    // Where every marker finds room on its side without it, no room is kept for the markers: the
    // seats are not drawn smaller for their sake.
    QList<Try> tries{{false, true, false, true}, {true, true, false, false}};
    switch (arrangement) {
    case Arrangement::rows:
        tries << Try{false, true, false, false};
        break;
    case Arrangement::aroundTable:
        tries << Try{false, true, false, false} << Try{true, false, false, false} << Try{true, false, true, false}
              << Try{false, false, false, false};
        break;
    case Arrangement::loose:
        tries << Try{true, false, false, false} << Try{true, false, true, false} << Try{false, true, false, false}
              << Try{false, false, false, false};
        break;
    }
    Outcome outcome;
    for (const Try &attempt : tries) {
        outcome = Outcome();
        QList<QRectF> cards;
        QList<QRectF> cardIn;
        QList<QRectF> markerIn;
        // The board stays where the layout puts it while the seats can find room around it at any of
        // their sizes; only then does it make room like a seat. A board that lies under the controls
        // over the table makes room like a seat from the start.
        QList<bool> boardMoves{false};
        if (withBoard)
            boardMoves = boardClear ? QList<bool>{false, true} : QList<bool>{true};
        for (const bool boardMoving : std::as_const(boardMoves)) {
            for (const double step : attempt.markerRoom ? markerSteps : steps) {
                outcome.fit = step;
                outcome.fits.clear();
                for (int i = 0; i < seats.size(); ++i)
                    outcome.fits.append(attempt.markerRoom ? std::max(step, leastOf[i]) : step);
                QList<QRectF> wanted;
                cardIn.clear();
                markerIn.clear();
                for (const int i : std::as_const(drawn)) {
                    // The layout's card, at the size of this step, on the same centre; the room its
                    // badge needs over it (the badge stands whole over the card's top edge); and its
                    // marker, which the layout puts beside it, kept there and clear of the badge.
                    const Slot &slot = seats[i];
                    const double fit = outcome.fits[i];
                    const QSizeF size = slot.seat->cardSizeAt(fit);
                    const QRectF at(slot.card.center() - QPointF(size.width() / 2, size.height() / 2), size);
                    const QRectF needs = footprint(slot.seat->paintInputAt(fit), at);
                    QRectF room = needs;
                    QRectF marker;
                    if (slot.marker && !slot.marker->isHidden() && !slot.markerBox.isEmpty()) {
                        marker = SeatRoom::followCard(slot.markerBox, slot.card, needs, attempt.inRow);
                        // Around it, room enough that no other card comes as near it as its own.
                        const double around = SeatRoom::markerRoom(marker, needs);
                        if (attempt.markerRoom)
                            room |= marker.adjusted(-around, -around, around, around);
                    }
                    wanted.append(room);
                    cardIn.append(at.translated(-room.topLeft()));
                    markerIn.append(marker.isNull() ? QRectF() : marker.translated(-room.topLeft()));
                }
                const auto kept = [&](const QList<QRectF> &placed) {
                    return !attempt.pushOnly || SeatRoom::keepsOrder(wanted, placed);
                };
                outcome.movedBoard.reset();
                if (!boardMoving) {
                    const QList<QRectF> around = withBoard ? fixed + QList<QRectF>{boardBox} : fixed;
                    cards = SeatRoom::separate(wanted, around, area, attempt.pushOnly);
                    outcome.found = fits(cards, around, area) && kept(cards);
                } else {
                    wanted.append(boardBox);
                    cards = SeatRoom::separate(wanted, fixed, area, attempt.pushOnly);
                    outcome.movedBoard = cards.takeLast();
                    const QList<QRectF> withMoved = cards + QList<QRectF>{*outcome.movedBoard};
                    outcome.found = fits(withMoved, fixed, area) && kept(withMoved);
                }
                if (outcome.found)
                    break;
            }
            if (outcome.found)
                break;
        }
        // The cards themselves, and where their markers would go, inside the room each seat was
        // given.
        QList<QRectF> markerBoxes;
        for (const Slot &slot : seats)
            markerBoxes.append(slot.markerBox);
        for (int k = 0; k < drawn.size(); ++k) {
            outcome.real.append(cardIn[k].translated(cards[k].topLeft()));
            if (!markerIn[k].isNull())
                markerBoxes[drawn[k]] = markerIn[k].translated(cards[k].topLeft());
        }
        const QRectF boardAt = outcome.movedBoard ? *outcome.movedBoard : boardBox;
        settle(outcome, seats, drawn, markerBoxes, withBoard ? boardAt : QRectF(), fixed, area);
        if (outcome.found && (!attempt.markersBeside || outcome.markersBeside))
            break;
    }

    for (int i = 0; i < seats.size(); ++i)
        if (seats[i].seat)
            seats[i].seat->setFitScale(outcome.fits.value(i, outcome.fit));
    if (outcome.movedBoard) {
        const QRect geometry = outcome.movedBoard->toRect();
        if (board->geometry() != geometry)
            board->setGeometry(geometry);
    }
    QList<QRectF> placed;
    placed.reserve(seats.size());
    for (const Slot &slot : seats)
        placed.append(slot.card);
    for (int k = 0; k < drawn.size(); ++k)
        placed[drawn[k]] = outcome.real[k];
    for (int i = 0; i < seats.size(); ++i) {
        if (SeatState *seat = seats[i].seat) {
            const QRect geometry = seat->geometryForCard(placed[i]);
            if (seat->geometry() != geometry)
                seat->setGeometry(geometry);
        }
    }
    for (int k = 0; k < drawn.size(); ++k)
        seats[drawn[k]].seat->setBadgeDrop(outcome.drops[k]);
    for (int i = 0; i < seats.size(); ++i) {
        if (QWidget *marker = seats[i].marker) {
            const QRect geometry = outcome.markers[i];
            if (marker->geometry() != geometry)
                marker->setGeometry(geometry);
        }
    }
    if (markersBeside)
        *markersBeside = outcome.markersBeside;
    return outcome.found;
}

} // namespace SeatPlacement
