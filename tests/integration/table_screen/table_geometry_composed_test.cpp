// What the composed table screen shows at every size: the private ten-seat table and each public
// layout (ten seats, six seats, the face table and the duel) at 1920 x 1080, 1280 x 720 and 420 x 800,
// on the own turn with the action panel up and collapsed, at a showdown and while sitting out. Every
// seat stays where it stood at the start of the hand; no two seat cards meet; no chip marker, banner
// or button covers a seat card or the panel's board; every text a seat card draws is at least 11
// pixels high; the panel's controls lie inside the window.
// Each state is saved as a picture for a person to look at.

#include "table/dealer_and_chips_state.h"
#include "table/panel/action_figures.h"
#include "table/panel/action_panel.h"
#include "table/panel/sheet_backdrop.h"
#include "table/seat_state.h"
#include "table_geometry_fixture.h"
#include "test_support.h"

#include <cmath>
#include <iterator>
#include <string>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using namespace TableLooks;

// One case per table, so that CTest can run the tables side by side.
class EveryTableAtEverySize : public TableGeometryTest, public ::testing::WithParamInterface<int>
{};

TEST_P(EveryTableAtEverySize, KeepsItsSeatsReadableAndUncovered)
{
    const TableCase &c = kTables[GetParam()];
    QStringList all;
    for (const QSize size : kSizes) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width()));
        lookThroughAHand(c, size, all);
        if (HasFatalFailure())
            return;
        // Every one of these sizes holds every table's seats: they stood in the same places through
        // the whole hand (placeFaults compared each state with the first).
        if (!m_keepsPlaces)
            all << QStringLiteral("%1 at %2x%3: the seats are placed by what they show")
                       .arg(QString::fromLatin1(c.name))
                       .arg(size.width())
                       .arg(size.height());
    }
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryTableAtEverySize, ::testing::Range(0, int(std::size(kTables))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kTables[info.param].name);
                         });

// The own turn on a private table at every height down to 480 logical pixels, and narrow: the clock
// bar stays over the action panel and clear of it, the panel's rows give way (the figures, then the
// board) and then scroll, and no card or button of the panel is cut. Run again by CTest at the scale
// factors 1.5 and 2.
TEST_F(TableGeometryTest, ThePanelAndTheClockShareEveryHeight)
{
    // At a scale factor, the logical sizes that the common windows give at it.
    const bool scaled = !qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR");
    const QList<QSize> sizes =
        scaled ? QList<QSize>{QSize(853, 480), QSize(910, 512), QSize(960, 540)}
               : QList<QSize>{QSize(1920, 1080), QSize(1280, 720), QSize(1000, 560), QSize(910, 520),
                              QSize(853, 480),   QSize(600, 480),  QSize(420, 800),  QSize(420, 560)};
    QStringList all;
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        lookThroughAHand(kTables[0], size, all, Looks::panelAndSeats);
        if (HasFatalFailure())
            return;
    }
    // A public table's own top controls keep the panel down as the clock bar does.
    lookThroughAHand(kTables[1], QSize(853, 480), all, Looks::panelAndSeats);
    EXPECT_TRUE(all.isEmpty()) << all.size() << " faults:\n" << all.join(QLatin1Char('\n')).toStdString();
}

// The action panel stands on a blurred, darkened picture of the table beneath it: what lies
// beneath shows no sharp edge through the sheet, and the picture is drawn once per change of what
// lies beneath, not on every repaint.
TEST_F(TableGeometryTest, ThePanelStandsOnABlurredPictureOfTheTableBeneath)
{
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(420, 800)));
    ASSERT_TRUE(dealToOwnTurn(c));
    ActionPanel *panel = screen->actionPanel();
    const QRect sheet = panel->geometry();
    QList<QWidget *> beneath;
    for (int n = 1; n <= 10; ++n) {
        if (screen->seatWidget(n)->isVisible() && screen->seatWidget(n)->geometry().intersects(sheet))
            beneath << screen->seatWidget(n);
        if (screen->markerWidget(n)->isVisible() && screen->markerWidget(n)->geometry().intersects(sheet))
            beneath << screen->markerWidget(n);
    }
    ASSERT_FALSE(beneath.isEmpty()) << "no seat lies under the panel at this size";

    // The screen with the seats under the sheet, and without them: what differs inside the sheet is
    // only what shows through it, and it must be soft.
    const auto settled = [&] {
        settle();
        return waitUntil([&] { return !panel->backdrop().pending(); });
    };
    ASSERT_TRUE(settled());
    const QImage with = screen->grab().toImage().copy(sheet);
    for (QWidget *w : std::as_const(beneath))
        w->hide();
    panel->backdropChanged();
    ASSERT_TRUE(settled());
    const QImage without = screen->grab().toImage().copy(sheet);
    for (QWidget *w : std::as_const(beneath))
        w->show();
    // Only where the sheet itself draws no edge (its texts and borders are drawn over either).
    const auto channel = [](QRgb a, QRgb b, int shift) { return int((a >> shift) & 0xff) - int((b >> shift) & 0xff); };
    const auto flat = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                for (int shift : {0, 8, 16})
                    if (std::abs(channel(without.pixel(x + dx, y + dy), without.pixel(x, y), shift)) > 3)
                        return false;
        return true;
    };
    int sharpest = 0;
    QPoint where;
    for (int y = 1; y + 1 < with.height(); ++y) {
        for (int x = 1; x + 2 < with.width(); ++x) {
            if (!flat(x, y) || !flat(x + 1, y))
                continue;
            for (int shift : {0, 8, 16}) {
                const int here = channel(with.pixel(x, y), without.pixel(x, y), shift);
                const int next = channel(with.pixel(x + 1, y), without.pixel(x + 1, y), shift);
                if (std::abs(next - here) > sharpest) {
                    sharpest = std::abs(next - here);
                    where = QPoint(x, y);
                }
            }
        }
    }
    EXPECT_LE(sharpest, 4) << "an edge of the table shows through the sheet at " << where.x() << "," << where.y();

    // Repaints reuse the picture; a change beneath draws it once more.
    panel->backdropChanged();
    ASSERT_TRUE(settled());
    const int drawn = panel->backdrop().drawings();
    for (int i = 0; i < 5; ++i) {
        screen->repaint();
        screen->grab();
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->backdrop().drawings(), drawn);
    server.broadcast({{"type", "call"},
                      {"me", false},
                      {"seatNr", c.seats.value(5)},
                      {"amount", 20},
                      {"chipStack", 12480},
                      {"allIn", false},
                      {"sb", false},
                      {"bb", false},
                      {"potsize", 50.0},
                      {"currentBet", 20}});
    ASSERT_TRUE(
        waitUntil([&] { return screen->seatWidget(c.seats.value(5))->action().startsWith(QLatin1String("Call")); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->backdrop().drawings(), drawn + 1);
    picture(QStringLiteral("panel_backdrop_420x800"));
}

} // namespace
