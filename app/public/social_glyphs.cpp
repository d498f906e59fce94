/*
 * Draws the social icons from vector shapes. unitPath builds each glyph on the 24 x 24 grid, and
 * path, paint and icon each hand that shape to GlyphGrid to be fitted to a box, painted in a
 * colour or made into an icon. The shape is built anew on every call.
 */
#include "public/social_glyphs.h"

#include "ui/glyph_grid.h"

namespace SocialGlyphs {

namespace {

using GlyphGrid::lines;
using GlyphGrid::stroked;

QPainterPath unitPath(SocialGlyph glyph)
{
    QPainterPath p;
    // Winding fill lets the separately added parts of one glyph overlap without cutting holes in
    // each other; simplified() at the end merges them into one outline.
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
        // Order matters: the lens disc is cut out of body and top together, and the smaller inner
        // disc is then put back, leaving a ring around a solid centre.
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
        p.addPath(stroked(lines({{{19, 6.5}, {19, 13.5}}, {{15.5, 10}, {22.5, 10}}}), 2.2));
        break;
    }
    case SocialGlyph::check:
        p.addPath(stroked(lines({{{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}}), 2.6));
        break;
    case SocialGlyph::logout:
        p.addPath(stroked(lines({{{11, 4}, {5, 4}, {5, 20}, {11, 20}}}), 2.2));
        p.addPath(stroked(lines({{{9.5, 12}, {20.5, 12}}, {{16.5, 8}, {20.5, 12}, {16.5, 16}}}), 2.2));
        break;
    }
    return p.simplified();
}

} // namespace

QPainterPath path(SocialGlyph glyph, const QRectF &box)
{
    return GlyphGrid::fitted(unitPath(glyph), box);
}

void paint(QPainter &painter, SocialGlyph glyph, const QRectF &box, const QColor &colour)
{
    GlyphGrid::paint(painter, unitPath(glyph), box, colour);
}

QIcon icon(SocialGlyph glyph, const QColor &colour, int logicalSize)
{
    return GlyphGrid::icon(unitPath(glyph), colour, logicalSize);
}

} // namespace SocialGlyphs
