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

QRectF clearOf(const QRectF &box, const QRectF &own, const QList<QRectF> &cards, const QRectF &area)
{
    const auto free = [&](const QRectF &r) {
        if (!area.contains(r))
            return false;
        return std::none_of(cards.begin(), cards.end(), [&](const QRectF &c) { return meet(r, c, kGap); });
    };
    if (free(box))
        return box;
    // Beside the own card (right, left, below, above; centred, then along its edges), and the box
    // slid off each card it meets.
    const double w = box.width();
    const double h = box.height();
    const double g = kGap + 1;
    QList<QRectF> candidates;
    const double ys[] = {own.center().y() - h / 2, own.top(), own.bottom() - h, box.top()};
    for (double y : ys) {
        candidates.append(QRectF(own.right() + g, y, w, h));
        candidates.append(QRectF(own.left() - g - w, y, w, h));
    }
    const double xs[] = {own.center().x() - w / 2, own.left(), own.right() - w, box.left()};
    for (double x : xs) {
        candidates.append(QRectF(x, own.bottom() + g, w, h));
        candidates.append(QRectF(x, own.top() - g - h, w, h));
    }
    for (const QRectF &c : cards) {
        if (!meet(box, c, kGap))
            continue;
        candidates.append(QRectF(c.right() + g, box.top(), w, h));
        candidates.append(QRectF(c.left() - g - w, box.top(), w, h));
        candidates.append(QRectF(box.left(), c.bottom() + g, w, h));
        candidates.append(QRectF(box.left(), c.top() - g - h, w, h));
    }
    const QPointF from = box.center();
    double best = std::numeric_limits<double>::max();
    QRectF chosen;
    for (const QRectF &c : std::as_const(candidates)) {
        if (!free(c))
            continue;
        const QPointF d = c.center() - from;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < best) {
            best = distance;
            chosen = c;
        }
    }
    if (!chosen.isNull())
        return chosen;
    // None of those: the nearest free place on a grid around where it was, as far as its own card
    // is wide and high.
    const double reachX = std::max(own.width(), 2 * w);
    const double reachY = std::max(own.height(), 2 * h);
    for (double dy = -reachY; dy <= reachY; dy += 4) {
        for (double dx = -reachX; dx <= reachX; dx += 4) {
            const QRectF c = box.translated(dx, dy);
            const double distance = std::hypot(dx, dy);
            if (distance < best && free(c)) {
                best = distance;
                chosen = c;
            }
        }
    }
    if (!chosen.isNull())
        return chosen;
    // Nowhere free nearby: the candidate that covers the least of any card.
    double leastCovered = std::numeric_limits<double>::max();
    chosen = box;
    for (const QRectF &c : std::as_const(candidates)) {
        if (!area.contains(c))
            continue;
        double covered = 0;
        for (const QRectF &card : cards) {
            const QRectF overlap = c.intersected(card);
            covered += overlap.width() * overlap.height();
        }
        if (covered < leastCovered) {
            leastCovered = covered;
            chosen = c;
        }
    }
    return chosen;
}

} // namespace SeatRoom
