/*
 * Runs a wss server on the loopback address with a certificate pair from the test certificate
 * folder, and keeps every accepted socket in m_clients at the index it got on arrival. Each text
 * frame received is logged, counted per connection, shown to observers and, when its type has a
 * scripted reply, answered on the same socket. The sending, dropping and closing calls address
 * connections by that index; entries of ended sockets turn null but keep their place, so indices
 * stay stable for the life of the double.
 */
#include "game_server_double.h"

#include "test_support.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

GameServerDouble::GameServerDouble(const QString &certBase, QObject *parent)
    : QObject(parent)
{
    m_server = new QWebSocketServer(QStringLiteral("GameServerDouble"), QWebSocketServer::SecureMode, this);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    const QString dir = TestingSupport::certDir();
    ssl.setLocalCertificateChain(QSslCertificate::fromPath(dir + "/" + certBase + ".pem"));
    QFile keyFile(dir + "/" + certBase + ".key");
    // When the key file cannot be opened, the configuration is left without a private key.
    if (keyFile.open(QIODevice::ReadOnly))
        ssl.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    // The server asks no certificate of its clients.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(ssl);
    connect(m_server, &QWebSocketServer::newConnection, this, &GameServerDouble::onNewConnection);
}

GameServerDouble::~GameServerDouble()
{
    // Connections still open are aborted so none outlive the double; sockets already deleted are
    // skipped through the QPointer.
    for (auto &c : m_clients)
        if (c)
            c->abort();
}

bool GameServerDouble::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

void GameServerDouble::stopListening()
{
    // The port is kept so port() and url() still name it while the server is down, and
    // listen(port()) can reopen on it.
    m_lastPort = m_server->serverPort();
    m_server->close();
}

quint16 GameServerDouble::port() const
{
    return m_server->isListening() ? m_server->serverPort() : m_lastPort;
}

QUrl GameServerDouble::url() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(port()));
}

void GameServerDouble::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        // The index equals the socket's position in m_clients, since both grow together here and
        // nothing removes entries.
        const int index = m_connectionCount++;
        m_clients.append(socket);
        socket->setParent(this);
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket, index](const QString &text) {
            Received r{index, text, Json()};
            // Parsed without exceptions: text that is not JSON, or JSON that is not an object,
            // leaves message null but is still logged and counted.
            Json parsed = Json::parse(text.toStdString(), nullptr, false);
            if (!parsed.is_discarded() && parsed.is_object())
                r.message = parsed;
            m_received.append(r);
            ++m_framesReceived[index];
            emit frameReceived(text);
            if (r.message.is_object()) {
                // Observers may add observers; walk a copy.
                const std::vector<Observer> observers = m_observers;
                for (const Observer &observer : observers)
                    observer(index, r.message);
            }
            // Replies are looked up by the string type field; a frame without one, or a type with
            // no reply or an empty one, gets no answer.
            if (r.message.is_object() && r.message.contains("type") && r.message["type"].is_string()) {
                const auto it = m_replies.find(r.message["type"].get<std::string>());
                if (it != m_replies.end() && it->second) {
                    for (const Json &reply : it->second(r.message)) {
                        socket->sendTextMessage(QString::fromStdString(reply.dump()));
                        ++m_framesSent[index];
                    }
                }
            }
        });
        connect(socket, &QWebSocket::disconnected, this, &GameServerDouble::clientDisconnected);
        // The socket deletes itself after disconnecting; its m_clients entry turns null rather
        // than being removed.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        emit clientConnected();
    }
}

int GameServerDouble::openConnections() const
{
    int n = 0;
    for (const auto &c : m_clients)
        n += (c && c->state() == QAbstractSocket::ConnectedState) ? 1 : 0;
    return n;
}

qint64 GameServerDouble::bytesWaitingToGo() const
{
    qint64 bytes = 0;
    const QList<QSslSocket *> tls = findChildren<QSslSocket *>();
    for (const auto &c : m_clients) {
        if (!c || c->state() != QAbstractSocket::ConnectedState)
            continue;
        // Counts the web socket's own queue and, for the TLS socket matched by local and peer
        // ports, its encrypted queue.
        bytes += c->bytesToWrite();
        for (QSslSocket *t : tls)
            if (t->localPort() == c->localPort() && t->peerPort() == c->peerPort())
                bytes += t->encryptedBytesToWrite();
    }
    return bytes;
}

