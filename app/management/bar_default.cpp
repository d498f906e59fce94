/*
 * Draws each player's chip stack and total buy-ins as a horizontal bar chart that the user can
 * zoom and scroll along the player rows. buildChart makes the series, a row axis whose names are
 * drawn by rotated text items of the chart, a value axis whose ticks buildValueAxis picks, and a
 * hidden tooltip. The visible row window lives in m_viewStart and m_viewEnd; zoomCategories and
 * panCategories clamp it and reapply it through applyCategoryRange, and updateCategoryLabels then
 * picks the value ticks, which names fit and whether bar values show. Presses, drags, pinches,
 * native zoom gestures and keys drive zoom and pan, and a click on a bar shows the tooltip, which
 * any change of view hides. The accessible description lists every row, or the tooltip's text
 * while it shows.
 */
#include "management/bar_default.h"

#include "management/standings_text.h"
#include "wire/outside_text.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLegend>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>

#include <algorithm>
#include <cmath>

namespace {

// Pixel size shared by the names, the value ticks and the tooltip text.
constexpr int kLabelPixels = 12;
// Names longer than this are cut with an ellipsis on the axis (the tooltip shows them whole).
constexpr double kMaxNameWidth = 120;
// Space between the tooltip's border and its text on every side.
constexpr double kTooltipPadding = 10;
// A drag shorter than this is a tap.
constexpr double kDragThreshold = 6;

// The name room and the collision spacing are both measured with this font, so changing
// kLabelPixels moves them together.
QFont labelFont()
{
    QFont f;
    f.setPixelSize(kLabelPixels);
    return f;
}

// A step of 1, 2, 2.5 or 5 times a power of ten that splits `span` into about `parts` parts.
double niceStep(double span, int parts)
{
    // The span must be positive, since log10 of zero is not finite; buildValueAxis only calls this
    // with a positive span. Example: span 1150 in 5 parts gives raw 230, power 100, fraction 2.3,
    // so a step of 250.
    const double raw = span / std::max(1, parts);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // A fraction above 5 rounds up to 10, so a raw of 730 becomes a step of 1000.
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 2.5 ? 2.5 : fraction <= 5 ? 5 : 10;
    return nice * power;
}

} // namespace

