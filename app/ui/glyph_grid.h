#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

#include <initializer_list>

class QPainter;

// Small icons drawn as filled shapes on a 24 x 24 grid and fitted into any box, so that they stay
// sharp at every scale. The glyph sets of the lobby and of the social views are drawn with these.
namespace GlyphGrid {

// The outline of `line` stroked `width` units wide, with round joins.
QPainterPath stroked(const QPainterPath &line, double width, Qt::PenCapStyle cap = Qt::RoundCap);
// Open lines, one through the points of each run (to be stroked).
QPainterPath lines(std::initializer_list<std::initializer_list<QPointF>> runs);
// `unit`, drawn on the 24 x 24 grid, moved and scaled into `box`.
QPainterPath fitted(const QPainterPath &unit, const QRectF &box);
// Fills `unit` fitted into `box` in `colour`, antialiased and without an outline.
void paint(QPainter &painter, const QPainterPath &unit, const QRectF &box, const QColor &colour);
// An icon of `unit` in `colour` for buttons, at 1x and 2x.
QIcon icon(const QPainterPath &unit, const QColor &colour, int logicalSize);

} // namespace GlyphGrid