void GameServerDouble::send(const QString &frame)
{
    // Walks from the newest connection back and sends to the first one still connected; with none
    // connected, nothing is sent.
    for (int i = int(m_clients.size()) - 1; i >= 0; --i) {
        QWebSocket *socket = m_clients.at(i);
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->sendTextMessage(frame);
            ++m_framesSent[i];
            return;
        }
    }
}

int GameServerDouble::framesSentTo(int connection) const
{
    const auto it = m_framesSent.find(connection);
    return it == m_framesSent.end() ? 0 : it->second;
}

int GameServerDouble::framesReceivedOn(int connection) const
{
    const auto it = m_framesReceived.find(connection);
    return it == m_framesReceived.end() ? 0 : it->second;
}

int GameServerDouble::framesReceived() const
{
    int n = 0;
    for (const auto &[connection, count] : m_framesReceived)
        n += count;
    return n;
}

void GameServerDouble::send(const Json &message)
{
    send(QString::fromStdString(message.dump()));
}

void GameServerDouble::broadcast(const Json &message)
{
    const QString text = QString::fromStdString(message.dump());
    for (int i = 0; i < m_clients.size(); ++i) {
        QWebSocket *socket = m_clients.at(i);
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->sendTextMessage(text);
            ++m_framesSent[i];
        }
    }
}

bool GameServerDouble::sendTo(int connection, const Json &message)
{
    // Out-of-range indices, deleted sockets and sockets not connected all give false without
    // sending.
    if (connection < 0 || connection >= m_clients.size())
        return false;
    QWebSocket *socket = m_clients.at(connection);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    socket->sendTextMessage(QString::fromStdString(message.dump()));
    ++m_framesSent[connection];
    return true;
}

void GameServerDouble::dropAll()
{
    for (auto &c : m_clients)
        if (c)
            c->abort();
}

bool GameServerDouble::dropConnection(int connection)
{
    // Gives false only for an index out of range or a socket already deleted; any other socket is
    // aborted and gives true.
    if (connection < 0 || connection >= m_clients.size() || !m_clients[connection])
        return false;
    m_clients[connection]->abort();
    return true;
}

void GameServerDouble::closeAll()
{
    // close sends the WebSocket close frame; entries already deleted are skipped.
    for (auto &c : m_clients)
        if (c)
            c->close();
}

void GameServerDouble::closeAllAfterTheirAnswers()
{
    // A close frame with the normal closure code (1000), unmasked as a server's frames are, written
    // to the connection's TLS socket behind the frames the web socket wrote there: the web socket
    // itself stays open and answers the client's close when it comes.
    static const char kCloseFrame[] = {char(0x88), char(0x02), char(0x03), char(0xE8)};
    const QList<QSslSocket *> tls = findChildren<QSslSocket *>();
    // Only connected sockets whose TLS socket is found by matching ports get the frame; the others
    // are left untouched.
    for (const auto &c : m_clients) {
        if (!c || c->state() != QAbstractSocket::ConnectedState)
            continue;
        for (QSslSocket *t : tls)
            if (t->localPort() == c->localPort() && t->peerPort() == c->peerPort())
                t->write(kCloseFrame, sizeof kCloseFrame);
    }
}

int GameServerDouble::receivedOn(int connection, const std::string &type) const
{
    int n = 0;
    // Entries that were not JSON objects never count.
    for (const Received &r : m_received)
        n += (r.connection == connection && r.message.is_object() && r.message.value("type", std::string()) == type);
    return n;
}

QList<GameServerDouble::Json> GameServerDouble::receivedOfType(const std::string &type,
                                                               const std::string &subtype) const
{
    QList<Json> out;
    for (const Received &r : m_received) {
        if (!r.message.is_object() || r.message.value("type", std::string()) != type)
            continue;
        // An empty subtype matches any; otherwise the subtype must be equal, so messages without
        // one are left out.
        if (!subtype.empty() && r.message.value("subtype", std::string()) != subtype)
            continue;
        out.append(r.message);
    }
    return out;
}

SilentServer::SilentServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // Accepted sockets are parented to the server and never read or written, so each stays open
    // without a handshake until the server is destroyed.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            ++m_accepted;
            s->setParent(this);
        }
    });
}

bool SilentServer::listen()
{
    // Port 0 lets the system pick a free port; url() reports the one chosen.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl SilentServer::url() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(m_server->serverPort()));
}
