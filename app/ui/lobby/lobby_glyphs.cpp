/*
 * Builds each lobby glyph as a path on GlyphGrid's 24 x 24 grid. People are made from a circle
 * over a rounded body, lines and outlines are stroked into filled shapes, and cards and chip
 * notches are rotated about a point. All the parts are then merged by simplified() into one filled
 * shape. path, paint and icon each build the path again and let GlyphGrid fit it into the box;
 * none gives an empty path.
 */
#include "lobby_glyphs.h"

#include "ui/glyph_grid.h"

#include <QTransform>

namespace LobbyGlyphs {

namespace {

using GlyphGrid::lines;
using GlyphGrid::stroked;

// A head circle over a body with straight sides and a curved top: the shoulders curve from each
// side up to the centre at bodyTop. For the single person, half is 6.5, so the straight sides
// start at 13.5 + 5.85 = 19.35 and run down to 20.5.
QPainterPath personAt(QPointF head, double headRadius, double shoulderWidth, double bodyTop, double bodyBottom)
{
    QPainterPath p;
    p.addEllipse(head, headRadius, headRadius);
    QPainterPath body;
    const double half = shoulderWidth / 2;
    body.moveTo(head.x() - half, bodyBottom);
    body.lineTo(head.x() - half, bodyTop + half * 0.9);
    body.quadTo(head.x() - half, bodyTop, head.x(), bodyTop);
    body.quadTo(head.x() + half, bodyTop, head.x() + half, bodyTop + half * 0.9);
    body.lineTo(head.x() + half, bodyBottom);
    body.closeSubpath();
    p.addPath(body);
    return p;
}

QPainterPath unitPath(LobbyGlyph glyph)
{
    QPainterPath p;
    // With winding fill, parts that overlap all fill instead of cancelling out, such as the
    // group's three figures and the chip's notches on its ring.
    p.setFillRule(Qt::WindingFill);
    switch (glyph) {
    case LobbyGlyph::none:
        break;
    case LobbyGlyph::group:
        p.addPath(personAt(QPointF(6.2, 8.6), 2.4, 6.4, 12.6, 19));
        p.addPath(personAt(QPointF(17.8, 8.6), 2.4, 6.4, 12.6, 19));
        p.addPath(personAt(QPointF(12, 7.2), 3.1, 8.2, 12.2, 20));
        break;
    case LobbyGlyph::person:
        p.addPath(personAt(QPointF(12, 7.5), 3.8, 13, 13.5, 20.5));
        break;
    case LobbyGlyph::login:
        // A door frame drawn as three sides of a box, then an arrow into it: the shaft and the
        // head are two runs.
        p.addPath(stroked(lines({{{13, 4}, {19, 4}, {19, 20}, {13, 20}}}), 2.2));
        p.addPath(stroked(lines({{{3.5, 12}, {14, 12}}, {{10, 8}, {14, 12}, {10, 16}}}), 2.2));
        break;
    case LobbyGlyph::arrowBack:
        p.addPath(stroked(lines({{{20, 12}, {4.5, 12}}, {{11, 5.5}, {4.5, 12}, {11, 18.5}}}), 2.2));
        break;
    case LobbyGlyph::chevronRight:
        p.addPath(stroked(lines({{{9, 5.5}, {15.5, 12}, {9, 18.5}}}), 2.4));
        break;
    case LobbyGlyph::cards: {
        QPainterPath back;
        back.addRoundedRect(QRectF(3, 5, 10, 14), 1.6, 1.6);
        QTransform tilt;
        // Translating to the card's centre (8, 12), rotating and translating back turns the card
        // in place.
        tilt.translate(8, 12);
        tilt.rotate(-14);
        tilt.translate(-8, -12);
        // The back card is stroked to an outline, while the front card is filled solid.
        p.addPath(stroked(tilt.map(back), 1.8));
        QPainterPath front;
        front.addRoundedRect(QRectF(10, 4, 10.5, 15), 1.6, 1.6);
        QTransform lean;
        lean.translate(15, 11.5);
        lean.rotate(8);
        lean.translate(-15, -11.5);
        p.addPath(lean.map(front));
        break;
    }
    case LobbyGlyph::chip: {
        QPainterPath ring;
        ring.addEllipse(QPointF(12, 12), 8.2, 8.2);
        p.addPath(stroked(ring, 2.4));
        // Eight notches, one every 45°, each a small rectangle from radius 6.4 to 9.8 above the
        // centre, rotated into place; they overlap the ring's stroke, which runs from 7 to 9.4.
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(12, 12);
            t.rotate(i * 45);
            QPainterPath notch;
            notch.addRect(QRectF(-1.1, -9.8, 2.2, 3.4));
            p.addPath(t.map(notch));
        }
        p.addEllipse(QPointF(12, 12), 3.6, 3.6);
        break;
    }
    case LobbyGlyph::mail: {
        QPainterPath box;
        box.addRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.addPath(stroked(box, 2));
        p.addPath(stroked(lines({{{4, 7}, {12, 13}, {20, 7}}}), 2));
        break;
    }
    case LobbyGlyph::refresh: {
        QPainterPath arc;
        // The arc starts at 60° and runs 290° counter-clockwise, leaving a 70° gap at the upper
        // right where the arrowhead sits; flat caps end it square.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 290);
        p.addPath(stroked(arc, 2.2, Qt::FlatCap));
        QPainterPath head;
        head.moveTo(19.8, 3.5);
        head.lineTo(20.2, 10.2);
        head.lineTo(13.6, 8.6);
        head.closeSubpath();
        p.addPath(head);
        break;
    }
    }
    // simplified() merges the overlapping subpaths into one outline without self-overlaps.
    return p.simplified();
}

} // namespace

QPainterPath path(LobbyGlyph glyph, const QRectF &box)
{
    return GlyphGrid::fitted(unitPath(glyph), box);
}

void paint(QPainter &painter, LobbyGlyph glyph, const QRectF &box, const QColor &colour)
{
    // none paints nothing; path and icon still build its empty path and use it.
    if (glyph != LobbyGlyph::none)
        GlyphGrid::paint(painter, unitPath(glyph), box, colour);
}

QIcon icon(LobbyGlyph glyph, const QColor &colour, int logicalSize)
{
    return GlyphGrid::icon(unitPath(glyph), colour, logicalSize);
}

} // namespace LobbyGlyphs
