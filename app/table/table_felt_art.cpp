/*
 * Paints one table picture: a sky and floor with a low sun for the Tropical and Sunset styles
 * only, then for every style a shadow, a wooden rail, a felt lit from its middle and a faint
 * betting line. The felt rectangle comes in as fractions of the picture and is turned into pixels,
 * and the rail, shadow and betting line are all measured from that felt. Colours come from one
 * palette per style.
 */
#include "table/table_felt_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace TableFeltArt {

namespace {

// The colours of one style, filled in field order by the brace lists in paletteOf.
struct Palette
{
    QColor skyTop;
    QColor skyBottom;
    QColor floor;
    QColor rail;
    QColor railEdge;
    QColor feltInner;
    QColor feltOuter;
    QColor line;
};

// Noir has no list of its own and falls through to the final return, as any value not listed
// would.
Palette paletteOf(Style style)
{
    switch (style) {
    case Style::Tropical:
        return {QColor(0x0B, 0x2F, 0x3A), QColor(0x1F, 0x6B, 0x7A), QColor(0x12, 0x26, 0x2E), QColor(0x3A, 0x25, 0x16),
                QColor(0xE0, 0xB4, 0x76), QColor(0x1E, 0x8A, 0x78), QColor(0x0C, 0x4B, 0x45), QColor(0xE0, 0xB4, 0x76)};
    case Style::Sunset:
        return {QColor(0x2A, 0x10, 0x2A), QColor(0xD2, 0x45, 0x2C), QColor(0x2B, 0x14, 0x1C), QColor(0x3B, 0x1D, 0x14),
                QColor(0xE8, 0xA1, 0x3A), QColor(0x7A, 0x2E, 0x3B), QColor(0x3E, 0x14, 0x22), QColor(0xE8, 0xA1, 0x3A)};
    case Style::Green:
        return {QColor(0x0F, 0x1A, 0x14), QColor(0x14, 0x2A, 0x1E), QColor(0x0D, 0x16, 0x11), QColor(0x4A, 0x2C, 0x17),
                QColor(0xC9, 0x9A, 0x5B), QColor(0x2E, 0x8B, 0x57), QColor(0x14, 0x53, 0x2D), QColor(0xC9, 0x9A, 0x5B)};
    case Style::Noir:
        break;
    }
    return {QColor(0x0B, 0x0C, 0x0E), QColor(0x15, 0x18, 0x1C), QColor(0x0A, 0x0B, 0x0D), QColor(0x22, 0x24, 0x28),
            QColor(0x8A, 0x90, 0x99), QColor(0x3A, 0x40, 0x48), QColor(0x15, 0x18, 0x1C), QColor(0x6A, 0x70, 0x79)};
}

} // namespace

// `f` holds fractions of `size`, not pixels; the painter state is saved here and restored at the
// end.
void draw(QPainter &p, QSizeF size, QRectF f, Style style)
{
    const Palette c = paletteOf(style);
    const QRectF all(QPointF(0, 0), size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The modern tables stand in a scene; the classic ones alone, on whatever the screen's colour
    // is around them.
    const bool scene = style == Style::Tropical || style == Style::Sunset;
    // The sky stops at 0.35 and the lighter floor starts at 0.36, so the horizon is a near-hard
    // edge about a third of the way down.
    if (scene) {
        QLinearGradient sky(all.topLeft(), all.bottomLeft());
        sky.setColorAt(0.0, c.skyTop);
        sky.setColorAt(0.35, c.skyBottom);
        sky.setColorAt(0.36, c.floor.lighter(140));
        sky.setColorAt(1.0, c.floor);
        p.fillRect(all, sky);
    }
    if (scene) {
        // A low sun behind the table.
        QRadialGradient sun(QPointF(size.width() * 0.5, size.height() * 0.33), size.width() * 0.45);
        sun.setColorAt(0.0, QColor(255, 214, 150, style == Style::Sunset ? 200 : 120));
        sun.setColorAt(1.0, QColor(255, 214, 150, 0));
        p.fillRect(all, sun);
    }
    // Example: size 1000 x 600 with fractions (0.1, 0.2) to (0.9, 0.8) gives a felt from (100,
    // 120) to (900, 480), 800 x 360.
    const QRectF felt(QPointF(f.left() * size.width(), f.top() * size.height()),
                      QPointF(f.right() * size.width(), f.bottom() * size.height()));
    // For that felt the rail is 27 wide (7.5% of 360), so the rail is 854 x 414 and r is 207,
    // which makes its short ends full half-circles.
    const double railWidth = std::min(felt.width(), felt.height()) * 0.075;
    const QRectF rail = felt.adjusted(-railWidth, -railWidth, railWidth, railWidth);
    const double r = std::min(rail.width(), rail.height()) / 2;
    // The shadow, the rail and its edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // The shadow is the rail shape moved down by half the rail width, drawn first so the rail
    // covers all but its lower edge.
    p.drawRoundedRect(rail.translated(0, railWidth * 0.5), r, r);
    QLinearGradient wood(rail.topLeft(), rail.bottomLeft());
    wood.setColorAt(0.0, c.rail.lighter(150));
    wood.setColorAt(1.0, c.rail.darker(130));
    p.setBrush(wood);
    p.setPen(QPen(c.railEdge, std::max(1.0, railWidth * 0.12)));
    p.drawRoundedRect(rail, r, r);
    // The felt, lit from its middle.
    const double fr = std::min(felt.width(), felt.height()) / 2;
    QRadialGradient cloth(felt.center(), std::max(felt.width(), felt.height()) * 0.6);
    cloth.setColorAt(0.0, c.feltInner);
    cloth.setColorAt(1.0, c.feltOuter);
    p.setBrush(cloth);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(felt, fr, fr);
    // The betting line.
    const QRectF line =
        felt.adjusted(felt.width() * 0.08, felt.height() * 0.1, -felt.width() * 0.08, -felt.height() * 0.1);
    const double lr = std::min(line.width(), line.height()) / 2;
    QColor lineColour = c.line;
    lineColour.setAlphaF(0.45);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lineColour, std::max(1.0, railWidth * 0.08)));
    p.drawRoundedRect(line, lr, lr);
    p.restore();
}

} // namespace TableFeltArt
