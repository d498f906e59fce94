#pragma once

#include "management/manager_dialog_overlay.h"
#include "wire/split_pot.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QCheckBox;
class QPushButton;

// "Select winner(s)": at a real-cards showdown the game manager ticks the players who won and sends
// the choice to the server ("selected_winners"), which settles the pot. One tick box per player
// still in the hand, labelled with the player's name, and "Assign winner(s)". The dialog changes no
// chips itself.
//
// "Assign winner(s)" with nothing ticked sends nothing and says so; otherwise it redraws the seats
// (the refresh callback), sends the ticked seats in ascending order with the pot in whole chips and
// the showdown's pots unchanged, and closes. When the link drops the message the dialog stays open
// with its ticks. Escape, a click outside and the back action leave it open.
class DialogWithCheckButtons : public ManagerDialogOverlay
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Select winner(s)");
    static inline const QString kAssignLabel = QStringLiteral("Assign winner(s)");
    static inline const QString kNothingTickedNotice = QStringLiteral("Please select at least one winner.");

    // Opens the dialog over the window of `host`. `potSize` is the showdown's pot in whole chips.
    static DialogWithCheckButtons *open(QWidget *host, const QString &gameCode, QList<ManagerDialogPlayer> players,
                                        qint64 potSize, std::function<void()> refreshSeats, QList<SplitPot> pots,
                                        ManagerDialogSend send);

    // The ticked seats, in ascending seat order.
    QList<int> actionWinnersNoSplitPot() const;
    // Sends the choice; true when it went out.
    bool action_winners(qint64 potSize, const QList<SplitPot> &pots, const QList<int> &winners);

    QCheckBox *checkBox(int seatNr) const { return m_boxes.value(seatNr, nullptr); }
    // A listed player who is no longer at his seat cannot be ticked as a winner.
    void followTable() override;
    QPushButton *assignButton() const { return m_assign; }
    const QMap<int, bool> &selectedCheckboxOptions() const { return m_selected; }

private:
    DialogWithCheckButtons(QWidget *host, const QString &gameCode, QList<ManagerDialogPlayer> players, qint64 potSize,
                           std::function<void()> refreshSeats, QList<SplitPot> pots, ManagerDialogSend send);
    void build();
    void assign();

    QString m_gameCode;
    QList<ManagerDialogPlayer> m_players;
    qint64 m_potSize = 0;
    std::function<void()> m_refreshSeats;
    QList<SplitPot> m_pots;
    ManagerDialogSend m_send;
    // Seat number to its tick, one entry per listed player.
    QMap<int, bool> m_selected;
    QMap<int, QCheckBox *> m_boxes;
    QPushButton *m_assign = nullptr;
};
