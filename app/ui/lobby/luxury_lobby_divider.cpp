/*
 * Draws the divider as two gold hairlines that fade out at their far ends, with the suits text
 * centred between them, and sizes itself from that text's font.
 */
#include "luxury_lobby_divider.h"

#include "lobby_style.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

QFont suitsFont()
{
    QFont f = LobbyStyle::font(11, 600);
    // The wide spacing is part of the font, so the size hints and the painted text measure the
    // same width.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3.0);
    return f;
}

} // namespace

LuxuryLobbyDivider::LuxuryLobbyDivider(int verticalPadding, QWidget *parent)
    : QWidget(parent)
    , m_padding(verticalPadding)
{
    setObjectName(QStringLiteral("LuxuryLobbyDivider"));
    setAccessibleName(suitsText());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString LuxuryLobbyDivider::suitsText()
{
    return QStringLiteral("♠ ♥ ♦ ♣");
}

QSize LuxuryLobbyDivider::sizeHint() const
{
    const QFontMetricsF fm(suitsFont());
    // The preferred width leaves 80 pixels beside the text for the two lines; the height is one
    // text line plus the padding above and below.
    return QSize(int(fm.horizontalAdvance(suitsText())) + 80, int(fm.height()) + 2 * m_padding);
}

QSize LuxuryLobbyDivider::minimumSizeHint() const
{
    const QFontMetricsF fm(suitsFont());
    // At the minimum only 24 pixels remain beside the text, so after the two 10-pixel gaps each
    // line is about 2 pixels long or is skipped.
    return QSize(int(fm.horizontalAdvance(suitsText())) + 24, int(fm.height()) + 2 * m_padding);
}

void LuxuryLobbyDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = suitsFont();
    const QFontMetricsF fm(f);
    const QString text = suitsText();
    const double textWidth = fm.horizontalAdvance(text);
    const double gap = 10;
    const double lineY = std::floor(height() / 2.0); // on whole pixels, so the hairline stays sharp
    const double textLeft = (width() - textWidth) / 2;

    const QColor gold = LobbyStyle::gold();
    auto line = [&](double from, double to) {
        // A stretch shorter than 2 pixels is skipped, so a narrow divider shows just the suits.
        if (to - from < 2)
            return;
        QLinearGradient g(from, 0, to, 0);
        // The gradient spans each line on its own, so each side fades from clear to 75% gold and
        // back.
        g.setColorAt(0.0, LobbyStyle::withAlpha(gold, 0.0));
        g.setColorAt(0.5, LobbyStyle::withAlpha(gold, 0.75));
        g.setColorAt(1.0, LobbyStyle::withAlpha(gold, 0.0));
        p.fillRect(QRectF(from, lineY, to - from, 1.0), g);
    };
    line(0, textLeft - gap);
    line(textLeft + textWidth + gap, width());

    p.setFont(f);
    p.setPen(LobbyStyle::withAlpha(gold, 0.9));
    // The rectangle has 4 pixels of slack beyond the measured width so the last suit is not
    // clipped.
    p.drawText(QRectF(textLeft, 0, textWidth + 4, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