// The rows are taken once here; nothing below rereads the holder.
BarDefault::BarDefault(const ChartDataHolder &data, QWidget *parent)
    : QChartView(parent)
    , m_rows(data.getChartDataList())
{
    setObjectName(QStringLiteral("BarDefault"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setFocusPolicy(Qt::StrongFocus);
    setMaximumHeight(kMaxHeight);
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kMaxHeight);
    // Gestures are delivered to the viewport, where viewportEvent passes them to gestureEvent.
    viewport()->grabGesture(Qt::PinchGesture);
    buildChart();
    updateAccessibleText();
}

BarDefault::~BarDefault()
{
    // The view's own copy of the rows goes with it; the holder keeps its rows.
    m_rows.clear();
}

void BarDefault::buildChart()
{
    // The view's own chart: one set in its place would leave the view's first chart behind.
    QChart *chart = this->chart();
    chart->setTheme(QChart::ChartThemeDark);
    chart->setBackgroundBrush(QColor(0x0E, 0x1A, 0x22));
    chart->setBackgroundRoundness(10);
    chart->setTitle(title());
    QFont titleFont = chart->titleFont();
    titleFont.setPixelSize(16);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);

    // addSeries hands the series to the chart and append hands each set to the series, so the
    // chart owns them.
    m_series = new QHorizontalBarSeries;
    m_chipStacks = new QBarSet(QStringLiteral("Chip stacks"));
    m_totalBuyIns = new QBarSet(QStringLiteral("Total buy-ins"));
    // Each row adds one bar to each set at the same index, so a bar's index is its row's index,
    // which showTooltip relies on.
    for (const ChartSampleData &row : m_rows) {
        m_chipStacks->append(row.chips);
        m_totalBuyIns->append(row.totalBuyIns);
    }
    m_series->append(m_chipStacks);
    m_series->append(m_totalBuyIns);
    m_series->setBarWidth(0.8);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_series->setLabelsFormat(QStringLiteral("@value"));
    // Twelve significant digits, so large chip counts print whole rather than rounded.
    m_series->setLabelsPrecision(12);
    chart->addSeries(m_series);

    // The player axis: a tick on every row; the names are drawn by the chart itself (see
    // updateCategoryLabels), as plain text, turned by 45 degrees, those that would collide left out.
    m_categoryAxis = new QCategoryAxis;
    // Row i's tick sits at value i and the axis starts at -0.5, so each row's band is centred on
    // its index.
    m_categoryAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_categoryAxis->setReverse(true); // the first row at the top
    // The axis's own labels stay hidden, because the rotated name items take their place.
    m_categoryAxis->setLabelsVisible(false);
    m_categoryAxis->setGridLineVisible(false);
    m_categoryAxis->setStartValue(-0.5);
    for (int i = 0; i < m_rows.size(); ++i)
        m_categoryAxis->append(QString::number(i), i);
    if (m_rows.isEmpty())
        m_categoryAxis->append(QStringLiteral("0"), 0.5); // an axis without players still shows its line
    chart->addAxis(m_categoryAxis, Qt::AlignLeft);
    m_series->attachAxis(m_categoryAxis);

    // A category axis here too, so its ticks carry the compact texts that buildValueAxis writes.
    m_valueAxis = new QCategoryAxis;
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_valueAxis->setLabelsFont(labelFont());
    m_valueAxis->setGridLineVisible(false);
    chart->addAxis(m_valueAxis, Qt::AlignBottom);
    m_series->attachAxis(m_valueAxis);
    // Five parts until the plot width is known; updateCategoryLabels then picks two to six.
    buildValueAxis(5);

    // Room at the left for the longest name turned by 45 degrees.
    const QFontMetricsF metrics(labelFont());
    double nameRoom = 0;
    for (const ChartSampleData &row : m_rows) {
        auto *name = new QGraphicsSimpleTextItem(
            metrics.elidedText(OutsideText::shownName(row.playerName), Qt::ElideRight, kMaxNameWidth), chart);
        name->setFont(labelFont());
        name->setBrush(m_valueAxis->labelsBrush());
        // Hidden until updateCategoryLabels places it; m_nameItems is indexed like the rows.
        name->hide();
        m_nameItems.append(name);
        // Turned by 45 degrees, a name spans (width + height) times the square root of one half
        // across; a 100 by 14 name needs about 80.6 pixels.
        nameRoom = std::max(nameRoom, (name->boundingRect().width() + name->boundingRect().height()) * std::sqrt(0.5));
    }
    QMargins margins = chart->margins();
    // Twelve pixels beyond the widest name cover the 8-pixel gap at which names are placed left of
    // the plot.
    margins.setLeft(int(std::ceil(nameRoom)) + 12);
    margins.setRight(std::max(margins.right(), 24)); // the last value label
    chart->setMargins(margins);

    m_viewStart = -0.5;
    // The view starts on all rows, from -0.5 to n - 0.5; with no rows it spans -0.5 to 0.5.
    m_viewEnd = std::max<double>(1, m_rows.size()) - 0.5;
    applyCategoryRange();

    connect(m_series, &QAbstractBarSeries::clicked, this, &BarDefault::onBarClicked);
    // Margins, resizes and layout move the plot area, and the names and value ticks are placed
    // from it.
    connect(chart, &QChart::plotAreaChanged, this, [this] { updateCategoryLabels(); });

    // A child of the chart, so it is placed in chart coordinates; Z value 100 keeps it above the
    // bars.
    m_tooltip = new QGraphicsRectItem(chart);
    m_tooltip->setBrush(QColor(0x1B, 0x26, 0x2C, 235));
    m_tooltip->setPen(QPen(QColor(0x06, 0xD7, 0xBB), 1));
    m_tooltip->setZValue(100);
    m_tooltipText = new QGraphicsSimpleTextItem(m_tooltip);
    m_tooltipText->setBrush(Qt::white);
    m_tooltipText->setFont(labelFont());
    m_tooltip->hide();
}

