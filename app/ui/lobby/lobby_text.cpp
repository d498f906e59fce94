/*
 * Fits text into painted controls: wrapLines lays the text out with QTextLayout, keeps whole lines
 * up to one short of the limit and puts everything left into a final elided line, while
 * naturalWidth measures the text unwrapped, line by line.
 */
#include "lobby_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace LobbyText {

QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1)
        return lines;
    // A floor of 1 keeps the layout from being given a zero or negative line width.
    width = std::max(1.0, width);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Once maxLines - 1 lines are kept, only the next line's start is recorded and layout
        // stops; the rest is not wrapped but elided as one line. With maxLines 1 this happens at
        // once, so the whole text is elided onto a single line.
        if (lines.size() == maxLines - 1) {
            lastStart = line.textStart();
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        lastStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // When the text ran out within maxLines - 1 lines, lastStart has reached its end and no last
    // line is added.
    if (lines.size() == maxLines - 1 && lastStart < text.size()) {
        const QFontMetricsF fm(font);
        lines.append(fm.elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width));
    }
    return lines;
}

double naturalWidth(const QString &text, const QFont &font)
{
    const QFontMetricsF fm(font);
    double widest = 0;
    // Explicit newlines count as separate lines; the widest one sets the result, rounded up to a
    // whole pixel.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return std::ceil(widest);
}

} // namespace LobbyText
