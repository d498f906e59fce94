#include "local_deep_link_channel.h"

#include "platform/clock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QString kScheme = QStringLiteral("felthaven");
const char *kPendingProperty = "felthavenPendingLine";
const QByteArray kAcknowledgement = "1\n";

// A link of the program's own scheme, or none. The link's text is never logged: it may carry a
// one-time code.
std::optional<QUrl> parseLink(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > LocalDeepLinkChannel::maxLinkLength)
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(kScheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

bool someoneListens(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

} // namespace

LocalDeepLinkChannel::LocalDeepLinkChannel(QString serverName, std::optional<QUrl> initialLink, Clock &clock,
                                           QObject *parent)
    : DeepLinkSource(parent)
    , m_serverName(std::move(serverName))
    , m_initialLink(std::move(initialLink))
    , m_clock(clock)
{}

LocalDeepLinkChannel::~LocalDeepLinkChannel()
{
    if (m_server)
        m_server->close();
}

QString LocalDeepLinkChannel::serverNameForUser()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/felthaven-%1").arg(::getuid());
    return QDir(folder).filePath(QStringLiteral("felthaven-links"));
}

std::optional<QUrl> LocalDeepLinkChannel::linkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(kScheme + QLatin1Char(':'), Qt::CaseInsensitive))
            continue;
        return parseLink(argument.toUtf8());
    }
    return std::nullopt;
}

bool LocalDeepLinkChannel::handOff(const QString &serverName, const QUrl &link, int timeoutMs)
{
    const QByteArray text = link.toEncoded();
    if (text.size() > maxLinkLength)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(text + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    socket.disconnectFromServer();
    return answer == kAcknowledgement;
}

bool LocalDeepLinkChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool LocalDeepLinkChannel::listen()
{
    if (isListening())
        return true;
    if (someoneListens(m_serverName)) {
        qInfo().noquote() << "[deep-link] another start of the program receives the links";
        return false;
    }
    QDir().mkpath(QFileInfo(m_serverName).absolutePath());
    // Nothing answers on it: a socket left behind by a program that ended.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxPendingConnections);
    connect(m_server, &QLocalServer::newConnection, this, &LocalDeepLinkChannel::acceptConnections);
    if (!m_server->listen(m_serverName)) {
        qWarning().noquote() << "[deep-link] cannot receive links:" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void LocalDeepLinkChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (findChildren<QLocalSocket *>(QString(), Qt::FindDirectChildrenOnly).size() >= maxPendingConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // A connection that sends no complete line in time is dropped.
        std::unique_ptr<Timer> timer = m_clock.createTimer();
        timer->setSingleShot(true);
        connect(timer.get(), &Timer::timeout, socket, [socket] {
            qInfo().noquote() << "[deep-link] dropped a connection that sent no link in time";
            socket->abort();
            socket->deleteLater();
        });
        timer->start(readTimeoutMs);
        timer.release()->setParent(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void LocalDeepLinkChannel::readFrom(QLocalSocket *socket)
{
    QByteArray pending = socket->property(kPendingProperty).toByteArray();
    pending += socket->read(maxLinkLength + 2 - pending.size());
    const qsizetype end = pending.indexOf('\n');
    if (end < 0) {
        if (pending.size() > maxLinkLength) {
            qInfo().noquote() << "[deep-link] dropped an over-long message";
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->setProperty(kPendingProperty, pending);
        return;
    }
    const std::optional<QUrl> link = parseLink(pending.left(end).trimmed());
    socket->setProperty(kPendingProperty, QByteArray());
    for (Timer *timer : socket->findChildren<Timer *>())
        timer->stop();
    if (!link) {
        qInfo().noquote() << "[deep-link] ignored a message that is not a link of the program";
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(kAcknowledgement);
    socket->disconnectFromServer();
    qInfo().noquote() << "[deep-link] received a link from another start of the program";
    emit linkReceived(*link);
}
