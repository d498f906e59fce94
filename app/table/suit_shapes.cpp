/*
 * Builds each suit as one closed path centred on the origin, so a caller places it with a single
 * translate and scale. Every path is mirrored about the vertical axis except for the order in
 * which its points are drawn.
 */
#include "suit_shapes.h"

namespace SuitShapes {

QPainterPath unitSpade()
{
    QPainterPath p;
    // The spade's point is at the top; the lobes reach x ±0.98, and the stem flares to a flat base
    // from x -0.5 to 0.5 along y = 1.
    p.moveTo(0, -1);
    p.cubicTo(0.18, -0.70, 1.00, -0.36, 0.98, 0.14);
    p.cubicTo(0.96, 0.56, 0.50, 0.72, 0.16, 0.44);
    p.cubicTo(0.20, 0.72, 0.34, 0.90, 0.50, 1.00);
    p.lineTo(-0.50, 1.00);
    p.cubicTo(-0.34, 0.90, -0.20, 0.72, -0.16, 0.44);
    p.cubicTo(-0.50, 0.72, -0.96, 0.56, -0.98, 0.14);
    p.cubicTo(-1.00, -0.36, -0.18, -0.70, 0, -1);
    p.closeSubpath();
    return p;
}

QPainterPath unitHeart()
{
    QPainterPath p;
    // The heart runs from its bottom tip round the left lobe to the notch at (0, -0.5), then back
    // by the right lobe.
    p.moveTo(0, 0.95);
    p.cubicTo(-0.32, 0.66, -1.0, 0.26, -1.0, -0.26);
    p.cubicTo(-1.0, -0.78, -0.38, -0.98, 0, -0.50);
    p.cubicTo(0.38, -0.98, 1.0, -0.78, 1.0, -0.26);
    p.cubicTo(1.0, 0.26, 0.32, 0.66, 0, 0.95);
    p.closeSubpath();
    return p;
}

QPainterPath unitDiamond()
{
    QPainterPath p;
    p.moveTo(0, -1);
    // The control points lie inside the straight edges, so the sides curve inward; at ±0.74 the
    // diamond is narrower than the box.
    p.quadTo(0.30, -0.40, 0.74, 0);
    p.quadTo(0.30, 0.40, 0, 1);
    p.quadTo(-0.30, 0.40, -0.74, 0);
    p.quadTo(-0.30, -0.40, 0, -1);
    p.closeSubpath();
    return p;
}

QPainterPath unitClub()
{
    QPainterPath p;
    // Winding fill makes the overlapping circles, the stem and the small centre disc one solid
    // area, which simplified() then merges into a single outline.
    p.setFillRule(Qt::WindingFill);
    const double r = 0.42;
    p.addEllipse(QPointF(0, -0.50), r, r);
    p.addEllipse(QPointF(-0.50, 0.10), r, r);
    p.addEllipse(QPointF(0.50, 0.10), r, r);
    QPainterPath stem;
    stem.moveTo(-0.10, 0.05);
    stem.cubicTo(-0.12, 0.55, -0.28, 0.85, -0.46, 1.0);
    stem.lineTo(0.46, 1.0);
    stem.cubicTo(0.28, 0.85, 0.12, 0.55, 0.10, 0.05);
    stem.closeSubpath();
    p.addPath(stem);
    p.addEllipse(QPointF(0, 0.02), 0.2, 0.2);
    return p.simplified();
}

} // namespace SuitShapes
