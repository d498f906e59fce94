#include "table/seat_painter.h"

#include "picture_support.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table_views_support.h"
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace TableViewsSupport;
using Target = SeatPainter::Target;

namespace {

SeatPainter::Input ownSeat()
{
    SeatPainter::Input in;
    in.occupied = true;
    in.hasGameCode = true;
    in.name = QStringLiteral("Ava");
    in.suit = QStringLiteral("♦");
    in.redSuit = true;
    in.tag = QStringLiteral("P03");
    in.stack = 480;
    in.isMine = true;
    in.isTurn = true;
    in.leaveSeatX = true;
    in.action = QStringLiteral("BB 4");
    in.turnFraction = 0.5;
    return in;
}

QImage paint(const SeatPainter::Input &in, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    SeatPainter::paint(p, in, size);
    return image;
}

// The painter draws what it is given and nothing else: the shared seat values that the seat views
// read (theme, layout, faces) do not reach it.
TEST(SeatPainterTest, DrawsOnlyWhatItIsGiven)
{
    const SeatPainter::Input in = ownSeat();
    const QSize size = SeatPainter::preferredSize(in);
    const QImage plain = paint(in, size);
    ASSERT_GT(countOpaque(plain), 500);

    SeatValues::seatIsGreenTheme().set(false);
    PublicTableLayout::applyPublicTableLayout(6, true, true); // faces on, seat 3 no longer a seat
    const QImage withSharedValuesChanged = paint(in, size);
    SeatValues::seatIsGreenTheme().set(true);
    PublicTableLayout::resetPublicTableLayout();
    EXPECT_EQ(withSharedValuesChanged, plain);

    SeatPainter::Input dark = in;
    dark.greenTheme = false;
    EXPECT_NE(paint(dark, size), plain);
}

// The controls are found where they are drawn, whatever size the seat is drawn at.
TEST(SeatPainterTest, FindsTheControlsAtAnySize)
{
    SeatPainter::Input empty;
    empty.hasGameCode = true;
    empty.canTakeSeat = true;
    SeatPainter::Input taken = empty;
    taken.canTakeSeat = false;
    SeatPainter::Input publicEmpty = empty;
    publicEmpty.isPublic = true;
    SeatPainter::Input publicLocked = publicEmpty;
    publicLocked.canTakeSeat = false;
    SeatPainter::Input other = ownSeat();
    other.isMine = false;
    other.leaveSeatX = false;
    other.profileTap = true;
    other.isPublic = true;

    struct Case
    {
        const char *name;
        SeatPainter::Input in;
        double scale;
        Target expected; // at the middle of the seat
    } cases[] = {
        {"empty seat to take", empty, 1.0, Target::TakeSeat},
        {"empty seat to take, drawn large", empty, 2.5, Target::TakeSeat},
        {"empty seat this device may not take", taken, 1.0, Target::None},
        {"empty public seat this device may choose (asked of the server)", publicEmpty, 1.0, Target::TakeSeat},
        {"empty public seat while the seats are locked", publicLocked, 1.0, Target::None},
        {"own seat", ownSeat(), 1.7, Target::None},
        {"another player's public seat", other, 1.7, Target::Card},
    };
    for (const Case &c : cases) {
        const QSizeF size = QSizeF(SeatPainter::preferredSize(c.in)) * c.scale;
        const QPointF middle(size.width() / 2, size.height() / 2);
        EXPECT_EQ(SeatPainter::targetAt(c.in, size, middle), c.expected) << c.name;
        EXPECT_EQ(SeatPainter::targetAt(c.in, size, QPointF(1, 1)), Target::None) << c.name;
    }

    // The leave "X" and the profile icon, mapped through the fitted transform of a wide box.
    const QSizeF wide(400, 150);
    const QTransform t = SeatPainter::transform(ownSeat(), wide);
    const SeatPainter::Layout own = SeatPainter::layout(ownSeat());
    EXPECT_EQ(SeatPainter::targetAt(ownSeat(), wide, t.map(own.leaveX.center())), Target::LeaveSeat);
    const SeatPainter::Layout theirs = SeatPainter::layout(other);
    EXPECT_EQ(SeatPainter::targetAt(other, wide, SeatPainter::transform(other, wide).map(theirs.profileIcon.center())),
              Target::Profile);
}

// A seat that sits out on its turn shows "sitting out" and "ACT" whole inside its card at every
// scale it is drawn at: beside the tag, on a line of their own, and on a seat drawn so small that its
// texts take many drawing units, "sitting out" on two lines, a word on each.
TEST(SeatPainterTest, ShowsSittingOutWholeAtEveryScale)
{
    SeatPainter::Input in = ownSeat();
    in.sittingOut = true;
    bool twoLines = false;
    for (const double scale : {1.0, 0.85, 0.7, 0.6, 0.55, 0.5}) {
        SCOPED_TRACE(scale);
        in.scale = scale;
        const SeatPainter::Layout l = SeatPainter::layout(in);
        ASSERT_FALSE(l.sittingOutChip.isNull());
        ASSERT_FALSE(l.actChip.isNull());
        EXPECT_TRUE(l.card.adjusted(2, 2, -2, -2).contains(l.sittingOutChip));
        EXPECT_TRUE(l.card.adjusted(2, 2, -2, -2).contains(l.actChip));
        EXPECT_FALSE(l.sittingOutChip.intersects(l.actChip));
        EXPECT_FALSE(l.sittingOutChip.intersects(l.nameRow));
        const QSize size = SeatPainter::preferredSize(in);
        TestingSupport::DrawnTexts recorder(size);
        {
            QPainter p(&recorder);
            SeatPainter::paint(p, in, size);
        }
        const QStringList texts = recorder.texts();
        const qsizetype at = texts.indexOf(QStringLiteral("sitting"));
        const bool whole = texts.contains(QStringLiteral("sitting out"));
        const bool split = at >= 0 && texts.value(at + 1) == QStringLiteral("out");
        EXPECT_TRUE(whole || split) << texts.join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("ACT"))) << texts.join(QLatin1String(" | ")).toStdString();
        twoLines = twoLines || split;
    }
    EXPECT_TRUE(twoLines) << "no scale drew the chip on two lines";
}

