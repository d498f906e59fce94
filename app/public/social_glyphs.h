#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The icons of the profile page and the player sheet, drawn as shapes on a 24 x 24 grid.
enum class SocialGlyph {
    camera,    // a photo camera
    personAdd, // a person with a plus
    check,     // a tick
    logout,    // an arrow out of a door
};

namespace SocialGlyphs {

QPainterPath path(SocialGlyph glyph, const QRectF &box);
void paint(QPainter &painter, SocialGlyph glyph, const QRectF &box, const QColor &colour);
// An icon of the glyph for buttons, at 1x and 2x.
QIcon icon(SocialGlyph glyph, const QColor &colour, int logicalSize = 18);

} // namespace SocialGlyphs
