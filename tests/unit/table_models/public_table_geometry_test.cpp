// The narrow public tables' geometry, checked against figures worked out by hand.

#include "table/public_table_geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace PublicTableGeometry;

QPointF centre(const Layout &l, int visual)
{
    const Pad *p = l.pad(visual);
    return p ? p->seat.center() : QPointF(-1, -1);
}

TEST(PublicTableGeometry, ModernTenSeatAtPhoneSize)
{
    const Layout l = tenSeat(QSizeF(390, 700), Theme::Responsive);
    // k = 700/1527, the picture 395.16 wide and cut by 2.58 at each side.
    EXPECT_NEAR(l.felt.left(), 5.72, 0.01);
    EXPECT_NEAR(l.felt.right(), 383.89, 0.01);
    EXPECT_NEAR(l.felt.top(), 315.7, 0.01);
    EXPECT_NEAR(l.felt.height(), 224.0, 0.01);
    EXPECT_NEAR(l.scale, 0.6991, 0.0001);
    EXPECT_NEAR(centre(l, 5).x(), 259.09, 0.01);
    EXPECT_NEAR(centre(l, 5).y(), 544.18, 0.01);
    EXPECT_EQ(l.pads.size(), 10);
    EXPECT_TRUE(l.picturePath.isEmpty()) << "the modern picture is the screen's background";
    // Visual 5 lies right of the felt's middle: its chips sit above it, moved toward the middle.
    const Pad &own = *l.pad(5);
    EXPECT_NEAR(own.chips.left(), 259.09 - 0.05 * l.felt.width() - 12.5, 0.01);
    EXPECT_NEAR(own.chips.bottom(), 544.18 - 50 * l.scale - 0.01 * 224.0, 0.01);
    // The board: 36 % of the felt wide, centred on it, its middle at 45 % of its height.
    EXPECT_NEAR(l.board.width(), 0.36 * l.felt.width(), 1e-9);
    EXPECT_NEAR(l.board.center().x(), l.felt.center().x(), 1e-9);
    EXPECT_NEAR(l.board.center().y(), 315.7 + 0.45 * 224.0, 0.01);
}

TEST(PublicTableGeometry, NarrowTenSeatCanvasesClampEverySeatIntoTheScreen)
{
    for (const double w : {300.0, 60.0}) {
        const Layout l = tenSeat(QSizeF(w, 700), Theme::Responsive);
        const double g = 59.5 * l.scale;
        for (const Pad &p : l.pads) {
            EXPECT_GE(p.seat.center().x(), g + 2 - 1e-9) << w << " visual " << p.visual;
            EXPECT_LE(p.seat.center().x(), std::max(g + 2, w - g - 2) + 1e-9) << w << " visual " << p.visual;
        }
        if (w < 119 * l.scale + 4) {
            for (const Pad &p : l.pads)
                EXPECT_NEAR(p.seat.center().x(), g + 2, 1e-9);
        }
    }
    // The smallest scale.
    EXPECT_EQ(tenSeat(QSizeF(300, 700), Theme::ClassicGreen).scale, 0.6);
}

TEST(PublicTableGeometry, ClassicTenSeatFitsTheFeltInTheFreeBand)
{
    const Layout l = tenSeat(QSizeF(390, 700), Theme::ClassicGreen);
    const double s = 0.215 * 390 / 119;
    EXPECT_NEAR(l.scale, s, 1e-12);
    const double m = 72 + 80 * s;
    const double h = 700 - 76 - 80 * s - 4 - m;
    const double w = 390 - 1.6 * 119 * s;
    const double a = (0.705 * 1343) / (0.535 * 880);
    // Height-bound or width-bound, the felt keeps the picture's proportions and is centred.
    EXPECT_NEAR(l.felt.height() / l.felt.width(), a, 1e-9);
    EXPECT_NEAR(l.felt.width(), std::min(w, h / a), 1e-9);
    EXPECT_NEAR(l.felt.center().x(), 195, 1e-9);
    EXPECT_NEAR(l.felt.center().y(), m + h / 2, 1e-9);
    EXPECT_EQ(l.picturePath, "assets/images/tablegreen3.png");
    // The picture's felt fractions lie exactly on the felt.
    EXPECT_NEAR(l.picture.left() + 0.235 * l.picture.width(), l.felt.left(), 1e-9);
    EXPECT_NEAR(l.picture.top() + 0.911 * l.picture.height(), l.felt.bottom(), 1e-9);
    EXPECT_EQ(tenSeat(QSizeF(390, 700), Theme::ClassicDark).picturePath, "assets/images/tableblack.png");
}

