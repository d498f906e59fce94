/*
 * Builds the remove-players dialog, with one animated checkable row per listed player, a close
 * button, Cancel and a red Remove button, and sends the ticked seats to the server. Two maps keyed
 * by seat are kept in step by addRow and followTable: m_rows holds the row widgets and m_selected
 * holds the ticks. m_players holds the players behind them. When a row is toggled, its tick is
 * written into m_selected, and showSelection then sets Remove's text, icon and enabled state from
 * the count. On Remove, the dialog checks the manager role, resyncs with the table through
 * followTable, and only then passes the remaining seats to the send callback, closing if that
 * succeeds.
 */
#include "management/select_remove_player.h"

#include "management/manager_dialog_parts.h"
#include "table/table_style.h"
#include "wire/outgoing.h"
#include "wire/outside_text.h"
#include "wire/wire_json.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Pixel sizes shared by the row's paint code: the tick box side, the fixed row height and the
// padding inside the left and right edges.
constexpr int kTickBox = 22;
constexpr int kRowHeight = 50;
constexpr int kPad = 14;
const QColor kGreen(0x3D, 0xD6, 0x8C);
const QColor kGrey(0xC9, 0xD4, 0xD9);
const QColor kSeatGrey(0x8F, 0xA3, 0xAD);

QIcon closeIcon()
{
    // The cross is drawn at twice its 20 × 20 logical size and the pixmap is marked with that
    // ratio, so it stays sharp on high-density screens. The line coordinates stay in logical
    // units.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC9, 0xD3, 0xD8), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
    p.drawLine(QPointF(15, 5), QPointF(5, 15));
    return QIcon(pixmap);
}

} // namespace

RemovePlayerRow::RemovePlayerRow(const ManagerDialogPlayer &player, QWidget *parent)
    : QAbstractButton(parent)
    , m_seatNr(player.seatNrInt)
    , m_name(OutsideText::shownName(player.playerName))
{
    // Checkable, so a click or Space flips the checked state and emits toggled. That signal drives
    // the animation here and the dialog's selection map through its own connection.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The seat goes into the object name, e.g. removeRow3, so each row can be found by name.
    setObjectName(QStringLiteral("removeRow%1").arg(m_seatNr));
    setAccessibleName(QStringLiteral("%1, Seat %2").arg(m_name, QString::number(m_seatNr)));
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    // The animation is a child of the row and is destroyed with it. Each step stores the blend in
    // m_mix and schedules a repaint.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_mix = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &RemovePlayerRow::animateTo);
}

QSize RemovePlayerRow::sizeHint() const
{
    return {320, kRowHeight};
}

QSize RemovePlayerRow::minimumSizeHint() const
{
    return {200, kRowHeight};
}

void RemovePlayerRow::animateTo(bool selected)
{
    // Starts from the current m_mix, not from 0 or 1, so a second toggle mid-way reverses from
    // where it is. E.g. unticking at 0.4 runs 0.4 → 0 over the full 150 ms. stop() comes first so
    // the old run no longer writes m_mix.
    m_animation->stop();
    m_animation->setStartValue(m_mix);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

void RemovePlayerRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // t runs from 0 (unselected) to 1 (selected). Each colour below is passed through
    // TableStyle::mix with t, so the whole look follows the animation.
    const double t = m_mix;
    const QRectF row = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(TableStyle::mix(QColor(255, 255, 255, 10), QColor(61, 214, 140, 34), t));
    QColor border = TableStyle::mix(QColor(255, 255, 255, 26), QColor(61, 214, 140, 170), t);
    double borderWidth = 1.0;
    // Focus replaces the blended border with a thicker ring in the focus colour the dialog's
    // buttons also use, so keyboard focus shows whether the row is selected or not.
    if (hasFocus()) {
        border = QColor(0xF2, 0xC1, 0x4E);
        borderWidth = 1.6;
    }
    p.setPen(QPen(border, borderWidth));
    p.drawRoundedRect(row, 10, 10);

    // The box: an empty square with a faint border, filling green with a white tick.
    const QRectF box(kPad, (height() - kTickBox) / 2.0, kTickBox, kTickBox);
    p.setPen(QPen(TableStyle::mix(QColor(255, 255, 255, 90), kGreen, t), 1.6));
    p.setBrush(TableStyle::mix(QColor(61, 214, 140, 0), kGreen, t));
    p.drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), 5, 5);
    // Below 0.01 the tick is not drawn, so a finished untick leaves no faint mark.
    if (t > 0.01)
        ManagerDialogParts::paintTick(p, box, TableStyle::mix(QColor(255, 255, 255, 0), Qt::white, t));

    // The seat at the right, the name between.
    QFont seatFont = font();
    seatFont.setPixelSize(13);
    const QString seatText = QStringLiteral("Seat %1").arg(m_seatNr);
    // The seat text is measured first and pinned to the right padding. Its width decides how much
    // room is left for the name.
    const int seatWidth = QFontMetrics(seatFont).horizontalAdvance(seatText);
    const QRectF seatRect(width() - kPad - seatWidth, 0, seatWidth, height());
    p.setFont(seatFont);
    p.setPen(TableStyle::mix(kSeatGrey, kGreen, t));
    p.drawText(seatRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, seatText);

    QFont nameFont = font();
    // The weight switches halfway through the blend, because a font weight cannot fade.
    nameFont.setWeight(t >= 0.5 ? QFont::DemiBold : QFont::Normal);
    p.setFont(nameFont);
    p.setPen(TableStyle::mix(kGrey, Qt::white, t));
    // The name runs from 12 pixels past the box to 12 pixels before the seat text. E.g. row width
    // 320 and seat width 40: the seat starts at 266 and the box ends at 36, so the name gets 266 −
    // 36 − 24 = 206 pixels. A longer name is cut with an ellipsis.
    const QRectF nameRect(box.right() + 12, 0, seatRect.left() - box.right() - 24, height());
    const QString name = QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, int(nameRect.width()));
    p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
}

