#pragma once

#include "test_support.h"
#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWebSocket;
class QWebSocketServer;

// A scripted game server on 127.0.0.1 speaking the client's wire format over wss. It records
// every frame it receives, answers frames by type with scripted replies, sends frames on request
// and can drop its connections.
class GameServerDouble : public QObject
{
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // Given a received message, returns the frames to send back to the sender.
    using Reply = std::function<std::vector<Json>(const Json &message)>;
    // Told of every JSON object received, with the 0-based index of its connection.
    using Observer = std::function<void(int connection, const Json &message)>;

    struct Received
    {
        int connection; // 0-based index of the connection it came on
        QString text;
        Json message; // null when the text was not a JSON object
    };

    // certBase names the certificate pair in the test certificate folder ("server" or "untrusted").
    explicit GameServerDouble(const QString &certBase = QStringLiteral("server"), QObject *parent = nullptr);
    ~GameServerDouble() override;

    bool listen(quint16 port = 0);
    // Stops taking connections (the server is down); open ones stay. listen(port()) takes them again.
    void stopListening();
    quint16 port() const;
    QUrl url() const;

    void onType(const std::string &type, Reply reply) { m_replies[type] = std::move(reply); }
    void addObserver(Observer observer) { m_observers.push_back(std::move(observer)); }

    // Sends to the newest open connection (or to all).
    void send(const QString &frame);
    void send(const Json &message);
    void broadcast(const Json &message);
    // Sends to one connection (0-based, in connecting order) when it is open; false otherwise.
    bool sendTo(int connection, const Json &message);
    // Closes every connection abruptly, as a network failure would.
    void dropAll();
    // Closes one connection abruptly; false when it is not open.
    bool dropConnection(int connection);
    // Closes every connection with a close frame, and ends the connection at once once what waits
    // has gone (the socket reads nothing more meanwhile).
    void closeAll();
    // Sends every connection a close frame behind everything sent to it and goes on reading: the
    // connection ends once the client has answered the close, after it read everything before it.
    // closeAll() stops reading while what waits goes out: a frame the client sends meanwhile (its
    // keep-alive on a long flood) stays unread, and the system answers the end of a connection
    // with unread data by resetting it, throwing away the frames and the close it had not yet
    // delivered.
    void closeAllAfterTheirAnswers();

    int connectionCount() const { return m_connectionCount; }
    // Frames sent to one connection so far, by any of the sending calls and the scripted replies.
    int framesSentTo(int connection) const;
    // Text frames that came on one connection so far (clearReceived() leaves the count).
    int framesReceivedOn(int connection) const;
    // Text frames that came on all connections so far.
    int framesReceived() const;
    // Messages of one type that came on one connection.
    int receivedOn(int connection, const std::string &type) const;
    int openConnections() const;
    // Bytes sent on the open connections that the network has not taken yet: what the client's
    // reading holds back, once the network's own buffers are full.
    qint64 bytesWaitingToGo() const;
    const QList<Received> &received() const { return m_received; }
    // Received messages of one type (and subtype, for "game_action").
    QList<Json> receivedOfType(const std::string &type, const std::string &subtype = {}) const;
    void clearReceived() { m_received.clear(); }

signals:
    void frameReceived(const QString &text);
    void clientConnected();
    // A connection ended (the client closed it, or it dropped).
    void clientDisconnected();

private:
    void onNewConnection();

    QWebSocketServer *m_server = nullptr;
    QList<QPointer<QWebSocket>> m_clients;
    QList<Received> m_received;
    std::map<std::string, Reply> m_replies;
    std::vector<Observer> m_observers;
    int m_connectionCount = 0;
    std::map<int, int> m_framesSent;
    std::map<int, int> m_framesReceived;
    quint16 m_lastPort = 0;
};

// Whether the two ends of one connection have caught up with each other: the double has received
// every frame the client's link sent, and the link has handed on every frame the double sent on it.
// Link is the client's WebSocketManager, whose counts run over all its channels: for a link whose
// only channel is `connection`.
template <typename Link>
bool caughtUp(const GameServerDouble &server, int connection, const Link &link)
{
    return link.framesSent() == quint64(server.framesReceivedOn(connection))
           && link.framesHandedOn() == quint64(server.framesSentTo(connection));
}

// Waits until the link and the double have caught up with each other and the client has done all
// it does at once with what came (the dispatcher's queued steps, the replies they send, the answers
// to those): the event a test waits for before it looks at what a frame or a reply did, or checks
// that something did not happen. False when that never came within realTimeoutMs.
template <typename Link>
bool waitCaughtUp(const GameServerDouble &server, int connection, const Link &link, int realTimeoutMs = 30000)
{
    // Each round's settling may send more; a client that never stops talking ends the wait too.
    for (int round = 0; round < 1000; ++round) {
        if (!TestingSupport::waitUntil([&] { return caughtUp(server, connection, link); }, realTimeoutMs))
            return false;
        TestingSupport::settle();
        if (caughtUp(server, connection, link))
            return true;
    }
    return false;
}

// Waits until every frame the link has sent has reached the double, the client having first done
// all it does at once (the frames that sends too): the event a test waits for before it checks
// that the client sent something only once, or not at all. `connection` is the link's only
// channel; -1 counts every connection, for the only client of the double over several channels.
template <typename Link>
bool waitSentArrived(const GameServerDouble &server, const Link &link, int connection = -1, int realTimeoutMs = 30000)
{
    const auto arrived = [&] {
        return quint64(connection < 0 ? server.framesReceived() : server.framesReceivedOn(connection));
    };
    for (int round = 0; round < 1000; ++round) {
        TestingSupport::settle();
        const quint64 sent = link.framesSent();
        if (!TestingSupport::waitUntil([&] { return arrived() >= sent; }, realTimeoutMs))
            return false;
        TestingSupport::settle();
        if (link.framesSent() == sent)
            return true;
    }
    return false;
}

// Settles the client, then sends a frame no reader knows ("test_marker") on the link and waits until
// the double has it on `connection`: every frame the link sent on that channel before has arrived
// too. For a link whose earlier channels make the counts of waitSentArrived unusable.
template <typename Link>
bool markerArrived(const GameServerDouble &server, int connection, Link &link, int realTimeoutMs = 30000)
{
    TestingSupport::settle();
    const int before = server.receivedOn(connection, "test_marker");
    if (!link.sendData(QStringLiteral("{\"type\":\"test_marker\"}")))
        return false;
    return TestingSupport::waitUntil([&] { return server.receivedOn(connection, "test_marker") > before; },
                                     realTimeoutMs);
}

// Waits until an open of the link that is under way has ended (an open takes real time) and the
// client has done what it does at once with its outcome: the moment to look whether the link
// opened, and how often.
template <typename Link>
bool openEnded(const Link &link, int realTimeoutMs = 30000)
{
    for (int round = 0; round < 1000; ++round) {
        TestingSupport::settle();
        if (!link.isConnecting)
            return true;
        if (!TestingSupport::waitUntil([&] { return !link.isConnecting; }, realTimeoutMs))
            return false;
    }
    return false;
}

// A TCP listener on 127.0.0.1 that accepts connections and never answers: a server whose
// handshake never completes.
class SilentServer : public QObject
{
    Q_OBJECT
public:
    explicit SilentServer(QObject *parent = nullptr);
    bool listen();
    QUrl url() const;
    int accepted() const { return m_accepted; }

private:
    class QTcpServer *m_server;
    int m_accepted = 0;
};