// A stack is never cut to what would read as another number: at every scale a seat is drawn at,
// down to the least, a stack of up to seven digits is drawn whole inside its row, and a longer one
// whole or ending in an ellipsis.
// Paints `in` and finds `whole` among what it drew, whole or cut to an ellipsis: drawn inside what is
// seen of it, at the least text size at least, and whole where `mustBeWhole`.
void expectDrawnWhole(const SeatPainter::Input &in, const QString &whole, bool mustBeWhole)
{
    const QSize size = SeatPainter::preferredSize(in);
    TestingSupport::DrawnTexts recorder(size);
    {
        QPainter p(&recorder);
        SeatPainter::paint(p, in, size);
    }
    const auto isIt = [&](const TestingSupport::DrawnTexts::Text &t) {
        return t.text == whole
               || (t.text.endsWith(QChar(0x2026)) && t.text.size() > 1 && whole.startsWith(t.text.chopped(1)));
    };
    const auto drawn = std::find_if(recorder.drawn().begin(), recorder.drawn().end(), isIt);
    ASSERT_NE(drawn, recorder.drawn().end()) << recorder.texts().join(QLatin1String(" | ")).toStdString();
    if (mustBeWhole) {
        EXPECT_EQ(drawn->text, whole);
    }
    EXPECT_TRUE(drawn->wholeAcross()) << "drawn over " << drawn->box.left() << ".." << drawn->box.right()
                                      << ", seen over " << drawn->clip.left() << ".." << drawn->clip.right();
    EXPECT_GE(drawn->pixels, SeatPainter::kSmallestText - 0.01);
}

TEST(SeatPainterTest, ShowsTheWholeStackAtEveryScale)
{
    for (const double scale : {1.12, 1.0, 0.8, 0.616, 0.55}) {
        for (const qint64 stack : {480LL, 12480LL, 124800LL, 1248000LL, 12480000LL}) {
            SCOPED_TRACE(std::to_string(scale) + " " + std::to_string(stack));
            SeatPainter::Input in = ownSeat();
            in.scale = scale;
            in.stack = stack;
            expectDrawnWhole(in, QString::number(stack), stack < 10'000'000);
        }
    }
}

// So is the action line with its amount: a winner's "Wins" with up to six digits, a blind, a raise.
TEST(SeatPainterTest, ShowsTheWholeActionAtEveryScale)
{
    for (const double scale : {1.12, 1.0, 0.8, 0.616, 0.55}) {
        for (const char *action : {"BB 20", "Wins 200", "Wins 12680", "Wins 124800", "Raise 12480"}) {
            SCOPED_TRACE(std::to_string(scale) + " " + action);
            SeatPainter::Input in = ownSeat();
            in.scale = scale;
            in.action = QString::fromLatin1(action);
            in.winner = in.action.startsWith(QLatin1String("Wins"));
            expectDrawnWhole(in, in.action, true);
        }
    }
}

} // namespace
