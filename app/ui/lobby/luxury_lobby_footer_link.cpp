/*
 * Paints a footer link as underlined light-gold text centred in its box, with a rounded gold fill
 * while hovered or pressed and a gold outline while focused. A click from mouse or keyboard runs
 * the callback when one is set.
 */
#include "luxury_lobby_footer_link.h"

#include "lobby_style.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

QFont linkFont()
{
    QFont f = LobbyStyle::font(12.5, 600);
    f.setUnderline(true);
    return f;
}

// sizeHint adds this padding on both sides, e.g. text 80 by 17 gives a 96 by 27 link.
constexpr int kPadX = 8;
constexpr int kPadY = 5;

} // namespace

LuxuryLobbyFooterLink::LuxuryLobbyFooterLink(const QString &label, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("LuxuryLobbyFooterLink"));
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

QSize LuxuryLobbyFooterLink::sizeHint() const
{
    const QFontMetricsF fm(linkFont());
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 2 * kPadX, int(std::ceil(fm.height())) + 2 * kPadY);
}

void LuxuryLobbyFooterLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The one-pixel inset keeps the 1.5-pixel focus outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || m_hovered) {
        p.setPen(Qt::NoPen);
        // Pressed takes precedence over hover: 22% gold when down, 12% when only pointed at.
        p.setBrush(LobbyStyle::withAlpha(LobbyStyle::gold(), isDown() ? 0.22 : 0.12));
        p.drawRoundedRect(box, 8, 8);
    }
    if (hasFocus()) {
        p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::lightGold(), 0.9), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 8, 8);
    }
    p.setFont(linkFont());
    p.setPen(LobbyStyle::lightGold());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void LuxuryLobbyFooterLink::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click with the visible press animation; every other key, Space included,
    // goes to QAbstractButton.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LuxuryLobbyFooterLink::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LuxuryLobbyFooterLink::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
