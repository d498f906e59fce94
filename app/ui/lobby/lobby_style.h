#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QString;
class QWidget;

// Colours, sizes and fonts of the lobby's framed look.
namespace LobbyStyle {

// Screens at least this many logical pixels wide count as wide.
inline constexpr int kWideBreakpoint = 850;

inline QColor pageColor()
{
    return QColor::fromRgba(0xFF050D1A);
}
inline QColor gold()
{
    return QColor::fromRgba(0xFFD4AF37);
}
inline QColor lightGold()
{
    return QColor::fromRgba(0xFFE8C872);
}
inline QColor cyan()
{
    return QColor::fromRgba(0xFF00E5FF);
}
inline QColor headingColor()
{
    return QColor::fromRgba(0xFF06D7BB);
}
inline QColor footerBoxColor()
{
    return QColor::fromRgba(0xFF0A1628);
}

// `colour` with its alpha set to `alpha` (0 to 1).
QColor withAlpha(QColor colour, double alpha);

// A font of the kit's family at `pixelSize` logical pixels and `weight` (100 to 900).
QFont font(double pixelSize, int weight = 400);

// A label of plain text (never read as markup) in the kit's font and `colour`.
QLabel *label(const QString &text, double pixelSize, int weight, const QColor &colour, QWidget *parent = nullptr);

// Whether the window that holds `widget` is at least `breakpoint` logical pixels wide.
bool isWide(const QWidget *widget, int breakpoint = kWideBreakpoint);

} // namespace LobbyStyle
