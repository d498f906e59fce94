#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class GameServerDouble;
class QWebSocket;

// Floods every open connection of a game-server double, as a server stuck in a loop would: frames
// go out for as long as it lives, as fast as the network takes them (no more than a megabyte waits
// to go out on a connection, encrypted or not: a server in a process of its own would hold that,
// not the client), on the double's thread.
class Flooder : public QObject
{
public:
    // The i-th frame sent.
    using Frame = std::function<QString(quint64 i)>;

    Flooder(GameServerDouble &server, Frame frame, QObject *parent = nullptr);
    quint64 sent() const { return m_sent; }

    // Frames of a few hundred characters, each a round of its own with a pot of its own.
    static QString smallFrame(quint64 i);
    // A frame just under the link's 1 MiB limit: a seat taken, with a long pad.
    static QString largeFrame(quint64 i);

private:
    void pump();

    GameServerDouble &m_server;
    Frame m_frame;
    QTimer m_timer;
    QList<QPointer<QWebSocket>> m_hooked;
    quint64 m_sent = 0;
};
