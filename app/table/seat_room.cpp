#include "table/seat_room.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace SeatRoom {

namespace {

constexpr int kPasses = 400;

bool meet(const QRectF &a, const QRectF &b, double gap)
{
    return a.left() < b.right() + gap && b.left() < a.right() + gap && a.top() < b.bottom() + gap
           && b.top() < a.bottom() + gap;
}

// How far `r` may move in each direction and stay inside `area` (never below 0).
struct Room
{
    double left;
    double right;
    double up;
    double down;
};

Room roomOf(const QRectF &r, const QRectF &area)
{
    return {std::max(0.0, r.left() - area.left()), std::max(0.0, area.right() - r.right()),
            std::max(0.0, r.top() - area.top()), std::max(0.0, area.bottom() - r.bottom())};
}

// Moves the pair apart along one axis, `need` in all: each as far as its room allows, half each where
// both can. `force`: what the room cannot hold is shared anyway.
void split(double need, double roomA, double roomB, bool force, double &moveA, double &moveB)
{
    moveA = std::min(roomA, need / 2);
    moveB = std::min(roomB, need - moveA);
    moveA = std::min(roomA, need - moveB);
    if (force && moveA + moveB < need) {
        const double rest = need - moveA - moveB;
        if (roomB <= 0 && roomA <= 0) {
            moveA += rest / 2;
            moveB += rest / 2;
        } else {
            moveA += roomA > 0 ? rest : 0;
            moveB += roomA > 0 ? 0 : rest;
        }
    }
}

// Separates a meeting pair; a `fixed` b never moves. Returns whether anything moved.
bool push(QRectF &a, QRectF &b, bool fixed, const QRectF &area, bool force)
{
    const double needX = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + kGap;
    const double needY = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + kGap;
    const bool aLeft = a.center().x() < b.center().x() || (a.center().x() == b.center().x() && !fixed);
    const bool aUp = a.center().y() < b.center().y() || (a.center().y() == b.center().y() && !fixed);
    const Room ra = roomOf(a, area);
    const Room rb = fixed ? Room{0, 0, 0, 0} : roomOf(b, area);
    // The room each axis offers, and whether it is enough.
    const double roomAX = aLeft ? ra.left : ra.right;
    const double roomBX = aLeft ? rb.right : rb.left;
    const double roomAY = aUp ? ra.up : ra.down;
    const double roomBY = aUp ? rb.down : rb.up;
    const bool fitsX = roomAX + roomBX >= needX;
    const bool fitsY = roomAY + roomBY >= needY;
    // Apart along the way they already lie from each other (for the sizes of the two), so that rows
    // stay rows and columns columns; across only when that way has no room.
    const QPointF d = b.center() - a.center();
    const double across = std::abs(d.x()) / std::max(1.0, (a.width() + b.width()) / 2);
    const double down = std::abs(d.y()) / std::max(1.0, (a.height() + b.height()) / 2);
    bool alongX = across > down || (across == down && needX <= needY);
    if (fitsX != fitsY)
        alongX = fitsX;
    double moveA = 0;
    double moveB = 0;
    if (alongX)
        split(needX, roomAX, fixed && !force ? 0 : roomBX, force, moveA, moveB);
    else
        split(needY, roomAY, fixed && !force ? 0 : roomBY, force, moveA, moveB);
    if (fixed) {
        // What the fixed rectangle would have moved, the card moves.
        moveA += moveB;
        moveB = 0;
    }
    if (alongX) {
        a.translate(aLeft ? -moveA : moveA, 0);
        b.translate(aLeft ? moveB : -moveB, 0);
    } else {
        a.translate(0, aUp ? -moveA : moveA);
        b.translate(0, aUp ? moveB : -moveB);
    }
    return moveA > 0 || moveB > 0;
}

QRectF keptInside(QRectF r, const QRectF &area)
{
    if (r.width() <= area.width())
        r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width()));
    if (r.height() <= area.height())
        r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height()));
    return r;
}

// The place nearest to `wanted` for a card of its size that meets none of `taken`, inside `area`;
// none when there is no such place among the edges of what is there.
std::optional<QRectF> nearestFree(const QRectF &wanted, const QList<QRectF> &taken, const QRectF &area)
{
    const double w = wanted.width();
    const double h = wanted.height();
    QList<double> xs{wanted.left(), area.left(), area.right() - w};
    QList<double> ys{wanted.top(), area.top(), area.bottom() - h};
    for (const QRectF &t : taken) {
        xs << t.left() - kGap - w << t.right() + kGap << t.left() << t.right() - w;
        ys << t.top() - kGap - h << t.bottom() + kGap << t.top() << t.bottom() - h;
    }
    std::optional<QRectF> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (double x : std::as_const(xs)) {
        for (double y : std::as_const(ys)) {
            const QRectF r(x, y, w, h);
            const double distance = std::hypot(x - wanted.left(), y - wanted.top());
            if (distance >= bestDistance || !area.contains(r))
                continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const QRectF &t) { return meet(r, t, kGap - 0.5); }))
                continue;
            best = r;
            bestDistance = distance;
        }
    }
    return best;
}

