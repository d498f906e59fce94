#include "table_art.h"

#include <QHash>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tableArt {

namespace {

QImage loadOrDraw(const QString &resource, void (*standIn)(QPainter &, const QRectF &))
{
    QImage image(resource);
    if (!image.isNull())
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = QImage(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    standIn(p, QRectF(0, 0, 128, 128));
    return image;
}

void chipsStandIn(QPainter &p, const QRectF &r)
{
    for (int i = 0; i < 4; ++i) {
        const QRectF chip(r.left() + r.width() * 0.15, r.top() + r.height() * (0.55 - i * 0.1), r.width() * 0.7,
                          r.height() * 0.28);
        p.setPen(QPen(QColor(0xFA, 0xF7, 0xF0), r.width() * 0.02));
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawEllipse(chip);
    }
}

void logoStandIn(QPainter &p, const QRectF &r)
{
    p.fillRect(r, QColor(0x0F, 0x20, 0x40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD5, 0x4F));
    p.drawPath(suitPath(QLatin1Char('s'), r.adjusted(r.width() * 0.25, r.height() * 0.22, -r.width() * 0.25,
                                                    -r.height() * 0.22)));
}

const QImage &scaledCached(QHash<int, QImage> &cache, const QImage &source, int pixels)
{
    pixels = std::clamp(pixels, 1, 1024);
    auto it = cache.find(pixels);
    if (it == cache.end()) {
        if (cache.size() > 32)
            cache.clear();
        it = cache.insert(pixels, source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return *it;
}

const QImage &chipsSource()
{
    static const QImage image = loadOrDraw(QStringLiteral(":/assets/images/chipsnew.png"), chipsStandIn);
    return image;
}

const QImage &logoSource()
{
    static const QImage image = loadOrDraw(QStringLiteral(":/assets/images/felthavenseptember.png"), logoStandIn);
    return image;
}

void drawScaled(QPainter &painter, const QRectF &target, double opacity, const QImage &(*fetch)(int))
{
    const QTransform &t = painter.deviceTransform();
    const double deviceScale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    const int pixels = int(std::ceil(std::max(target.width(), target.height()) * std::max(deviceScale, 0.01)));
    const QImage &image = fetch(pixels);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

QPainterPath placed(const QPainterPath &unit, const QRectF &box)
{
    // Units span [-1, 1]; keep the shape's aspect inside the box.
    const double half = std::min(box.width(), box.height()) / 2;
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(half, half);
    return t.map(unit);
}

QPainterPath unitSpade()
{
    QPainterPath p;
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

} // namespace

const QImage &chipsImage(int pixels)
{
    static QHash<int, QImage> cache;
    return scaledCached(cache, chipsSource(), pixels);
}

const QImage &logoImage(int pixels)
{
    static QHash<int, QImage> cache;
    return scaledCached(cache, logoSource(), pixels);
}

void drawChips(QPainter &painter, const QRectF &target, double opacity)
{
    drawScaled(painter, target, opacity, &chipsImage);
}

void drawLogo(QPainter &painter, const QRectF &target, double opacity)
{
    drawScaled(painter, target, opacity, &logoImage);
}

QPainterPath suitPath(QChar suitLetter, const QRectF &box)
{
    static const QPainterPath spade = unitSpade();
    static const QPainterPath heart = unitHeart();
    static const QPainterPath diamond = unitDiamond();
    static const QPainterPath club = unitClub();
    switch (suitLetter.toLower().unicode()) {
    case 'h':
        return placed(heart, box);
    case 'd':
        return placed(diamond, box);
    case 'c':
        return placed(club, box);
    default:
        return placed(spade, box);
    }
}

QChar suitLetterOf(const QString &glyph)
{
    if (glyph == QStringLiteral("♥"))
        return QLatin1Char('h');
    if (glyph == QStringLiteral("♦"))
        return QLatin1Char('d');
    if (glyph == QStringLiteral("♣"))
        return QLatin1Char('c');
    return QLatin1Char('s');
}

QPainterPath trophyPath(const QRectF &box)
{
    // Drawn in a 24 x 24 grid and scaled into the box.
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    QPainterPath cup;
    cup.moveTo(6, 3);
    cup.lineTo(18, 3);
    cup.cubicTo(18, 10, 16, 14, 12, 15);
    cup.cubicTo(8, 14, 6, 10, 6, 3);
    cup.closeSubpath();
    p.addPath(cup);
    // Handles.
    QPainterPath handles;
    handles.addEllipse(QRectF(2.5, 4, 5.5, 6));
    handles.addEllipse(QRectF(16, 4, 5.5, 6));
    QPainterPath holes;
    holes.addEllipse(QRectF(4.2, 5.5, 2.4, 3));
    holes.addEllipse(QRectF(17.4, 5.5, 2.4, 3));
    p.addPath(handles.subtracted(holes));
    p.addRect(QRectF(11, 14.5, 2, 4));
    p.addRoundedRect(QRectF(7.5, 18.5, 9, 3), 1, 1);
    p = p.simplified();
    QTransform t;
    const double s = std::min(box.width(), box.height()) / 24.0;
    t.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    t.scale(s, s);
    return t.map(p);
}

QPainterPath personPath(const QRectF &box)
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.addEllipse(QRectF(8, 3, 8, 8));
    QPainterPath body;
    body.moveTo(4, 21);
    body.cubicTo(4, 15, 8, 13, 12, 13);
    body.cubicTo(16, 13, 20, 15, 20, 21);
    body.closeSubpath();
    p.addPath(body);
    QTransform t;
    const double s = std::min(box.width(), box.height()) / 24.0;
    t.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    t.scale(s, s);
    return t.map(p.simplified());
}

void paintGlow(QPainter &painter, const QRectF &rect, double radius, const QColor &colour, double blur,
               double spread, const QPointF &offset)
{
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Rings from the outside in, each adding a little of the colour: a cheap gaussian-like falloff.
    const int steps = std::clamp(int(blur / 2.5), 3, 10);
    const double alphaPerStep = colour.alphaF() / steps * 1.35;
    for (int i = steps; i >= 1; --i) {
        const double grow = spread + blur * (double(i) / steps) * 0.75;
        QColor c = colour;
        c.setAlphaF(std::min(1.0, alphaPerStep * (1.0 - double(i - 1) / steps)));
        painter.setBrush(c);
        const QRectF r = rect.adjusted(-grow, -grow, grow, grow).translated(offset);
        painter.drawRoundedRect(r, radius + grow, radius + grow);
    }
    painter.restore();
}

QStringList fontFamilies()
{
    return {QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
}

QStringList monospaceFamilies()
{
    return {QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")};
}

} // namespace tableArt
