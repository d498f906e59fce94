#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A scripted account web service on 127.0.0.1: HTTPS with the test certificate authority (or plain
// HTTP when no certificate is named). Replies are scripted per method and path (status, body,
// content type, delay); every request is recorded as it arrived (method, path, headers, body).
class AccountServiceDouble : public QObject
{
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    struct Request
    {
        QByteArray method;
        // The path as sent, percent escapes kept; the query without its "?".
        QString path;
        QString query;
        // In the order they arrived.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first header of that name (any case), or none.
        std::optional<QByteArray> header(const QByteArray &name) const;
        // A query value with its escapes resolved, or none.
        std::optional<QString> queryValue(const QString &key) const;
        // The body as JSON with its key order; null when it is not JSON.
        Json json() const;
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        // Left out when empty.
        QByteArray contentType = "application/json";
        // Milliseconds before the reply goes out; -1 never answers.
        int delayMs = 0;
        // Further headers (a redirect's "Location", ...).
        QList<QPair<QByteArray, QByteArray>> headers = {};
        // Above 0: the head goes out at once and the body one byte every trickleMs (real time).
        int trickleMs = 0;

        static Response json(int status, const Json &body, int delayMs = 0);
    };
    using Handler = std::function<Response(const Request &request)>;

    // certBase names the certificate pair in the test certificate folder ("server" or "untrusted");
    // an empty name serves plain HTTP.
    explicit AccountServiceDouble(const QString &certBase = QStringLiteral("server"), QObject *parent = nullptr);
    ~AccountServiceDouble() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // "https://127.0.0.1:<port>" (or http for a plain double).
    QString baseUrl() const;

    // Scripts the reply to method and path. A path segment "*" matches any one segment; an exact
    // path wins over a pattern. Unscripted requests get 404 {"error": "no route"}.
    void on(const QByteArray &method, const QString &path, Response response);
    void on(const QByteArray &method, const QString &path, Handler handler);

    const QList<Request> &requests() const { return m_requests; }
    // Body bytes of trickled replies sent so far.
    int trickledBytes() const { return m_trickled; }
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const AccountServiceDouble::Request &request);

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        bool pattern;
        Handler handler;
    };
    struct Connection;

    void onNewConnection();
    void onReadyRead(Connection *connection);
    void answer(Connection *connection, const Request &request);
    void trickle(Connection *connection, const QByteArray &body, int intervalMs);
    Response responseFor(const Request &request) const;

    QTcpServer *m_server = nullptr;
    bool m_secure;
    QList<Route> m_routes;
    QList<Request> m_requests;
    QList<Connection *> m_connections;
    int m_trickled = 0;
};

class QNetworkAccessManager;

// Waits until no request of `network` is under way (HTTP runs on a thread of its own) and the client
// has done what it does at once with the answers, the requests that sends included: the event a
// test waits for before it checks that a request went only once, or not at all. False when that
// never came within realTimeoutMs.
bool waitRequestsEnded(QNetworkAccessManager &network, int realTimeoutMs = 30000);
// The requests of `network` under way now, as "METHOD /path", once the client has done what it does
// at once: a request the client starts shows here before it reaches any server.
QStringList requestsUnderWay(QNetworkAccessManager &network);
