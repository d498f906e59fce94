#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class QPainter;

// Pictures and shapes the table draws with: the pictures of assets/images (built into the library),
// the suit and marker shapes, and soft glows.
namespace TableArt {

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
// fades it out over that many units. Glows are drawn once per size and colour and then reused.
void paintGlow(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double blur, double spread,
               const QPointF &offset = QPointF());

// Blurs `image` in place with a gaussian of `sigma` pixels (three box passes); outside the image
// counts as transparent.
void blur(QImage &image, double sigma);

// Draws what `paint` draws into `rect` through a picture cached under `key` for the rectangle's size
// and the painter's scale: drawing a cached picture is a plain blit. `paint` gets a painter whose
// units are those of `rect`, with `rect` moved to the origin plus `margin` on every side.
void drawCached(QPainter &painter, const QRectF &rect, const QString &key, double margin,
                const std::function<void(QPainter &, const QRectF &)> &paint);

// Forgets every cached picture (they are drawn again on next use).
void clearPictureCache();
// How many cached pictures have been drawn afresh since the program started.
int picturesMade();

// While one of these lives, what is drawn is in motion (a seat growing or shrinking): a cached
// picture missing at the painter's scale is drawn from its copy at another scale, stretched,
// instead of being drawn afresh for a scale that lasts one frame. The frame at rest draws it anew.
class InMotion
{
public:
    explicit InMotion(bool moving);
    ~InMotion();
    InMotion(const InMotion &) = delete;
    InMotion &operator=(const InMotion &) = delete;

private:
    bool m_was;
};

// Draws `image` (drawn for the painter's scale) into `target`; where the painter only moves and
// scales, on whole device pixels.
void blit(QPainter &painter, const QRectF &target, const QImage &image, double opacity = 1.0);

// The scale from the painter's units to device pixels.
double deviceScale(const QPainter &painter);

} // namespace TableArt
