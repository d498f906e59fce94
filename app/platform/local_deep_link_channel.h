#pragma once

#include "platform/deep_link_source.h"

#include <QStringList>

#include <memory>

class Clock;
class PrivateFolder;
class QLocalServer;
class QLocalSocket;

// The deep links of this desktop: the program's own link scheme given as a command-line argument,
// and a local socket of the user's own through which a later start of the program hands over to
// the one already running: the running one comes to the front and takes the later start's link,
// if any, and the later start ends. The socket and its lock file live only in a folder of the
// user's own (owner checked, mode 0700, not a symbolic link): where the folder is not, nothing
// listens there and nothing is handed over through it. The socket accepts the user's own
// connections only; what arrives on it is read as untrusted input: one line within a few seconds,
// either empty (come to the front) or a link of at most maxLinkLength characters in the link
// scheme; anything else is dropped.
class LocalDeepLinkChannel : public DeepLinkSource
{
    Q_OBJECT
public:
    static constexpr int maxLinkLength = 4096;
    static constexpr int maxPendingConnections = 8;
    static constexpr int readTimeoutMs = 5000;

    // How long a later start of the program waits for each step of the hand-over: the running
    // program answers from its event loop, which may be busy with its own start.
    static constexpr int handOverTimeoutMs = 10000;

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
        // The socket's folder is not the user's own (a line in the log says why).
        refused,
    };
    // Starts listening for later starts of the program.
    Listen startListening();
    // The same as a flag: whether this channel listens now.
    bool listen() { return startListening() == Listen::listening; }
    bool isListening() const;
    const QString &serverName() const { return m_serverName; }

    // The folder of the current user's socket: the user's runtime folder (XDG_RUNTIME_DIR), else
    // "felthaven-UID" in the temporary folder, which the program makes itself.
    static QString socketFolderForUser();
    // The socket of the current user: "felthaven-links" in socketFolderForUser.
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
        // The socket's folder is not the user's own: nothing was handed over (a line in the log
        // says why).
        refused,
    };
    // Hands over to the program listening on serverName: it comes to the front and takes the link,
    // if one is given. Waits at most timeoutMs for each step.
    static HandOff handOver(const QString &serverName, const std::optional<QUrl> &link, int timeoutMs = 3000);
    // Hands the link over; whether the running program took it.
    static bool handOff(const QString &serverName, const QUrl &link, int timeoutMs = 3000)
    {
        return handOver(serverName, link, timeoutMs) == HandOff::taken;
    }

    struct ProgramClaim
    {
        enum class Outcome {
            // This start is the program: `channel` listens for later starts, or, when the socket
            // cannot be made or its folder is not the user's own, only holds the initial link.
            run,
            // A program already runs for this user and took over: this start has nothing more to do.
            handedOver,
            // A program already runs for this user but does not answer (it is stopped or busy):
            // this start ends without having done anything, and says so.
            notAnswering,
        };
        Outcome outcome = Outcome::run;
        std::unique_ptr<LocalDeepLinkChannel> channel;
    };
    // Claims the current user's socket for this start of the program, with its command-line
    // arguments (after the program name), waiting at most timeoutMs for each step of a hand-over.
    static ProgramClaim claimForProgram(const QStringList &arguments, Clock &clock, int timeoutMs = handOverTimeoutMs);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    std::optional<QUrl> m_initialLink;
    Clock &m_clock;
    // Held open while the socket lives in it.
    std::unique_ptr<PrivateFolder> m_folder;
    QLocalServer *m_server = nullptr;
};
