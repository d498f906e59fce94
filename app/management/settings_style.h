#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// Colours, fonts and icons of the settings pages: dark cards with cyan and teal accents over the
// lobby background.
namespace SettingsStyle {

// The plain colour under a narrow page (the app bar's colour).
QColor narrowBackground();
QColor cardFill(bool wide);
QColor cardBorder();
QColor heading();
QColor text();
QColor mutedText();
QColor fieldFill();
QColor accent(); // cyan: focus rings, the switch's knob
QColor teal();   // the switch's track and the main button
QColor error();
QColor lockedBadge();

// A font of the pages at `pixelSize` logical pixels and `weight` (100 to 900).
QFont font(double pixelSize, int weight = 400);
// A colour as a style-sheet value, "rgba(r, g, b, a)".
QString css(const QColor &colour);

// The save icon (a diskette) in `colour`, at 1x and 2x.
QIcon saveIcon(const QColor &colour, int logicalSize = 20);

} // namespace SettingsStyle
