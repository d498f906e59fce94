#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Pictures and shapes the table draws with: the pictures of assets/images (built into the library),
// the suit and marker shapes, and soft glows.
namespace tableArt {

// The blind-chips picture "assets/images/chipsnew.png" and the logo
// "assets/images/felthavenseptember.png", scaled to a square of `pixels` device pixels (cached).
// A picture that cannot be loaded gives a drawn stand-in, never an empty image.
const QImage &chipsImage(int pixels);
const QImage &logoImage(int pixels);
// Draws a picture into `target` at the painter's current scale, sharp on high-density devices.
void drawChips(QPainter &painter, const QRectF &target, double opacity = 1.0);
void drawLogo(QPainter &painter, const QRectF &target, double opacity = 1.0);

// Suit shapes filling `box` (letter 's', 'h', 'd' or 'c').
QPainterPath suitPath(QChar suitLetter, const QRectF &box);
// The suit letter of a glyph "♠", "♥", "♦", "♣" ('s' for anything else).
QChar suitLetterOf(const QString &glyph);
QPainterPath trophyPath(const QRectF &box);
QPainterPath personPath(const QRectF &box);

// A soft glow around a rounded rectangle, like a box shadow: `spread` grows the shape, `blur`
// fades it out over that many units.
void paintGlow(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double blur,
               double spread, const QPointF &offset = QPointF());

// The font family list the table's texts use.
QStringList fontFamilies();
QStringList monospaceFamilies();

} // namespace tableArt
