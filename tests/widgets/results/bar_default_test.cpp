// The chip-stack chart: its title, legend and axes, the order of its series and rows, the tooltip of
// a tapped bar, and zooming and panning along the player axis only.

#include "management/bar_default.h"

#include "results_support.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QMouseEvent>
#include <QPointingDevice>

using namespace ResultsTesting;

namespace {

QList<double> values(const QBarSet *set)
{
    QList<double> out;
    for (int i = 0; i < set->count(); ++i)
        out.append(set->at(i));
    return out;
}

// The texts of the axis labels the chart drew, as they read on screen.
QStringList drawnLabels(BarDefault &chart)
{
    QStringList out;
    for (QGraphicsItem *item : chart.scene()->items()) {
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            out.append(text->toPlainText());
        if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item); simple && simple->isVisible())
            out.append(simple->text());
    }
    return out;
}

TEST(BarDefaultTest, AnEmptyChartHasItsTitleLegendAndAxes)
{
    BarDefault chart{ChartDataHolder()};
    chart.resize(600, 300);
    chart.show();
    EXPECT_EQ(chart.chart()->title(), "Chip stacks and total buyins");
    EXPECT_TRUE(chart.chart()->legend()->isVisible());
    EXPECT_EQ(chart.chart()->legend()->alignment(), Qt::AlignBottom);
    EXPECT_EQ(chart.chart()->axes().size(), 2);
    EXPECT_EQ(chart.chipStacks()->count(), 0);
    EXPECT_EQ(chart.totalBuyIns()->count(), 0);
    EXPECT_LE(chart.height(), BarDefault::kMaxHeight);
    EXPECT_TRUE(chart.shownCategoryLabels().isEmpty());
    saveShot(&chart, "chart_empty.png");
}

TEST(BarDefaultTest, SeriesAndRowsKeepTheirOrderAndReadOnce)
{
    ChartDataHolder data;
    data.addChartData("Cy", 700, 500);
    data.addChartData("<b>Ava</b>", 12345, 1000);
    data.addChartData("Bo", 480, 500);
    BarDefault chart(data);
    data.addChartData("Late", 1, 1); // rows stored after the chart was built do not reach it
    chart.resize(600, 300);
    chart.show();
    TestingSupport::settle();

    const QList<QBarSet *> sets = chart.series()->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0]->label(), "Chip stacks");
    EXPECT_EQ(sets[1]->label(), "Total buy-ins");
    EXPECT_EQ(values(sets[0]), (QList<double>{700, 12345, 480}));
    EXPECT_EQ(values(sets[1]), (QList<double>{500, 1000, 500}));
    EXPECT_EQ(chart.shownCategoryLabels(), (QStringList{"Cy", "<b>Ava</b>", "Bo"}));
    // Names show as typed, never as markup; the value axis counts in compact numbers.
    const QStringList drawn = drawnLabels(chart);
    EXPECT_TRUE(drawn.contains("<b>Ava</b>")) << drawn.join('|').toStdString();
    EXPECT_TRUE(drawn.contains("10K")) << drawn.join('|').toStdString();
    EXPECT_TRUE(chart.accessibleDescription().contains("Bo: chip stacks 480, total buy-ins 500"));
    EXPECT_TRUE(chart.series()->isLabelsVisible()); // each value at its bar's end
    EXPECT_EQ(chart.rows().size(), 3);
}

TEST(BarDefaultTest, ATapOnABarShowsItsTooltip)
{
    EXPECT_EQ(BarDefault::tooltipText({"Ava", 12345, 1000}, true), "Player: Ava\nChip stacks: 12.3K");
    EXPECT_EQ(BarDefault::tooltipText({"Ava", 12345, 1000}, false), "Player: Ava\nTotal buy-ins: 1K");

    ChartDataHolder data;
    data.addChartData("Ava", 12345, 1000);
    data.addChartData("Bo", 480, 500);
    BarDefault chart(data);
    chart.resize(600, 300);
    chart.show();
    TestingSupport::settle();
    saveShot(&chart, "chart_two_rows.png");
    // The middle of Ava's long "Chip stacks" bar, found by trying both halves of her band.
    QString shown;
    for (const double offset : {-0.2, 0.2}) {
        const QPointF at = chart.chart()->mapToPosition(QPointF(6000, 0 + offset), chart.series());
        click(chart.viewport(), chart.mapFromScene(at));
        if (chart.tooltipShown()) {
            shown += chart.shownTooltip() + "|";
            saveShot(&chart, "chart_tooltip.png");
        }
    }
    EXPECT_TRUE(shown.contains("Player: Ava\nChip stacks: 12.3K")) << shown.toStdString();
    // A tap beside the bars hides it.
    click(chart.viewport(), QPoint(5, 5));
    EXPECT_FALSE(chart.tooltipShown());
}

