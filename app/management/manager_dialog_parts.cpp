/*
 * Draws ManagerTickBox by hand instead of through the style: the size hints measure the shown
 * name, and paintEvent() paints the hover or ticked fill, the focus outline, the box with its tick
 * and the name elided to the room left. The free functions give the dialogs a common look.
 * setPlainButtonText() fits a name to a pixel width and keeps the full name as the accessible name
 * and tooltip. paintTick() draws the tick that the tick box also uses, scrollable() wraps content
 * in a transparent, focusless FittingScrollArea, and personRemoveIcon() paints its icon at double
 * resolution.
 */
#include "management/manager_dialog_parts.h"

#include "ui/fitting_scroll_area.h"
#include "ui/literal_text.h"
#include "wire/outside_text.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

// Together these give a row 10 + 20 + 12 + 10 = 52 px wider than its name.
constexpr int kBox = 20;
constexpr int kPadX = 10;
constexpr int kGap = 12;

} // namespace

ManagerTickBox::ManagerTickBox(QWidget *parent)
    : QCheckBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // It may be narrower than its name asks (a button asks for at least its whole text).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The 15 px font is set before any measuring, so the size hints use the same metrics as the
    // painting.
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
}

QSize ManagerTickBox::sizeHint() const
{
    QString shown = text();
    // A doubled ampersand in the button text is one literal ampersand, so "A&&B" is measured as
    // "A&B".
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return {kPadX * 2 + kBox + kGap + fontMetrics().horizontalAdvance(shown), 40};
}

// The minimum width lets layouts shrink the row down to a single wide letter with an ellipsis.
QSize ManagerTickBox::minimumSizeHint() const
{
    // The box and the first letter of the name.
    return {kPadX * 2 + kBox + kGap + fontMetrics().horizontalAdvance(QStringLiteral("W…")), 40};
}

void ManagerTickBox::enterEvent(QEnterEvent *event)
{
    // The hover flag is kept by hand because paintEvent() does not use the style; WA_Hover, set in
    // the constructor, delivers the enter and leave events.
    m_hover = true;
    update();
    QCheckBox::enterEvent(event);
}

void ManagerTickBox::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QCheckBox::leaveEvent(event);
}

void ManagerTickBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1.5 px focus outline inside the widget.
    const QRectF row = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hover || isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? QColor(59, 167, 160, 38) : QColor(255, 255, 255, 14));
        p.drawRoundedRect(row, 8, 8);
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xF2, 0xC1, 0x4E), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(row, 8, 8);
    }
    // The box is centred vertically: in the 40 px-high row its top lies at 10.
    const QRectF box(kPadX, (height() - kBox) / 2.0, kBox, kBox);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0xA7, 0xA0));
        p.drawRoundedRect(box, 4, 4);
        ManagerDialogParts::paintTick(p, box, Qt::white);
    } else {
        p.setPen(QPen(QColor(0x8F, 0xA3, 0xAD), 2));
        p.setBrush(Qt::NoBrush);
        // Insetting by 1 keeps the 2 px unticked outline inside the 20 px box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }
    QString shown = text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    p.setPen(isChecked() ? QColor(Qt::white) : QColor(0xC9, 0xD4, 0xD9));
    p.setFont(font());
    // In a 200 px-wide row the box ends at 30, so the name starts at 42 and is 148 px wide.
    const QRectF textRect(box.right() + kGap, 0, width() - box.right() - kGap - kPadX, height());
    shown = fontMetrics().elidedText(shown, Qt::ElideRight, int(textRect.width()));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

namespace ManagerDialogParts {

void setPlainButtonText(QAbstractButton *button, const QString &text, int maxWidth)
{
    const QString name = OutsideText::shownName(text);
    // Polishing first applies any style sheet font, so the elision is measured in the font
    // actually shown.
    button->ensurePolished();
    const QString shown = button->fontMetrics().elidedText(name, Qt::ElideRight, maxWidth);
    button->setText(LiteralText::buttonText(shown));
    button->setAccessibleName(name);
    // The tooltip is added only when the name was cut.
    if (shown != name)
        LiteralText::setToolTip(button, name);
}

void paintTick(QPainter &p, const QRectF &box, const QColor &colour)
{
    QPainterPath tick;
    // The tick's points are fractions of the box, so it scales with any box size.
    tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
    tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
    p.save();
    p.setBrush(Qt::NoBrush);
    // The pen is 12% of the box width, with a floor of 1.6: a 20 px box gets 2.4.
    p.setPen(QPen(colour, qMax(1.6, box.width() * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.restore();
}

QScrollArea *scrollable(QWidget *content, QWidget *parent)
{
    auto *scroll = new FittingScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // NoFocus keeps Tab moving straight to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(201, 211, 216, 110); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // An unfilled viewport lets the card's colour show through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QIcon personRemoveIcon(const QColor &colour, int size)
{
    const qreal ratio = 2.0;
    // The pixmap is drawn at twice the logical size (24 gives 48 px) so the icon stays sharp on
    // dense screens.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal s = size;
    // The head and the shoulders.
    p.drawEllipse(QPointF(s * 0.36, s * 0.32), s * 0.17, s * 0.17);
    QPainterPath body;
    body.moveTo(s * 0.06, s * 0.88);
    // The shoulders run from 0.06 to 0.66 of the width, with their base at 0.88 of the height.
    body.cubicTo(s * 0.06, s * 0.58, s * 0.66, s * 0.58, s * 0.66, s * 0.88);
    body.closeSubpath();
    p.drawPath(body);
    // The minus sign.
    p.setPen(QPen(colour, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    // The minus sign sits to the right of the head, at 0.42 of the height.
    p.drawLine(QPointF(s * 0.7, s * 0.42), QPointF(s * 0.94, s * 0.42));
    p.end();
    return QIcon(pixmap);
}

} // namespace ManagerDialogParts
