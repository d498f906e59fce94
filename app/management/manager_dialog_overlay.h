#pragma once

#include "ui/modal_cover.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// Hands one text frame to the game-server link; true when it went out on an open link.
using ManagerDialogSend = std::function<bool(const QString &frame)>;

// One player as the game manager's dialogs list them, read from the seat when the dialog opens.
struct ManagerDialogPlayer
{
    int seatNrInt = 0;
    QString seatNr; // the seat's label, "Player 1" .. "Player 10"
    QString playerName;
};

// What a manager's dialog reads of the table while it is open, so that it follows the table and
// acts only while this device manages the game. A function left empty: the dialog keeps to what it
// was given when it opened.
struct ManagerDialogTable
{
    // The other players seated now, in seat order (the remove-players dialog lists them).
    std::function<QList<ManagerDialogPlayer>()> otherPlayers;
    // The player at a seat now; empty when nobody sits there.
    std::function<QString(int seatNr)> playerAt;
    // Whether this device still holds the game manager's role.
    std::function<bool()> managing;
    // The dialog refused to act for the role had gone: it closed and sent nothing.
    std::function<void()> refused;
};

// The frame of the game manager's dialogs: a veil over the whole window with a card in the middle,
// drawn inside the window like the clock's questions. It never blocks; it removes itself when it
// closes, and it closes when the screen it was opened for goes away.
//
// A dialog that is not dismissible stays open on Escape, a click outside the card and the back
// action (the Back key, Alt+Left, the mouse's back button); only its own buttons close it. A
// dismissible one closes on Escape and on a click outside. The keyboard focus stays inside the
// card: Tab, Backtab and the arrow keys move between its controls, and Enter presses the focused
// button or tick box.
class ManagerDialogOverlay : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNotSentNotice =
        QStringLiteral("Not connected to the game server. Please wait a moment and try again.");

    ~ManagerDialogOverlay() override;

    QFrame *card() const { return m_card; }
    bool isClosed() const { return m_closed; }
    // Closes the dialog: it hides at once and is deleted later. Emits closed() once.
    void closeDialog();

    // The table the dialog follows while it is open.
    void setTable(ManagerDialogTable table) { m_table = std::move(table); }
    // The seats changed: a dialog that lists players shows who sits where now.
    virtual void followTable() {}

    // The newest open dialog of type T over the window of `host`, or nullptr.
    template <class T>
    static T *openOver(QWidget *host)
    {
        if (!host)
            return nullptr;
        const auto dialogs = host->window()->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
        for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
            if (!(*it)->isClosed())
                return *it;
        }
        return nullptr;
    }

signals:
    void closed();

protected:
    // Made over the window of `host`; the subclass fills the card and then calls present().
    ManagerDialogOverlay(QWidget *host, bool dismissible);

    // Shows the dialog on top and gives the keyboard focus to `first`, or to the first control of
    // its card.
    void present(QWidget *first = nullptr);
    // A top notice over the window.
    void notify(int seconds, const QString &text);
    // The role of game manager has gone to another device: the dialog closes without sending, and
    // the table is told (it offers the role, as the game settings do). True when it refused.
    bool refuseWithoutRole();
    // Whether the player listed is still at the seat listed.
    bool stillSeated(const ManagerDialogPlayer &player) const;
    const ManagerDialogTable &table() const { return m_table; }

    // The card's parts in the dialogs' shared look.
    QLabel *makeTitle(const QString &text);
    QPushButton *makeButton(const QString &label, bool primary);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusFirst(QWidget *first);
    void fitToWindow();
    static bool isBackKey(const QKeyEvent *event);

    QPointer<QWidget> m_window;
    // What had the keyboard focus when the dialog opened; it gets it back when the dialog closes.
    QPointer<QWidget> m_opener;
    QFrame *m_card = nullptr;
    bool m_dismissible = false;
    bool m_closed = false;
    // While the dialog is open, nothing under it can be used.
    ModalCover m_cover;
    ManagerDialogTable m_table;
};
