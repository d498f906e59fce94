/*
 * A local HTTP/1.1 server, plain or TLS, that answers test requests from routes the test
 * registers. Incoming bytes build up in each Connection's buffer. onReadyRead cuts them into
 * requests, logs them in m_requests, emits requestReceived and hands each to answer, which takes
 * the reply from responseFor and sends it right away, after a delay, one byte at a time, or never.
 * A connection's busy flag makes pipelined requests wait until the reply before them has gone out.
 * The free functions at the end wait for, or list, a QNetworkAccessManager's replies that are
 * still unfinished.
 */
#include "account_service_double.h"

#include "test_support.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <iterator>

struct AccountServiceDouble::Connection
{
    // QPointer turns null once the socket is deleted after it disconnects. Connection records stay
    // in m_connections until the destructor, so every use checks the socket first.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    // A reply is still due: later requests on the connection wait for it.
    bool busy = false;
};

namespace {

// Codes that are not listed still produce a valid status line, for example "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QStringList segmentsOf(const QString &path)
{
    // Splitting "/users/42" gives "", "users" and "42", three segments, so a route matches only a
    // path with the same number of slashes.
    return path.split(u'/');
}

} // namespace

std::optional<QByteArray> AccountServiceDouble::Request::header(const QByteArray &name) const
{
    // Names are compared without regard to case, and when a name repeats, the first header wins.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}

std::optional<QString> AccountServiceDouble::Request::queryValue(const QString &key) const
{
    const QUrlQuery q(query);
    if (!q.hasQueryItem(key))
        return std::nullopt;
    return q.queryItemValue(key, QUrl::FullyDecoded);
}

AccountServiceDouble::Json AccountServiceDouble::Request::json() const
{
    // Parsing without exceptions gives a discarded value for a malformed or empty body, which
    // becomes a null Json.
    Json parsed = Json::parse(body.toStdString(), nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

AccountServiceDouble::Response AccountServiceDouble::Response::json(int status, const Json &body, int delayMs)
{
    return Response{status, QByteArray::fromStdString(body.dump()), "application/json", delayMs, {}};
}

AccountServiceDouble::AccountServiceDouble(const QString &certBase, QObject *parent)
    : QObject(parent)
    , m_secure(!certBase.isEmpty())
{
    // An empty certBase selects plain HTTP. Otherwise certBase.pem and certBase.key are read from
    // the certificate directory, and the key is read as RSA in PEM form. If the key file cannot be
    // opened, no key is set.
    if (m_secure) {
        auto *server = new QSslServer(this);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        const QString dir = TestingSupport::certDir();
        ssl.setLocalCertificateChain(QSslCertificate::fromPath(dir + "/" + certBase + ".pem"));
        QFile keyFile(dir + "/" + certBase + ".key");
        if (keyFile.open(QIODevice::ReadOnly))
            ssl.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
        // With VerifyNone, no client certificate is requested.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(ssl);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // A TLS connection is pending only once its handshake is done.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &AccountServiceDouble::onNewConnection);
}

AccountServiceDouble::~AccountServiceDouble()
{
    for (Connection *c : m_connections) {
        if (c->socket) {
            // The socket's signals to this object are cut before abort, so nothing reaches
            // onReadyRead with a connection that is about to be deleted.
            QObject::disconnect(c->socket, nullptr, this, nullptr);
            c->socket->abort();
        }
        delete c;
    }
}

bool AccountServiceDouble::listen(quint16 port)
{
    // The server binds only to the loopback address, which is why baseUrl names 127.0.0.1. Port 0
    // lets the system choose a port, and port() reports the one chosen.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 AccountServiceDouble::port() const
{
    return m_server->serverPort();
}

QString AccountServiceDouble::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_secure ? "https" : "http").arg(port());
}

void AccountServiceDouble::on(const QByteArray &method, const QString &path, Response response)
{
    on(method, path, [response](const Request &) { return response; });
}

void AccountServiceDouble::on(const QByteArray &method, const QString &path, Handler handler)
{
    const QStringList segments = segmentsOf(path);
    // Prepending keeps the newest route first. "*" stands for exactly one segment.
    m_routes.prepend(Route{method, segments, segments.contains(QStringLiteral("*")), std::move(handler)});
}

AccountServiceDouble::Response AccountServiceDouble::responseFor(const Request &request) const
{
    const QStringList segments = segmentsOf(request.path);
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        if (route.method != request.method || route.segments.size() != segments.size())
            continue;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i)
            match = route.segments[i] == QLatin1String("*") || route.segments[i] == segments[i];
        if (!match)
            continue;
        // The newest route wins among its kind; an exact route wins over a pattern.
        if (!best || (best->pattern && !route.pattern))
            best = &route;
    }
    if (!best)
        return Response::json(404, Json{{"error", "no route"}});
    return best->handler(request);
}

void AccountServiceDouble::onNewConnection()
{
    // Every pending connection is taken in one call, because a single signal can stand for several
    // of them.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new Connection{socket, {}, false};
        m_connections.append(connection);
        // Parenting to this object deletes any socket still open together with the server.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // readyRead fires only for new data, so bytes that arrived before the connect would
        // otherwise wait for the next packet.
        if (socket->bytesAvailable() > 0)
            onReadyRead(connection);
    }
}

