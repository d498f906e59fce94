#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The small icons of the lobby's look, drawn as shapes so that they stay sharp at every scale.
enum class LobbyGlyph {
    none,
    group,        // a group of people
    person,       // one person
    login,        // an arrow into a door
    arrowBack,    // an arrow to the left
    chevronRight, // a chevron to the right
    cards,        // two playing cards
    chip,         // a casino chip
    mail,         // an envelope
    refresh,      // a circular arrow
};

namespace LobbyGlyphs {

// The glyph's filled shape, fitted into `box`.
QPainterPath path(LobbyGlyph glyph, const QRectF &box);
// Fills the glyph into `box` in `colour`.
void paint(QPainter &painter, LobbyGlyph glyph, const QRectF &box, const QColor &colour);
// An icon of the glyph for tool buttons, at 1x and 2x.
QIcon icon(LobbyGlyph glyph, const QColor &colour, int logicalSize = 24);

} // namespace LobbyGlyphs