void BarDefault::buildValueAxis(int parts)
{
    // An unchanged count returns at once, so repeated layouts do not rebuild the same ticks.
    if (parts == m_valueParts)
        return;
    m_valueParts = parts;
    for (const QString &label : m_valueAxis->categoriesLabels())
        m_valueAxis->remove(label);
    double top = 0;
    for (const ChartSampleData &row : m_rows)
        top = std::max({top, double(row.chips), double(row.totalBuyIns)});
    // Room at the end of the longest bar for its value, and half a step beyond the last label so
    // that it is never cut at the chart's edge.
    const double step = top > 0 ? niceStep(top * 1.15, parts) : 0.25;
    const double lastTick = top > 0 ? std::ceil(top * 1.15 / step) * step : 1.0;
    m_valueAxis->setStartValue(0);
    // The half-step allowance keeps floating-point drift from dropping the last tick.
    for (double v = step; v <= lastTick + step / 2; v += step)
        m_valueAxis->append(StandingsText::compactNumber(v), v);
    m_valueAxis->setRange(0, lastTick + step / 2);
}

void BarDefault::applyCategoryRange()
{
    m_categoryAxis->setRange(m_viewStart, m_viewEnd);
    updateCategoryLabels();
}

void BarDefault::updateCategoryLabels()
{
    const QRectF plot = chart() ? chart()->plotArea() : QRectF();
    // About one value label to every 70 pixels, so that none is cut short.
    if (plot.width() > 0)
        buildValueAxis(std::clamp(int(plot.width() / 70), 2, 6));
    const double span = m_viewEnd - m_viewStart;
    // Pixels per row: a 300-pixel plot over a 10-row span gives 30.
    const double band = plot.height() > 0 && span > 0 ? plot.height() / span : 0;
    int step = 1;
    if (band > 0) {
        // Names turned by 45 degrees lie parallel: two collide when the distance between them across
        // their slant is less than a line (with a little air). And never more than ten names on a hundred pixels.
        const double line = QFontMetricsF(labelFont()).height() * 1.25;
        // With a band of 30 and a line of 18.75 pixels, 18.75 / (30 × 0.7071) rounds up to 1, so
        // every name shows; at a band of 10 it gives 3, so every third. The small subtraction
        // keeps an exact whole quotient from rounding up.
        step = std::max({1, int(std::ceil(line / (band * std::sqrt(0.5)) - 1e-9)), int(std::ceil(10.0 / band - 1e-9))});
    }
    m_labelStep = step;
    // A bar's value is written at its end while the bar is thick enough to carry it.
    const bool valuesFit = band * 0.4 >= QFontMetricsF(labelFont()).height() * 0.8;
    if (m_series->isLabelsVisible() != valuesFit)
        m_series->setLabelsVisible(valuesFit);
    m_shownLabels.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool inView = i >= m_viewStart && i <= m_viewEnd;
        // Counting from the first whole row in view keeps the top row named; m_shownLabels keeps
        // an empty entry for each hidden row so that its index matches the rows.
        const bool shown = band > 0 && inView && (i - int(std::ceil(m_viewStart))) % step == 0;
        m_shownLabels.append(shown ? OutsideText::shownName(m_rows[i].playerName) : QString());
        QGraphicsSimpleTextItem *name = m_nameItems.value(i);
        if (!name)
            continue;
        name->setVisible(shown);
        if (!shown)
            continue;
        // The name ends just left of the axis at its row's middle and rises to the left.
        const QRectF box = name->boundingRect();
        // The row's centre in chart coordinates, mapped through the series so that it follows the
        // row axis's current range.
        const double y = chart()->mapToPosition(QPointF(0, i), m_series).y();
        name->setTransformOriginPoint(box.width(), box.height() / 2);
        name->setRotation(-45);
        name->setPos(plot.left() - 8 - box.width(), y - box.height() / 2);
    }
}

