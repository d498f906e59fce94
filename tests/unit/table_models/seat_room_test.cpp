// Room for the seats: cards moved apart only as far as they must, off the screen's controls, and
// chip markers going with their own cards and off everything else.

#include "table/seat_room.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SeatRoom::besideCard;
using SeatRoom::distance;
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

TEST(SeatRoom, AMarkerGoesWithItsOwnCard)
{
    const QRectF laidOut(100, 100, 100, 80);
    const QRectF below(140, 185, 25, 50); // under its card, 5 from its bottom edge
    const QRectF right(205, 110, 25, 50); // beside it, in its row
    struct Case
    {
        const char *name;
        QRectF box;
        QRectF to; // where the card went
        QRectF expected;
    } cases[] = {
        {"the card stays: so does the marker", below, laidOut, below},
        // The fault this guards: a marker that met no card stayed where the layout put it, however
        // far its own card had been moved from there.
        {"the card moves 40 across and 30 down", below, laidOut.translated(40, 30), below.translated(40, 30)},
        {"the card is drawn smaller about its middle", below, QRectF(110, 108, 80, 64), below.translated(-0.5, -8)},
        {"a marker beside the card keeps to the card's row", right, laidOut.translated(-30, 60),
         right.translated(-30, 60)},
        {"the card grows upward (a winner's badge): a marker below stays", below, laidOut.adjusted(0, -10, 0, 0),
         below},
        // A card larger than the place the layout gave its seat lies over the marker's place: the
        // marker goes out beyond the card's edge on its side.
        {"the marker's place lies under the card's lower edge", QRectF(140, 170, 25, 50), laidOut,
         QRectF(140, 182, 25, 50)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SeatRoom::followCard(c.box, laidOut, c.to), c.expected) << c.name;
}

TEST(SeatRoom, AMarkerInTheWayMovesAlongItsOwnSide)
{
    const QRectF area(0, 0, 600, 600);
    const QRectF own(100, 160, 100, 80);
    struct Case
    {
        const char *name;
        QRectF box;
        QList<QRectF> others;
        bool below; // else right of the card
    } cases[] = {
        {"free where it stands", QRectF(140, 245, 25, 50), {}, true},
        {"the next seat's card under it", QRectF(140, 245, 25, 50), {QRectF(60, 270, 100, 80)}, true},
        {"another seat's card beside it, higher up", QRectF(205, 170, 25, 50), {QRectF(204, 100, 100, 80)}, false},
        {"another seat's card over the place", QRectF(205, 170, 25, 50), {QRectF(215, 120, 100, 60)}, false},
    };
    for (const Case &c : cases) {
        const QList<QRectF> taken = QList<QRectF>{own} + c.others;
        const QRectF box = besideCard(c.box, own, taken, c.others, area);
        if (c.others.isEmpty()) {
            EXPECT_EQ(box, c.box) << c.name;
        }
        EXPECT_EQ(box.size(), c.box.size()) << c.name;
        EXPECT_TRUE(area.contains(box)) << c.name;
        for (const QRectF &t : taken)
            EXPECT_FALSE(box.intersects(t)) << c.name << ": it meets a card";
        for (const QRectF &o : c.others)
            EXPECT_LT(distance(box, own), distance(box, o)) << c.name << ": it lies as near another seat";
        // On the side of its card that the layout gave it: under the card, or right of it in its row.
        if (c.below) {
            EXPECT_GT(box.center().y(), own.bottom()) << c.name;
            EXPECT_GE(box.center().x(), own.left()) << c.name;
            EXPECT_LE(box.center().x(), own.right()) << c.name;
        } else {
            EXPECT_GT(box.center().x(), own.right()) << c.name;
            EXPECT_GE(box.center().y(), own.top()) << c.name;
            EXPECT_LE(box.center().y(), own.bottom()) << c.name;
        }
    }
}

TEST(SeatRoom, AMarkerWithNoRoomOnItsSideStillKeepsOffEverything)
{
    // Its card against the area's bottom: no room under it; it goes where it meets nothing.
    const QRectF area(0, 0, 400, 300);
    const QRectF own(100, 215, 100, 80);
    const QRectF box = besideCard(QRectF(140, 300, 25, 50), own, {own}, {}, area);
    EXPECT_TRUE(area.contains(box));
    EXPECT_FALSE(box.intersects(own));
    EXPECT_LT(distance(box, own), 10);
}

} // namespace
