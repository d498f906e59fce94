#pragma once

#include "management/manager_dialog_overlay.h"

#include <QAbstractButton>
#include <QList>
#include <QMap>
#include <QString>

class QPushButton;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

// One player's row in the remove-players dialog: a 22 × 22 box, the name and "Seat " with the
// number. A click anywhere on it (or Space, or Enter) selects it or takes the selection back; the
// selected look (green box with a white tick, green tint and border, the name white and semi-bold,
// the seat text green) blends in over 150 ms.
class RemovePlayerRow : public QAbstractButton
{
    Q_OBJECT
public:
    RemovePlayerRow(const ManagerDialogPlayer &player, QWidget *parent = nullptr);

    int seatNr() const { return m_seatNr; }
    // How far the selected look has blended in, 0 to 1.
    double selectedMix() const { return m_mix; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    void animateTo(bool selected);

    int m_seatNr = 0;
    QString m_name;
    double m_mix = 0.0;
    QVariantAnimation *m_animation = nullptr;
};

// "Remove Players": the game manager picks other players to take off the table, and the dialog
// sends their seats to the server ("remove_players", ascending, without "currentTurn"); the seats
// empty when the server's "remove_players" comes back. A card at most 380 wide: a header with its
// close button, one row per player, and "Cancel" beside the red "Remove " with the count (a greyed
// "Remove" while nothing is selected).
//
// The close button and "Cancel" close it and send nothing; "Remove" sends and closes, or stays open
// with the selection when the link drops the message. Escape, a click outside and the back action
// leave it open.
//
// While open it follows the table: a ticked player who leaves is no longer listed nor ticked, a
// player who sits down is a new, unticked row, and "Remove" sends only seats still held by the
// players ticked. Once the role of game manager has gone, "Remove" refuses and sends nothing.
class SelectRemovePlayer : public ManagerDialogOverlay
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Remove Players");

    static SelectRemovePlayer *open(QWidget *host, QList<ManagerDialogPlayer> players, const QString &gameCode,
                                    ManagerDialogSend send);

    // The selected seats, ascending.
    QList<int> selectedPlayers() const;
    // Sends the removal of these seats; true when it went out.
    bool remove_player_server(const QList<int> &seatNrs);

    RemovePlayerRow *row(int seatNr) const { return m_rows.value(seatNr, nullptr); }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }
    const QMap<int, bool> &selectedCheckboxOptions() const { return m_selected; }

    void followTable() override;

private:
    SelectRemovePlayer(QWidget *host, QList<ManagerDialogPlayer> players, const QString &gameCode,
                       ManagerDialogSend send);
    void build();
    void addRow(const ManagerDialogPlayer &player);
    void showSelection();
    void removeSelected();

    QList<ManagerDialogPlayer> m_players;
    QString m_gameCode;
    ManagerDialogSend m_send;
    QMap<int, bool> m_selected;
    QMap<int, RemovePlayerRow *> m_rows;
    QVBoxLayout *m_column = nullptr;
    QToolButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_remove = nullptr;
};