QStringList BarDefault::shownCategoryLabels() const
{
    return m_shownLabels;
}

void BarDefault::updateAccessibleText()
{
    setAccessibleName(title());
    QStringList lines;
    for (const ChartSampleData &row : m_rows)
        lines.append(QStringLiteral("%1: chip stacks %2, total buy-ins %3")
                         .arg(OutsideText::shownName(row.playerName), QString::number(row.chips),
                              QString::number(row.totalBuyIns)));
    // While the tooltip shows, its text replaces this description, and hideTooltip restores the
    // list.
    setAccessibleDescription(lines.isEmpty() ? QStringLiteral("No players yet") : lines.join(QStringLiteral("; ")));
}

QString BarDefault::tooltipText(const ChartSampleData &row, bool chipStacks)
{
    const QString series = chipStacks ? QStringLiteral("Chip stacks") : QStringLiteral("Total buy-ins");
    const int value = chipStacks ? row.chips : row.totalBuyIns;
    return QStringLiteral("Player: ") + OutsideText::shownName(row.playerName) + QLatin1Char('\n') + series
           + QStringLiteral(": ") + StandingsText::compactNumber(value);
}

void BarDefault::showTooltip(QBarSet *set, int index)
{
    // An index outside the rows or a set that is not one of this chart's two shows nothing.
    if (index < 0 || index >= m_rows.size() || (set != m_chipStacks && set != m_totalBuyIns))
        return;
    const bool stacks = set == m_chipStacks;
    m_tooltipText->setText(tooltipText(m_rows[index], stacks));
    const QRectF textRect = m_tooltipText->boundingRect();
    const QRectF box(0, 0, textRect.width() + 2 * kTooltipPadding, textRect.height() + 2 * kTooltipPadding);
    m_tooltip->setRect(box);
    m_tooltipText->setPos(kTooltipPadding, kTooltipPadding);
    const double value = stacks ? m_rows[index].chips : m_rows[index].totalBuyIns;
    QPointF at = chart()->mapToPosition(QPointF(value, index), m_series);
    const QRectF area = chart()->plotArea();
    // Eight pixels right of the bar's end and kept inside the plot; when the box is wider than the
    // plot, the max pins it to the left edge.
    at.setX(std::clamp(at.x() + 8, area.left(), std::max(area.left(), area.right() - box.width())));
    at.setY(std::clamp(at.y() - box.height() / 2, area.top(), std::max(area.top(), area.bottom() - box.height())));
    m_tooltip->setPos(at);
    m_tooltip->show();
    setAccessibleDescription(m_tooltipText->text());
}

void BarDefault::hideTooltip()
{
    if (m_tooltip->isVisible()) {
        m_tooltip->hide();
        updateAccessibleText();
    }
}

bool BarDefault::tooltipShown() const
{
    return m_tooltip && m_tooltip->isVisible();
}

QString BarDefault::shownTooltip() const
{
    return tooltipShown() ? m_tooltipText->text() : QString();
}

void BarDefault::onBarClicked(int index, QBarSet *set)
{
    // The series emits clicked from inside the base class's press handling, so mousePressEvent
    // sees this flag after that call and keeps the tooltip only for a press on a bar.
    m_barHit = true;
    showTooltip(set, index);
}

void BarDefault::zoomCategories(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor) || m_rows.isEmpty())
        return;
    const double full = double(m_rows.size());
    // The span stays between one row (or all rows when there are fewer) and all rows. Example: 20
    // rows in view zoomed by 1.25 gives 16 rows around the middle 9.5, from 1.5 to 17.5.
    const double span = std::clamp((m_viewEnd - m_viewStart) / factor, std::min(1.0, full), full);
    const double middle = (m_viewStart + m_viewEnd) / 2;
    // Keeps the window within -0.5 to n - 0.5.
    m_viewStart = std::clamp(middle - span / 2, -0.5, full - 0.5 - span);
    m_viewEnd = m_viewStart + span;
    hideTooltip();
    applyCategoryRange();
}

