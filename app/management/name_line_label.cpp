/*
 * Shows one line made of name parts and word parts, and when the label is too narrow it shortens
 * only the name parts, all to the same pixel cap. The constructor builds the plain text (m_plain)
 * and the whole line (m_whole). compose renders the line for a given name cap, passing each name
 * through OutsideText::isolatedName. refit runs after every resize and font change and searches
 * for the largest cap whose line fits the contents rect. sizeHint asks for the whole line, and
 * minimumSizeHint asks for the line with every name at cap zero.
 */
#include "management/name_line_label.h"

#include "wire/outside_text.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

// Used when elidedText returns nothing, so that a cut name still leaves a visible mark instead of
// vanishing.
const QString kEllipsis = QStringLiteral("…");

} // namespace

NameLineLabel::NameLineLabel(const QList<Part> &parts, QWidget *parent)
    : QLabel(parent)
    , m_parts(parts)
{
    setTextFormat(Qt::PlainText); // names come from other players
    setWordWrap(false);
    // However long a name is, the line asks its layout for no more room than its words and figures
    // need: the column decides the width, and the names are fitted into it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (const Part &part : m_parts)
        m_plain += part.isName ? OutsideText::shownName(part.text) : part.text;
    // A cap of -1 makes compose leave every name whole; the tooltip and sizeHint use this line.
    m_whole = compose(-1);
    setAccessibleName(m_plain);
    setToolTip(m_whole);
    setText(m_whole);
    // Pins the width to the line with every name at cap zero, so refit's search normally finds a
    // fitting line at cap 0 or above.
    setMinimumWidth(minimumSizeHint().width());
}

QString NameLineLabel::compose(int nameWidth) const
{
    const QFontMetrics metrics = fontMetrics();
    QString line;
    for (const Part &part : m_parts) {
        if (!part.isName) {
            line += part.text;
            continue;
        }
        QString shown = OutsideText::shownName(part.text);
        // Names already within the cap stay untouched; a cap of 0 turns every name into the
        // ellipsis or whatever elidedText leaves.
        if (nameWidth >= 0 && metrics.horizontalAdvance(shown) > nameWidth) {
            shown = metrics.elidedText(shown, Qt::ElideRight, nameWidth);
            if (shown.isEmpty())
                shown = kEllipsis;
        }
        line += OutsideText::isolatedName(shown);
    }
    return line;
}

QSize NameLineLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(m_whole) + m.left() + m.right() + 2 * margin();
    return {width, QLabel::sizeHint().height()};
}

QSize NameLineLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(compose(0)) + m.left() + m.right() + 2 * margin();
    return {width, QLabel::minimumSizeHint().height()};
}

void NameLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void NameLineLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setMinimumWidth(minimumSizeHint().width());
        refit();
    }
}

void NameLineLabel::refit()
{
    // The room the text may use: the contents rect less the label's own margin on both sides, as
    // in the size hints.
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetrics metrics = fontMetrics();
    QString shown = m_whole;
    if (metrics.horizontalAdvance(m_whole) > room) {
        // The widest cut of the names with which the line still fits.
        int low = 0;
        int high = 0;
        for (const Part &part : m_parts) {
            if (part.isName)
                high = std::max(high, metrics.horizontalAdvance(OutsideText::shownName(part.text)));
        }
        while (low < high) {
            // Rounding the middle up keeps the loop moving when high is low + 1; rounding down
            // would test low again forever.
            const int middle = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(compose(middle)) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        // If even cap 0 is too wide, low stays 0 and the zero-cap line is shown, overflowing.
        shown = compose(low);
    }
    // Compares whole strings, so this is true whenever at least one name was cut.
    m_elided = shown != m_whole;
    // Skips setText when the fitted line is unchanged across resizes.
    if (text() != shown)
        setText(shown);
}
