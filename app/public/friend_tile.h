#pragma once

#include "public/social_profile.h"

#include <QWidget>

class PresenceStatusLabel;
class QLabel;
class QPushButton;

// One friend on the own profile page: the display name over the compact presence label, and at the
// right end "Join" when the friend is online at a table, else a chevron. A click on the row outside
// the button (or Enter) asks to open the friend; it works while the page is busy too.
class FriendTile : public QWidget
{
    Q_OBJECT
public:
    explicit FriendTile(const FriendSummary &friendSummary, QWidget *parent = nullptr);

    const FriendSummary &friendSummary() const { return m_friend; }
    // Whether the friend can be joined: online and at a table.
    static bool canJoin(const FriendSummary &friendSummary);

    // "Join" is disabled while the page is busy.
    void setBusy(bool busy);
    // Null when the row shows a chevron.
    QPushButton *joinButton() const { return m_join; }
    QWidget *chevron() const { return m_chevron; }
    PresenceStatusLabel *presence() const { return m_presence; }

signals:
    void openRequested();
    void joinRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FriendSummary m_friend;
    PresenceStatusLabel *m_presence = nullptr;
    QPushButton *m_join = nullptr;
    QWidget *m_chevron = nullptr;
};
