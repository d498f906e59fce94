/*
 * Builds and handles one friend row. The constructor lays out the name over the presence label,
 * then uses canJoin to choose between a Join button wired to joinRequested and a chevron. The
 * input handlers turn a left click released inside the row, or Return, Enter or Space, into
 * openRequested. paintEvent draws the rounded frame, lighter while hovered or focused. setBusy
 * only touches the button, so opening still works while the page is busy.
 */
#include "public/friend_tile.h"

#include "public/presence_status_label.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"
#include "wire/outside_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

FriendTile::FriendTile(const FriendSummary &friendSummary, QWidget *parent)
    : QWidget(parent)
    , m_friend(friendSummary)
{
    setObjectName(QStringLiteral("friendTile"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A game code made only of spaces counts as not at a table, the same rule canJoin uses apart
    // from the online check.
    const bool atTable = !m_friend.gameCode.trimmed().isEmpty();
    const QString shownName = OutsideText::shownName(m_friend.displayName);
    // Read as "name, status", using the same shown name and presence text as the visible labels.
    setAccessibleName(QStringLiteral("%1, %2").arg(shownName, PresenceStatusLabel::textFor(m_friend.online, atTable)));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *name = new QLabel(this);
    name->setTextFormat(Qt::PlainText);
    name->setText(shownName);
    name->setFont(LobbyStyle::font(15, 700));
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    name->setPalette(pal);
    texts->addWidget(name, 0, Qt::AlignLeft);
    m_presence = new PresenceStatusLabel(m_friend.online, atTable, true, this);
    texts->addWidget(m_presence, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);

    if (canJoin(m_friend)) {
        m_join = new QPushButton(QStringLiteral("Join"), this);
        m_join->setObjectName(QStringLiteral("friendJoin"));
        m_join->setAccessibleName(QStringLiteral("Join %1").arg(shownName));
        m_join->setCursor(Qt::PointingHandCursor);
        m_join->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_join->setFont(LobbyStyle::font(14, 700));
        m_join->setStyleSheet(QStringLiteral("QPushButton { color: #00E5FF; background: transparent; border: none;"
                                             " padding: 6px 12px; border-radius: 8px; }"
                                             "QPushButton:hover { background: rgba(0, 229, 255, 30); }"
                                             "QPushButton:focus { border: 1px solid #00E5FF; }"
                                             "QPushButton:disabled { color: rgba(255, 255, 255, 80); }"));
        // The button takes its own clicks, so a click on Join emits joinRequested without also
        // reaching the row's release handler.
        connect(m_join, &QPushButton::clicked, this, &FriendTile::joinRequested);
        row->addWidget(m_join, 0, Qt::AlignVCenter);
    } else {
        auto *chevron = new QLabel(this);
        chevron->setObjectName(QStringLiteral("friendChevron"));
        chevron->setPixmap(LobbyGlyphs::icon(LobbyGlyph::chevronRight, QColor(255, 255, 255, 150), 22).pixmap(22, 22));
        chevron->setFixedSize(22, 22);
        m_chevron = chevron;
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
}

bool FriendTile::canJoin(const FriendSummary &friendSummary)
{
    return friendSummary.online && !friendSummary.gameCode.trimmed().isEmpty();
}

void FriendTile::setBusy(bool busy)
{
    // Rows that show a chevron have no button, so this does nothing for them.
    if (m_join)
        m_join->setEnabled(!busy);
}

void FriendTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover only lightens the fill, while focus also strengthens the border, so keyboard focus
    // stays visible.
    const bool lit = underMouse() || hasFocus();
    p.setPen(QPen(LobbyStyle::withAlpha(LobbyStyle::cyan(), hasFocus() ? 0.6 : 0.16), 1));
    p.setBrush(QColor(255, 255, 255, lit ? 20 : 10));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void FriendTile::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that the release comes back to the row.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void FriendTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row, after dragging away, opens nothing and falls through to the
    // default handling.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit openRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FriendTile::keyPressEvent(QKeyEvent *event)
{
    // Space is accepted here as well as Return and Enter, so every one of these keys opens the
    // friend.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        emit openRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
