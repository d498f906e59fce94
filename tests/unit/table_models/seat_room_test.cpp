// Room for the seats: cards moved apart only as far as they must, off the screen's controls, and
// chip markers moved off the cards.

#include "table/seat_room.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SeatRoom::clearOf;
using SeatRoom::separate;

bool anyMeet(const QList<QRectF> &cards, const QList<QRectF> &fixed)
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

TEST(SeatRoom, CardsThatDoNotMeetStayWhereTheLayoutPutThem)
{
    const QList<QRectF> cards{QRectF(10, 10, 100, 80), QRectF(200, 10, 100, 80), QRectF(10, 200, 100, 80)};
    EXPECT_EQ(separate(cards, {}, QRectF(0, 0, 400, 400)), cards);
}

TEST(SeatRoom, CardsMoveApartAsLittleAsTheyMust)
{
    struct Case
    {
        const char *name;
        QList<QRectF> cards;
        QList<QRectF> fixed;
        QRectF area;
    } cases[] = {
        {"side by side, overlapping by 20",
         {QRectF(0, 0, 100, 80), QRectF(80, 0, 100, 80)},
         {},
         QRectF(-50, -50, 300, 200)},
        {"one over the other in a column",
         {QRectF(0, 0, 100, 80), QRectF(0, 60, 100, 80)},
         {},
         QRectF(-50, -50, 300, 300)},
        {"against the area's edge", {QRectF(0, 0, 100, 80), QRectF(50, 0, 100, 80)}, {}, QRectF(0, 0, 400, 100)},
        {"off a control over the table",
         {QRectF(100, 150, 100, 80)},
         {QRectF(0, 200, 400, 60)},
         QRectF(0, 0, 400, 400)},
        // A column too short for its cards: one moves across to the free side.
        {"a column with no room left",
         {QRectF(0, 0, 100, 90), QRectF(0, 80, 100, 90), QRectF(0, 160, 100, 90), QRectF(0, 240, 100, 90)},
         {},
         QRectF(0, 0, 400, 300)},
    };
    for (const Case &c : cases) {
        const QList<QRectF> out = separate(c.cards, c.fixed, c.area);
        EXPECT_FALSE(anyMeet(out, c.fixed)) << c.name;
        for (int i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].size(), c.cards[i].size()) << c.name << ": a card keeps its size";
            EXPECT_TRUE(c.area.contains(out[i])) << c.name << ": card " << i << " left the area";
        }
    }
    // The pair side by side moves 11 each way: apart by the 20 they overlap and the least gap of 2.
    const QList<QRectF> pair = separate(cases[0].cards, {}, cases[0].area);
    EXPECT_NEAR(pair[0].left(), -11, 0.01);
    EXPECT_NEAR(pair[1].left(), 91, 0.01);
    EXPECT_EQ(pair[0].top(), 0) << "they lie side by side: only across";
}

TEST(SeatRoom, AMarkerLeavesTheCardsItWouldCover)
{
    const QRectF own(100, 100, 100, 80);
    const QRectF neighbour(210, 100, 100, 80);
    const QRectF area(0, 0, 400, 400);
    // Free where the layout put it: it stays.
    const QRectF free(100, 190, 25, 50);
    EXPECT_EQ(clearOf(free, own, {own, neighbour}, area), free);
    // Over the neighbour: it moves to a free place beside its own card, close by.
    const QRectF covering(205, 110, 25, 50);
    const QRectF moved = clearOf(covering, own, {own, neighbour}, area);
    EXPECT_FALSE(moved.intersects(own));
    EXPECT_FALSE(moved.intersects(neighbour));
    EXPECT_TRUE(area.contains(moved));
    EXPECT_LT(std::hypot(moved.center().x() - covering.center().x(), moved.center().y() - covering.center().y()), 90);
}

} // namespace
