#pragma once

#include "platform/deep_link_source.h"

#include <QStringList>

#include <memory>

class Clock;
class QLocalServer;
class QLocalSocket;

// The deep links of this desktop: the program's own link scheme given as a command-line argument,
// and a local socket of the user's own through which a later start of the program hands over to
// the one already running: the running one comes to the front and takes the later start's link,
// if any, and the later start ends. The socket lives in the user's private runtime folder and
// accepts the user's own connections only; what arrives on it is read as untrusted input: one line
// within a few seconds, either empty (come to the front) or a link of at most maxLinkLength
// characters in the link scheme; anything else is dropped.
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

    enum class Listen {
        listening,
        // Another start of the program listens: it receives the links, this one none.
        anotherListens,
        // The socket cannot be made.
        unavailable,
    };
    // Starts listening for later starts of the program.
    Listen startListening();
    // The same as a flag: whether this channel listens now.
    bool listen() { return startListening() == Listen::listening; }
    bool isListening() const;
    const QString &serverName() const { return m_serverName; }

    // The socket of the current user: "felthaven-links" in the user's runtime folder.
    static QString serverNameForUser();
    // The first argument that is a link of the program's own scheme ("felthaven:"), parsed; none
    // when there is none, or when it is too long or malformed to be one (a line in the log says
    // it was refused).
    static std::optional<QUrl> linkFromArguments(const QStringList &arguments);

    enum class HandOff {
        // The running program took it.
        taken,
        nobodyListens,
        // Something listens but did not answer in time.
        noAnswer,
    };
    // Hands over to the program listening on serverName: it comes to the front and takes the link,
    // if one is given. Waits at most timeoutMs for each step.
    static HandOff handOver(const QString &serverName, const std::optional<QUrl> &link, int timeoutMs = 3000);
    // Hands the link over; whether the running program took it.
    static bool handOff(const QString &serverName, const QUrl &link, int timeoutMs = 3000)
    {
        return handOver(serverName, link, timeoutMs) == HandOff::taken;
    }

    // The channel of this start of the program, with its command-line arguments (after the program
    // name): null when a program already runs for this user and this start handed over to it (it
    // then has nothing more to do); otherwise a channel that listens for later starts, or, when the
    // socket cannot be made, one that only holds the initial link.
    static std::unique_ptr<LocalDeepLinkChannel> claimForProgram(const QStringList &arguments, Clock &clock);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    std::optional<QUrl> m_initialLink;
    Clock &m_clock;
    QLocalServer *m_server = nullptr;
};
