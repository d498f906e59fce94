/*
 * Shows plain text fitted to the label's width in at most a set number of lines. Every change of
 * text, width, font or contents margins goes through refit, which asks LobbyText::wrapLines for
 * the lines and shows them joined by newlines. The size hints ask for the whole text on one line,
 * while heightForWidth gives the height the wrapped lines need at a given width. The full text
 * stays in the accessible name, and also in the tooltip while the shown lines leave any of it out.
 */
#include "ui/lobby/fitted_label.h"

#include "ui/literal_text.h"
#include "ui/lobby/lobby_text.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

QString withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Whitespace is ignored in the comparison, so text that was only wrapped, with spaces turned
    // into line breaks, does not count as cut.
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

} // namespace

FittedLabel::FittedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittedLabel::setFullText(const QString &text)
{
    m_full = text;
    setAccessibleName(text);
    updateGeometry();
    refit();
}

QStringList FittedLabel::linesAt(int width) const
{
    const QMargins m = contentsMargins();
    // The wrap width is at least 1 even when the margins leave no room.
    return LobbyText::wrapLines(m_full, font(), std::max(1, width - m.left() - m.right()), m_maxLines);
}

QSize FittedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // The width of the whole text on one line, rounded up, plus one pixel; the height of one line.
    return {int(std::ceil(LobbyText::naturalWidth(m_full, font()))) + m.left() + m.right() + 1,
            fm.height() + m.top() + m.bottom()};
}

QSize FittedLabel::minimumSizeHint() const
{
    // Room for a letter and the ellipsis.
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(QStringLiteral("W…")) + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
}

int FittedLabel::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // An empty text still takes one line. Three lines at a font height of 17 with margins 2 and 2
    // give 55.
    const int lines = std::max<int>(1, int(linesAt(width).size()));
    return lines * fm.height() + m.top() + m.bottom();
}

void FittedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void FittedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        updateGeometry();
        refit();
    }
}

void FittedLabel::refit()
{
    const QStringList lines = linesAt(width());
    const QString shown = lines.join(QLatin1Char('\n'));
    const bool cut = withoutSpaces(shown) != withoutSpaces(m_full);
    // While the text is cut, the tooltip is set again on every refit; it is cleared once, when the
    // text stops being cut.
    if (cut != m_cut || cut) {
        m_cut = cut;
        LiteralText::setToolTip(this, cut ? m_full : QString());
    }
    if (text() != shown)
        setText(shown);
}
