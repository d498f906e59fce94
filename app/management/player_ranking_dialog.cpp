/*
 * Builds the manager's ranking overlay: one row per player, each pairing an elided name label with
 * a rank drop-down, plus an information button with a keyboard-only hint and an Assign button.
 * m_ranks maps every rank 1..count to the seat holding it, or to none. Picking a rank hands that
 * rank to the seat, and showRanks then sets every drop-down to the lowest rank its seat holds.
 * followTable disables and unranks players no longer seated. assign checks the role and
 * completeness, then sends the rank-to-seat map through the send callback and closes.
 */
#include "management/player_ranking_dialog.h"

#include "management/drop_down_accessible.h"
#include "management/drop_down_chevron.h"
#include "management/manager_dialog_parts.h"
#include "ui/literal_text.h"
#include "wire/outgoing.h"
#include "wire/outside_text.h"
#include "wire/wire_json.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

namespace {

QString comboStyle()
{
    // The focus border grows to 2 px while the padding shrinks by 1 px, so the text does not
    // shift. The down-arrow is hidden because paintEvent draws its own chevron. combobox-popup: 0
    // asks for a plain list popup.
    return QStringLiteral(
        "QComboBox { color: #EEF3F5; background: #2B3940; border: 1px solid #4A5A63; border-radius: 8px;"
        " padding: 5px 10px; min-width: 92px; font-size: 14px; combobox-popup: 0; }"
        "QComboBox:focus { border: 2px solid #F2C14E; padding: 4px 9px; }"
        "QComboBox::drop-down { border: none; width: 28px; }"
        "QComboBox::down-arrow { image: none; width: 0; height: 0; border: none; }"
        "QComboBox QAbstractItemView { color: #EEF3F5; background: #22313A; border: 1px solid #3BA7A0;"
        " selection-background-color: #3BA7A0; selection-color: white; outline: none; }"
        "QComboBox QAbstractItemView::item { min-height: 26px; padding: 0 8px; }");
}

} // namespace

// Only the popup may change the choice: the navigation keys open it instead of stepping through
// the ranks.
void RankComboBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        showPopup();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Would step through the ranks, choosing each on the way.
        event->accept();
        return;
    default:
        break;
    }
    // Typing a letter would pick the next entry the same way.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    // Keys not handled above, such as Tab and Escape, get the combo box's default handling.
    QComboBox::keyPressEvent(event);
}

void RankComboBox::wheelEvent(QWheelEvent *event)
{
    // Ignoring the wheel passes it to the parent, so scrolling the rows never changes a rank.
    event->ignore();
}

void RankComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter p(this);
    // Drawn on top of the base painting, since the style sheet hides the built-in arrow.
    DropDownChevron::paint(p, *this, QColor(0x4D, 0xD0, 0xE1));
}

RankingInfoButton::RankingInfoButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(PlayerRankingDialog::kInfoHint);
    setAccessibleName(QStringLiteral("Information"));
    setAccessibleDescription(PlayerRankingDialog::kInfoHint);
    setAutoRaise(true);
    // Fixed at its own size hint, so the title row never stretches it.
    setFixedSize(sizeHint());
}

void RankingInfoButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cyan(0x4D, 0xD0, 0xE1);
    // The circle sits 4 px inside the button; the focus ring at 1 px inset is drawn outside it.
    const QRectF circle = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (hasFocus()) {
        p.setPen(QPen(QColor(0xF2, 0xC1, 0x4E), 1.5));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    p.setPen(QPen(cyan, 2));
    p.setBrush(isDown() ? QColor(77, 208, 225, 60) : QColor(Qt::transparent));
    p.drawEllipse(circle);
    // The "i": a dot over a stem.
    p.setPen(Qt::NoPen);
    p.setBrush(cyan);
    const double cx = circle.center().x();
    // The dot sits at 28% of the circle's height; the stem starts at 42% and runs 36% of the
    // height.
    p.drawEllipse(QPointF(cx, circle.top() + circle.height() * 0.28), 1.7, 1.7);
    p.drawRoundedRect(QRectF(cx - 1.4, circle.top() + circle.height() * 0.42, 2.8, circle.height() * 0.36), 1.2, 1.2);
}

void RankingInfoButton::focusInEvent(QFocusEvent *event)
{
    QToolButton::focusInEvent(event);
    // Only keyboard and programmatic focus show the hint; a click focuses without it, while losing
    // focus always hides it.
    if (event->reason() != Qt::MouseFocusReason)
        emit keyboardFocusChanged(true);
}

