#pragma once

#include "game_server_double.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

// What the game server does with the seats of a public table, for the game-server double. It owns
// the seats: a "public_change_seat" moves its sender ("change_seat" release of the old seat, then
// "public_seat_changed"), or is refused ("public_seat_action_error") when the seat is taken or a
// refusal is scripted; "public_add_chips" adds to the sender's stack and answers every device with
// "public_chips_added"; "leave_game" frees the sender's seat ("leave"). Seats are released for
// idleness ("afk_timeout") or moved off for a seat change ("change_seat") on command. Every change
// goes to every device.
namespace HandScript {

class PublicSeats : public QObject
{
    Q_OBJECT
public:
    using Json = GameServerDouble::Json;

    struct Seat
    {
        QString name;
        QString username;
        qint64 stack = 0;
        int connection = -1;
    };

    explicit PublicSeats(GameServerDouble &server, QObject *parent = nullptr);

    // Seats a player (the seat the lobby was assigned) and tells every device.
    void seat(int seatNr, const QString &name, const QString &username, qint64 stack, int connection);
    // Tells a device that has just come to the table who sits where ("player_taken_seat").
    void announceTo(int connection);
    // Frees a seat for idleness ("afk_timeout").
    void releaseIdle(int seatNr);
    // Moves the seat's player off it to choose another ("change_seat").
    void moveOff(int seatNr);
    // The server's stacks after a hand.
    void setStack(int seatNr, qint64 stack);
    // The next seat request is refused with this text.
    void refuseNext(const QString &message) { m_refusal = message; }

    const std::map<int, Seat> &seats() const { return m_seats; }
    std::optional<int> seatOf(const QString &name) const;
    QStringList errors() const { return m_errors; }

private:
    void onMessage(int connection, const Json &message);
    void release(int seatNr, const QString &reason);

    GameServerDouble &m_server;
    std::map<int, Seat> m_seats;
    std::optional<QString> m_refusal;
    QStringList m_errors;
};

} // namespace HandScript
