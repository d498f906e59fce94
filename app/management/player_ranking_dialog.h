#pragma once

#include "management/manager_dialog_overlay.h"

#include <QComboBox>
#include <QList>
#include <QMap>
#include <QString>
#include <QToolButton>

#include <optional>

class QPushButton;

// The drop-down of one player's rank. Its list opens on Space, Enter and the arrow keys, so that a
// rank is only ever chosen on purpose (never by stepping through the ranks or by the mouse wheel).
class RankComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The field as styled, with the chevron at its right end.
    void paintEvent(QPaintEvent *event) override;
};

// One player's row of the ranking: the seat's label, ": " and the name, then the drop-down. The
// drop-down stands at the right end of the name's line while the name fits beside it whole or keeps
// at least kNameRoom pixels there; otherwise it goes below the name, at the right. A name wider than
// its room is cut with "…", measured in the font it is drawn in; the label's tooltip and accessible
// name hold it whole.
class RankRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    static constexpr int kLineGap = 6;
    static constexpr int kNameRoom = 200;

    RankRow(const QString &text, RankComboBox *box, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    RankComboBox *box() const { return m_box; }
    // The drop-down is below the name.
    bool isStacked() const { return m_stacked; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int nameWidth() const;
    int lineHeight() const;
    bool stacksAt(int width) const;
    void place();

    QLabel *m_label = nullptr;
    RankComboBox *m_box = nullptr;
    QString m_text;
    bool m_stacked = false;
};

// The "i" in a circle beside the title. Its hint shows as a tooltip on hover; the dialog shows it
// beside the button while the button holds the keyboard focus (a tooltip would vanish with the very
// key release that brought the focus there).
class RankingInfoButton : public QToolButton
{
    Q_OBJECT
public:
    explicit RankingInfoButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {30, 30}; }

signals:
    // The button took the keyboard focus from the keyboard (true), or lost it (false).
    void keyboardFocusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// "Assigning winners of this hand": the help over the ranking. Its "Close", Escape and a click
// outside close it and leave the ranking as it was.
class RankingInfoDialog : public ManagerDialogOverlay
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Assigning winners of this hand");
    static inline const QString kText = QStringLiteral("The game manager needs to rank the players based on hand "
                                                       "strength. Equal strength hands should be given the same rank.");

    static RankingInfoDialog *open(QWidget *host);
    QPushButton *closeButton() const { return m_close; }

private:
    explicit RankingInfoDialog(QWidget *host);
    QPushButton *m_close = nullptr;
};

// "Rank hands": at a real-cards showdown with side pots the game manager ranks the hands of the
// players still in the hand, and the dialog sends the ranking to the server ("winners_splitpot"),
// which works out the winners of each pot. One row per player: the seat's label, ": ", the name and
// a drop-down of "Rank 1" to "Rank n" (n the number of players in the hand).
//
// Each rank names at most one seat: choosing rank r for a player takes it from whichever seat held
// it; a seat may hold several ranks and its drop-down shows the lowest. "Assign Ranks" refuses
// until every listed player holds a rank, then sends every rank in ascending order (-1 for a rank
// without a seat) and closes; when the link drops the message the dialog stays open with its
// ranking. Escape, a click outside and the back action leave it open.
class PlayerRankingDialog : public ManagerDialogOverlay
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Rank hands");
    static inline const QString kAssignLabel = QStringLiteral("Assign Ranks");
    static inline const QString kHint = QStringLiteral("Rank");
    static inline const QString kIncompleteNotice = QStringLiteral("Please assign a rank to each player.");
    static inline const QString kInfoHint =
        QStringLiteral("As there are split pots in this hand, the game manager needs to assign the ranks of each "
                       "player's hand strength to determine the winners of each split pot.");

    // Opens the dialog over the window of `host` with ranks 1 to `count`.
    static PlayerRankingDialog *open(QWidget *host, const QString &title, const QString &gameCode,
                                     QList<ManagerDialogPlayer> players, int count, ManagerDialogSend send);

    // Gives rank `rank` to the seat (what choosing it in the seat's drop-down does).
    void chooseRank(int seatNr, int rank);
    // Sends the ranking; true when it went out.
    bool sendRanksToServer();

    // Rank to the seat holding it (none when no seat does), ranks 1 to the count in order.
    const QMap<int, std::optional<int>> &rankMap() const { return m_ranks; }
    // The lowest rank the seat holds, or none.
    std::optional<int> lowestRankOf(int seatNr) const;

    RankComboBox *rankBox(int seatNr) const { return m_boxes.value(seatNr, nullptr); }
    // A listed player who is no longer at his seat is ranked no more.
    void followTable() override;
    RankRow *row(int seatNr) const { return m_rows.value(seatNr, nullptr); }
    QLabel *rowLabel(int seatNr) const;
    RankingInfoButton *infoButton() const { return m_info; }
    // The information's hint shown while its button holds the keyboard focus.
    QLabel *focusHint() const { return m_focusHint; }
    QPushButton *assignButton() const { return m_assign; }

private:
    PlayerRankingDialog(QWidget *host, const QString &title, const QString &gameCode,
                        QList<ManagerDialogPlayer> players, int count, ManagerDialogSend send);
    void build(const QString &title);
    void showRanks();
    void assign();
    void openInfo();
    void showFocusHint(bool shown);

    QString m_gameCode;
    QList<ManagerDialogPlayer> m_players;
    int m_count = 0;
    ManagerDialogSend m_send;
    QMap<int, std::optional<int>> m_ranks;
    QMap<int, RankComboBox *> m_boxes;
    QMap<int, RankRow *> m_rows;
    RankingInfoButton *m_info = nullptr;
    QLabel *m_focusHint = nullptr;
    QPushButton *m_assign = nullptr;
};
