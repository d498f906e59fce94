// The deep-link channel: links on the command line, a later start handing over to the running
// program (it comes to the front and takes the link, if any) over the user's local socket, and what
// the socket does with input that is not a link.
#include "manual_clock.h"
#include "platform/local_deep_link_channel.h"
#include "qt_print.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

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
        if (!probe.waitForStarted(5000))
            return -1;
        // The listening side needs this thread's event loop while the probe waits for its answer.
        TestingSupport::waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 10000);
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
        TestingSupport::pump(100);
        if (advanceClock)
            clock.advance(LocalDeepLinkChannel::readTimeoutMs);
        return TestingSupport::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 3000);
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
