/*
 * A scroll area that centres a lobby panel in a CentredColumn with fixed room round it and
 * replaces its own vertical scrollbar with a styled one that floats over the right edge. The
 * area's real scrollbar stays hidden; syncBar copies its range, steps and value onto the floating
 * bar, and the two bars drive each other's value through signals. applyMargins, applyBarStyle and
 * placeBar depend on scrollbarThickness(), so all three are rerun whenever the prominence changes.
 * placeBar also runs on every resize to keep the bar on the viewport's right edge.
 */
#include "luxury_lobby_scroll.h"

#include "centred_column.h"
#include "luxury_lobby_panel.h"

#include <QScrollBar>

namespace LuxuryLobbyDetail {

LuxuryLobbyScroll::LuxuryLobbyScroll(int maxWidth, LuxuryLobbyPanel *panel, bool prominentScrollbar, QWidget *parent)
    : QScrollArea(parent)
    , m_maxWidth(maxWidth)
    , m_panel(panel)
    , m_prominent(prominentScrollbar)
{
    setObjectName(QStringLiteral("LuxuryLobbyScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden so that it takes no width from the viewport; the floating m_bar shown over the
    // content stands in for it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea#LuxuryLobbyScroll { background: transparent; border: none; }"));

    // The column is widened by the panel's shadow margin on both sides, so the panel's shadow is
    // not clipped at maxWidth; without a panel nothing is added.
    const int shadow = m_panel ? m_panel->shadowMargin() : 0;
    m_content = new CentredColumn(m_panel, m_maxWidth + 2 * shadow, QMargins());
    m_content->setObjectName(QStringLiteral("LuxuryLobbyScrollContent"));
    setWidget(m_content);
    // (A scroll area fills its content's background; the backdrop must show through.)
    m_content->setAutoFillBackground(false);

    // The visible scrollbar floats over the content and follows the area's own (hidden) one.
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("LuxuryLobbyScrollBar"));
    m_bar->setCursor(Qt::PointingHandCursor);
    m_bar->setFocusPolicy(Qt::NoFocus);
    QScrollBar *inner = verticalScrollBar();
    // Any change of the content height or viewport size changes the range, which can also show or
    // hide the floating bar.
    connect(inner, &QScrollBar::rangeChanged, this, [this] { syncBar(); });
    connect(inner, &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
    // The two bars feed each other without looping, because QScrollBar::setValue emits
    // valueChanged only when the value actually changes.
    connect(m_bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    applyMargins();
    applyBarStyle();
    syncBar();
}

void LuxuryLobbyScroll::setProminent(bool prominent)
{
    // A call with the current prominence returns at once and leaves the margins, style and
    // geometry as they are.
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    applyMargins();
    applyBarStyle();
    placeBar();
}

void LuxuryLobbyScroll::applyMargins()
{
    const int s = m_panel ? m_panel->shadowMargin() : 0;
    // The shadow is taken off every side so that the visible panel edge, not its shadow, sits at
    // the room. For example, with a shadow of 8 and a prominent bar the margins are 16 left, 24
    // top, 30 right and 64 bottom.
    m_content->setMargins(QMargins(kSideRoom - s, kTopRoom - s, kSideRoom + scrollbarThickness() - s, kBottomRoom - s));
}

void LuxuryLobbyScroll::applyBarStyle()
{
    const int t = scrollbarThickness();
    // Makes the track and thumb corners almost half the width: 6 for the 14-pixel bar, 4 for the
    // 10-pixel one.
    const int radius = t / 2 - 1;
    const QString track = m_prominent ? QStringLiteral("rgba(255, 255, 255, 28)") : QStringLiteral("transparent");
    const QString thumb =
        m_prominent ? QStringLiteral("rgba(232, 200, 114, 215)") : QStringLiteral("rgba(255, 255, 255, 110)");
    const QString thumbHover =
        m_prominent ? QStringLiteral("rgba(245, 220, 150, 240)") : QStringLiteral("rgba(255, 255, 255, 160)");
    m_bar->setFixedWidth(t);
    m_bar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: %2px; margin: 2px 0; border: none;"
                       " border-radius: %3px; }"
                       "QScrollBar::handle:vertical { background: %4; min-height: %5px;"
                       " border-radius: %3px; margin: 1px; }"
                       "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed {"
                       " background: %6; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
                       " background: none; }")
            .arg(track)
            .arg(t)
            .arg(radius)
            .arg(thumb)
            .arg(kMinThumb)
            .arg(thumbHover));
}

void LuxuryLobbyScroll::syncBar()
{
    QScrollBar *inner = verticalScrollBar();
    m_bar->setRange(inner->minimum(), inner->maximum());
    m_bar->setPageStep(inner->pageStep());
    m_bar->setSingleStep(inner->singleStep());
    m_bar->setValue(inner->value());
    // The bar is hidden when there is nothing to scroll, that is, when the maximum equals the
    // minimum.
    m_bar->setVisible(inner->maximum() > inner->minimum());
    placeBar();
}

void LuxuryLobbyScroll::placeBar()
{
    const QRect area = viewport()->geometry();
    // The bar sits 2 pixels in from the viewport's right edge. For example, with a viewport
    // spanning x 0 to 399 and a 14-pixel bar, it starts at 400 − 14 − 2 = 384.
    m_bar->setGeometry(area.right() + 1 - scrollbarThickness() - 2, area.top(), scrollbarThickness(), area.height());
    // Raised because it is a child of the area, and the viewport would otherwise cover it.
    m_bar->raise();
}

void LuxuryLobbyScroll::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeBar();
}

} // namespace LuxuryLobbyDetail
