/*
 * Lays out its controls in one QBoxLayout whose direction resizeEvent flips: left to right once
 * the new width reaches the side-by-side width, top to bottom below it.
 */
#include "settings_flow_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

SettingsFlowRow::SettingsFlowRow(int sideBySideWidth, QWidget *parent)
    : QWidget(parent)
    , m_sideBySideWidth(sideBySideWidth)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
}

void SettingsFlowRow::add(QWidget *widget, int stretch)
{
    m_layout->addWidget(widget, stretch, Qt::AlignTop);
}

bool SettingsFlowRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void SettingsFlowRow::resizeEvent(QResizeEvent *event)
{
    const auto direction =
        event->size().width() >= m_sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Acts only when the direction changes. The spacing goes from 14 to 8 when the controls stack,
    // and updateGeometry lets the parent lay out again around the new, taller size hint. Example:
    // with a side-by-side width of 480, a width of 479 stacks the controls.
    if (direction != m_layout->direction()) {
        m_layout->setDirection(direction);
        m_layout->setSpacing(direction == QBoxLayout::LeftToRight ? 14 : 8);
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}