bool meetsAny(const QList<QRectF> &cards, int i, const QList<QRectF> &fixed)
{
    for (int j = 0; j < cards.size(); ++j)
        if (j != i && meet(cards[i], cards[j], 0))
            return true;
    return std::any_of(fixed.begin(), fixed.end(), [&](const QRectF &f) { return meet(cards[i], f, 0); });
}

// Pushes meeting pairs apart for up to `passes` passes; `force`: the area gives way. Returns
// whether anything still meets.
bool relax(QList<QRectF> &out, const QList<QRectF> &fixed, const QRectF &area, int passes, bool force)
{
    for (int pass = 0; pass < passes; ++pass) {
        bool met = false;
        bool moved = false;
        for (int i = 0; i < out.size(); ++i) {
            for (const QRectF &f : fixed) {
                QRectF still = f;
                if (meet(out[i], f, 0)) {
                    met = true;
                    moved = push(out[i], still, true, area, force) || moved;
                }
            }
            for (int j = i + 1; j < out.size(); ++j) {
                if (meet(out[i], out[j], 0)) {
                    met = true;
                    moved = push(out[i], out[j], false, area, force) || moved;
                }
            }
        }
        if (!met)
            return false;
        if (!moved)
            return true;
    }
    for (int i = 0; i < out.size(); ++i)
        if (meetsAny(out, i, fixed))
            return true;
    return false;
}

// Where a box's middle lies from a card along one axis: before its near edge, across it, or beyond
// its far edge.
enum class Side { Before, Across, After };

Side sideOf(double centre, double lo, double hi)
{
    if (centre < lo)
        return Side::Before;
    if (centre > hi)
        return Side::After;
    return Side::Across;
}

// Where a box lies from a card along one axis, by its edges: wholly before the card's near edge,
// wholly beyond its far edge, or across the card.
Side edgeSideOf(double lo, double hi, double cardLo, double cardHi)
{
    if (hi <= cardLo + 0.5)
        return Side::Before;
    if (lo >= cardHi - 0.5)
        return Side::After;
    return Side::Across;
}

// Where a box of length `length` starts along one axis beside a card now at [lo, hi]: `gap` before
// or beyond it, or across it with its middle at `share` of the card's length.
double startBeside(Side side, double gap, double share, double length, double lo, double hi)
{
    switch (side) {
    case Side::Before:
        return lo - gap - length;
    case Side::After:
        return hi + gap;
    case Side::Across:
        break;
    }
    return lo + share * (hi - lo) - length / 2;
}

// A rectangle as the whole pixels inside its edges show it.
QRectF drawnInside(const QRectF &r)
{
    return r.adjusted(1, 1, -1, -1);
}

} // namespace

bool keepsOrder(const QList<QRectF> &wanted, const QList<QRectF> &placed)
{
    for (int a = 0; a < wanted.size() && a < placed.size(); ++a) {
        for (int b = a + 1; b < wanted.size() && b < placed.size(); ++b) {
            const QPointF was = wanted[b].center() - wanted[a].center();
            const QPointF now = placed[b].center() - placed[a].center();
            // Apart by more than a quarter of the cards' size along an axis: the order there holds.
            const double apartX = (wanted[a].width() + wanted[b].width()) / 8;
            const double apartY = (wanted[a].height() + wanted[b].height()) / 8;
            if (std::abs(was.x()) > apartX && was.x() * now.x() <= 0)
                return false;
            if (std::abs(was.y()) > apartY && was.y() * now.y() <= 0)
                return false;
        }
    }
    return true;
}