void AccountServiceDouble::onReadyRead(Connection *connection)
{
    if (!connection->socket)
        return;
    connection->buffer += connection->socket->readAll();
    // Requests that queue behind a pending reply stay in the buffer until answer or its delayed
    // send clears busy.
    while (!connection->busy) {
        const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Lines are split on '\n' and then trimmed, which also strips the '\r'. For example, "GET
        // /a?b=1 HTTP/1.1" gives method GET, path "/a" and query "b=1".
        const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromLatin1(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines with no colon, or with the colon first, are skipped, and a Content-Length that
            // does not parse counts as 0.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // For example, with the blank line at index 40 and a Content-Length of 10, the request is
        // complete only once 54 bytes are buffered; until then everything stays in the buffer.
        const qsizetype total = headerEnd + 4 + contentLength;
        if (connection->buffer.size() < total)
            return;
        request.body = connection->buffer.mid(headerEnd + 4, contentLength);
        connection->buffer.remove(0, total);
        m_requests.append(request);
        emit requestReceived(request);
        answer(connection, request);
    }
}

void AccountServiceDouble::trickle(Connection *connection, const QByteArray &body, int intervalMs)
{
    // Parenting the timer to the socket ends the trickle when the socket is deleted.
    auto *timer = new QTimer(connection->socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, this, [this, connection, body, timer, sent] {
        // One byte goes out per tick. A 3-byte body is sent on ticks one to three, and the fourth
        // tick stops the timer and clears busy. m_trickled counts the bytes sent.
        if (!connection->socket || *sent >= body.size()) {
            timer->deleteLater();
            if (connection->socket)
                connection->busy = false;
            return;
        }
        connection->socket->write(body.mid((*sent)++, 1));
        ++m_trickled;
    });
    timer->start(intervalMs);
}

void AccountServiceDouble::answer(Connection *connection, const Request &request)
{
    const Response response = responseFor(request);
    connection->busy = true;
    // A delayed reply picks up the requests that queued behind it; an immediate one leaves them to
    // the reading loop that is running.
    auto send = [this, connection, response](bool resume) {
        if (!connection->socket)
            return;
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(response.status) + " " + reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        for (const auto &h : response.headers)
            out += h.first + ": " + h.second + "\r\n";
        // Content-Length always states the whole body, even when it is trickled, so the client
        // keeps reading until the last byte.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        if (response.trickleMs > 0) {
            connection->socket->write(out);
            trickle(connection, response.body, response.trickleMs);
            return;
        }
        out += response.body;
        connection->socket->write(out);
        connection->busy = false;
        if (resume && !connection->buffer.isEmpty())
            onReadyRead(connection);
    };
    // A negative delay never replies, which leaves the connection busy, so later requests on it
    // are not answered.
    if (response.delayMs < 0)
        return;
    if (response.delayMs == 0)
        send(false);
    else
        QTimer::singleShot(response.delayMs, this, [send] { send(true); });
}

bool waitRequestsEnded(QNetworkAccessManager &network, int realTimeoutMs)
{
    const auto underWay = [&network] {
        for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>())
            if (!reply->isFinished())
                return true;
        return false;
    };
    // After each wait that succeeds, the loop settles and checks again, so replies that appear
    // after the wait are waited for too. It gives up after 1000 rounds, or as soon as one wait
    // times out.
    for (int round = 0; round < 1000; ++round) {
        TestingSupport::settle();
        if (!underWay())
            return true;
        if (!TestingSupport::waitUntil([&] { return !underWay(); }, realTimeoutMs))
            return false;
    }
    return false;
}

QStringList requestsUnderWay(QNetworkAccessManager &network)
{
    TestingSupport::settle();
    QStringList out;
    for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>()) {
        if (reply->isFinished())
            continue;
        // Indexed by QNetworkAccessManager::Operation. Other values, such as the custom operation,
        // take the verb from CustomVerbAttribute, which is empty when none was set.
        static const char *const verbs[] = {"", "HEAD", "GET", "PUT", "POST", "DELETE"};
        const int operation = reply->operation();
        const QString verb =
            operation > 0 && operation < int(std::size(verbs))
                ? QString::fromLatin1(verbs[operation])
                : QString::fromLatin1(reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
        // Each entry reads like "GET /path", without the host or query.
        out << verb + QLatin1Char(' ') + reply->url().path();
    }
    return out;
}
