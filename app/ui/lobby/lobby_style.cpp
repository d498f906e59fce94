#include "lobby_style.h"

#include <QWidget>

namespace LobbyStyle {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QFont font(double pixelSize, int weight)
{
    QFont f;
    f.setFamilies({QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

bool isWide(const QWidget *widget, int breakpoint)
{
    if (!widget)
        return false;
    return widget->window()->width() >= breakpoint;
}

} // namespace LobbyStyle
