#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// The palette and fonts that the table's views share: the seats, the cards, the action panel and
// the game clock. Colours that only one view uses stay with that view.
namespace TableStyle {

// The gold of the table: coins, rings, the winner's texts and cards, the turn bars, the slider's
// all-in end and the clock's badges.
QColor gold();
// The warmer gold of the hand winner's highlight: its frame, its pulsing glow and its badge.
QColor winnerGold();
// The accent of turns and controls.
QColor cyan();

// The navy of the seats' cards, the card backs and the take-seat tile, from dark to light.
QColor navy();
QColor navyMid();
QColor navyLight();
// The light cyan-white of player names on the table.
QColor nameText();

// The action panel's texts: body, captions, and the dark text on bright fills.
QColor panelText();
QColor panelMuted();
QColor darkText();
// The light blue of highlighted figures: the fill tint and the border.
QColor skyTint();
QColor skyBorder();

// `colour` with its alpha set to `alpha` (0 to 1).
QColor withAlpha(QColor colour, double alpha);
// `a` turned `t` of the way (0 to 1) into `b`, alpha included.
QColor mix(const QColor &a, const QColor &b, double t);
// The colour as a style-sheet value: "#rrggbb", or "rgba(r,g,b,a)" when it is not opaque.
QString css(const QColor &colour);

// The font families the table's texts use, in order of preference.
QStringList fontFamilies();
QStringList monospaceFamilies();
// The table's font at a pixel size (rounded to whole pixels, at least 1) and weight.
QFont font(double pixelSize, int weight = QFont::Normal);
QFont monospaceFont(double pixelSize, int weight = QFont::Normal);

} // namespace TableStyle