void RankingInfoButton::focusOutEvent(QFocusEvent *event)
{
    QToolButton::focusOutEvent(event);
    emit keyboardFocusChanged(false);
}

RankingInfoDialog::RankingInfoDialog(QWidget *host)
    : ManagerDialogOverlay(host, true)
{
    setObjectName(QStringLiteral("RankingInfoDialog"));
    card()->setMinimumWidth(300);
    card()->setMaximumWidth(400);
    card()->setAccessibleName(kTitle);
    card()->setAccessibleDescription(kText);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    QLabel *title = makeTitle(kTitle);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
    layout->addWidget(title);
    auto *text = new QLabel(card());
    text->setTextFormat(Qt::PlainText);
    text->setText(kText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: #C9D4D9;"));
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_close = makeButton(QStringLiteral("Close"), true);
    // The Close button dismisses the information overlay.
    connect(m_close, &QPushButton::clicked, this, &ManagerDialogOverlay::closeDialog);
    row->addWidget(m_close);
    layout->addLayout(row);
}

RankingInfoDialog *RankingInfoDialog::open(QWidget *host)
{
    auto *dialog = new RankingInfoDialog(host);
    dialog->present();
    return dialog;
}

RankRow::RankRow(const QString &text, RankComboBox *box, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_box(box)
    , m_text(text)
{
    // The row takes the box as a child and positions both children itself in place(), with no
    // layout.
    m_box->setParent(this);
    m_label->setStyleSheet(QStringLiteral("color: #C9D4D9; font-size: 15px;"));
    // Makes the label the box's buddy.
    m_label->setBuddy(m_box);
    m_label->setAccessibleName(m_text);
    LiteralText::setToolTip(m_label, m_text);
    LiteralText::setLabelText(m_label, m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QLabel *PlayerRankingDialog::rowLabel(int seatNr) const
{
    // Returns null for a seat that has no row.
    const RankRow *row = m_rows.value(seatNr, nullptr);
    return row ? row->label() : nullptr;
}

int RankRow::nameWidth() const
{
    // The label's size comes from its style sheet: measure in the font it draws with.
    m_label->ensurePolished();
    // Rounded up: a label given the rounded-down width would cut the name's last letters.
    return qCeil(QFontMetricsF(m_label->font()).horizontalAdvance(m_text)) + 1;
}

int RankRow::lineHeight() const
{
    // Polished first for the same reason as nameWidth: the style sheet sets the font.
    m_label->ensurePolished();
    return m_label->fontMetrics().height();
}

bool RankRow::stacksAt(int width) const
{
    // Stacks only when the room beside the box is shorter than the whole name and also shorter
    // than kNameRoom. A name that fits never stacks; a long name stays inline, elided, while at
    // least kNameRoom is left.
    const int room = width - kGap - m_box->sizeHint().width();
    return room < nameWidth() && room < kNameRoom;
}

QSize RankRow::sizeHint() const
{
    const QSize box = m_box->sizeHint();
    // Asks for the whole name and the box side by side.
    return {nameWidth() + kGap + box.width(), qMax(lineHeight(), box.height())};
}

QSize RankRow::minimumSizeHint() const
{
    const QSize box = m_box->sizeHint();
    // Only the box's width is required, as the name can stack or be elided.
    return {box.width(), qMax(lineHeight(), box.height())};
}

int RankRow::heightForWidth(int width) const
{
    const int box = m_box->sizeHint().height();
    // Stacked: the name line, kLineGap, then the box; inline: the taller of the two.
    return stacksAt(width) ? lineHeight() + kLineGap + box : qMax(lineHeight(), box);
}

void RankRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RankRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        place();
    }
}

void RankRow::place()
{
    const int w = width();
    // The box is never wider than the row.
    const QSize box(qMin(m_box->sizeHint().width(), w), m_box->sizeHint().height());
    const int line = lineHeight();
    m_stacked = stacksAt(w);
    QRect name;
    if (m_stacked) {
        name = QRect(0, 0, w, line);
        m_box->setGeometry(w - box.width(), line + kLineGap, box.width(), box.height());
    } else {
        const int h = qMax(line, box.height());
        // Inline, the name and the box are centred vertically in the row's height, and the name
        // gets what is left of the box less kGap, never negative.
        name = QRect(0, (h - line) / 2, qMax(0, w - kGap - box.width()), line);
        m_box->setGeometry(w - box.width(), (h - box.height()) / 2, box.width(), box.height());
    }
    m_label->setGeometry(name);
    // Elided again at every placement; the tooltip set in the constructor keeps the whole text.
    LiteralText::setLabelText(m_label, m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, name.width()));
}

PlayerRankingDialog::PlayerRankingDialog(QWidget *host, const QString &title, const QString &gameCode,
                                         QList<ManagerDialogPlayer> players, int count, ManagerDialogSend send)
    : ManagerDialogOverlay(host, false)
    , m_gameCode(gameCode)
    , m_players(std::move(players))
    , m_count(qMax(0, count))
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("PlayerRankingDialog"));
    // Every rank 1..count starts unheld; a count below zero was clamped to 0, giving no ranks.
    for (int rank = 1; rank <= m_count; ++rank)
        m_ranks.insert(rank, std::nullopt);
    build(title);
    showRanks();
}

