#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The small line icons of the table's app bar, drawer and menu card, drawn as shapes so that they
// stay sharp at every scale.
enum class MenuGlyph {
    menu,        // three lines
    arrowBack,   // an arrow to the left
    tune,        // sliders
    leaderboard, // three podium bars
    dollar,      // a dollar sign
    person,      // one person
    logout,      // an arrow out of a door
    barsBottom,  // bars aligned at the bottom
    pdf,         // a document marked PDF
    monitor,     // a screen on a stand
    personMinus, // a person with a minus
    skipNext,    // skip to next
    info,        // an "i" in a circle
    shieldSlash, // a shield struck through
    gear,        // a cog wheel
    dice,        // a die
    close,       // a cross
    style,       // two stacked cards: the logo's stand-in
};

namespace MenuGlyphs {

// Draws the glyph into `box` in `colour`.
void paint(QPainter &painter, MenuGlyph glyph, const QRectF &box, const QColor &colour);
// An icon of the glyph for buttons, at 1x and 2x.
QIcon icon(MenuGlyph glyph, const QColor &colour, int logicalSize = 18);

} // namespace MenuGlyphs
