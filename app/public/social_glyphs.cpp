#include "public/social_glyphs.h"

#include "ui/drawn_icon.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

namespace SocialGlyphs {

namespace {

QPainterPath stroked(const QPainterPath &line, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

QPainterPath unitPath(SocialGlyph glyph)
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    switch (glyph) {
    case SocialGlyph::camera: {
        QPainterPath body;
        body.addRoundedRect(QRectF(2.5, 7, 19, 13), 2.5, 2.5);
        QPainterPath top;
        top.moveTo(8, 7);
        top.lineTo(9.6, 4.2);
        top.lineTo(14.4, 4.2);
        top.lineTo(16, 7);
        top.closeSubpath();
        QPainterPath lens;
        lens.addEllipse(QPointF(12, 13.4), 4.2, 4.2);
        QPainterPath inner;
        inner.addEllipse(QPointF(12, 13.4), 2.4, 2.4);
        p = body.united(top).subtracted(lens).united(inner);
        break;
    }
    case SocialGlyph::personAdd: {
        p.addEllipse(QPointF(9, 8), 3.6, 3.6);
        QPainterPath body;
        body.moveTo(2.5, 20);
        body.lineTo(2.5, 17.2);
        body.quadTo(2.5, 13.2, 9, 13.2);
        body.quadTo(15.5, 13.2, 15.5, 17.2);
        body.lineTo(15.5, 20);
        body.closeSubpath();
        p.addPath(body);
        QPainterPath plus;
        plus.moveTo(19, 6.5);
        plus.lineTo(19, 13.5);
        plus.moveTo(15.5, 10);
        plus.lineTo(22.5, 10);
        p.addPath(stroked(plus, 2.2));
        break;
    }
    case SocialGlyph::check: {
        QPainterPath tick;
        tick.moveTo(4.5, 12.5);
        tick.lineTo(9.5, 17.5);
        tick.lineTo(19.5, 6.5);
        p.addPath(stroked(tick, 2.6));
        break;
    }
    case SocialGlyph::logout: {
        QPainterPath door;
        door.moveTo(11, 4);
        door.lineTo(5, 4);
        door.lineTo(5, 20);
        door.lineTo(11, 20);
        p.addPath(stroked(door, 2.2));
        QPainterPath arrow;
        arrow.moveTo(9.5, 12);
        arrow.lineTo(20.5, 12);
        arrow.moveTo(16.5, 8);
        arrow.lineTo(20.5, 12);
        arrow.lineTo(16.5, 16);
        p.addPath(stroked(arrow, 2.2));
        break;
    }
    }
    return p.simplified();
}

} // namespace

QPainterPath path(SocialGlyph glyph, const QRectF &box)
{
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / 24.0, box.height() / 24.0);
    return t.map(unitPath(glyph));
}

void paint(QPainter &painter, SocialGlyph glyph, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path(glyph, box));
    painter.restore();
}

QIcon icon(SocialGlyph glyph, const QColor &colour, int logicalSize)
{
    return drawnIcon(logicalSize, [&](QPainter &p, const QRectF &box) { paint(p, glyph, box, colour); });
}

} // namespace SocialGlyphs
