/*
 * Implements the settings palette as free functions that return fresh values. Most colours are
 * fixed; a few come from AppConstants or LobbyStyle, so the pages share the lobby's heading
 * colour, cyan and font. css turns a QColor into the rgba text that the style sheets embed, and
 * saveIcon draws the diskette icon with QPainter.
 */
#include "settings_style.h"

#include "ui/app_constants.h"
#include "ui/lobby/lobby_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace SettingsStyle {

QColor narrowBackground()
{
    return AppConstants::appBarColor();
}

QColor cardFill(bool wide)
{
    // Over the picture the cards let a little of it through.
    QColor fill = QColor::fromRgba(0xFF0F1E26);
    // Alpha is 0.96 for a wide page and 1 (opaque) otherwise.
    fill.setAlphaF(wide ? 0.96f : 1.0f);
    return fill;
}

QColor cardBorder()
{
    return QColor(0x5C, 0xFF, 0xF0, 60);
}

QColor heading()
{
    return LobbyStyle::headingColor();
}

QColor text()
{
    return QColor(0xF1, 0xF5, 0xF7);
}

QColor mutedText()
{
    return QColor(0xB4, 0xC3, 0xCB);
}

QColor fieldFill()
{
    return QColor::fromRgba(0xFF0A161D);
}

QColor accent()
{
    return LobbyStyle::cyan();
}

QColor teal()
{
    return QColor::fromRgba(0xFF149AAD);
}

QColor error()
{
    return QColor::fromRgba(0xFFFF6B6B);
}

QColor lockedBadge()
{
    return QColor::fromRgba(0xFFD32F2F);
}

QFont font(double pixelSize, int weight)
{
    return LobbyStyle::font(pixelSize, weight);
}

QString css(const QColor &colour)
{
    // Alpha is written as a 0–255 integer, which Qt style sheets read in rgba: QColor(92, 255,
    // 240, 70) gives "rgba(92, 255, 240, 70)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QIcon saveIcon(const QColor &colour, int logicalSize)
{
    QIcon icon;
    // Drawn at 1x and 2x, each with the matching device pixel ratio, so QIcon can pick the sharp
    // one on dense screens. A logicalSize of 20 gives 20- and 40-pixel pixmaps.
    for (int scale : {1, 2}) {
        const int side = logicalSize * scale;
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Shapes are drawn in a 24-unit box scaled to the pixmap: at a side of 40 the scale is
        // 40/24, about 1.67.
        p.scale(side / 24.0, side / 24.0);
        // A diskette: the body with a cut corner, the shutter at the top and the label below.
        QPainterPath body;
        body.moveTo(4, 3);
        body.lineTo(17, 3);
        body.lineTo(21, 7);
        body.lineTo(21, 19.5);
        body.quadTo(21, 21, 19.5, 21);
        body.lineTo(4.5, 21);
        body.quadTo(3, 21, 3, 19.5);
        body.lineTo(3, 4.5);
        body.quadTo(3, 3, 4, 3);
        QPainterPath holes;
        holes.addRect(QRectF(7, 3, 8.5, 5.5));
        holes.addRoundedRect(QRectF(6.5, 12.5, 11, 6.5), 1, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Subtracting cuts the shutter and label openings out of the body, so the background shows
        // through them. The small rectangle drawn next lies inside the shutter opening.
        p.drawPath(body.subtracted(holes));
        p.drawRect(QRectF(12.5, 4, 2, 3.5));
        // Painting is ended before the pixmap's ratio changes and before it is added to the icon.
        p.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace SettingsStyle
