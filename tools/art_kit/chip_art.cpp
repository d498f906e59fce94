/*
 * Draws casino chips and soft shadows from QPainter paths. drawStack places chips bottom-up, each
 * one thickness higher, and sets showTop only for the last chip. Only the top of a stack gets the
 * face, rim dashes, inlay, spade and sheen; the chips below draw just their side band, spots and
 * seams. softShadow builds layered, widened copies of a path, and placed maps unit-box shapes such
 * as the spade into position. The three style functions return colour sets in ChipStyle's field
 * order: base, dark, light, spot, inlay.
 */
#include "chip_art.h"

#include "table/suit_shapes.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

namespace ArtKit {

using SuitShapes::unitSpade;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QPainterPath placed(const QPainterPath &unit, QPointF centre, double halfSize)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(halfSize, halfSize);
    // Map order applies the scale before the translation. With centre (50, 20) and halfSize 10,
    // the unit point (1, 0) lands at (60, 20).
    return t.map(unit);
}

void softShadow(QPainter &p, const QPainterPath &path, QPointF offset, double spread, QColor colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 14;
    // Layers go from widest to narrowest, each with 1.6/14 of the colour's alpha. A point inside
    // the path gets all 14 layers, while one near the outer edge gets only the widest, so the
    // shadow darkens towards the shape.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        QPainterPathStroker stroker;
        stroker.setWidth(grow * 2);
        stroker.setJoinStyle(Qt::RoundJoin);
        // A stroke of width 2*grow reaches grow beyond the outline on each side. Uniting it with
        // the path fills the interior too, giving a solid shape grown outwards by grow.
        QPainterPath blob = stroker.createStroke(path).united(path);
        p.setBrush(withAlpha(colour, colour.alphaF() / steps * 1.6));
        p.drawPath(blob.translated(offset));
    }
    p.restore();
}