void BarDefault::panCategories(double rows)
{
    if (!std::isfinite(rows) || m_rows.isEmpty())
        return;
    const double span = m_viewEnd - m_viewStart;
    const double full = double(m_rows.size());
    // The span is kept and only the start moves, clamped to the same bounds as a zoom.
    m_viewStart = std::clamp(m_viewStart + rows, -0.5, full - 0.5 - span);
    m_viewEnd = m_viewStart + span;
    hideTooltip();
    applyCategoryRange();
}

bool BarDefault::gestureEvent(QGestureEvent *event)
{
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
        if (pinch->state() == Qt::GestureStarted)
            m_pinchScale = 1.0;
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
            const double total = pinch->totalScaleFactor();
            if (total > 0 && m_pinchScale > 0)
                zoomCategories(total / m_pinchScale);
            m_pinchScale = total;
        }
        event->accept(pinch);
        return true;
    }
    return false;
}

bool BarDefault::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Gesture && gestureEvent(static_cast<QGestureEvent *>(event)))
        return true;
    if (event->type() == QEvent::NativeGesture) {
        auto *native = static_cast<QNativeGestureEvent *>(event);
        if (native->gestureType() == Qt::ZoomNativeGesture) {
            // The value is the change of this step, so 0.1 zooms in by 1.1 and a negative value
            // zooms out.
            zoomCategories(1.0 + native->value());
            return true;
        }
    }
    return QChartView::viewportEvent(event);
}

void BarDefault::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the page, never the chart.
    event->ignore();
}

void BarDefault::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QChartView::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    // The origin and the starting view are kept so that a drag is measured from the press rather
    // than summed over moves.
    m_dragOrigin = event->position();
    m_dragStartView = m_viewStart;
    m_barHit = false;
    QChartView::mousePressEvent(event);
    if (!m_barHit)
        hideTooltip();
}

void BarDefault::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        const QPointF moved = event->position() - m_dragOrigin;
        // Only vertical movement counts, and a move under 6 pixels stays a tap, so clicks still
        // reach the bars.
        if (!m_dragging && std::abs(moved.y()) >= kDragThreshold)
            m_dragging = true;
        if (m_dragging) {
            const double span = m_viewEnd - m_viewStart;
            const double plotHeight = chart()->plotArea().height();
            if (plotHeight > 0) {
                // Dragging the rows down brings the earlier rows into view.
                const double target = m_dragStartView - moved.y() * span / plotHeight;
                // panCategories takes a change, hence the difference from the current start.
                panCategories(target - m_viewStart);
            }
            event->accept();
            return;
        }
    }
    QChartView::mouseMoveEvent(event);
}

void BarDefault::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_dragging = false;
    QChartView::mouseReleaseEvent(event);
}

void BarDefault::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_ZoomIn:
        zoomCategories(1.25);
        return;
    case Qt::Key_Minus:
    case Qt::Key_ZoomOut:
        // 0.8 undoes 1.25, so zooming in and then out restores the span unless a clamp intervened.
        zoomCategories(0.8);
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        panCategories(-1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        panCategories(1);
        return;
    case Qt::Key_Escape:
        if (tooltipShown()) {
            hideTooltip();
            return;
        }
        break;
    default:
        // The Unicode minus sign, typed as text, zooms out like the minus key.
        if (event->text() == QStringLiteral("−")) {
            zoomCategories(0.8);
            return;
        }
        break;
    }
    // Keys not handled here go on to the parent.
    event->ignore();
}

void BarDefault::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // A resize moves the plot, so a shown tooltip would no longer sit at its bar.
    hideTooltip();
    updateCategoryLabels();
}