PlayerRankingDialog *PlayerRankingDialog::open(QWidget *host, const QString &title, const QString &gameCode,
                                               QList<ManagerDialogPlayer> players, int count, ManagerDialogSend send)
{
    auto *dialog = new PlayerRankingDialog(host, title, gameCode, std::move(players), count, std::move(send));
    // The first drop-down takes the focus, so that the information's hint does not cover the rows.
    QWidget *first = dialog->m_boxes.isEmpty() ? static_cast<QWidget *>(dialog->m_assign)
                                               : dialog->m_boxes.value(dialog->m_players.first().seatNrInt);
    dialog->present(first);
    return dialog;
}

void PlayerRankingDialog::build(const QString &title)
{
    card()->setMinimumWidth(340);
    card()->setMaximumWidth(480);
    card()->setAccessibleName(title);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(makeTitle(title), 1);
    m_info = new RankingInfoButton(card());
    m_info->setObjectName(QStringLiteral("rankingInfo"));
    connect(m_info, &QToolButton::clicked, this, &PlayerRankingDialog::openInfo);
    connect(m_info, &RankingInfoButton::keyboardFocusChanged, this, &PlayerRankingDialog::showFocusHint);
    titleRow->addWidget(m_info, 0, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    // The hint floats over the card, below the button, so the rows do not move.
    m_focusHint = new QLabel(this);
    m_focusHint->setObjectName(QStringLiteral("rankingInfoHint"));
    m_focusHint->setTextFormat(Qt::PlainText);
    m_focusHint->setText(kInfoHint);
    m_focusHint->setWordWrap(true);
    m_focusHint->setFixedWidth(280);
    // The hint lets clicks pass through to the card beneath.
    m_focusHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusHint->setStyleSheet(QStringLiteral("QLabel { color: #EEF3F5; background: #11191D; border: 1px solid #4DD0E1;"
                                              " border-radius: 8px; padding: 8px 10px; font-size: 13px; }"));
    m_focusHint->hide();

    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const ManagerDialogPlayer &p : m_players) {
        // The row text reads "seatNr: name" and is also used in the box's accessible name.
        const QString full = p.seatNr + QStringLiteral(": ") + OutsideText::shownName(p.playerName);
        auto *box = new RankComboBox(rows);
        box->setObjectName(QStringLiteral("rankBox%1").arg(p.seatNrInt));
        box->setAccessibleName(QStringLiteral("Rank of ") + full);
        box->setPlaceholderText(kHint);
        DropDownAccessible::attach(box);
        box->setStyleSheet(comboStyle());
        box->setCursor(Qt::PointingHandCursor);
        // The open list is a plain list under the field with a row for every rank, so that none
        // has to be scrolled into view while the window has room for them all.
        box->setItemDelegate(new QStyledItemDelegate(box));
        // Sized to show all ranks; at least 1 when the count is 0.
        box->setMaxVisibleItems(qMax(1, m_count));
        for (int rank = 1; rank <= m_count; ++rank)
            box->addItem(QStringLiteral("Rank %1").arg(rank), rank);
        const int seat = p.seatNrInt;
        // activated fires only on a user's choice, not on showRanks' setCurrentIndex, so showing
        // the ranks never chooses one.
        connect(box, &QComboBox::activated, this, [this, box, seat](int index) {
            const QVariant rank = box->itemData(index);
            if (rank.isValid())
                chooseRank(seat, rank.toInt());
        });
        auto *row = new RankRow(full, box, rows);
        column->addWidget(row);
        m_boxes.insert(seat, box);
        m_rows.insert(seat, row);
    }
    column->addStretch(1);
    layout->addWidget(ManagerDialogParts::scrollable(rows, card()), 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_assign = makeButton(kAssignLabel, true);
    m_assign->setObjectName(QStringLiteral("assignRanks"));
    connect(m_assign, &QPushButton::clicked, this, &PlayerRankingDialog::assign);
    buttons->addWidget(m_assign);
    layout->addLayout(buttons);
}

std::optional<int> PlayerRankingDialog::lowestRankOf(int seatNr) const
{
    // m_ranks is a QMap, so ranks come in ascending order and the first match is the seat's lowest
    // rank.
    for (auto it = m_ranks.cbegin(); it != m_ranks.cend(); ++it) {
        if (it.value() == seatNr)
            return it.key();
    }
    return std::nullopt;
}

void PlayerRankingDialog::chooseRank(int seatNr, int rank)
{
    auto it = m_ranks.find(rank);
    // A rank outside 1..count is ignored.
    if (it == m_ranks.end())
        return;
    // The rank moves to this seat; whichever seat held it loses it, every other rank stays.
    it.value() = seatNr;
    showRanks();
}

void PlayerRankingDialog::showRanks()
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const std::optional<int> lowest = lowestRankOf(it.key());
        // Item i holds rank i + 1, as the items were added in order; -1 shows the placeholder
        // hint.
        it.value()->setCurrentIndex(lowest ? *lowest - 1 : -1);
    }
}