void drawChip(QPainter &p, QPointF top, double w, double h, double t, const ChipStyle &style, bool showTop)
{
    const QRectF topRect(top.x() - w / 2, top.y() - h / 2, w, h);
    const QRectF bottomRect = topRect.translated(0, t);

    // The side band: the lower half of the top ellipse down to the lower half of the bottom one.
    QPainterPath band;
    // The path starts at the left end of the top ellipse's axis and follows the lower half of the
    // bottom ellipse (180 to 360 degrees). It then rises to the right end of the top axis and
    // returns clockwise along the lower half of the top ellipse, which encloses the visible side.
    band.moveTo(topRect.left(), top.y());
    band.arcTo(bottomRect, 180, 180);
    band.lineTo(topRect.right(), top.y());
    band.arcTo(topRect, 0, -180);
    band.closeSubpath();

    QLinearGradient side(topRect.left(), 0, topRect.right(), 0);
    side.setColorAt(0.0, style.dark);
    side.setColorAt(0.35, style.base);
    side.setColorAt(0.55, style.light);
    side.setColorAt(1.0, style.dark.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(side);
    p.drawPath(band);

    // Edge spots on the side: six around the chip, foreshortened towards the sides.
    p.save();
    p.setClipPath(band);
    // Angles run in 30-degree steps from 15 degrees, and only those with sin above 0.05 (15 to 165
    // degrees, the lower front) are drawn. Each spot's width scales with sin(a), so a spot at 15
    // degrees is w*0.075*0.26 wide.
    for (int i = 0; i < 12; ++i) {
        const double a = kPi * (i + 0.5) / 6.0; // 12 spots around, the front half is visible
        if (std::sin(a) <= 0.05)
            continue;
        const double x = top.x() + (w / 2) * std::cos(a);
        const double spotWidth = w * 0.075 * std::sin(a);
        const double y = top.y() + (h / 2) * std::sin(a);
        QLinearGradient g(0, y, 0, y + t);
        g.setColorAt(0, withAlpha(style.spot, 0.95));
        g.setColorAt(1, withAlpha(style.spot.darker(125), 0.95));
        p.setBrush(g);
        // The rectangle reaches one unit above and below the band; the clip set to the band trims
        // it to the chip's side.
        p.drawRect(QRectF(x - spotWidth / 2, y - 1, spotWidth, t + 2));
    }
    p.restore();

    // A fine dark seam between chips.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::black, 0.35), 0.8));
    // Qt arc angles are in sixteenths of a degree, so a start and span of 180*16 trace the lower
    // half of the bottom edge.
    p.drawArc(bottomRect, 180 * 16, 180 * 16);

    // A chip with another drawn above it skips its face and outlines only the front half of its
    // top rim.
    if (!showTop) {
        p.setPen(QPen(withAlpha(style.dark.darker(140), 0.8), 0.8));
        p.drawArc(topRect, 180 * 16, 180 * 16);
        return;
    }

    // Top face.
    QRadialGradient face(QPointF(top.x() - w * 0.12, top.y() - h * 0.2), w * 0.7);
    face.setColorAt(0.0, style.light);
    face.setColorAt(0.6, style.base);
    face.setColorAt(1.0, style.dark);
    p.setPen(QPen(withAlpha(style.dark.darker(150), 0.9), 0.9));
    p.setBrush(face);
    p.drawEllipse(topRect);

    // Rim dashes on the top face.
    const QRectF rim = topRect.adjusted(w * 0.05, h * 0.05, -w * 0.05, -h * 0.05);
    QPen dash(style.spot, h * 0.13, Qt::SolidLine, Qt::FlatCap);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i)
        p.drawArc(rim, int((i * 60 + 12) * 16), int(30 * 16));

    // Inner ring and inlay.
    const QRectF ring = topRect.adjusted(w * 0.2, h * 0.2, -w * 0.2, -h * 0.2);
    p.setPen(QPen(withAlpha(style.spot, 0.85), h * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    const QRectF inlay = topRect.adjusted(w * 0.27, h * 0.27, -w * 0.27, -h * 0.27);
    QRadialGradient inlayFill(inlay.center() - QPointF(inlay.width() * 0.15, inlay.height() * 0.25),
                              inlay.width() * 0.7);
    inlayFill.setColorAt(0, style.inlay.lighter(130));
    inlayFill.setColorAt(1, style.inlay);
    p.setPen(Qt::NoPen);
    p.setBrush(inlayFill);
    p.drawEllipse(inlay);

    // A small spade pressed into the inlay, flattened like the face.
    QTransform flatten;
    flatten.translate(inlay.center().x(), inlay.center().y());
    // Translate, scale and translate back squash the spade vertically by h/w about the inlay
    // centre, matching the face. For w 60 and h 24, it keeps 0.4 of its height.
    flatten.scale(1.0, h / w);
    flatten.translate(-inlay.center().x(), -inlay.center().y());
    const QPainterPath spade = flatten.map(placed(unitSpade(), inlay.center(), inlay.width() * 0.28));
    p.setBrush(withAlpha(style.dark.darker(120), 0.75));
    p.drawPath(spade);

    // Sheen across the face.
    QLinearGradient sheen(topRect.topLeft(), topRect.bottomRight());
    sheen.setColorAt(0.0, withAlpha(Qt::white, 0.30));
    sheen.setColorAt(0.45, withAlpha(Qt::white, 0.04));
    sheen.setColorAt(1.0, withAlpha(Qt::white, 0.0));
    p.setBrush(sheen);
    p.drawEllipse(topRect);
}

void drawStack(QPainter &p, QPointF base, int count, double w, double h, double t, const ChipStyle &style,
               const double *jitter)
{
    // Chips from the bottom up; `base` is the centre of the bottom chip's lowest edge ellipse.
    for (int i = 0; i < count; ++i) {
        const QPointF top(base.x() + jitter[i], base.y() - t - i * t);
        // The bottom chip's top centre is t above base, and each next one is t higher. jitter is
        // read at indices 0 to count-1, so it must hold at least count values.
        drawChip(p, top, w, h, t, style, i == count - 1);
    }
}

ChipStyle redChip()
{
    return {QColor(0xC6, 0x28, 0x28), QColor(0x7F, 0x12, 0x12), QColor(0xEF, 0x53, 0x50), QColor(0xFA, 0xF7, 0xF0),
            QColor(0xB7, 0x1C, 0x1C)};
}

ChipStyle navyChip()
{
    return {QColor(0x15, 0x3A, 0x6B), QColor(0x0A, 0x16, 0x28), QColor(0x2C, 0x5F, 0x9E), QColor(0x7F, 0xF3, 0xFF),
            QColor(0x0F, 0x20, 0x40)};
}

ChipStyle goldChip()
{
    return {QColor(0xD4, 0xAF, 0x37), QColor(0x8A, 0x6A, 0x12), QColor(0xFF, 0xE0, 0x82), QColor(0x1B, 0x26, 0x2C),
            QColor(0xC9, 0x9A, 0x1E)};
}

} // namespace ArtKit
