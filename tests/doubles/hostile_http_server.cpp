/*
 * Serves each local connection by gathering request bytes until a blank line ends the head, then
 * writing the scripted head and, if a streamed body is set, filler as the client drains the
 * socket. Each socket's progress (request bytes so far, whether its head went out, filler sent)
 * lives in dynamic properties on that socket, so no per-connection table is kept. The counts of
 * connections, closes, requests and body bytes are shared by all sockets. feed() runs both after
 * the head and on every bytesWritten, which is what paces the stream to the client's reading.
 */
#include "hostile_http_server.h"

#include "test_support.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Each write of filler is at most 64 KiB.
constexpr qint64 kStreamChunk = 64 * 1024;
// What may wait in a socket's buffer before more filler is made.
constexpr qint64 kStreamBacklog = 256 * 1024;
// Property names under which each socket carries its own state, so that state goes away with the
// socket.
const char *const kHeadDone = "hostileHeadDone";
const char *const kRequestBytes = "hostileRequest";
const char *const kStreamed = "hostileStreamed";

} // namespace

HostileHttpServer::HostileHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HostileHttpServer::onNewConnection);
}

HostileHttpServer::~HostileHttpServer() = default;

bool HostileHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost);
}

QString HostileHttpServer::baseUrl() const
{
    return QStringLiteral("http://") + hostAndPort();
}

QString HostileHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server->serverPort());
}

void HostileHttpServer::streamBody(qint64 size, char fill)
{
    m_streamSize = size;
    m_fill = fill;
}

bool HostileHttpServer::allClosedByClient() const
{
    // False while no connection has come, so a test cannot pass before the client has even
    // connected.
    return m_connections > 0 && m_closed == m_connections;
}

void HostileHttpServer::onNewConnection()
{
    // One newConnection signal can stand for several pending sockets, so all of them are taken.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
        // The socket is deleted later; m_sockets holds QPointers, which become null then and are
        // skipped by send().
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++m_closed;
            socket->deleteLater();
        });
    }
}

void HostileHttpServer::onReadyRead(QTcpSocket *socket)
{
    // The head may arrive over several reads ("GET / HTTP/1.1\r\n", then "\r\n"), so bytes are
    // added up until "\r\n\r\n" shows; later bytes are still stored but change nothing.
    QByteArray seen = socket->property(kRequestBytes).toByteArray() + socket->readAll();
    socket->setProperty(kRequestBytes, seen);
    // The request's body, if any, is never waited for: the reply starts with the head.
    if (socket->property(kHeadDone).toBool() || !seen.contains("\r\n\r\n"))
        return;
    socket->setProperty(kHeadDone, true);
    ++m_requests;
    socket->write(m_head);
    feed(socket);
}

void HostileHttpServer::feed(QTcpSocket *socket)
{
    // A negative size (the default -1) means no streamed body: then only send() delivers bytes.
    if (m_streamSize < 0 || !socket->property(kHeadDone).toBool())
        return;
    qint64 streamed = socket->property(kStreamed).toLongLong();
    // Tops the buffer up while it holds less than the backlog; with size 1,000,000 and an empty
    // buffer, a first call writes four 64 KiB chunks and bytesWritten drives the rest.
    while (streamed < m_streamSize && socket->bytesToWrite() < kStreamBacklog
           && socket->state() == QAbstractSocket::ConnectedState) {
        // The last chunk is cut to what remains: for 1,000,000 bytes, 1,000,000 - 15 × 65,536 =
        // 16,960.
        const qint64 n = qMin(kStreamChunk, m_streamSize - streamed);
        socket->write(QByteArray(n, m_fill));
        streamed += n;
        m_bodySent += n;
    }
    socket->setProperty(kStreamed, streamed);
    // The socket is closed only after all filler was generated and the buffer emptied; the final
    // bytesWritten call is the one that sees zero.
    if (streamed >= m_streamSize && socket->bytesToWrite() == 0)
        socket->disconnectFromHost();
}

void HostileHttpServer::send(const QByteArray &bytes)
{
    // The same bytes go to each connected socket, and m_bodySent grows once per socket, so two
    // connections count them twice.
    for (const QPointer<QTcpSocket> &socket : m_sockets) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->write(bytes);
        m_bodySent += bytes.size();
        // The check for a null pointer covers a socket deleted while the wait runs.
        TestingSupport::waitUntil([&] { return !socket || socket->bytesToWrite() == 0; });
    }
}
