/*
 * A fixed table palette, helpers that derive colours from it (alpha, blends, style-sheet text),
 * and two font fallback lists with fonts built on them. Every function is stateless and returns a
 * fresh value, so callers may change what they get.
 */
#include "table_style.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel size is rounded and held at 1 or more, so 13.5 gives 14 and 0.3 gives 1.
QFont fontOf(const QStringList &families, double pixelSize, int weight)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

namespace TableStyle {

QColor gold()
{
    return QColor(0xD4, 0xAF, 0x37);
}

QColor winnerGold()
{
    return QColor(0xFF, 0xD5, 0x4F);
}

QColor cyan()
{
    return QColor(0x00, 0xE5, 0xFF);
}

QColor navy()
{
    return QColor(0x05, 0x0D, 0x1A);
}

QColor navyMid()
{
    return QColor(0x0A, 0x16, 0x28);
}

QColor navyLight()
{
    return QColor(0x0F, 0x20, 0x40);
}

QColor nameText()
{
    return QColor(0xE0, 0xF7, 0xFA);
}

QColor panelText()
{
    return QColor(0xEC, 0xF6, 0xFA);
}

QColor panelMuted()
{
    return QColor(0x9F, 0xB7, 0xC4);
}

QColor darkText()
{
    return QColor(0x06, 0x1A, 0x24);
}

QColor skyTint()
{
    return QColor(0x4F, 0xC3, 0xF7);
}

QColor skyBorder()
{
    return QColor(0x81, 0xD4, 0xFA);
}

QColor withAlpha(QColor colour, double alpha)
{
    // An alpha out of range is clamped first: 1.5 gives an opaque colour, -0.2 a fully transparent
    // one.
    colour.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return colour;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Each channel, alpha included, moves linearly and rounds half up: red 0 mixed toward 255 at t
    // 0.5 gives int(127.5 + 0.5), so 128.
    auto part = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(part(a.red(), b.red()), part(a.green(), b.green()), part(a.blue(), b.blue()),
                  part(a.alpha(), b.alpha()));
}

QString css(const QColor &colour)
{
    // Opaque colours keep the short hex form; others give alpha as a fraction to three significant
    // digits, so alpha 128 shows as 0.502.
    if (colour.alpha() == 255)
        return colour.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'g', 3));
}

QStringList fontFamilies()
{
    return {QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
}

QStringList monospaceFamilies()
{
    return {QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")};
}

QFont font(double pixelSize, int weight)
{
    return fontOf(fontFamilies(), pixelSize, weight);
}

QFont monospaceFont(double pixelSize, int weight)
{
    return fontOf(monospaceFamilies(), pixelSize, weight);
}

} // namespace TableStyle
