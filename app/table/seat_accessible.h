#pragma once

#include <QAccessibleWidget>

class SeatState;

// What a screen reader gets for a painted seat: its accessible name is the seat's text (for example
// "Seat 3, Ava, 480 chips, to act"). Its actions are the seat's controls: an empty seat this device
// may take is a button whose press takes it; the own seat offers "Leave seat" while its leave "X"
// shows; a public seat offers "Open profile" where a tap opens the player's profile.
class SeatAccessible : public QAccessibleWidget
{
public:
    explicit SeatAccessible(SeatState *seat);

    // Makes Qt's accessibility use this interface for every seat view (once).
    static void install();

    static QString leaveSeatAction();
    static QString openProfileAction();

    QString text(QAccessible::Text t) const override;
    // Where the seat's card is drawn, with a winner's badge over it: what a player sees of the seat,
    // without the room around it.
    QRect rect() const override;
    QAccessible::Role role() const override;
    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &actionName) const override;
    QStringList keyBindingsForAction(const QString &actionName) const override;
    void doAction(const QString &actionName) override;

private:
    SeatState *seatView() const;
    bool canTakeSeat() const;
};