TEST(PublicTableGeometry, DuelAtATallNarrowSize)
{
    const Layout l = duel(QSizeF(400, 900), Theme::Responsive);
    EXPECT_NEAR(l.pad(1)->seat.center().x(), 199.75, 0.01);
    // Seat lines 368.46 and 699.66: the top column's top and the bottom column's bottom sit 65.5
    // beyond them.
    EXPECT_NEAR(l.pad(1)->seat.top(), 368.46 - 65.5, 0.01);
    EXPECT_NEAR(l.pad(6)->seat.bottom(), 699.66 + 65.5, 0.01);
    // The picture covers the canvas and is cut at the sides.
    EXPECT_NEAR(l.picture.height(), 900, 1e-9);
    EXPECT_LT(l.picture.left(), 0);
    EXPECT_EQ(l.picturePath, "assets/images/bestebakgrunnsbilde.png");
}

TEST(PublicTableGeometry, ALowDuelClampsBothSeatLines)
{
    const Layout l = duel(QSizeF(390, 200), Theme::Sunset);
    EXPECT_NEAR(l.pad(1)->seat.top(), 133.5 - 65.5, 1e-9);
    EXPECT_NEAR(l.pad(6)->seat.bottom(), 133.5 + 65.5, 1e-9);
    EXPECT_EQ(l.picturePath, "assets/images/pokertable2026.png");
}

TEST(PublicTableGeometry, TheStadiumScalesItsColumnsAndKeepsTheSeatsInBounds)
{
    const Layout l = duel(QSizeF(390, 700), Theme::ClassicDark);
    const double s = 0.215 * 390 / 119;
    EXPECT_NEAR(l.scale, s, 1e-12);
    EXPECT_EQ(l.picturePath, "assets/images/tableblack.png");
    const double q = 100 * s;
    EXPECT_NEAR(l.pad(1)->seat.top(), std::clamp(l.felt.top() - 0.3 * q, 68 + q / 2, 700 - 76 - q / 2) - q / 2, 1e-9);
    EXPECT_NEAR(l.pad(6)->seat.bottom(), std::clamp(l.felt.bottom() + 0.3 * q, 68 + q / 2, 700 - 76 - q / 2) + q / 2,
                1e-9);
    EXPECT_NEAR(l.pad(1)->seat.width(), 112 * s, 1e-9);
    EXPECT_NEAR(l.pad(1)->seat.center().x(), l.felt.center().x(), 1e-9);
}

TEST(PublicTableGeometry, SixSeatRowsKeepTheirShape)
{
    const Layout l = sixSeatRows(388);
    EXPECT_EQ(l.size, QSizeF(388, 492));
    ASSERT_EQ(l.pads.size(), 6);
    // Top row 10, 1, 3 spread across; visual 1 lifted by 13, visual 3 moved 6 left and 13 up.
    EXPECT_NEAR(l.pad(10)->seat.left(), 6, 1e-9);
    EXPECT_NEAR(l.pad(1)->seat.top(), -13, 1e-9);
    EXPECT_NEAR(l.pad(3)->seat.right(), 388 - 6, 1e-9);
    // Bottom row 8, 6, 5 aligned at the bottom; the own seat 6 moved down by 1.
    EXPECT_NEAR(l.pad(6)->seat.bottom(), 493, 1e-9);
    EXPECT_NEAR(l.pad(6)->chips.bottom(), 493 - 92 - 3, 1e-9);
    EXPECT_EQ(l.board, QRectF(0, 216, 388, 64));
}

TEST(PublicTableGeometry, SunsetAndClassicSixSeat)
{
    const Layout sunset = sunsetSixSeat(QSizeF(390, 700));
    const double k = std::max(390 / 941.0, 700 / 1672.0);
    EXPECT_NEAR(sunset.scale, std::clamp(941 * k * 0.2731 / 118, 0.7, 1.0), 1e-12);
    const double T = (700 - 1672 * k) / 2;
    EXPECT_NEAR(sunset.pad(1)->seat.top(), T + 0.2955 * 1672 * k - 19 * k - 65.5, 1e-9);
    EXPECT_NEAR(sunset.pad(6)->seat.bottom(), T + 0.6501 * 1672 * k + 19 * k + 11.4 * k + 65.5, 1e-9);
    EXPECT_NEAR(sunset.pad(6)->seat.center().x(), (390 - 941 * k) / 2 + 0.4995 * 941 * k, 1e-9);
    EXPECT_NEAR(sunset.pad(10)->seat.center().x(), (390 - 941 * k) / 2 + 0.2264 * 941 * k - 11.4 * k, 1e-9);

    const Layout box = classicSixSeatBox();
    EXPECT_EQ(box.size, QSizeF(370, 460));
    EXPECT_EQ(box.board.topLeft(), QPointF(133.2, 138));
    EXPECT_EQ(box.pad(10)->seat.topLeft(), QPointF(6, 4));
    EXPECT_EQ(box.pad(1)->seat.right(), 364);
    EXPECT_EQ(box.pad(8)->seat.topLeft(), QPointF(0, 168));
    EXPECT_EQ(box.pad(5)->seat.bottom(), 452);
    EXPECT_EQ(box.pad(6)->seat.left(), 24);
}

} // namespace
