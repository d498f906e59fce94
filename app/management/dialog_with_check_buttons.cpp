/*
 * Builds and drives the winner-selection dialog. The constructor records one unticked entry per
 * listed player, build() makes one tick box per player whose toggles write into m_selected, and
 * assign() turns the ticks into a selected-winners message. Before anything is sent, followTable()
 * unticks and locks players who have left their seats, then the refresh callback runs; because
 * that callback may close or delete the dialog, assign checks a guarded pointer before going on.
 * The send callback reports whether the message went out, and only then does the dialog close.
 */
#include "management/dialog_with_check_buttons.h"

#include "management/manager_dialog_parts.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

DialogWithCheckButtons::DialogWithCheckButtons(QWidget *host, const QString &gameCode,
                                               QList<ManagerDialogPlayer> players, qint64 potSize,
                                               std::function<void()> refreshSeats, QList<SplitPot> pots,
                                               ManagerDialogSend send)
    : ManagerDialogOverlay(host, false)
    , m_gameCode(gameCode)
    , m_players(std::move(players))
    , m_potSize(potSize)
    , m_refreshSeats(std::move(refreshSeats))
    , m_pots(std::move(pots))
    , m_send(std::move(send))
{
    setObjectName(QStringLiteral("DialogWithCheckButtons"));
    // Every player starts unticked, so m_selected holds one key per listed seat before any box is
    // touched; players sharing a seat number collapse into one entry.
    for (const ManagerDialogPlayer &p : m_players)
        m_selected.insert(p.seatNrInt, false);
    build();
}

DialogWithCheckButtons *DialogWithCheckButtons::open(QWidget *host, const QString &gameCode,
                                                     QList<ManagerDialogPlayer> players, qint64 potSize,
                                                     std::function<void()> refreshSeats, QList<SplitPot> pots,
                                                     ManagerDialogSend send)
{
    // The constructor is private, so this is the only way to make the dialog; present() shows it
    // over the host's window.
    auto *dialog = new DialogWithCheckButtons(host, gameCode, std::move(players), potSize, std::move(refreshSeats),
                                              std::move(pots), std::move(send));
    dialog->present();
    return dialog;
}

void DialogWithCheckButtons::build()
{
    card()->setMinimumWidth(300);
    card()->setMaximumWidth(420);
    card()->setAccessibleName(kTitle);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(makeTitle(kTitle));

    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const ManagerDialogPlayer &p : m_players) {
        auto *box = new ManagerTickBox(rows);
        ManagerDialogParts::setPlainButtonText(box, p.playerName, 300);
        box->setObjectName(QStringLiteral("winnerBox%1").arg(p.seatNrInt));
        box->setCursor(Qt::PointingHandCursor);
        const int seat = p.seatNrInt;
        // The seat is captured by value, so each box writes only its own entry; a setChecked that
        // changes the tick, as in followTable, fires this too.
        connect(box, &QCheckBox::toggled, this, [this, seat](bool ticked) { m_selected[seat] = ticked; });
        m_boxes.insert(seat, box);
        column->addWidget(box);
    }
    column->addStretch(1);
    // Stretch factor 1 gives the scrolling list the card's spare height and keeps the button row
    // at its natural size.
    layout->addWidget(ManagerDialogParts::scrollable(rows, card()), 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_assign = makeButton(kAssignLabel, true);
    m_assign->setObjectName(QStringLiteral("assignWinners"));
    connect(m_assign, &QPushButton::clicked, this, &DialogWithCheckButtons::assign);
    buttons->addWidget(m_assign);
    layout->addLayout(buttons);
}

QList<int> DialogWithCheckButtons::actionWinnersNoSplitPot() const
{
    QList<int> winners;
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        if (it.value())
            winners.append(it.key());
    }
    // QMap already iterates in ascending key order, so this sort leaves the list as it is; it only
    // pins down the promised order.
    std::sort(winners.begin(), winners.end());
    return winners;
}

bool DialogWithCheckButtons::action_winners(qint64 potSize, const QList<SplitPot> &pots, const QList<int> &winners)
{
    // The pot is clamped before the cast: a negative pot becomes 0 and 3,000,000,000 becomes
    // 2,147,483,647, so the int never wraps.
    const int pot = int(std::clamp<qint64>(potSize, 0, std::numeric_limits<int>::max()));
    const Wire::Json message = Outgoing::GameActionMessage::selectedWinners(winners, pots, m_gameCode, pot);
    // Without a send callback the result is false, the same as a message the link refused.
    return m_send && m_send(Wire::dumpQ(message));
}

void DialogWithCheckButtons::followTable()
{
    if (isClosed())
        return;
    for (const ManagerDialogPlayer &p : m_players) {
        QCheckBox *box = m_boxes.value(p.seatNrInt, nullptr);
        // Skips players without a box, boxes already locked by an earlier pass and players still
        // seated; only a player who has left is unticked and disabled.
        if (!box || !box->isEnabled() || stillSeated(p))
            continue;
        box->setChecked(false);
        box->setEnabled(false);
        m_selected[p.seatNrInt] = false;
    }
}

void DialogWithCheckButtons::assign()
{
    if (isClosed())
        return;
    // Only while this device manages the game, and only players still at their seats win.
    if (refuseWithoutRole())
        return;
    // Runs before the ticks are read, so a player who left since the last table update cannot be
    // sent as a winner.
    followTable();
    const QList<int> winners = actionWinnersNoSplitPot();
    if (winners.isEmpty()) {
        // Nothing is sent and the dialog stays open with its boxes as they were.
        notify(2, kNothingTickedNotice);
        return;
    }
    // The seats are redrawn first, whether or not the message goes out.
    QPointer<DialogWithCheckButtons> self(this);
    if (m_refreshSeats)
        m_refreshSeats();
    if (!self || self->isClosed())
        return;
    if (!action_winners(m_potSize, m_pots, winners)) {
        // On a failed send the ticks stay as they are, so the manager can press the button again.
        notify(3, kNotSentNotice);
        return;
    }
    closeDialog();
}
