#pragma once

#include "management/chart_data_holder.h"

#include <QChartView>
#include <QList>
#include <QPointer>

class QBarSet;
class QCategoryAxis;
class QGestureEvent;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QHorizontalBarSeries;

// The chip-stack chart: two horizontal bars per player ("Chip stacks", then "Total buy-ins") over a
// category axis of player names, in the rows' own order from the top, at most 300 pixels high. The
// rows are read once, when the view is built. A tap on a bar shows its tooltip ("Player: " and the
// name, then the series, ": " and the compact value). The category axis zooms by pinching, by a
// trackpad's zoom gesture and by + and − while the chart has the keyboard, and pans by dragging and
// by the arrow keys; the mouse wheel is left to the page around the chart.
class BarDefault : public QChartView
{
    Q_OBJECT
public:
    explicit BarDefault(const ChartDataHolder &data, QWidget *parent = nullptr);
    ~BarDefault() override;

    static constexpr int kMaxHeight = 300;
    static QString title() { return QStringLiteral("Chip stacks and total buyins"); }

    const QList<ChartSampleData> &rows() const { return m_rows; }
    QHorizontalBarSeries *series() const { return m_series; }
    QBarSet *chipStacks() const { return m_chipStacks; }
    QBarSet *totalBuyIns() const { return m_totalBuyIns; }
    QCategoryAxis *categoryAxis() const { return m_categoryAxis; }
    QCategoryAxis *valueAxis() const { return m_valueAxis; }

    // The tooltip of a bar: "Player: " and the name, a line break, the series' name, ": " and the
    // bar's value in compact form.
    static QString tooltipText(const ChartSampleData &row, bool chipStacks);
    // Shows the tooltip of the bar of `set` at `index` (as a tap on it does).
    void showTooltip(QBarSet *set, int index);
    void hideTooltip();
    bool tooltipShown() const;
    // The text on screen, or empty.
    QString shownTooltip() const;

    // The rows in view along the category axis, as a range of row positions (-0.5 to rows - 0.5
    // when the chart is not zoomed).
    double viewStart() const { return m_viewStart; }
    double viewEnd() const { return m_viewEnd; }
    // Zooms the category axis about the middle of the view (a factor above 1 zooms in); one row at
    // least stays in view.
    void zoomCategories(double factor);
    // Moves the view along the category axis by `rows` (positive: towards the later rows).
    void panCategories(double rows);
    // The names the player axis shows, one per row: rows out of view and names that would collide
    // with their neighbours are left blank.
    QStringList shownCategoryLabels() const;

protected:
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildChart();
    void buildValueAxis(int parts);
    void applyCategoryRange();
    void updateCategoryLabels();
    void updateAccessibleText();
    bool gestureEvent(QGestureEvent *event);
    void onBarClicked(int index, QBarSet *set);

    QList<ChartSampleData> m_rows;
    QHorizontalBarSeries *m_series = nullptr;
    QBarSet *m_chipStacks = nullptr;
    QBarSet *m_totalBuyIns = nullptr;
    QCategoryAxis *m_categoryAxis = nullptr;
    QCategoryAxis *m_valueAxis = nullptr;
    QList<QGraphicsSimpleTextItem *> m_nameItems;
    QGraphicsRectItem *m_tooltip = nullptr;
    QGraphicsSimpleTextItem *m_tooltipText = nullptr;
    double m_viewStart = -0.5;
    double m_viewEnd = 0.5;
    int m_labelStep = 0;
    int m_valueParts = 0;
    QStringList m_shownLabels;
    // Dragging along the category axis.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_barHit = false;
    QPointF m_dragOrigin;
    double m_dragStartView = 0;
    double m_pinchScale = 1.0;
};