QList<QRectF> separate(const QList<QRectF> &cards, const QList<QRectF> &fixed, const QRectF &area, bool keepOrder)
{
    QList<QRectF> out;
    out.reserve(cards.size());
    for (const QRectF &c : cards)
        out.append(keptInside(c, area));
    // First every meeting pair is pushed apart along the axis that has the room, a little at a
    // time: the cards move as little as they must.
    if (!relax(out, fixed, area, kPasses, false))
        return out;
    if (keepOrder) {
        // Pushed on, the area giving way: the cards keep their places among each other.
        relax(out, fixed, area, kPasses, true);
        return out;
    }
    // Where that does not settle (too little room in a row or a column), the cards are laid out
    // afresh, one at a time, each at the free place nearest to where its layout wanted it. The
    // order matters: several are tried (the largest first, from the top, from the bottom, from the
    // middle out) and the one that moves the cards least is kept.
    const QPointF middle = area.center();
    const auto sizeOf = [&](int i) { return cards[i].width() * cards[i].height(); };
    const auto farOf = [&](int i) {
        const QPointF d = cards[i].center() - middle;
        return std::hypot(d.x(), d.y());
    };
    const std::function<bool(int, int)> orders[] = {
        [&](int a, int b) { return sizeOf(a) > sizeOf(b); },
        [&](int a, int b) { return cards[a].top() < cards[b].top(); },
        [&](int a, int b) { return cards[a].bottom() > cards[b].bottom(); },
        [&](int a, int b) { return farOf(a) < farOf(b); },
        [&](int a, int b) { return farOf(a) > farOf(b); },
    };
    std::optional<QList<QRectF>> best;
    double bestMoves = std::numeric_limits<double>::max();
    for (const auto &before : orders) {
        QList<int> order;
        for (int i = 0; i < cards.size(); ++i)
            order.append(i);
        std::stable_sort(order.begin(), order.end(), before);
        QList<QRectF> packed = out;
        QList<QRectF> taken = fixed;
        bool everyOne = true;
        double moves = 0;
        for (int i : std::as_const(order)) {
            const QRectF wanted = keptInside(cards[i], area);
            const std::optional<QRectF> free = nearestFree(wanted, taken, area);
            if (!free) {
                everyOne = false;
                break;
            }
            packed[i] = *free;
            taken.append(*free);
            moves += std::hypot(free->left() - wanted.left(), free->top() - wanted.top());
        }
        if (everyOne && moves < bestMoves) {
            best = packed;
            bestMoves = moves;
        }
    }
    if (best)
        return *best;
    // Failing that, the area gives way: two cards that cannot both fit inside it are better side
    // by side half outside it than one over the other.
    relax(out, fixed, area, kPasses, true);
    return out;
}

double markerRoom(const QRectF &box, const QRectF &own)
{
    // Another card as far off as this keeps clearly further from the marker than its own, however
    // the two are drawn on whole pixels.
    return std::max(kGap + 1, distance(drawnInside(box), drawnInside(own)) + 0.6);
}

double distance(const QRectF &a, const QRectF &b)
{
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    return std::hypot(dx, dy);
}

QRectF followCard(const QRectF &box, const QRectF &from, const QRectF &to, bool inRow)
{
    Side sideX = edgeSideOf(box.left(), box.right(), from.left(), from.right());
    Side sideY = edgeSideOf(box.top(), box.bottom(), from.top(), from.bottom());
    if (inRow && sideX != Side::Across && sideY != Side::Across) {
        const double x = sideX == Side::Before
                             ? to.left() - std::min(from.left() - box.right(), kMarkerReach) - box.width()
                             : to.right() + std::min(box.left() - from.right(), kMarkerReach);
        return QRectF(x, to.top(), box.width(), box.height());
    }
    double gapX = sideX == Side::Before ? from.left() - box.right() : box.left() - from.right();
    double gapY = sideY == Side::Before ? from.top() - box.bottom() : box.top() - from.bottom();
    if (sideX == Side::Across && sideY == Side::Across) {
        // Over the card (a card larger than the place the layout gave its seat): out beyond the
        // card's edge on the side the box lies towards most.
        const QPointF d = box.center() - from.center();
        const double acrossX = std::abs(d.x()) / std::max(1.0, (from.width() + box.width()) / 2);
        const double acrossY = std::abs(d.y()) / std::max(1.0, (from.height() + box.height()) / 2);
        if (acrossX > acrossY) {
            sideX = d.x() < 0 ? Side::Before : Side::After;
            gapX = kGap;
        } else {
            sideY = d.y() < 0 ? Side::Before : Side::After;
            gapY = kGap;
        }
    }
    // Beside the card: no further from its edge than kMarkerReach; off a corner, close to it.
    const bool corner = sideX != Side::Across && sideY != Side::Across;
    const double reach = corner ? kGap : kMarkerReach;
    gapX = std::min(gapX, reach);
    gapY = std::min(gapY, reach);
    const auto share = [](double centre, double lo, double hi) { return hi > lo ? (centre - lo) / (hi - lo) : 0.5; };
    const double x = startBeside(sideX, gapX, share(box.center().x(), from.left(), from.right()), box.width(),
                                 to.left(), to.right());
    const double y = startBeside(sideY, gapY, share(box.center().y(), from.top(), from.bottom()), box.height(),
                                 to.top(), to.bottom());
    return QRectF(x, y, box.width(), box.height());
}

