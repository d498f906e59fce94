/*
 * Opens the engine's dialogs as overlays over the screen's window and keeps the game manager's
 * dialogs in step with the table. Each manager dialog is made by its static open() and handed to
 * follow(), which gives it a ManagerDialogTable from dialogTable() and records it in m_following.
 * followTable() then tells every dialog still open to follow the table again. The send function
 * and the table's callables are captured by value, so a dialog keeps them even after
 * setManagerTable replaces m_table. A refusal hands the table's refused callable the dialog's
 * reason and a closure that reopens the same dialog.
 */
#include "engine/table_screen_dialogs.h"

#include "management/dialog_with_check_buttons.h"
#include "management/player_ranking_dialog.h"
#include "management/select_remove_player.h"
#include "table/seats.h"
#include "ui/clock_overlay_dialog.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The seats as the manager's dialogs list them, read now: the dialogs keep no seat model.
QList<ManagerDialogPlayer> dialogPlayers(const QList<Seats *> &seats)
{
    // Null seat pointers are skipped, so the result can be shorter than `seats`. Each entry
    // carries the seat's number as an int, its label and the player's name.
    QList<ManagerDialogPlayer> players;
    for (const Seats *s : seats) {
        if (s)
            players.append({s->seatNrInt, s->seatNr, s->playerName});
    }
    return players;
}

} // namespace

std::function<bool(const QString &frame)> TableScreenDialogs::sender() const
{
    // The link is captured as a QPointer: a link deleted after the dialog opened makes each send
    // return false instead of being called.
    return [link = m_link](const QString &frame) { return link && link->sendData(frame); };
}

ManagerDialogTable TableScreenDialogs::dialogTable(const QString &reason, std::function<void()> again) const
{
    // Each callable is copied only when the table has one; an unset otherPlayers or refused stays
    // empty in the result.
    ManagerDialogTable table;
    if (m_table.otherPlayers)
        table.otherPlayers = [players = m_table.otherPlayers] {
            QList<ManagerDialogPlayer> out;
            for (const Seats *s : players())
                if (s)
                    out.append({s->seatNrInt, s->seatNr, s->playerName});
            return out;
        };
    table.playerAt = m_table.playerAt;
    table.managing = m_table.managing;
    if (m_table.refused)
        table.refused = [refused = m_table.refused, reason, again = std::move(again)] { refused(reason, again); };
    return table;
}

void TableScreenDialogs::follow(ManagerDialogOverlay *dialog, const QString &reason, std::function<void()> again)
{
    dialog->setTable(dialogTable(reason, std::move(again)));
    // Closed or deleted dialogs are pruned before the append, so the list does not grow with every
    // dialog ever opened.
    m_following.removeIf([](const QPointer<ManagerDialogOverlay> &d) { return !d || d->isClosed(); });
    m_following.append(dialog);
    // What changed while it was made shows at once.
    dialog->followTable();
}

void TableScreenDialogs::followTable()
{
    if (m_following.isEmpty())
        return;
    // The loop walks a copy: anything reached from a dialog's followTable that calls follow()
    // appends to m_following, which would otherwise change under the loop.
    const QList<QPointer<ManagerDialogOverlay>> open = m_following;
    for (const QPointer<ManagerDialogOverlay> &dialog : open)
        if (dialog && !dialog->isClosed())
            dialog->followTable();
    // Pruned again so that dialogs closed during the loop drop out.
    m_following.removeIf([](const QPointer<ManagerDialogOverlay> &d) { return !d || d->isClosed(); });
}

void TableScreenDialogs::showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                                    std::function<void()> refreshSeats,
                                                    const QList<SplitPot> &splitPots)
{
    if (!m_screen)
        return;
    const QList<ManagerDialogPlayer> players = dialogPlayers(inHand);
    DialogWithCheckButtons *dialog =
        DialogWithCheckButtons::open(m_screen, gameCode, players, pot, refreshSeats, splitPots, sender());
    follow(dialog, QStringLiteral("Only the game manager can pick the winners."),
           [this, gameCode, players, pot, refreshSeats, splitPots] {
               if (m_screen)
                   follow(DialogWithCheckButtons::open(m_screen, gameCode, players, pot, refreshSeats, splitPots,
                                                       sender()),
                          QStringLiteral("Only the game manager can pick the winners."), {});
           });
}

void TableScreenDialogs::showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount)
{
    if (!m_screen)
        return;
    const QList<ManagerDialogPlayer> players = dialogPlayers(inHand);
    PlayerRankingDialog *dialog =
        PlayerRankingDialog::open(m_screen, PlayerRankingDialog::kTitle, gameCode, players, playerCount, sender());
    // Reopens with the same players and player count taken now, as the winners' dialog does.
    follow(dialog, QStringLiteral("Only the game manager can rank the hands."), [this, gameCode, players, playerCount] {
        if (m_screen)
            follow(PlayerRankingDialog::open(m_screen, PlayerRankingDialog::kTitle, gameCode, players, playerCount,
                                             sender()),
                   QStringLiteral("Only the game manager can rank the hands."), {});
    });
}

