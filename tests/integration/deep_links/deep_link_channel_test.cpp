// The deep-link channel: links on the command line, a later start handing over to the running
// program (it comes to the front and takes the link, if any) over the user's local socket, and what
// the socket does with input that is not a link.
#include "manual_clock.h"
#include "platform/local_deep_link_channel.h"
#include "qt_print.h"
#include "scoped_environment.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DeepLinkChannelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString socketName() const { return folder.filePath(QStringLiteral("links")); }

    std::unique_ptr<LocalDeepLinkChannel> listening(std::optional<QUrl> initial = std::nullopt)
    {
        auto channel = std::make_unique<LocalDeepLinkChannel>(socketName(), initial, clock);
        QObject::connect(channel.get(), &DeepLinkSource::linkReceived, [this](const QUrl &link) { received << link; });
        QObject::connect(channel.get(), &DeepLinkSource::raiseRequested, [this] { ++raised; });
        EXPECT_TRUE(channel->listen());
        return channel;
    }

    // Runs a later start (the probe program) handing over, with the link if one is given; its exit
    // code.
    int secondStart(const std::optional<QString> &link)
    {
        QProcess probe;
        QStringList arguments{socketName()};
        if (link)
            arguments.append(*link);
        probe.start(QStringLiteral(FELTHAVEN_DEEP_LINK_PROBE), arguments);
        if (!probe.waitForStarted(30000))
            return -1;
        // The listening side needs this thread's event loop while the probe waits for its answer
        // (the probe's own limit comes first).
        if (!TestingSupport::waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 60000))
            return -1;
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    // A raw client that writes data and reports whether the channel closed the connection.
    bool channelDrops(const QByteArray &data, bool advanceClock = false)
    {
        QLocalSocket client;
        client.connectToServer(socketName());
        EXPECT_TRUE(TestingSupport::waitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
        if (!data.isEmpty())
            client.write(data);
        client.flush();
        TestingSupport::settle();
        if (advanceClock)
            clock.advance(LocalDeepLinkChannel::readTimeoutMs);
        return TestingSupport::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; });
    }

    QTemporaryDir folder;
    ManualClock clock;
    QList<QUrl> received;
    int raised = 0;
};

TEST_F(DeepLinkChannelTest, ASecondStartHandsItsLinkToTheRunningProgram)
{
    const QString link = QStringLiteral("felthaven://auth?mode=verifyEmail&oobCode=XYZ%2B1");
    auto first = listening();
    EXPECT_EQ(secondStart(link), 0);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0), QUrl::fromEncoded(link.toUtf8()));
    EXPECT_EQ(received.at(0).query(QUrl::FullyDecoded), QStringLiteral("mode=verifyEmail&oobCode=XYZ+1"));

    // Another one later reaches the same program.
    EXPECT_EQ(secondStart(QStringLiteral("felthaven://auth?mode=recoverEmail&oobCode=R")), 0);
    EXPECT_EQ(received.size(), 2);
}

// A later start without a link, or with one too long to be taken, hands over all the same: the
// running program comes to the front (and takes only a link that is one).
TEST_F(DeepLinkChannelTest, EveryLaterStartBringsTheRunningProgramToTheFront)
{
    auto first = listening();
    const struct
    {
        const char *what;
        std::optional<QString> link;
        int links;
    } starts[] = {
        {"no link", std::nullopt, 0},
        {"an over-long link", QStringLiteral("felthaven://auth?oobCode=") + QString(5000, QLatin1Char('a')), 0},
        {"a link", QStringLiteral("felthaven://auth?oobCode=D"), 1},
        {"no link again", std::nullopt, 1},
    };
    int startsSoFar = 0;
    for (const auto &start : starts) {
        SCOPED_TRACE(start.what);
        EXPECT_EQ(secondStart(start.link), 0);
        EXPECT_EQ(raised, ++startsSoFar);
        EXPECT_EQ(received.size(), start.links);
    }
    EXPECT_TRUE(first->isListening());
}

TEST_F(DeepLinkChannelTest, WithNobodyListeningTheLinkStaysWithThisStart)
{
    EXPECT_EQ(LocalDeepLinkChannel::handOver(socketName(), QUrl(QStringLiteral("felthaven://auth?oobCode=A")), 500),
              LocalDeepLinkChannel::HandOff::nobodyListens);
    EXPECT_EQ(secondStart(std::nullopt), 3);
    const QUrl initial(QStringLiteral("felthaven://auth?mode=verifyEmail&oobCode=A"));
    auto channel = listening(initial);
    EXPECT_EQ(channel->initialLink(), initial);
}