QRectF besideCard(const QRectF &box, const QRectF &own, const QList<QRectF> &taken, const QList<QRectF> &others,
                  const QRectF &area, bool *beside)
{
    if (beside)
        *beside = true;
    const QRectF &at = box;
    const Side sideX = sideOf(at.center().x(), own.left(), own.right());
    const Side sideY = sideOf(at.center().y(), own.top(), own.bottom());
    // What a place costs: how far it lies from there, and much more where it leaves the card's side
    // or lies as near another seat; none where it meets something or leaves the area.
    constexpr double kLeavesSide = 1e4;
    constexpr double kNearAnother = 1e6;
    const auto cost = [&](const QRectF &r) -> std::optional<double> {
        if (!area.contains(r))
            return std::nullopt;
        if (std::any_of(taken.begin(), taken.end(), [&](const QRectF &t) { return meet(r, t, kGap - 0.5); }))
            return std::nullopt;
        double c = std::hypot(r.center().x() - at.center().x(), r.center().y() - at.center().y());
        if (sideOf(r.center().x(), own.left(), own.right()) != sideX
            || sideOf(r.center().y(), own.top(), own.bottom()) != sideY)
            c += kLeavesSide;
        // Nearer by a clear margin, as the whole pixels it is drawn on show it.
        const double near = distance(drawnInside(r), drawnInside(own));
        if (std::any_of(others.begin(), others.end(),
                        [&](const QRectF &o) { return distance(drawnInside(r), drawnInside(o)) <= near + 1.5; }))
            c += kNearAnother;
        return c;
    };
    if (const std::optional<double> here = cost(at); here && *here < 1e-9)
        return at;

    // The places along the edges of what lies around: beside the own card, and beside each thing
    // near it that the marker would meet.
    const double w = at.width();
    const double h = at.height();
    const double g = kGap;
    QList<double> xs{at.left(),       own.left() - g - w,       own.right() + g, own.left(),
                     own.right() - w, own.center().x() - w / 2, area.left(),     area.right() - w};
    QList<double> ys{at.top(),         own.top() - g - h,        own.bottom() + g, own.top(),
                     own.bottom() - h, own.center().y() - h / 2, area.top(),       area.bottom() - h};
    const double reach = std::max(own.width(), own.height()) + 2 * std::max(w, h);
    const QRectF around = own.united(at).adjusted(-reach, -reach, reach, reach);
    for (const QList<QRectF> *list : {&taken, &others}) {
        for (const QRectF &t : *list) {
            if (!t.intersects(around))
                continue;
            xs << t.left() - g - w << t.right() + g;
            ys << t.top() - g - h << t.bottom() + g;
        }
    }
    std::optional<QRectF> best;
    double bestCost = std::numeric_limits<double>::max();
    for (const double x : std::as_const(xs)) {
        for (const double y : std::as_const(ys)) {
            const QRectF r(x, y, w, h);
            const std::optional<double> c = cost(r);
            if (c && *c < bestCost) {
                best = r;
                bestCost = *c;
            }
        }
    }
    if (!best || bestCost >= kLeavesSide) {
        // Along the card's side, a little at a time: between the edges of what lies there.
        const auto consider = [&](double x, double y) {
            const QRectF r(x, y, w, h);
            const std::optional<double> c = cost(r);
            if (c && *c < bestCost) {
                best = r;
                bestCost = *c;
            }
        };
        const auto outward = [&](Side side, double lo, double hi, double length, int k) {
            return side == Side::Before ? lo - g - length - 2 * k : hi + g + 2 * k;
        };
        for (int k = 0; k < 4; ++k) {
            if (sideX != Side::Across) {
                const double x = outward(sideX, own.left(), own.right(), w, k);
                if (sideY != Side::Across)
                    consider(x, outward(sideY, own.top(), own.bottom(), h, k));
                else
                    for (double y = own.top() - h / 2; y <= own.bottom() - h / 2; y += 2)
                        consider(x, y);
            } else if (sideY != Side::Across) {
                const double y = outward(sideY, own.top(), own.bottom(), h, k);
                for (double x = own.left() - w / 2; x <= own.right() - w / 2; x += 2)
                    consider(x, y);
            }
        }
    }
    if (beside)
        *beside = best && bestCost < kLeavesSide;
    if (best)
        return *best;
    // Nowhere free: the place inside the area that covers the least of what lies there.
    double leastCovered = std::numeric_limits<double>::max();
    QRectF chosen = keptInside(at, area);
    for (const double x : std::as_const(xs)) {
        for (const double y : std::as_const(ys)) {
            const QRectF r(x, y, w, h);
            if (!area.contains(r))
                continue;
            double covered = 0;
            for (const QRectF &t : taken) {
                const QRectF overlap = r.intersected(t);
                covered += overlap.width() * overlap.height();
            }
            covered += 1e-3 * std::hypot(r.center().x() - at.center().x(), r.center().y() - at.center().y());
            if (covered < leastCovered) {
                leastCovered = covered;
                chosen = r;
            }
        }
    }
    return chosen;
}

} // namespace SeatRoom
