#pragma once

#include "engine/engine_ports.h"
#include "management/manager_dialog_overlay.h"

#include <QPointer>
#include <QWidget>

// The engine's dialogs over the table screen's window, drawn as in-window overlays: the questions
// and messages (the offer of the game manager's role, spectating, a running game, an unknown game
// code), and the game manager's dialogs: picking the winners, ranking the hands and removing
// players. The manager's dialogs send their messages over the link given here (the engine's).
class TableScreenDialogs : public EngineDialogs
{
public:
    // The screen whose window the dialogs cover; a screen that is gone opens nothing.
    void setScreen(QWidget *screen) { m_screen = screen; }
    QWidget *screen() const { return m_screen; }
    // The link the manager's dialogs send on; without one (or once it is gone) nothing goes out.
    void setLink(GameLink *link) { m_link = link; }

    void showDialogWithCheckButtons(const QString &gameCode, const QList<Seats *> &inHand, qint64 pot,
                                    std::function<void()> refreshSeats, const QList<SplitPot> &splitPots) override;
    void showPlayerRankingDialog(const QString &gameCode, const QList<Seats *> &inHand, int playerCount) override;
    void showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool confirmed)> onAnswer) override;
    void showSelectRemovePlayer(const QList<Seats *> &players, const QString &gameCode) override;
    // An in-window bottom sheet (table_choice_sheet.cpp).
    void showChoiceSheet(const ChoiceSheet &sheet, std::function<void(std::optional<int> chosen)> onChosen) override;
    void setManagerTable(ManagerTable table) override { m_table = std::move(table); }
    void followTable() override;

private:
    // Sends one frame on the link; false when it was dropped or there is no link.
    std::function<bool(const QString &frame)> sender() const;
    // The table as a manager's dialog follows it; a refusal offers the role with `reason`, and the
    // role taken back runs `again`.
    ManagerDialogTable dialogTable(const QString &reason, std::function<void()> again) const;
    // Keeps the dialog among the open manager's dialogs that follow the table.
    void follow(ManagerDialogOverlay *dialog, const QString &reason, std::function<void()> again);
    void openSelectRemovePlayer(QList<ManagerDialogPlayer> players, const QString &gameCode);

    ManagerTable m_table;
    QList<QPointer<ManagerDialogOverlay>> m_following;

    QPointer<QWidget> m_screen;
    QPointer<GameLink> m_link;
};

// The game manager's shield, drawn at the top of the manager's dialogs.
class ManagerShieldIcon : public QWidget
{
    Q_OBJECT
public:
    explicit ManagerShieldIcon(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 50}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