TEST_F(DeepLinkChannelTest, ASecondListenerLeavesTheFirstOneInCharge)
{
    auto first = listening();
    LocalDeepLinkChannel second(socketName(), std::nullopt, clock);
    EXPECT_FALSE(second.listen());
    EXPECT_EQ(secondStart(QStringLiteral("felthaven://auth?oobCode=B")), 0);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(DeepLinkChannelTest, ASocketLeftBehindIsReplaced)
{
    QFile stale(socketName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto channel = listening();
    EXPECT_TRUE(channel->isListening());
    EXPECT_EQ(QFile(socketName()).permissions()
                  & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFileDevice::Permissions());
}

TEST_F(DeepLinkChannelTest, InputThatIsNotALinkIsDropped)
{
    auto channel = listening();
    EXPECT_TRUE(channelDrops(QByteArray(LocalDeepLinkChannel::maxLinkLength + 10, 'a')));
    EXPECT_TRUE(channelDrops("hello\n"));
    EXPECT_TRUE(channelDrops("https://felthaven.app/auth?oobCode=A\n"));
    EXPECT_TRUE(
        channelDrops("felthaven://auth?oobCode=" + QByteArray(LocalDeepLinkChannel::maxLinkLength, 'b') + "\n"));
    // A connection that sends nothing in time is closed.
    EXPECT_TRUE(channelDrops(QByteArray(), true));
    EXPECT_TRUE(received.isEmpty());
    // The channel still works afterwards.
    EXPECT_EQ(secondStart(QStringLiteral("felthaven://auth?oobCode=C")), 0);
    EXPECT_EQ(received.size(), 1);
}

// Whoever made the socket's folder could listen in it: a folder that others may enter, a symbolic
// link (even to a folder of the user's own) or another user's folder is refused. Nothing listens
// there, and nothing is handed to what listens there.
TEST(DeepLinkSocketFolder, AFolderThatIsNotTheUsersOwnIsRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ManualClock clock;
    const auto makeFolder = [](const QString &path, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0;
    };
    const struct
    {
        const char *what;
        std::function<bool(const QString &)> make;
        bool needsRoot;
    } folders[] = {
        {"open to everyone (0777)", [&](const QString &path) { return makeFolder(path, 0777); }, false},
        {"open to the group (0750)", [&](const QString &path) { return makeFolder(path, 0750); }, false},
        {"a symbolic link to a folder of the user's own",
         [&](const QString &path) {
             return makeFolder(path + QStringLiteral(".real"), 0700)
                    && ::symlink(QFile::encodeName(path + QStringLiteral(".real")).constData(),
                                 QFile::encodeName(path).constData())
                           == 0;
         },
         false},
        {"another user's",
         [&](const QString &path) {
             return makeFolder(path, 0700) && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
         },
         true},
    };
    int n = 0;
    for (const auto &folder : folders) {
        SCOPED_TRACE(folder.what);
        if (folder.needsRoot && ::geteuid() != 0) {
            std::cout << "skipped (needs root): " << folder.what << std::endl;
            continue;
        }
        const QString path = base.filePath(QStringLiteral("folder%1").arg(++n));
        ASSERT_TRUE(folder.make(path));
        const QString socket = path + QStringLiteral("/felthaven-links");

        // Whoever made the folder listens in it.
        QLocalServer impostor;
        ASSERT_TRUE(impostor.listen(socket)) << qPrintable(impostor.errorString());
        QByteArray heard;
        int connections = 0;
        QObject::connect(&impostor, &QLocalServer::newConnection, [&] {
            while (QLocalSocket *client = impostor.nextPendingConnection()) {
                ++connections;
                QObject::connect(client, &QLocalSocket::readyRead, [&heard, client] { heard += client->readAll(); });
            }
        });
        EXPECT_NE(LocalDeepLinkChannel::handOver(socket, QUrl(QStringLiteral("felthaven://auth?oobCode=SECRET")), 300),
                  LocalDeepLinkChannel::HandOff::taken);
        TestingSupport::settle();
        EXPECT_EQ(connections, 0);
        EXPECT_EQ(heard, QByteArray());
        impostor.close();

        LocalDeepLinkChannel channel(socket, std::nullopt, clock);
        EXPECT_FALSE(channel.listen());
        EXPECT_FALSE(channel.isListening());
        EXPECT_FALSE(QFileInfo::exists(socket));
    }
}

int modeOf(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 07777;
}

// Without a runtime folder the program makes a folder of its own in the temporary folder, and the
// socket lives there; one made there before by someone else is left alone, and the start runs on
// its own with its link.
TEST(DeepLinkSocketFolder, WithoutARuntimeFolderTheProgramMakesItsOwn)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment tmp("TMPDIR", QFile::encodeName(temporary.path()));
    ManualClock clock;
    const QString folder = temporary.filePath(QStringLiteral("felthaven-%1").arg(::geteuid()));
    EXPECT_EQ(LocalDeepLinkChannel::serverNameForUser(), folder + QStringLiteral("/felthaven-links"));
    const QUrl link(QStringLiteral("felthaven://auth?mode=verifyEmail&oobCode=OWN"));
    {
        LocalDeepLinkChannel::ProgramClaim claim =
            LocalDeepLinkChannel::claimForProgram({link.toString()}, clock, 1000);
        ASSERT_EQ(claim.outcome, LocalDeepLinkChannel::ProgramClaim::Outcome::run);
        ASSERT_TRUE(claim.channel);
        EXPECT_TRUE(claim.channel->isListening());
        EXPECT_EQ(claim.channel->initialLink(), link);
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(folder + QStringLiteral("/felthaven-links")) & 0077, 0);
    }
    // The socket goes with the program.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/felthaven-links")));

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    LocalDeepLinkChannel::ProgramClaim claim = LocalDeepLinkChannel::claimForProgram({link.toString()}, clock, 1000);
    ASSERT_EQ(claim.outcome, LocalDeepLinkChannel::ProgramClaim::Outcome::run);
    ASSERT_TRUE(claim.channel);
    EXPECT_FALSE(claim.channel->isListening());
    EXPECT_EQ(claim.channel->initialLink(), link);
    EXPECT_EQ(modeOf(folder), 0777);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/felthaven-links")));
}

