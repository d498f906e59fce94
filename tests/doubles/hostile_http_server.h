#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A plain HTTP server on 127.0.0.1 that answers every request the way a slow or hostile service
// would. When a request's head has arrived it sends the scripted reply head, and then only what the
// test hands it (a byte at a time, say), or, with a streamed body, as much filler as the client
// takes: the body is made as it goes out, so a test can offer hundreds of megabytes without holding
// them, and see how much the client read before it hung up.
class HostileHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit HostileHttpServer(QObject *parent = nullptr);
    ~HostileHttpServer() override;

    bool listen();
    // "http://127.0.0.1:<port>".
    QString baseUrl() const;
    // "127.0.0.1:<port>".
    QString hostAndPort() const;

    // The status line and headers sent as soon as a request's head arrives (blank line included).
    void setHead(QByteArray head) { m_head = std::move(head); }
    // After the head, a body of `size` bytes of `fill` that goes out as the client reads it.
    void streamBody(qint64 size, char fill);

    // Requests whose head arrived.
    int requests() const { return m_requests; }
    // Sends bytes of the body to every open connection and waits (real time, briefly) until the
    // socket took them.
    void send(const QByteArray &bytes);
    // Body bytes handed to the sockets so far, over all connections.
    qint64 bodyBytesSent() const { return m_bodySent; }
    // Whether every connection that came has been closed by the client.
    bool allClosedByClient() const;

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void feed(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QByteArray m_head;
    qint64 m_streamSize = -1;
    char m_fill = ' ';
    int m_requests = 0;
    qint64 m_bodySent = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_connections = 0;
    int m_closed = 0;
};
