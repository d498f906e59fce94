/*
 * Turns shapes drawn on a 24 x 24 unit grid into filled paths, painted shapes and icons. Lines are
 * built as open runs and stroked into outlines, then scaled from the grid into the target box at
 * paint time, where they are filled and never outlined.
 */
#include "ui/glyph_grid.h"

#include "ui/drawn_icon.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace GlyphGrid {

namespace {

// fitted divides the box by this side, so a 48 x 24 box scales x by 2 and y by 1.
constexpr double kGrid = 24.0;

} // namespace

QPainterPath stroked(const QPainterPath &line, double width, Qt::PenCapStyle cap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

QPainterPath lines(std::initializer_list<std::initializer_list<QPointF>> runs)
{
    QPainterPath path;
    for (const auto &run : runs) {
        // Each run starts its own subpath with moveTo, so runs are not joined to each other; an
        // empty run adds nothing.
        bool first = true;
        for (const QPointF &point : run) {
            if (first)
                path.moveTo(point);
            else
                path.lineTo(point);
            first = false;
        }
    }
    return path;
}

QPainterPath fitted(const QPainterPath &unit, const QRectF &box)
{
    QTransform t;
    t.translate(box.left(), box.top());
    // Points are scaled first and then moved: grid point (12, 12) in box (10, 20, 48, 48) maps to
    // (10 + 24, 20 + 24) = (34, 44).
    t.scale(box.width() / kGrid, box.height() / kGrid);
    return t.map(unit);
}

void paint(QPainter &painter, const QPainterPath &unit, const QRectF &box, const QColor &colour)
{
    // save and restore leave the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(fitted(unit, box));
    painter.restore();
}

QIcon icon(const QPainterPath &unit, const QColor &colour, int logicalSize)
{
    return drawnIcon(logicalSize, [&](QPainter &p, const QRectF &box) { paint(p, unit, box, colour); });
}

} // namespace GlyphGrid