// A program that runs but does not answer (stopped, or busy) is never joined by a second one: the
// later start ends, and tells its caller why.
TEST(DeepLinkSocketFolder, ALaterStartBesideASilentProgramEnds)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ManualClock clock;
    // It takes connections and never answers.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(LocalDeepLinkChannel::serverNameForUser()));
    const LocalDeepLinkChannel::ProgramClaim claim =
        LocalDeepLinkChannel::claimForProgram({QStringLiteral("felthaven://auth?oobCode=S")}, clock, 300);
    EXPECT_EQ(claim.outcome, LocalDeepLinkChannel::ProgramClaim::Outcome::notAnswering);
    EXPECT_FALSE(claim.channel);
    EXPECT_TRUE(silent.isListening());
}

TEST(DeepLinkArguments, OnlyTheProgramsOwnSchemeCounts)
{
    using L = LocalDeepLinkChannel;
    EXPECT_EQ(L::linkFromArguments({QStringLiteral("--verbose"), QStringLiteral("felthaven://auth?oobCode=A")}),
              QUrl(QStringLiteral("felthaven://auth?oobCode=A")));
    EXPECT_EQ(L::linkFromArguments({QStringLiteral("FELTHAVEN://auth?oobCode=A")}),
              QUrl(QStringLiteral("felthaven://auth?oobCode=A")));
    EXPECT_EQ(L::linkFromArguments({QStringLiteral("https://felthaven.app/auth?oobCode=A")}), std::nullopt);
    EXPECT_EQ(L::linkFromArguments({QStringLiteral("felthavenx://auth")}), std::nullopt);
    EXPECT_EQ(L::linkFromArguments({}), std::nullopt);
    EXPECT_EQ(L::linkFromArguments({QStringLiteral("felthaven://auth?oobCode=") + QString(5000, QLatin1Char('a'))}),
              std::nullopt);
    EXPECT_TRUE(L::serverNameForUser().endsWith(QStringLiteral("/felthaven-links")));
}

} // namespace
