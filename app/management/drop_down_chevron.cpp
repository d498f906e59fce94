/*
 * Paints a downward chevron, 10 by 5 pixels in a 2-pixel round-capped pen, centred vertically and
 * `fromRight` pixels in from the combo's right edge, and restores the painter's state afterwards.
 */
#include "management/drop_down_chevron.h"

#include <QComboBox>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace DropDownChevron {

void paint(QPainter &painter, const QComboBox &combo, const QColor &colour, double fromRight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // For a 200 by 40 combo and fromRight 16, the centre is (184, 20) and the tip lands at (184,
    // 22.5).
    const QPointF centre(combo.width() - fromRight, combo.height() / 2.0);
    const QPolygonF chevron{centre + QPointF(-5, -2.5), centre + QPointF(0, 2.5), centre + QPointF(5, -2.5)};
    painter.drawPolyline(chevron);
    painter.restore();
}

} // namespace DropDownChevron
