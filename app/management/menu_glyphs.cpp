/*
 * Draws the app's menu icons as vector shapes and caches them as QIcons. paint maps the target box
 * onto a 24 × 24 grid, centred and scaled evenly, then strokes the shape the switch picks with a
 * 2-unit round-capped pen in the given colour. icon wraps paint in drawnIcon and keeps each result
 * in a process-wide table keyed by glyph, colour and size, so repeated requests reuse one QIcon.
 */
#include "management/menu_glyphs.h"

#include "ui/drawn_icon.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace MenuGlyphs {

void paint(QPainter &p, MenuGlyph glyph, const QRectF &box, const QColor &colour)
{
    // The save here and the restore at the end undo the translate, scale, pen, brush and font set
    // below, so the caller gets its painter back as it was, even after cases that switch brush or
    // pen partway.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Every glyph is drawn on a 24 × 24 grid.
    const double s = std::min(box.width(), box.height()) / 24.0;
    // The smaller side sets the scale, so the square grid fits any box and is centred in it: for a
    // 48 × 32 box s = 32/24 ≈ 1.33, the shift is (24 − 16, 16 − 16) = (8, 0), and the grid covers
    // x 8..40, y 0..32.
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
    // The width is in grid units because the painter is already scaled, so strokes thicken with
    // the box: at s = 1.33 a line is about 2.7 pixels wide.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case MenuGlyph::menu:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    case MenuGlyph::arrowBack:
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    case MenuGlyph::tune:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        p.setBrush(colour);
        p.drawEllipse(QPointF(15, 7), 2.2, 2.2);
        p.drawEllipse(QPointF(8, 12), 2.2, 2.2);
        p.drawEllipse(QPointF(13, 17), 2.2, 2.2);
        break;
    case MenuGlyph::leaderboard:
        p.drawRect(QRectF(3, 11, 6, 9));
        p.drawRect(QRectF(9, 5, 6, 15));
        p.drawRect(QRectF(15, 14, 6, 6));
        break;
    case MenuGlyph::dollar: {
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        QPainterPath sPath;
        sPath.moveTo(17, 7.5);
        sPath.cubicTo(15, 5, 7, 5, 7, 9);
        sPath.cubicTo(7, 13, 17, 11, 17, 15);
        sPath.cubicTo(17, 19, 9, 19, 7, 16.5);
        p.drawPath(sPath);
        break;
    }
    case MenuGlyph::person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Arc angles are in sixteenths of a degree, so 180 * 16 is the upper half of the 15 × 12
        // ellipse, from 3 o'clock round to 9 o'clock, drawn as the shoulders below the head.
        p.drawArc(QRectF(4.5, 14, 15, 12), 0, 180 * 16);
        break;
    case MenuGlyph::logout:
        p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(4, 4), QPointF(4, 20), QPointF(10, 20)}));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(16, 7), QPointF(21, 12), QPointF(16, 17)}));
        break;
    case MenuGlyph::barsBottom:
        p.drawLine(QPointF(6, 20), QPointF(6, 12));
        p.drawLine(QPointF(12, 20), QPointF(12, 5));
        p.drawLine(QPointF(18, 20), QPointF(18, 9));
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
        break;
    case MenuGlyph::pdf: {
        // One polyline traces the page edge back to the corner at (14, 3), then runs down and
        // across to draw the folded corner as well.
        p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(5, 3), QPointF(5, 21), QPointF(19, 21), QPointF(19, 8),
                                  QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        QFont f;
        f.setPixelSize(6);
        f.setBold(true);
        p.setFont(f);
        // A plain pen of this colour replaces the 2-unit stroke for the label; the 6-unit pixel
        // size is also in grid units, so the text grows with the box.
        p.setPen(colour);
        p.drawText(QRectF(4, 11, 16, 8), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case MenuGlyph::monitor:
        p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
        p.drawLine(QPointF(12, 16), QPointF(12, 20));
        p.drawLine(QPointF(8, 20), QPointF(16, 20));
        break;
    case MenuGlyph::personMinus:
        p.drawEllipse(QPointF(9, 8), 4, 4);
        p.drawArc(QRectF(2, 14, 14, 12), 0, 180 * 16);
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case MenuGlyph::skipNext: {
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(14, 12), QPointF(5, 18)}));
        p.drawLine(QPointF(18, 6), QPointF(18, 18));
        break;
    }
    case MenuGlyph::info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 7.5), 0.8, 0.8);
        break;
    case MenuGlyph::shieldSlash: {
        QPainterPath shield;
        shield.moveTo(12, 3);
        shield.lineTo(19, 6);
        shield.cubicTo(19, 13, 16, 18, 12, 21);
        shield.cubicTo(8, 18, 5, 13, 5, 6);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    }
    case MenuGlyph::gear: {
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth at 45° steps, each a radial stroke from the 7-unit rim out to 9.5 units;
            // at i = 2, a = π/2 and the tooth runs from (12, 19) to (12, 21.5), the bottom of the
            // wheel, since y grows downward.
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                       QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
        }
        break;
    }
    case MenuGlyph::dice:
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        p.setBrush(colour);
        for (const QPointF &pip :
             {QPointF(8.5, 8.5), QPointF(12, 12), QPointF(15.5, 15.5), QPointF(15.5, 8.5), QPointF(8.5, 15.5)})
            p.drawEllipse(pip, 1.2, 1.2);
        break;
    case MenuGlyph::close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case MenuGlyph::style:
        p.save();
        // The inner save and restore keep this rotation to the first card; turning about (12, 12)
        // tilts it round the grid centre, while the second card below is drawn unrotated.
        p.translate(12, 12);
        p.rotate(-12);
        p.drawRoundedRect(QRectF(-7, -9, 11, 16), 2, 2);
        p.restore();
        p.setBrush(QColor(0, 0, 0, 0));
        p.drawRoundedRect(QRectF(9, 5, 11, 16), 2, 2);
        break;
    }
    p.restore();
}

QIcon icon(MenuGlyph glyph, const QColor &colour, int logicalSize)
{
    // Drawn once per glyph, colour and size: every table screen builds its bar and drawer anew.
    static QHash<QString, QIcon> drawn;
    // For example, gear (value 14) in opaque black at size 18 gives "14|4278190080|18"; rgba
    // includes alpha, so one colour at two opacities yields two entries.
    const QString key = QStringLiteral("%1|%2|%3").arg(int(glyph)).arg(colour.rgba()).arg(logicalSize);
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return *it;
    // paint is handed to drawnIcon as the drawing callback for whatever box drawnIcon passes.
    const QIcon result = drawnIcon(logicalSize, [&](QPainter &p, const QRectF &box) { paint(p, glyph, box, colour); });
    drawn.insert(key, result);
    return result;
}

} // namespace MenuGlyphs
