#include "table/seat_placement.h"

#include "table/seat_painter.h"
#include "table/seat_room.h"
#include "table/seat_state.h"

#include <QDataStream>
#include <QIODevice>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <limits>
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

} // namespace

// Where the seats held at their largest go, with their markers at their largest.
struct HeldPlacement
{
    Outcome outcome;
    QList<QRectF> markerBoxes;
};

namespace {

// Completes `outcome` from its cards: the hand winner's badge stands over its card's top edge, where
// the room a seat was given leaves it; only where the seats found no room at all is it lowered onto
// its own card, off the other cards, the board and the controls over the table, as far as it must.
// Each marker stands beside its own card, on the side the layout gives it; where that meets
// something drawn around it (the cards, the badges, the board, the controls over the table and the
// markers placed before it) it moves to the nearest free place on that side, nearer its own card
// than any other.
// `largest`: the seats as they are drawn at their largest (each a winner); else as they are now.
void settle(Outcome &outcome, const QList<Slot> &seats, const QList<int> &drawn, const QList<QRectF> &markerBoxes,
            const QRectF &board, const QList<QRectF> &fixed, const QRectF &area, bool largest)
{
    QList<QRectF> laid = outcome.real;
    if (!board.isNull())
        laid.append(board);
    const QList<QRectF> badgesAvoid = laid + fixed;
    QList<QRectF> badges;
    QList<QRectF> shown = outcome.real;
    for (int k = 0; k < drawn.size(); ++k) {
        const SeatState *seat = seats[drawn[k]].seat;
        const double fit = outcome.fits[drawn[k]];
        const SeatPainter::Input in = largest ? seat->largestInputAt(fit) : seat->paintInputAt(fit);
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

QRectF centredIn(const QSizeF &size, const QRectF &box)
{
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF cardCentredIn(const SeatState *seat, const QRectF &seatBox)
{
    return centredIn(seat->largestCardSizeAt(1.0), seatBox);
}

QRectF cardAt(const SeatState *seat, const QPointF &topLeft)
{
    // Where the layout puts the seat at its largest drawn at its own scale, whatever it is drawn at
    // now.
    const QMarginsF margins = SeatPainter::cardMargins(seat->largestInputAt(1.0));
    return QRectF(topLeft + QPointF(margins.left(), margins.top()), seat->largestCardSizeAt(1.0));
}

QSizeF leastCardSize(const SeatState *seat)
{
    const double own = seat->paintInputAt(1.0).scale;
    return seat->largestCardSizeAt(own > 0 ? std::min(1.0, kLeastSeatScale / own) : 1.0);
}

namespace {

// The band of `area` left between the controls along its top and along its bottom.
QRectF freeBand(const QList<QRectF> &fixed, const QRectF &area)
{
    QRectF band = area;
    for (const QRectF &f : fixed) {
        if (!f.intersects(area))
            continue;
        if (f.center().y() > area.center().y())
            band.setBottom(std::min(band.bottom(), f.top() - SeatRoom::kGap));
        else
            band.setTop(std::max(band.top(), f.bottom() + SeatRoom::kGap));
    }
    return band;
}

} // namespace

void fitIntoBand(QList<Slot> &seatSlots, QWidget *board, const QList<QRectF> &fixed, const QRectF &area, double drawnAt)
{
    // The cards keep their size, so where a layout's rows lie closer than a card is high, or reach
    // under the bottom bar or the top controls, the whole arrangement (seats, markers and board)
    // is spread from top to bottom and moved into the band between those controls. Every seat
    // keeps its place around the table; what still meets is then moved apart by place().
    const QRectF band = freeBand(fixed, area);
    const bool withBoard = board && board->isVisibleTo(board->parentWidget());
    QRectF extent;
    for (const Slot &slot : std::as_const(seatSlots))
        if (slot.seat && slot.seat->drawsSomething())
            extent |= slot.card;
    if (extent.isEmpty() || band.height() <= 0)
        return;
    // The rows are spread apart (about the arrangement's middle) until cards above one another no
    // longer meet, as far as the band allows, and the whole is then kept inside the band.
    double spread = 1.0;
    double tallest = 0;
    QList<QRectF> cards;
    for (const Slot &slot : std::as_const(seatSlots)) {
        if (slot.seat && slot.seat->drawsSomething()) {
            QRectF card = slot.card;
            card.setSize(card.size() * drawnAt);
            card.moveCenter(slot.card.center());
            cards.append(card);
        }
    }
    if (withBoard)
        cards.append(QRectF(board->geometry()));
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (const QRectF &c : std::as_const(cards)) {
        tallest = std::max(tallest, c.height());
        top = std::min(top, c.center().y());
        bottom = std::max(bottom, c.center().y());
    }
    for (int a = 0; a < cards.size(); ++a) {
        for (int b = a + 1; b < cards.size(); ++b) {
            const double dy = std::abs(cards[a].center().y() - cards[b].center().y());
            const bool column = cards[a].left() < cards[b].right() && cards[b].left() < cards[a].right();
            if (column && dy > 1)
                spread = std::max(spread, ((cards[a].height() + cards[b].height()) / 2 + SeatRoom::kGap) / dy);
        }
    }
    // Centres keep half the tallest card from the band's edges.
    const double span = bottom - top;
    const double room = band.height() - tallest;
    if (span > 0)
        spread = room > 0 ? std::min(spread, room / span) : 0.0;
    const double middle = (top + bottom) / 2;
    double shift = 0;
    const double newTop = middle + (top - middle) * spread;
    const double newBottom = middle + (bottom - middle) * spread;
    if (newTop - tallest / 2 < band.top())
        shift = band.top() - (newTop - tallest / 2);
    else if (newBottom + tallest / 2 > band.bottom())
        shift = band.bottom() - (newBottom + tallest / 2);
    const double scale = spread;
    shift += middle - middle * spread;
    const auto moved = [&](const QRectF &r) {
        const double centre = r.center().y() * scale + shift;
        return r.translated(0, centre - r.center().y());
    };
    for (Slot &slot : seatSlots) {
        if (slot.seat)
            slot.card = moved(slot.card);
        if (slot.marker)
            slot.markerBox = moved(slot.markerBox);
    }
    if (withBoard)
        board->setGeometry(moved(QRectF(board->geometry())).toAlignedRect());
}

namespace {

// What a row or a column of a laid-out ring holds: a seat (its card as drawn, the room of its
// winner's badge over it and its marker beside it) or the board.
struct Item
{
    int slot = -1; // -1: the board
    QSizeF card;
    double badge = 0;
    double markerWidth = 0;
    bool markerBefore = false;
    double width() const { return card.width() + (markerWidth > 0 ? SeatRoom::kGap + markerWidth : 0); }
    double height() const { return badge + card.height(); }
};

Item itemOf(const QList<Slot> &seatSlots, int i, double drawnAt)
{
    const Slot &slot = seatSlots[i];
    Item item;
    item.slot = i;
    item.card = slot.seat->largestCardSizeAt(drawnAt);
    const SeatPainter::Input in = slot.seat->largestInputAt(drawnAt);
    item.badge = std::max(0.0, -footprint(in, QRectF(QPointF(0, 0), item.card)).top());
    if (slot.marker && !slot.marker->isHidden() && !slot.markerBox.isEmpty()) {
        item.markerWidth = slot.markerBox.width();
        item.markerBefore = slot.markerBox.center().x() < slot.card.center().x();
    }
    return item;
}

// Puts `item`'s seat (or the board) with the left edge of what it takes at `left` and its card's
// middle at `middle`: the card in the slot on that middle, and the marker beside it, level with it.
void putItem(QList<Slot> &seatSlots, QWidget *board, const Item &item, double left, double middle)
{
    const double cardLeft = left + (item.markerBefore ? item.markerWidth + SeatRoom::kGap : 0);
    const QPointF centre(cardLeft + item.card.width() / 2, middle);
    if (item.slot < 0) {
        QRectF at(QPointF(0, 0), item.card);
        at.moveCenter(centre);
        board->setGeometry(at.toAlignedRect());
        return;
    }
    Slot &slot = seatSlots[item.slot];
    slot.card.moveCenter(centre);
    if (item.markerWidth > 0) {
        // Beside the card as the layout places it; it follows the card as it is drawn.
        QRectF marker = slot.markerBox;
        marker.moveCenter(QPointF(item.markerBefore ? slot.card.left() - SeatRoom::kGap - marker.width() / 2
                                                    : slot.card.right() + SeatRoom::kGap + marker.width() / 2,
                                  centre.y()));
        slot.markerBox = marker;
    }
}

// Spreads `row` evenly over `from` to `to`, every card's middle at `middle`.
void putRow(QList<Slot> &seatSlots, QWidget *board, const QList<Item> &row, double from, double to, double middle)
{
    double used = 0;
    for (const Item &item : row)
        used += item.width();
    const double gap = std::max(SeatRoom::kGap, (to - from - used) / double(row.size() + 1));
    double left = from + gap;
    for (const Item &item : row) {
        putItem(seatSlots, board, item, left, middle);
        left += item.width() + gap;
    }
}

} // namespace

void fitIntoRows(QList<Slot> &seatSlots, const QList<bool> &lower, QWidget *board, const QList<QRectF> &fixed,
                 const QRectF &area, double drawnAt)
{
    const QRectF band = freeBand(fixed, area);
    if (band.height() <= 0 || band.width() <= 0)
        return;
    const bool withBoard = board && board->isVisibleTo(board->parentWidget());
    QList<std::pair<double, Item>> rows[2];
    for (int i = 0; i < seatSlots.size(); ++i) {
        const Slot &slot = seatSlots[i];
        if (!slot.seat || !slot.seat->drawsSomething())
            continue;
        rows[i < lower.size() && lower[i] ? 1 : 0].append({slot.card.center().x(), itemOf(seatSlots, i, drawnAt)});
    }
    if (withBoard) {
        Item item;
        item.card = QSizeF(board->geometry().size());
        rows[1].append({QRectF(board->geometry()).center().x(), item});
    }
    for (int r = 0; r < 2; ++r) {
        QList<std::pair<double, Item>> &row = rows[r];
        std::stable_sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // The upper row's badges under the controls over the table; the lower row's cards on the band's
        // bottom, the board level with their middle.
        QList<Item> items;
        double badge = 0;
        double tallest = 0;
        for (const auto &[x, item] : std::as_const(row)) {
            items.append(item);
            if (item.slot >= 0) {
                badge = std::max(badge, item.badge);
                tallest = std::max(tallest, item.card.height());
            }
        }
        const double middle = r == 0 ? band.top() + badge + tallest / 2 : band.bottom() - tallest / 2;
        putRow(seatSlots, board, items, band.left(), band.right(), middle);
    }
}

void fitIntoHorseshoe(QList<Slot> &seatSlots, const QList<int> &order, int columns, QWidget *board,
                      const QList<QRectF> &fixed, const QRectF &area, double drawnAt)
{
    const QRectF band = freeBand(fixed, area);
    if (band.height() <= 0 || band.width() <= 0)
        return;
    QList<Item> sides[2];
    QList<Item> row;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (i < 0 || i >= seatSlots.size() || !seatSlots[i].seat || !seatSlots[i].seat->drawsSomething())
            continue;
        const Item item = itemOf(seatSlots, i, drawnAt);
        if (k < columns / 2)
            sides[0].prepend(item); // the left column, read from the top
        else if (k < columns)
            sides[1].append(item);
        else
            row.prepend(item); // the bottom row, read from the left
    }
    // Each column stands at its side of the area, from the top down: as high as the controls over
    // the table leave room beside them.
    double inner[2] = {band.left(), band.right()};
    for (int side = 0; side < 2; ++side) {
        const QList<Item> &column = sides[side];
        double widest = 0;
        for (const Item &item : column)
            widest = std::max(widest, item.width());
        if (column.isEmpty())
            continue;
        const double left = side == 0 ? area.left() : area.right() - widest;
        double top = area.top();
        for (const QRectF &f : fixed)
            if (f.center().y() < area.center().y() && f.left() < left + widest && left < f.right())
                top = std::max(top, f.bottom() + SeatRoom::kGap);
        for (const Item &item : column) {
            putItem(seatSlots, board, item, side == 0 ? left : left + widest - item.width(),
                    top + item.badge + item.card.height() / 2);
            top += item.height() + SeatRoom::kGap;
        }
        inner[side] = side == 0 ? left + widest + SeatRoom::kGap : left - SeatRoom::kGap;
    }
    // The bottom row between the columns, its cards on the band's bottom; the board over its middle,
    // clear of the row's badges.
    double badge = 0;
    double tallest = 0;
    for (const Item &item : std::as_const(row)) {
        badge = std::max(badge, item.badge);
        tallest = std::max(tallest, item.card.height());
    }
    const double middle = band.bottom() - tallest / 2;
    putRow(seatSlots, board, row, inner[0], inner[1], middle);
    if (board && board->isVisibleTo(board->parentWidget())) {
        QRectF at(QRectF(board->geometry()));
        at.moveCenter(QPointF((inner[0] + inner[1]) / 2, at.center().y()));
        at.moveBottom(middle - tallest / 2 - badge - SeatRoom::kGap);
        board->setGeometry(at.toAlignedRect());
    }
}

namespace {

// Places the seats (see place()); with `apply` false only finds where they would go. `held`, when
// given, tells whether the seats at their largest found room apart, inside `area`, at one of their
// own sizes or drawn smaller, with every marker at its largest beside its own card; `keep` then
// keeps where they went. `given`: where they went before, for the same window and seats.
bool arrange(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
             Arrangement arrangement, bool *markersBeside, bool apply, bool *held, HeldPlacement *keep = nullptr,
             const HeldPlacement *given = nullptr)
{
    QList<int> drawn;
    for (int i = 0; i < seats.size(); ++i)
        if (seats[i].seat && seats[i].seat->drawsSomething())
            drawn.append(i);
    // Seats placed by what they show now (the window cannot hold them at their largest): they make
    // room for what shows, as it comes and goes.
    const bool asShown =
        std::any_of(drawn.begin(), drawn.end(), [&](int i) { return !seats[i].seat->placedAtLargest(); });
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
        const SeatPainter::Input in = seats[i].seat->largestInputAt(1.0);
        if (in.scale <= 0)
            continue;
        // Placed at their largest, any player may sit out.
        const bool chips = in.occupied && (!asShown || in.sittingOut);
        leastOf[i] = (chips ? kLeastSeatScale : kLeastBareSeatScale) / in.scale;
        leastBare = std::max(leastBare, kLeastBareSeatScale / in.scale);
    }
    const QList<double> markerSteps = stepsDownTo(leastBare);
    // Where the seats find no room even so (ten seats on a small window), they are drawn smaller
    // still, their texts at their least size, rather than over each other.
    QList<double> smallerSteps;
    for (const double step : {0.75, 0.7, 0.65, 0.6, kLeastDrawnScale})
        if (!asShown && step < steps.last() - 1e-3)
            smallerSteps.append(step);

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
        bool markersBeside;   // taken only where every marker finds room on its side
        bool smaller = false; // drawn smaller than their least size
        bool close = false;   // room kept for each marker itself, not for a clear margin round it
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
    // Where the seats find room at their own sizes only with a marker off its side, or none at all,
    // they are drawn smaller, the same for every hand, with room kept for every marker beside its
    // own card: pushed apart, then (but for rows) laid out afresh in their order round the table.
    // Where even that finds none, with room for each marker itself only: the markers are then
    // fitted as ever, and the try is taken only where each ends beside its own card and clearly
    // nearer it than any other.
    QList<Try> smallerTries;
    if (!smallerSteps.isEmpty()) {
        for (const bool close : {false, true}) {
            smallerTries << Try{true, true, false, true, true, close};
            if (arrangement != Arrangement::rows)
                smallerTries << Try{true, false, false, true, true, close} << Try{true, false, true, true, true, close};
        }
    }
    tries << smallerTries;
    // Where nothing finds room, the seats are pushed apart in their order: they may meet, but no
    // seat changes places with another.
    if (!smallerSteps.isEmpty())
        tries << Try{false, true, false, false, true};
    else if (!asShown && !tries.last().pushOnly)
        tries << Try{false, true, false, false};
    Outcome outcome;
    // Where the chosen try puts the markers at their largest.
    QList<QRectF> markerBoxes;
    // The seats placed at their largest (or in play) the last time the window was the same: found
    // then, so not sought again.
    if (given) {
        outcome = given->outcome;
        markerBoxes = given->markerBoxes;
    } else {
        // A try at the seats' own sizes that found room with a marker off its side: taken where the
        // seats drawn smaller find none with every marker beside its own card either.
        std::optional<std::pair<Outcome, QList<QRectF>>> markerOff;
        for (qsizetype t = 0; t < tries.size(); ++t) {
            const Try attempt = tries[t];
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
                for (const double step : attempt.smaller ? smallerSteps : (attempt.markerRoom ? markerSteps : steps)) {
                    outcome.fit = step;
                    outcome.fits.clear();
                    for (int i = 0; i < seats.size(); ++i)
                        outcome.fits.append(attempt.markerRoom && !attempt.smaller ? std::max(step, leastOf[i]) : step);
                    QList<QRectF> wanted;
                    QList<QRectF> wantedCards;
                    cardIn.clear();
                    markerIn.clear();
                    for (const int i : std::as_const(drawn)) {
                        // The layout's card, at the size of this step, on the same centre; the room its
                        // badge needs over it (the badge stands whole over the card's top edge); and its
                        // marker, which the layout puts beside it, kept there and clear of the badge.
                        const Slot &slot = seats[i];
                        const double fit = outcome.fits[i];
                        const QRectF at = centredIn(slot.seat->largestCardSizeAt(fit), slot.card);
                        const QRectF needs = footprint(slot.seat->largestInputAt(fit), at);
                        QRectF room = needs;
                        QRectF marker;
                        if (slot.marker && !slot.marker->isHidden() && !slot.markerBox.isEmpty()) {
                            marker = SeatRoom::followCard(slot.markerBox, slot.card, needs, attempt.inRow);
                            // Around it, room enough that no other card comes as near it as its own
                            // (a close try keeps only the gap).
                            const double around = attempt.close ? SeatRoom::kGap : SeatRoom::markerRoom(marker, needs);
                            if (attempt.markerRoom)
                                room |= marker.adjusted(-around, -around, around, around);
                        }
                        wanted.append(room);
                        wantedCards.append(at);
                        cardIn.append(at.translated(-room.topLeft()));
                        markerIn.append(marker.isNull() ? QRectF() : marker.translated(-room.topLeft()));
                    }
                    // Laid out afresh or only pushed apart, the seats keep their order round the table.
                    // Placed by what they show now, only pushed apart. Rows stay rows: a card the layout
                    // puts lower than another stays lower, however the room around them lies. So do the
                    // seats drawn smaller round the table; on the wide ring, those above one another.
                    const auto rowsKept = [&](const QList<QRectF> &placed) {
                        if (arrangement != Arrangement::rows && !attempt.smaller)
                            return true;
                        for (qsizetype a = 0; a < wantedCards.size(); ++a) {
                            for (qsizetype b = 0; b < wantedCards.size(); ++b) {
                                const QRectF &up = wantedCards[a];
                                const QRectF &down = wantedCards[b];
                                const bool column = up.left() < down.right() && down.left() < up.right();
                                if (arrangement == Arrangement::loose && !column)
                                    continue;
                                const double aAt = cardIn[a].translated(placed[a].topLeft()).center().y();
                                const double bAt = cardIn[b].translated(placed[b].topLeft()).center().y();
                                if (up.center().y() + 1 < down.center().y() && aAt + 1 > bAt)
                                    return false;
                            }
                        }
                        return true;
                    };
                    const auto kept = [&](const QList<QRectF> &placed) {
                        return (asShown && !attempt.pushOnly)
                               || (SeatRoom::keepsOrder(wanted, placed) && rowsKept(placed));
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
            markerBoxes.clear();
            for (const Slot &slot : seats)
                markerBoxes.append(slot.markerBox);
            for (int k = 0; k < drawn.size(); ++k) {
                outcome.real.append(cardIn[k].translated(cards[k].topLeft()));
                if (!markerIn[k].isNull())
                    markerBoxes[drawn[k]] = markerIn[k].translated(cards[k].topLeft());
            }
            const QRectF boardAt = outcome.movedBoard ? *outcome.movedBoard : boardBox;
            settle(outcome, seats, drawn, markerBoxes, withBoard ? boardAt : QRectF(), fixed, area, true);
            const bool taken = outcome.found && (!attempt.markersBeside || outcome.markersBeside);
            if (taken && !outcome.markersBeside && !attempt.smaller && !smallerTries.isEmpty() && !markerOff) {
                markerOff.emplace(outcome, markerBoxes);
                tries = tries.mid(0, t + 1) + smallerTries;
                continue;
            }
            if (taken) {
                if (held)
                    *held = !asShown && outcome.markersBeside;
                break;
            }
            if (markerOff && t == tries.size() - 1) {
                outcome = markerOff->first;
                markerBoxes = markerOff->second;
            }
        }
    }
    if (keep && held && *held)
        *keep = HeldPlacement{outcome, markerBoxes};
    if (!apply)
        return outcome.found;

    // What the seats show now, where they stand: each card at its size now on the middle of its
    // largest, and each marker, at the size of what it shows, moved with the card's edge beside it.
    // Only the badges and the markers are fitted around them.
    Outcome now;
    now.fit = outcome.fit;
    now.found = outcome.found;
    now.movedBoard = outcome.movedBoard;
    const QRectF boardNow = outcome.movedBoard ? *outcome.movedBoard : boardBox;
    // A seat may show more than the seat it was placed by (its cards at the showdown, "ACT" and
    // "sitting out" on a line of their own, a seat placed in play that sits out). Where the seats,
    // with a winner's badge, would then meet, they are all drawn smaller on the same middles, a step
    // at a time, until they keep apart.
    const QList<QRectF> around = withBoard ? fixed + QList<QRectF>{boardNow} : fixed;
    for (const double shrink : {1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6}) {
        now.fits.clear();
        for (const double f : std::as_const(outcome.fits))
            now.fits.append(f * shrink);
        now.real.clear();
        QList<QRectF> needs;
        for (int k = 0; k < drawn.size(); ++k) {
            const SeatState *seat = seats[drawn[k]].seat;
            const double fit = now.fits[drawn[k]];
            now.real.append(centredIn(seat->cardSizeAt(fit), outcome.real[k]));
            needs.append(footprint(seat->paintInputAt(fit), now.real.last()));
        }
        if (!outcome.found || fits(needs, around, area))
            break;
    }
    QList<QRectF> shownMarkers;
    for (int i = 0; i < seats.size(); ++i) {
        const Slot &slot = seats[i];
        // Where the layout puts the marker beside the card at its largest, moved with the card's
        // edge, and what it shows now there, as near the card as the layout puts it.
        QRectF box = markerBoxes[i];
        if (slot.markerShown.isEmpty() || box.isEmpty()) {
            shownMarkers.append(QRectF());
            continue;
        }
        const qsizetype k = drawn.indexOf(i);
        if (k >= 0)
            box = SeatRoom::followCard(box, outcome.real[k], now.real[k]);
        box = centredIn(slot.markerShown, box);
        if (k >= 0)
            box = SeatRoom::followCard(box, now.real[k], now.real[k]);
        shownMarkers.append(box);
    }
    settle(now, seats, drawn, shownMarkers, withBoard ? boardNow : QRectF(), fixed, area, false);

    for (int i = 0; i < seats.size(); ++i)
        if (seats[i].seat)
            seats[i].seat->setFitScale(now.fits.value(i, outcome.fit));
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
        placed[drawn[k]] = now.real[k];
    for (int i = 0; i < seats.size(); ++i) {
        if (SeatState *seat = seats[i].seat) {
            const QRect geometry = seat->geometryForCard(placed[i]);
            if (seat->geometry() != geometry)
                seat->setGeometry(geometry);
        }
    }
    for (int k = 0; k < drawn.size(); ++k)
        seats[drawn[k]].seat->setBadgeDrop(now.drops[k]);
    for (int i = 0; i < seats.size(); ++i) {
        if (QWidget *marker = seats[i].marker) {
            const QRect geometry = now.markers[i];
            if (marker->geometry() != geometry)
                marker->setGeometry(geometry);
        }
    }
    if (markersBeside)
        *markersBeside = outcome.markersBeside;
    return outcome.found;
}

} // namespace

namespace {

// What holdsAtLargest()'s answer follows from: the layout's boxes, the seats at their largest, the
// board and the room.
QByteArray heldKey(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
                   Arrangement arrangement)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << int(arrangement) << area << fixed;
    const bool withBoard = board && board->isVisibleTo(board->parentWidget());
    out << (withBoard ? QRectF(board->geometry()) : QRectF());
    for (const Slot &slot : seats) {
        out << slot.card << slot.markerBox << bool(slot.marker && !slot.marker->isHidden());
        if (slot.seat) {
            const SeatPainter::Input in = slot.seat->largestInputAt(1.0);
            out << slot.seat->drawsSomething() << bool(slot.seat->placedAtLargest()) << in.scale << in.occupied
                << slot.seat->largestCardSizeAt(1.0)
                << slot.seat->largestCardSizeAt(kFitSteps[std::size(kFitSteps) - 1]);
        }
    }
    return key;
}

} // namespace

namespace {

// `rects` with every rectangle once: a control's room may be given twice (where it stands now and
// where it comes), which changes nothing of where the seats go.
QList<QRectF> eachOnce(const QList<QRectF> &rects)
{
    QList<QRectF> out;
    for (const QRectF &r : rects)
        if (!out.contains(r))
            out.append(r);
    return out;
}

} // namespace

bool place(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixed, const QRectF &area,
           Arrangement arrangement, bool *markersBeside, const HeldMemo *memo)
{
    const QList<QRectF> controls = eachOnce(fixed);
    // Held at their largest for this very window and these seats: where they went then.
    const HeldPlacement *given = nullptr;
    if (memo && memo->held && memo->placement && memo->key == heldKey(seats, board, controls, area, arrangement))
        given = memo->placement.get();
    return arrange(seats, board, controls, area, arrangement, markersBeside, true, nullptr, nullptr, given);
}

bool holdsAtLargest(const QList<Slot> &seats, QWidget *board, const QList<QRectF> &fixedGiven, const QRectF &area,
                    Arrangement arrangement, HeldMemo *memo)
{
    const QList<QRectF> fixed = eachOnce(fixedGiven);
    QByteArray key;
    if (memo) {
        key = heldKey(seats, board, fixed, area, arrangement);
        if (memo->key == key)
            return memo->held;
    }
    bool held = false;
    HeldPlacement found;
    arrange(seats, board, fixed, area, arrangement, nullptr, false, &held, &found);
    if (memo) {
        memo->key = key;
        memo->held = held;
        memo->placement = held ? std::make_shared<const HeldPlacement>(std::move(found)) : nullptr;
    }
    return held;
}

} // namespace SeatPlacement
