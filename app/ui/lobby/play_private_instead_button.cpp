/*
 * A custom-painted button that draws a rounded outline, fill, hover or pressed wash, an inner
 * focus ring, and a centred icon-and-label row. Its colours come from look(), borderColor() and
 * iconColor(). The click runs the callback it was given. Hover state is tracked by hand through
 * enter and leave events, and Return or Enter presses it like Space.
 */
#include "play_private_instead_button.h"

#include "lobby_glyphs.h"
#include "lobby_style.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

// Geometry in pixels shared by sizeHint and paintEvent, so the measured width and the drawn row
// agree.
constexpr int kHeight = 48;
constexpr double kButtonRadius = 12;
constexpr double kIcon = 20;
constexpr double kGap = 10;
constexpr double kButtonPadX = 18;

QFont labelFont()
{
    return LobbyStyle::font(14.5, 700);
}

} // namespace

PlayPrivateInsteadButton::PlayPrivateInsteadButton(std::function<void()> onPressed, bool translucent, bool gold,
                                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
    , m_translucent(translucent)
    , m_gold(gold)
{
    setObjectName(QStringLiteral("PlayPrivateInsteadButton"));
    setText(label());
    setAccessibleName(label());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty callback makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
}

QString PlayPrivateInsteadButton::label()
{
    return QStringLiteral("Play private game instead");
}

PlayPrivateInsteadButton::Look PlayPrivateInsteadButton::look() const
{
    // translucent wins over gold for the fill, while borderColor and iconColor follow m_gold
    // alone, so a translucent gold button still has a gold border and icon.
    if (m_translucent)
        return Look::translucent;
    return m_gold ? Look::gold : Look::solid;
}

QColor PlayPrivateInsteadButton::fillColor() const
{
    switch (look()) {
    case Look::translucent:
        return LobbyStyle::withAlpha(LobbyStyle::pageColor(), 0.55);
    case Look::gold:
        return QColor(255, 255, 255, 18);
    case Look::solid:
        break;
    }
    return LobbyStyle::footerBoxColor();
}

QColor PlayPrivateInsteadButton::borderColor() const
{
    return m_gold ? LobbyStyle::gold() : LobbyStyle::withAlpha(LobbyStyle::cyan(), 0.7);
}

QColor PlayPrivateInsteadButton::iconColor() const
{
    return m_gold ? LobbyStyle::gold() : LobbyStyle::cyan();
}

QSize PlayPrivateInsteadButton::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    // The width is the padding on both sides plus the icon, the gap and the label width: 36 + 20 +
    // 10 + text, rounded up.
    return QSize(int(std::ceil(2 * kButtonPadX + kIcon + kGap + fm.horizontalAdvance(label()))), kHeight);
}

QSize PlayPrivateInsteadButton::minimumSizeHint() const
{
    // Layouts are not told they may shrink the button below its full label; elision in paintEvent
    // only applies when the widget is forced narrower anyway.
    return sizeHint();
}

void PlayPrivateInsteadButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by one pixel so the outline pen is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(borderColor(), hasFocus() ? 2.0 : 1.2));
    p.setBrush(fillColor());
    p.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    // Drawn over the fill as a brighter wash, stronger while pressed (alpha 34) than while hovered
    // (18).
    if (isDown() || m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? QColor(255, 255, 255, 34) : QColor(255, 255, 255, 18));
        p.drawRoundedRect(box, kButtonRadius, kButtonRadius);
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
        p.setBrush(Qt::NoBrush);
        // An inner ring 3 pixels inside the outline, its radius reduced to 9 so the two curves
        // stay parallel.
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), kButtonRadius - 3, kButtonRadius - 3);
    }

    const QFont f = labelFont();
    const QFontMetricsF fm(f);
    const QString text =
        fm.elidedText(label(), Qt::ElideRight, std::max(0.0, width() - 2 * kButtonPadX - kIcon - kGap));
    const double rowWidth = kIcon + kGap + fm.horizontalAdvance(text);
    // Centres the icon and the possibly elided text together as one row.
    double x = box.center().x() - rowWidth / 2;
    const double midY = box.center().y();
    LobbyGlyphs::paint(p, LobbyGlyph::group, QRectF(x, midY - kIcon / 2, kIcon, kIcon), iconColor());
    x += kIcon + kGap;
    p.setFont(f);
    p.setPen(QColor(0xF4, 0xF7, 0xF8));
    p.drawText(QRectF(x, 0, rowWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void PlayPrivateInsteadButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // animateClick shows the pressed look briefly and then emits clicked, so Enter runs the
        // callback just as a mouse click does.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PlayPrivateInsteadButton::enterEvent(QEnterEvent *event)
{
    // WA_Hover is set, but this paint code reads m_hovered, so it is kept here and a repaint is
    // asked for.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PlayPrivateInsteadButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
