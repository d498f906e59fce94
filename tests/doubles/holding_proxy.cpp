/*
 * Relays TCP connections from a local port to a target port on localhost; while m_holdNew is set,
 * new connections are accepted and kept open but nothing is forwarded until releaseHeld() relays
 * them. Each accepted socket becomes a child of the proxy, and each relayed client owns its
 * upstream socket. Bytes are pumped both ways, and a disconnect on either side closes the other.
 * held() and releasedConnected() count only sockets that are still connected.
 */
#include "holding_proxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

HoldingProxy::HoldingProxy(quint16 targetPort, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_targetPort(targetPort)
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Loops because one newConnection signal can stand for several pending sockets.
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            ++m_accepted;
            client->setParent(this);
            if (m_holdNew)
                m_held.append(client);
            else
                relay(client);
        }
    });
}

HoldingProxy::~HoldingProxy()
{
    // findChildren searches recursively, so upstream sockets, which are children of their clients,
    // are aborted too.
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->abort();
}

bool HoldingProxy::listen()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl HoldingProxy::url() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(m_server->serverPort()));
}

namespace {

int connectedAmong(const QList<QPointer<QTcpSocket>> &sockets)
{
    int n = 0;
    for (const auto &s : sockets)
        n += (s && s->state() == QAbstractSocket::ConnectedState) ? 1 : 0;
    return n;
}

} // namespace

int HoldingProxy::held() const
{
    return connectedAmong(m_held);
}

int HoldingProxy::releasedConnected() const
{
    return connectedAmong(m_released);
}

int HoldingProxy::releaseHeld()
{
    // Empties the held list before relaying; held sockets that are already disconnected are
    // dropped and not counted.
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    int released = 0;
    for (const auto &s : held) {
        if (s && s->state() == QAbstractSocket::ConnectedState) {
            relay(s);
            m_released.append(s);
            ++released;
        }
    }
    return released;
}

void HoldingProxy::relay(QTcpSocket *client)
{
    // Each connection below uses client or upstream as its context, so the lambdas stop running
    // once either socket is destroyed.
    auto *upstream = new QTcpSocket(client);
    // Bytes from the client wait in its own buffer until the upstream is connected.
    auto pump = [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState && client->bytesAvailable() > 0)
            upstream->write(client->readAll());
    };
    connect(upstream, &QTcpSocket::connected, client, pump);
    connect(client, &QTcpSocket::readyRead, upstream, pump);
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
    pump();
}
