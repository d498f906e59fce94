/*
 * Builds the lobby kit's shared pieces from plain Qt values: colours with a chosen alpha, fonts
 * with a fallback family list, plain-text labels that carry their colour in the palette, and a
 * width test against the enclosing window.
 */
#include "lobby_style.h"

#include <QLabel>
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
    // Rounded and floored at 1, so fractional or tiny sizes stay valid pixel sizes: 13.6 becomes
    // 14 and 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QLabel *label(const QString &text, double pixelSize, int weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(pixelSize, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

bool isWide(const QWidget *widget, int breakpoint)
{
    // A null widget counts as narrow.
    if (!widget)
        return false;
    // Measures the top-level window, not the widget itself, so every widget in one window agrees
    // on wide or narrow.
    return widget->window()->width() >= breakpoint;
}

} // namespace LobbyStyle
