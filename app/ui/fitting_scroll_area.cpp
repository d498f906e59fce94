/*
 * Sizes a scroll area to its content. The size hint is the content's own hint plus the frame,
 * raised to the content's height for the current width when it wraps. A change of width asks the
 * parent layout to query the hint again.
 */
#include "ui/fitting_scroll_area.h"

#include <QResizeEvent>

FittingScrollArea::FittingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize FittingScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    QSize hint = content->sizeHint() + QSize(frame, frame);
    // Rows that wrap at a narrow width ask for more height there.
    if (content->hasHeightForWidth() && width() > frame)
        hint.setHeight(qMax(hint.height(), content->heightForWidth(width() - frame) + frame));
    return hint;
}

QSize FittingScrollArea::minimumSizeHint() const
{
    // The minimum height is 60, or the whole hint when the content wants less, so at least that
    // much content stays visible.
    return {QScrollArea::minimumSizeHint().width(), qMin(sizeHint().height(), 60)};
}

void FittingScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}
