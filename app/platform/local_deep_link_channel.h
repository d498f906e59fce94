#pragma once

#include "platform/deep_link_source.h"

#include <QStringList>

#include <memory>

class Clock;
class QLocalServer;
class QLocalSocket;

// The deep links of this desktop: the program's own link scheme given as a command-line argument,
// and a local socket of the user's own through which a second start of the program hands its link
// to the one already running. The socket lives in the user's private runtime folder and accepts
// the user's own connections only; what arrives on it is read as untrusted input: one line of at
// most maxLinkLength characters in the link scheme, within a few seconds, or nothing.
class LocalDeepLinkChannel : public DeepLinkSource
{
    Q_OBJECT
public:
    static constexpr int maxLinkLength = 4096;
    static constexpr int maxPendingConnections = 8;
    static constexpr int readTimeoutMs = 5000;

    // serverName: a socket path (see serverNameForUser). The initial link is kept as given.
    LocalDeepLinkChannel(QString serverName, std::optional<QUrl> initialLink, Clock &clock, QObject *parent = nullptr);
    ~LocalDeepLinkChannel() override;

    std::optional<QUrl> initialLink() const override { return m_initialLink; }

    // Starts listening for later links; false when another start of the program already listens
    // (this one then receives none) or the socket cannot be made.
    bool listen();
    bool isListening() const;
    const QString &serverName() const { return m_serverName; }

    // The socket of the current user: "felthaven-links" in the user's runtime folder.
    static QString serverNameForUser();
    // The first argument that is a link of the program's own scheme ("felthaven:"), parsed; none
    // when there is none or it is too long to be one.
    static std::optional<QUrl> linkFromArguments(const QStringList &arguments);
    // Hands the link to the program listening on serverName and waits (at most timeoutMs) until
    // it took it. False when nothing listens or it did not answer.
    static bool handOff(const QString &serverName, const QUrl &link, int timeoutMs = 3000);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    std::optional<QUrl> m_initialLink;
    Clock &m_clock;
    QLocalServer *m_server = nullptr;
};