TEST(BarDefaultTest, ZoomAndPanMoveAlongThePlayersOnly)
{
    ChartDataHolder data;
    for (int i = 0; i < 12; ++i)
        data.addChartData(QStringLiteral("P%1").arg(i), 100 * i, 500);
    BarDefault chart(data);
    chart.resize(600, 300);
    chart.show();
    chart.setFocus();
    TestingSupport::settle();
    const auto valueRange = [&] { return std::make_pair(chart.valueAxis()->min(), chart.valueAxis()->max()); };
    const auto values = valueRange();
    EXPECT_DOUBLE_EQ(chart.viewStart(), -0.5);
    EXPECT_DOUBLE_EQ(chart.viewEnd(), 11.5);

    // The wheel is the page's: nothing moves.
    QWheelEvent wheel(QPointF(100, 100), chart.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.viewport(), &wheel);
    EXPECT_DOUBLE_EQ(chart.viewEnd() - chart.viewStart(), 12.0);

    key(&chart, Qt::Key_Plus, "+");
    key(&chart, Qt::Key_Plus, "+");
    const double span = chart.viewEnd() - chart.viewStart();
    EXPECT_NEAR(span, 12.0 / 1.5625, 1e-9);
    EXPECT_EQ(valueRange(), values);
    key(&chart, Qt::Key_Up);
    key(&chart, Qt::Key_Up);
    key(&chart, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(chart.viewStart(), -0.5); // held at the first row
    key(&chart, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(chart.viewStart(), 0.5);

    // Dragging the rows up brings later rows into view.
    const QPoint from(300, 150);
    press(chart.viewport(), from);
    moveTo(chart.viewport(), QPointF(300, 120));
    moveTo(chart.viewport(), QPointF(300, 90));
    release(chart.viewport(), QPointF(300, 90));
    EXPECT_GT(chart.viewStart(), 0.5);
    EXPECT_NEAR(chart.viewEnd() - chart.viewStart(), span, 1e-9);

    // A trackpad's zoom gesture zooms too.
    const double before = chart.viewEnd() - chart.viewStart();
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(300, 150),
                              QPointF(300, 150), chart.viewport()->mapToGlobal(QPointF(300, 150)), 0.5, QPointF());
    QApplication::sendEvent(chart.viewport(), &pinch);
    EXPECT_NEAR(chart.viewEnd() - chart.viewStart(), before / 1.5, 1e-9);

    // Zooming out stops at all rows; in, at one row.
    for (int i = 0; i < 20; ++i)
        key(&chart, Qt::Key_Minus, "-");
    EXPECT_DOUBLE_EQ(chart.viewStart(), -0.5);
    EXPECT_DOUBLE_EQ(chart.viewEnd(), 11.5);
    for (int i = 0; i < 30; ++i)
        chart.zoomCategories(1.25);
    EXPECT_NEAR(chart.viewEnd() - chart.viewStart(), 1.0, 1e-9);
    EXPECT_EQ(valueRange(), values);
}

TEST(BarDefaultTest, CollidingNamesAreLeftBlank)
{
    ChartDataHolder data;
    for (int i = 0; i < 40; ++i)
        data.addChartData(QStringLiteral("Player%1").arg(i), 100, 500);
    BarDefault chart(data);
    chart.resize(600, 300);
    chart.show();
    TestingSupport::settle();
    const QStringList labels = chart.shownCategoryLabels();
    ASSERT_EQ(labels.size(), 40);
    const qsizetype shown = 40 - labels.count(QString());
    EXPECT_GT(shown, 2);
    EXPECT_LT(shown, 40);
    EXPECT_EQ(labels.first(), "Player0");
    EXPECT_FALSE(chart.series()->isLabelsVisible()); // bars too thin to carry their values
    saveShot(&chart, "chart_forty_rows.png");

    // Zoomed in far enough, every row in view has its name.
    for (int i = 0; i < 12; ++i)
        chart.zoomCategories(1.25);
    TestingSupport::settle();
    const QStringList zoomed = chart.shownCategoryLabels();
    const int first = int(std::ceil(chart.viewStart()));
    EXPECT_FALSE(zoomed[first].isEmpty());
    EXPECT_FALSE(zoomed[first + 1].isEmpty());
}

} // namespace
