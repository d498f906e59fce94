#pragma once

#include "game_server_double.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>

// What the game server does with camera signalling, for the game-server double: it learns which
// name each connection sits under at which table (from "join_game", or seat()), and relays every
// "public_cam" frame with "from" added: "hello" and "bye" to the others at the sender's table, a
// signal only to the player named in "to" there. Frames from a connection that sits nowhere go
// nowhere.
class PublicCamRelay : public QObject
{
    Q_OBJECT
public:
    using Json = GameServerDouble::Json;

    explicit PublicCamRelay(GameServerDouble &server, QObject *parent = nullptr);

    void seat(int connection, const QString &gameCode, const QString &playerName);
    int seatedCount() const { return int(m_seats.size()); }

    struct Relayed
    {
        int to = -1; // the connection it went to
        Json message;
    };
    // Every frame relayed, in order.
    const QList<Relayed> &relayed() const { return m_relayed; }

private:
    struct Seat
    {
        QString gameCode;
        QString playerName;
    };
    void onMessage(int connection, const Json &message);

    GameServerDouble &m_server;
    std::map<int, Seat> m_seats;
    QList<Relayed> m_relayed;
};
