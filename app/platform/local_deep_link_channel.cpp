#include "local_deep_link_channel.h"

#include "platform/clock.h"
#include "platform/private_folder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {

const QString kScheme = QStringLiteral("felthaven");
const char *kPendingProperty = "felthavenPendingLine";
const QString kSocketName = QStringLiteral("felthaven-links");
const QByteArray kAcknowledgement = "1\n";
constexpr int kClaimAttempts = 3;
constexpr int kLockWaitMs = 3000;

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

QString folderOf(const QString &serverName)
{
    return QFileInfo(serverName).absolutePath();
}

QString socketNameIn(const QString &serverName)
{
    return QFileInfo(serverName).fileName();
}

QString folderProblem(const PrivateFolder::Opened &opened, const QString &serverName)
{
    return QStringLiteral("the folder %1 %2").arg(QDir::toNativeSeparators(folderOf(serverName)), opened.problem);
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

QString LocalDeepLinkChannel::socketFolderForUser()
{
    // A runtime folder given as a relative path is no runtime folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime);
    return QDir::tempPath() + QStringLiteral("/felthaven-%1").arg(::geteuid());
}

QString LocalDeepLinkChannel::serverNameForUser()
{
    return QDir(socketFolderForUser()).filePath(kSocketName);
}

std::optional<QUrl> LocalDeepLinkChannel::linkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(kScheme + QLatin1Char(':'), Qt::CaseInsensitive))
            continue;
        const QByteArray text = argument.toUtf8();
        if (text.size() > maxLinkLength) {
            qInfo().noquote() << QStringLiteral("[deep-link] refused a link of %1 bytes (at most %2)")
                                     .arg(text.size())
                                     .arg(maxLinkLength);
            return std::nullopt;
        }
        std::optional<QUrl> link = parseLink(text);
        if (!link)
            qInfo().noquote() << "[deep-link] refused an argument that is not a valid link";
        return link;
    }
    return std::nullopt;
}

LocalDeepLinkChannel::HandOff LocalDeepLinkChannel::handOver(const QString &serverName, const std::optional<QUrl> &link,
                                                             int timeoutMs)
{
    // An empty line asks only to come to the front.
    QByteArray text = link ? link->toEncoded() : QByteArray();
    if (text.size() > maxLinkLength) {
        qInfo().noquote() << "[deep-link] refused a link too long to hand over";
        text.clear();
    }
    // Nothing is handed to a socket in a folder that is not the user's own: whoever made that
    // folder could be listening there.
    const PrivateFolder::Opened folder = PrivateFolder::open(folderOf(serverName), false);
    if (folder.status == PrivateFolder::Status::missing)
        return HandOff::nobodyListens;
    if (folder.status == PrivateFolder::Status::refused) {
        qWarning().noquote() << "[deep-link] nothing is handed over:" << folderProblem(folder, serverName);
        return HandOff::refused;
    }
    QLocalSocket socket;
    socket.connectToServer(folder.folder->filePath(socketNameIn(serverName)));
    if (!socket.waitForConnected(timeoutMs)) {
        // A listener that is there but takes no connection is busy; any other failure means there
        // is nobody to hand over to.
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOff::noAnswer : HandOff::nobodyListens;
    }
    socket.write(text + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOff::noAnswer;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    socket.disconnectFromServer();
    return answer == kAcknowledgement ? HandOff::taken : HandOff::noAnswer;
}

LocalDeepLinkChannel::ProgramClaim LocalDeepLinkChannel::claimForProgram(const QStringList &arguments, Clock &clock,
                                                                         int timeoutMs)
{
    using Outcome = ProgramClaim::Outcome;
    const std::optional<QUrl> link = linkFromArguments(arguments);
    const QString serverName = serverNameForUser();
    auto channel = std::make_unique<LocalDeepLinkChannel>(serverName, link, clock);
    // The folder is made, when it is missing, and checked before anything is handed over or
    // listened on in it. One that is not the user's own is left alone: this start runs as a
    // program of its own and opens its link itself.
    const PrivateFolder::Opened folder = PrivateFolder::open(folderOf(serverName), true);
    if (folder.status != PrivateFolder::Status::ok) {
        qWarning().noquote() << "[deep-link] links are not handed between starts of the program:"
                             << folderProblem(folder, serverName) + QStringLiteral("; this start runs on its own");
        return {Outcome::run, std::move(channel)};
    }
    // Two starts at the same moment: the one that listens second hands over to the first.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        switch (handOver(serverName, link, timeoutMs)) {
        case HandOff::taken:
            qInfo().noquote() << (link ? "[deep-link] handed the link to the program that is already running"
                                       : "[deep-link] handed over to the program that is already running");
            return {Outcome::handedOver, nullptr};
        case HandOff::noAnswer:
            // It runs, even if it is busy: this start is never a second program beside it.
            return {Outcome::notAnswering, nullptr};
        case HandOff::refused:
            return {Outcome::run, std::move(channel)};
        case HandOff::nobodyListens:
            break;
        }
        switch (channel->startListening()) {
        case Listen::listening:
        case Listen::unavailable:
        case Listen::refused:
            return {Outcome::run, std::move(channel)};
        case Listen::anotherListens:
            break;
        }
    }
    // Something keeps listening on the socket without taking a hand-over.
    return {Outcome::notAnswering, nullptr};
}

bool LocalDeepLinkChannel::isListening() const
{
    return m_server && m_server->isListening();
}

LocalDeepLinkChannel::Listen LocalDeepLinkChannel::startListening()
{
    if (isListening())
        return Listen::listening;
    PrivateFolder::Opened folder = PrivateFolder::open(folderOf(m_serverName), true);
    if (folder.status != PrivateFolder::Status::ok) {
        qWarning().noquote() << "[deep-link] not listening for links:" << folderProblem(folder, m_serverName);
        return Listen::refused;
    }
    // Everything below goes through the checked folder's handle.
    const QString socketPath = folder.folder->filePath(socketNameIn(m_serverName));
    // One start at a time looks for a listener and takes the socket's place.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    const bool locked = lock.tryLock(kLockWaitMs);
    if (!locked)
        qInfo().noquote() << "[deep-link] the link socket's lock is held; going on without it";
    if (someoneListens(socketPath)) {
        qInfo().noquote() << "[deep-link] another start of the program receives the links";
        return Listen::anotherListens;
    }
    // Nothing answers on it: a socket left behind by a program that ended.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxPendingConnections);
    connect(m_server, &QLocalServer::newConnection, this, &LocalDeepLinkChannel::acceptConnections);
    if (!m_server->listen(socketPath)) {
        qWarning().noquote() << "[deep-link] cannot receive links:" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return Listen::unavailable;
    }
    // The server removes its socket through the folder's handle when it closes.
    m_folder = std::move(folder.folder);
    return Listen::listening;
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
    const QByteArray line = pending.left(end).trimmed();
    socket->setProperty(kPendingProperty, QByteArray());
    for (Timer *timer : socket->findChildren<Timer *>())
        timer->stop();
    if (line.isEmpty()) {
        socket->write(kAcknowledgement);
        socket->disconnectFromServer();
        qInfo().noquote() << "[deep-link] another start of the program handed over to this one";
        emit raiseRequested();
        return;
    }
    const std::optional<QUrl> link = parseLink(line);
    if (!link) {
        qInfo().noquote() << "[deep-link] ignored a message that is not a link of the program";
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(kAcknowledgement);
    socket->disconnectFromServer();
    qInfo().noquote() << "[deep-link] received a link from another start of the program";
    emit raiseRequested();
    emit linkReceived(*link);
}