bool PlayerRankingDialog::sendRanksToServer()
{
    // Only held ranks are sent, as rank mapped to seat.
    QMap<int, int> seatByRank;
    for (auto it = m_ranks.cbegin(); it != m_ranks.cend(); ++it) {
        if (it.value())
            seatByRank.insert(it.key(), *it.value());
    }
    const Wire::Json message = Outgoing::GameActionMessage::winnersSplitpot(m_gameCode, m_count, seatByRank);
    // Fails when there is no send callback or it reports failure.
    return m_send && m_send(Wire::dumpQ(message));
}

void PlayerRankingDialog::followTable()
{
    // After the dialog closes, nothing changes.
    if (isClosed())
        return;
    bool changed = false;
    for (const ManagerDialogPlayer &p : m_players) {
        RankComboBox *box = m_boxes.value(p.seatNrInt, nullptr);
        // Skips players already disabled and players still seated.
        if (!box || !box->isEnabled() || stillSeated(p))
            continue;
        box->setEnabled(false);
        // Every rank the departed seat held is released.
        for (auto it = m_ranks.begin(); it != m_ranks.end(); ++it)
            if (it.value() == p.seatNrInt)
                it.value().reset();
        changed = true;
    }
    if (changed)
        showRanks();
}

void PlayerRankingDialog::assign()
{
    if (isClosed())
        return;
    // Only while this device manages the game, and only players still at their seats are ranked.
    if (refuseWithoutRole())
        return;
    // Runs first, so players who have just left are unranked and do not block the check.
    followTable();
    for (const ManagerDialogPlayer &p : m_players) {
        // Every still-seated player must hold at least one rank.
        if (stillSeated(p) && !lowestRankOf(p.seatNrInt)) {
            notify(2, kIncompleteNotice);
            return;
        }
    }
    if (!sendRanksToServer()) {
        notify(3, kNotSentNotice);
        return;
    }
    // Closes only after a successful send; on failure the choices stay for another try.
    closeDialog();
}

void PlayerRankingDialog::showFocusHint(bool shown)
{
    if (!shown) {
        m_focusHint->hide();
        return;
    }
    m_focusHint->adjustSize();
    // Below the button, its right edge at the button's, kept inside the window.
    const QPoint below = m_info->mapTo(this, QPoint(m_info->width(), m_info->height() + 4));
    // x puts the hint's right edge at the button's, clamped to [4, width - hint - 4]. The upper
    // bound is kept at least 4 so the range stays valid when the hint is wider than the window.
    // Example: width 300 and hint 280 give an upper bound of 16.
    const int x = qBound(4, below.x() - m_focusHint->width(), qMax(4, width() - m_focusHint->width() - 4));
    m_focusHint->move(x, below.y());
    m_focusHint->show();
    m_focusHint->raise();
}

void PlayerRankingDialog::openInfo()
{
    RankingInfoDialog *info = RankingInfoDialog::open(this);
    // Guarded, as the button may be gone before the information overlay closes. OtherFocusReason
    // is not a mouse reason, so the focus hint shows again when focus comes back.
    QPointer<RankingInfoButton> button = m_info;
    connect(info, &ManagerDialogOverlay::closed, this, [button] {
        if (button)
            button->setFocus(Qt::OtherFocusReason);
    });
}
