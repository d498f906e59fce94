/*
 * Paints a presence dot and a label for two flags. The text and the colour both come from the same
 * pair through textFor and colourFor, so the accessible name, the size hint and the painting
 * always agree. setPresence changes the state and requests new geometry, because the text's width
 * depends on it.
 */
#include "public/presence_status_label.h"

#include "ui/lobby/lobby_style.h"

#include <QFontMetrics>
#include <QPainter>

PresenceStatusLabel::PresenceStatusLabel(bool online, bool atTable, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_online(online)
    , m_atTable(atTable)
    , m_compact(compact)
{
    // With a fixed policy the widget takes exactly its sizeHint, which follows the current text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void PresenceStatusLabel::setPresence(bool online, bool atTable)
{
    // An unchanged state skips the relayout and the repaint.
    if (online == m_online && atTable == m_atTable)
        return;
    m_online = online;
    m_atTable = atTable;
    setAccessibleName(text());
    // Each state has a different text width, so the layout must ask for the size hint again.
    updateGeometry();
    update();
}

QString PresenceStatusLabel::textFor(bool online, bool atTable)
{
    if (!online)
        return QStringLiteral("Not online");
    return atTable ? QStringLiteral("Online · at a table") : QStringLiteral("Online");
}

QColor PresenceStatusLabel::colourFor(bool online, bool atTable)
{
    if (!online)
        return QColor::fromRgba(0xFF8A93A0);
    return atTable ? QColor::fromRgba(0xFF4ADE80) : QColor::fromRgba(0xFF00E5FF);
}

QFont PresenceStatusLabel::textFont() const
{
    return LobbyStyle::font(m_compact ? 11 : 12, 700);
}

QSize PresenceStatusLabel::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // The width is the glow room on the left, then the dot, the gap and the text's advance, plus
    // one spare pixel.
    const int width = kGlowRoom + dotSize() + gap() + metrics.horizontalAdvance(text()) + 1;
    // The height fits the text or the dot with glow room above and below, whichever is taller. A
    // compact dot gives 7 + 6 = 13.
    const int height = qMax(metrics.height(), dotSize() + 2 * kGlowRoom);
    return QSize(width, height);
}

void PresenceStatusLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colour();
    const double d = dotSize();
    const QPointF centre(kGlowRoom + d / 2, height() / 2.0);
    if (glows()) {
        // A soft glow of the same colour around the dot.
        for (int i = kGlowRoom; i >= 1; --i) {
            const double t = double(i) / (kGlowRoom + 1);
            p.setPen(Qt::NoPen);
            p.setBrush(LobbyStyle::withAlpha(c, 0.55 * (1 - t) * 0.6));
            p.drawEllipse(centre, d / 2 + i, d / 2 + i);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, d / 2, d / 2);

    p.setFont(textFont());
    p.setPen(c);
    // The text starts just past the dot and the gap and is centred vertically on the dot's line.
    const QRectF textBox(kGlowRoom + d + gap(), 0, width() - (kGlowRoom + d + gap()), height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
}