void TableScreenDialogs::showSelectRemovePlayer(const QList<Seats *> &players, const QString &gameCode)
{
    openSelectRemovePlayer(dialogPlayers(players), gameCode);
}

void TableScreenDialogs::openSelectRemovePlayer(QList<ManagerDialogPlayer> players, const QString &gameCode)
{
    if (!m_screen)
        return;
    SelectRemovePlayer *dialog = SelectRemovePlayer::open(m_screen, std::move(players), gameCode, sender());
    // Taken back, the role opens the dialog again over the players seated then.
    follow(dialog, QStringLiteral("Only the game manager can remove players."), [this, gameCode] {
        // Unlike the other dialogs, this one reads the seats again through otherPlayers. It opens
        // nothing when the table has no otherPlayers source or nobody is left, for example after
        // the last other player has gone.
        const ManagerDialogTable table = dialogTable(QString(), {});
        if (!table.otherPlayers)
            return;
        if (QList<ManagerDialogPlayer> now = table.otherPlayers(); !now.isEmpty())
            openSelectRemovePlayer(std::move(now), gameCode);
    });
}

void TableScreenDialogs::showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool confirmed)> onAnswer)
{
    // The same dialog already open is not shown twice: that one answers.
    if (!m_screen || ClockOverlayDialog::openAlike(m_screen, dialog.title, dialog.text))
        return;
    // The cancel button answers 0 and the confirm button answers 1. With an empty confirm label
    // only the cancel button is shown. The callback maps 1 to true, so cancel, or any other
    // answer, gives false.
    QList<ClockOverlayDialog::Button> buttons{{dialog.cancelLabel, 0, false, dialog.confirmLabel.isEmpty()}};
    if (!dialog.confirmLabel.isEmpty())
        buttons.append({dialog.confirmLabel, 1, dialog.confirmDestructive, true});
    ClockOverlayDialog::Options options;
    options.dismissible = dialog.dismissible;
    options.escapeDismisses = dialog.escapeCancels;
    ClockOverlayDialog *overlay = ClockOverlayDialog::open(m_screen, dialog.title, dialog.text, nullptr, buttons,
                                                           options, [onAnswer = std::move(onAnswer)](int answer) {
                                                               if (onAnswer)
                                                                   onAnswer(answer == 1);
                                                           });
    if (dialog.icon == EngineConfirm::Icon::ManagerShield) {
        // The shield is added only when the card's layout is a QVBoxLayout; inserted at index 0,
        // it sits above the card's title and text. The card is its parent.
        if (auto *layout = qobject_cast<QVBoxLayout *>(overlay->card()->layout())) {
            auto *icon = new ManagerShieldIcon(overlay->card());
            layout->insertWidget(0, icon, 0, Qt::AlignHCenter);
        }
    }
}

ManagerShieldIcon::ManagerShieldIcon(QWidget *parent)
    : QWidget(parent)
{
    // Fixed at the 44×50 size hint, so the card's layout cannot stretch it.
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Game manager"));
}

void ManagerShieldIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the 1.5 px outline inside the widget: 44×50 gives r at (3,2), 38 wide and 46
    // high.
    const QRectF r = QRectF(rect()).adjusted(3, 2, -3, -2);
    // The shield: a flat top with rounded shoulders narrowing to a point.
    QPainterPath shield;
    shield.moveTo(r.center().x(), r.top());
    // Points are fractions of r. With r 38×46, the shoulders reach y≈9.4 (2+46×0.16) and the
    // straight sides run to y=22.7 (2+46×0.45). Below that they curve to the point at the bottom
    // centre.
    shield.cubicTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.12, r.left(), r.top() + r.height() * 0.1,
                   r.left(), r.top() + r.height() * 0.16);
    shield.lineTo(r.left(), r.top() + r.height() * 0.45);
    shield.cubicTo(r.left(), r.top() + r.height() * 0.75, r.center().x() - r.width() * 0.2, r.bottom() - 4,
                   r.center().x(), r.bottom());
    shield.cubicTo(r.center().x() + r.width() * 0.2, r.bottom() - 4, r.right(), r.top() + r.height() * 0.75, r.right(),
                   r.top() + r.height() * 0.45);
    shield.lineTo(r.right(), r.top() + r.height() * 0.16);
    shield.cubicTo(r.right(), r.top() + r.height() * 0.1, r.left() + r.width() * 0.7, r.top() + r.height() * 0.12,
                   r.center().x(), r.top());
    shield.closeSubpath();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, QColor(0xF2, 0xC1, 0x4E));
    fill.setColorAt(1.0, QColor(0xB8, 0x86, 0x1E));
    p.setPen(QPen(QColor(0x7A, 0x57, 0x10), 1.5));
    p.setBrush(fill);
    p.drawPath(shield);

    // A star in the middle.
    const QPointF c(r.center().x(), r.top() + r.height() * 0.46);
    const double outer = r.width() * 0.24;
    const double inner = outer * 0.45;
    QPainterPath star;
    // Ten vertices alternate between the outer and inner radius, 36° (π/5) apart, starting
    // straight up at −π/2. The five outer vertices are the star's tips.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x2A, 0x30));
    p.drawPath(star);
}
