/*
 * Places one child centred across the top, inside the margins. Its width is the room between the
 * side margins, capped at the maximum but never below the child's minimum, and its height comes
 * from the child's height-for-width when it has one. The size hints and heightForWidth use the
 * same width rule as placeChild, so a scroll area holding the column sees the height the child
 * will get. A layout request from the child places it again and resizes the column when the needed
 * height changes.
 */
#include "centred_column.h"

#include <QEvent>

#include <algorithm>

CentredColumn::CentredColumn(QWidget *child, int maxWidth, QMargins margins, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
    , m_margins(margins)
{
    setObjectName(QStringLiteral("CentredColumn"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The child is reparented but put in no layout, so placeChild sets its geometry by hand.
    if (m_child)
        m_child->setParent(this);
}

void CentredColumn::setMaxWidth(int maxWidth)
{
    if (maxWidth == m_maxWidth)
        return;
    m_maxWidth = maxWidth;
    updateGeometry();
    placeChild();
}

void CentredColumn::setMargins(QMargins margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    updateGeometry();
    placeChild();
}

int CentredColumn::childWidthFor(int width) const
{
    const int room = width - m_margins.left() - m_margins.right();
    // Width 800 with margins of 16 and a maximum of 600 gives room 768 and w 600. Width 300 gives
    // room 268 and w 268, unless the child's minimum is wider, in which case the child is wider
    // than the room.
    int w = std::min(room, m_maxWidth);
    if (m_child)
        w = std::max(w, m_child->minimumSizeHint().width());
    // Margins wider than the column give negative room, clamped to 0.
    return std::max(0, w);
}

int CentredColumn::childHeightFor(int childWidth) const
{
    if (!m_child)
        return 0;
    if (m_child->hasHeightForWidth())
        return m_child->heightForWidth(childWidth);
    // Without height-for-width, the larger of the child's hint and its minimum.
    return std::max(m_child->sizeHint().height(), m_child->minimumSizeHint().height());
}

QSize CentredColumn::sizeHint() const
{
    // The preferred width is the child's own hint capped at the maximum; the height the column
    // gets at its real width comes from heightForWidth.
    const int childWidth = m_child ? std::min(m_child->sizeHint().width(), m_maxWidth) : 0;
    return QSize(childWidth + m_margins.left() + m_margins.right(),
                 childHeightFor(childWidth) + m_margins.top() + m_margins.bottom());
}

QSize CentredColumn::minimumSizeHint() const
{
    const int childWidth = m_child ? m_child->minimumSizeHint().width() : 0;
    // The minimum height is only the margins; the real height comes from heightForWidth.
    return QSize(childWidth + m_margins.left() + m_margins.right(), m_margins.top() + m_margins.bottom());
}

bool CentredColumn::hasHeightForWidth() const
{
    return true;
}

int CentredColumn::heightForWidth(int width) const
{
    return childHeightFor(childWidthFor(width)) + m_margins.top() + m_margins.bottom();
}

void CentredColumn::placeChild()
{
    if (!m_child)
        return;
    const int w = childWidthFor(width());
    const int room = width() - m_margins.left() - m_margins.right();
    // Room 768 and w 600 give x = 16 + 84 = 100. When w is wider than the room, the max keeps the
    // child at the left margin.
    const int x = m_margins.left() + std::max(0, (room - w) / 2);
    m_child->setGeometry(x, m_margins.top(), w, childHeightFor(w));
}

bool CentredColumn::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
        // A scroll area learns of a new height through a resize.
        const int needed = heightForWidth(width());
        // The column grows whenever the child needs more height. It shrinks to the needed height
        // only while it is taller than its parent, so a column that fits inside its parent keeps
        // its height.
        if (needed > height() || (needed < height() && parentWidget() && height() > parentWidget()->height()))
            resize(width(), needed);
    }
    return QWidget::event(event);
}

void CentredColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base class runs first, then the child is placed again at the new width.
    placeChild();
}