SelectRemovePlayer::SelectRemovePlayer(QWidget *host, QList<ManagerDialogPlayer> players, const QString &gameCode,
                                       ManagerDialogSend send)
    : ManagerDialogOverlay(host, false)
    , m_players(std::move(players))
    , m_gameCode(gameCode)
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("SelectRemovePlayer"));
    build();
    // Runs after build, because it needs m_remove. It gives Remove its disabled "Remove" look
    // before anything is ticked.
    showSelection();
}

SelectRemovePlayer *SelectRemovePlayer::open(QWidget *host, QList<ManagerDialogPlayer> players, const QString &gameCode,
                                             ManagerDialogSend send)
{
    auto *dialog = new SelectRemovePlayer(host, std::move(players), gameCode, std::move(send));
    // Initial focus goes to the lowest seat's row, since m_rows is ordered by seat. With no
    // players it goes to Cancel.
    QWidget *first = dialog->m_rows.isEmpty() ? static_cast<QWidget *>(dialog->m_cancel) : dialog->m_rows.first();
    dialog->present(first);
    return dialog;
}

void SelectRemovePlayer::build()
{
    card()->setMinimumWidth(300);
    card()->setMaximumWidth(380);
    card()->setAccessibleName(kTitle);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 16, 16, 18);
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new QLabel(card());
    icon->setPixmap(ManagerDialogParts::personRemoveIcon(QColor(0xE5, 0x48, 0x4D), 24).pixmap(24, 24));
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addWidget(makeTitle(kTitle), 1, Qt::AlignVCenter);
    m_close = new QToolButton(card());
    m_close->setObjectName(QStringLiteral("removeClose"));
    m_close->setIcon(closeIcon());
    m_close->setIconSize(QSize(20, 20));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 15px;"
                                          " padding: 4px; }"
                                          "QToolButton:hover { background: rgba(255, 255, 255, 20); }"
                                          "QToolButton:focus { border: 1px solid #F2C14E; }"));
    connect(m_close, &QToolButton::clicked, this, &ManagerDialogOverlay::closeDialog);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // m_column is the layout addRow inserts into, both now and later from followTable.
    auto *rows = new QWidget;
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    for (const ManagerDialogPlayer &p : m_players)
        addRow(p);
    // The stretch stays last, because addRow inserts at an index no larger than the number of
    // rows. It keeps the rows packed at the top.
    m_column->addStretch(1);
    layout->addWidget(ManagerDialogParts::scrollable(rows, card()), 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    // Cancel, like the close button, only closes and sends nothing.
    m_cancel = makeButton(QStringLiteral("Cancel"), false);
    m_cancel->setObjectName(QStringLiteral("removeCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &ManagerDialogOverlay::closeDialog);
    footer->addWidget(m_cancel, 1);
    m_remove = makeButton(QStringLiteral("Remove"), true);
    m_remove->setObjectName(QStringLiteral("removeSelected"));
    m_remove->setIcon(ManagerDialogParts::personRemoveIcon(Qt::white, 18));
    m_remove->setStyleSheet(QStringLiteral("QPushButton { background: #E5484D; color: white; border: none;"
                                           " border-radius: 8px; padding: 9px 14px; font-weight: 600; }"
                                           "QPushButton:hover { background: #EE5A5F; }"
                                           "QPushButton:focus { outline: none; border: 2px solid #F2C14E; }"
                                           "QPushButton:disabled { background: #34424A; color: #7C8A91; }"));
    connect(m_remove, &QPushButton::clicked, this, &SelectRemovePlayer::removeSelected);
    // Remove gets twice Cancel's share of the footer width (stretch 2 against 1).
    footer->addWidget(m_remove, 2);
    layout->addLayout(footer);
}

void SelectRemovePlayer::addRow(const ManagerDialogPlayer &player)
{
    // The row is parented to the widget that owns m_column, so rows added later by followTable
    // land in the same column.
    auto *row = new RemovePlayerRow(player, m_column->parentWidget());
    const int seat = player.seatNrInt;
    // The seat is captured by value, so each handler writes its own seat's entry and then
    // refreshes the Remove button.
    connect(row, &QAbstractButton::toggled, this, [this, seat](bool selected) {
        m_selected[seat] = selected;
        showSelection();
    });
    // A map insert replaces any row already at that seat. followTable calls addRow only for seats
    // not yet in m_rows.
    m_rows.insert(seat, row);
    m_selected.insert(seat, false);
    // The rows stay in seat order, above the closing stretch.
    int at = 0;
    for (auto it = m_rows.cbegin(); it != m_rows.cend() && it.key() < seat; ++it)
        ++at;
    m_column->insertWidget(at, row);
}

void SelectRemovePlayer::followTable()
{
    // Does nothing once closed, or when table().otherPlayers is empty.
    if (isClosed() || !table().otherPlayers)
        return;
    const QList<ManagerDialogPlayer> now = table().otherPlayers();
    const auto seatedNow = [&](const ManagerDialogPlayer &p) {
        return std::any_of(now.cbegin(), now.cend(), [&](const ManagerDialogPlayer &n) {
            // A player counts as still seated only when both seat and name match. So a different
            // player now in the same seat drops the old row here, and the second loop then adds a
            // fresh unticked one.
            return n.seatNrInt == p.seatNrInt && n.playerName == p.playerName;
        });
    };
    bool changed = false;
    // A player who left is no longer listed, nor ticked.
    for (auto it = m_players.begin(); it != m_players.end();) {
        if (seatedNow(*it)) {
            ++it;
            continue;
        }
        const int seat = it->seatNrInt;
        if (RemovePlayerRow *row = m_rows.take(seat)) {
            // Focus moves to Cancel before the row goes, so the focus lands on a known button.
            if (row->hasFocus())
                m_cancel->setFocus(Qt::OtherFocusReason);
            row->hide();
            // hide() removes the row from sight at once. deleteLater frees it once control is back
            // in the event loop.
            row->deleteLater();
        }
        m_selected.remove(seat);
        // erase returns the next element, so the loop advances without ++it here.
        it = m_players.erase(it);
        changed = true;
    }
    // A player who sat down is a new row, not ticked.
    for (const ManagerDialogPlayer &p : now) {
        if (m_rows.contains(p.seatNrInt))
            continue;
        m_players.append(p);
        addRow(p);
        changed = true;
    }
    // With no change, nothing else is touched, not even the Remove button.
    if (!changed)
        return;
    // Appended players would otherwise sit at the end, so m_players is re-sorted by seat. The rows
    // are already in order through addRow.
    std::sort(m_players.begin(), m_players.end(),
              [](const ManagerDialogPlayer &a, const ManagerDialogPlayer &b) { return a.seatNrInt < b.seatNrInt; });
    // Recounts after ticked rows may have gone. E.g. two ticked and one leaves: the button reads
    // "Remove 1".
    showSelection();
}

QList<int> SelectRemovePlayer::selectedPlayers() const
{
    QList<int> seats;
    // QMap iterates in ascending key order, so the seats come out ascending. Unticked seats are
    // skipped.
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        if (it.value())
            seats.append(it.key());
    }
    return seats;
}

void SelectRemovePlayer::showSelection()
{
    const qsizetype count = selectedPlayers().size();
    m_remove->setEnabled(count > 0);
    const QString label = count > 0 ? QStringLiteral("Remove %1").arg(count) : QStringLiteral("Remove");
    m_remove->setText(label);
    m_remove->setAccessibleName(label);
    m_remove->setIcon(
        ManagerDialogParts::personRemoveIcon(count > 0 ? QColor(Qt::white) : QColor(0x7C, 0x8A, 0x91), 18));
}

bool SelectRemovePlayer::remove_player_server(const QList<int> &seatNrs)
{
    const Wire::Json message = Outgoing::GameActionMessage::removePlayers(m_gameCode, seatNrs);
    // m_send is tested first, so an empty callback is never called and counts as not sent.
    // Otherwise the result is whatever the callback returns for the dumped message.
    return m_send && m_send(Wire::dumpQ(message));
}

void SelectRemovePlayer::removeSelected()
{
    // A click after closing does nothing.
    if (isClosed())
        return;
    // Only while this device manages the game, and only the players ticked who still sit there.
    if (refuseWithoutRole())
        return;
    // Resyncs with the table first, so a ticked seat whose player has since left is dropped and
    // never sent.
    followTable();
    const QList<int> seats = selectedPlayers();
    // If nothing is left after the resync, the dialog stays open and sends nothing.
    if (seats.isEmpty())
        return;
    if (!remove_player_server(seats)) {
        // When sending fails, the dialog stays open with its ticks after the notice, so Remove can
        // be pressed again.
        notify(3, kNotSentNotice);
        return;
    }
    // Closes only after the message went out.
    closeDialog();
}
