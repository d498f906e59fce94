#include "startup/game_shell.h"

#include "game_server_double.h"
#include "manual_clock.h"
#include "startup/storage_service.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include <gtest/gtest.h>

using TestingSupport::waitUntil;

namespace {

class RejoinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url(), clock);
        GameShell::resetRejoinGuard();
        StorageService s;
        clearSessionKeys(s);
        // As at start-up: every new channel rejoins the stored game, and a screen listens.
        GameShell::installRejoinAfterReconnect(*link, clock);
        listen();
    }

    void listen()
    {
        link->gameTableHandler = std::make_shared<const WebSocketManager::FrameHandler>([](const QString &) {});
    }

    void storeGame(const QString &code, const QString &name)
    {
        StorageService s;
        s.saveToStorage(SessionKeys::gameCode, code);
        s.saveToStorage(SessionKeys::playerName, name);
    }

    void bringUp()
    {
        link->establishConnection();
        ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    }

    // Runs the resume step to its end, advancing the manual clock for its polling.
    void resume()
    {
        bool done = false;
        [](WebSocketManager *l, Clock *c, bool *d) -> QCoro::Task<> {
            co_await GameShell::handleGameAppResume(*l, *c);
            *d = true;
        }(link.get(), &clock, &done);
        // Let each open end in real time first, then step the manual clock over the polling.
        ASSERT_TRUE(openEnded(*link));
        for (int i = 0; i < 11 && !done; ++i) {
            clock.advance(200);
            ASSERT_TRUE(openEnded(*link));
        }
        ASSERT_TRUE(done);
    }

    int newest() const { return server.connectionCount() - 1; }
    int joinsOn(int connection) const { return server.receivedOn(connection, "join_game"); }

    ManualClock clock;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
};

TEST_F(RejoinTest, ResumeReopensTheLinkAndRejoinsTheStoredGame)
{
    storeGame(QStringLiteral("QX7K2P"), QStringLiteral("Ava"));
    bringUp();
    link->onAppPaused();
    link->lastJoinReconnect = false;
    resume();
    ASSERT_EQ(server.connectionCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return joinsOn(1) == 1; }));
    ASSERT_TRUE(waitSentArrived(server, *link));
    EXPECT_EQ(joinsOn(1), 1); // the resume step's own request is the same rejoin: held back
    EXPECT_EQ(
        server.received().back().text,
        QStringLiteral("{\"type\":\"join_game\",\"gameCode\":\"QX7K2P\",\"playerName\":\"Ava\",\"reconnect\":true}"));
    EXPECT_TRUE(link->lastJoinReconnect);
    EXPECT_FALSE(link->manualReconnectOnly);
}

TEST_F(RejoinTest, ResumeWithoutAStoredGameSendsNoJoin)
{
    storeGame(QStringLiteral("QX7K2P"), QString());
    bringUp();
    link->onAppPaused();
    resume();
    ASSERT_TRUE(link->isConnected());
    ASSERT_TRUE(waitSentArrived(server, *link));
    EXPECT_EQ(server.receivedOfType("join_game").size(), 0);
}

// While the server is down the resume has nobody to ask; the link keeps trying by itself and the
// first channel that comes back rejoins, once.
TEST_F(RejoinTest, ResumeWhileTheServerIsDownRejoinsOnceTheServerIsBack)
{
    storeGame(QStringLiteral("QX7K2P"), QStringLiteral("Ava"));
    bringUp();
    ASSERT_TRUE(waitUntil([&] { return joinsOn(0) == 1; }));
    link->onAppPaused();
    server.stopListening();
    resume();
    EXPECT_FALSE(link->isConnected());
    EXPECT_FALSE(link->manualReconnectOnly);
    EXPECT_EQ(server.connectionCount(), 1);

    ASSERT_TRUE(server.listen(server.port()));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return joinsOn(1) == 1; }));
    ASSERT_TRUE(waitSentArrived(server, *link));
    EXPECT_EQ(server.receivedOfType("join_game").size(), 2);
}

// Every new channel carries exactly one "join_game" with "reconnect" true, whatever opened it: the
// first connect, the automatic reconnect or a resume. A second one on the same channel within 2 s
// is held back.
TEST_F(RejoinTest, EveryNewChannelRejoinsExactlyOnce)
{
    storeGame(QStringLiteral("PUBT10"), QStringLiteral("Ben"));
    bringUp();
    ASSERT_TRUE(waitUntil([&] { return joinsOn(0) == 1; }));

    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return joinsOn(1) == 1; }));
    const auto join = server.receivedOfType("join_game").back();
    EXPECT_EQ(join["gameCode"], "PUBT10");
    EXPECT_EQ(join["playerName"], "Ben");
    EXPECT_EQ(join["reconnect"], true);
    EXPECT_FALSE(join.contains("username"));

    // A resume right after the automatic rejoin: a new channel, so a new rejoin.
    link->onAppPaused();
    resume();
    ASSERT_EQ(newest(), 2);
    ASSERT_TRUE(waitUntil([&] { return joinsOn(2) == 1; }));

    // Asking again on the same channel within 2 s sends nothing; later it may.
    EXPECT_FALSE(GameShell::rejoinStoredGame(*link, clock));
    clock.advance(2'000);
    EXPECT_TRUE(GameShell::rejoinStoredGame(*link, clock));
    ASSERT_TRUE(waitUntil([&] { return joinsOn(2) == 2; }));
    EXPECT_EQ(joinsOn(0) + joinsOn(1), 2);
}

// The first connect of the run rejoins the stored game, whether it succeeds at once or only after
// a few retries.
TEST_F(RejoinTest, TheFirstConnectRejoinsEvenAfterRetries)
{
    storeGame(QStringLiteral("QX7K2P"), QStringLiteral("Ava"));
    const quint16 port = server.port();
    server.stopListening();
    int attempts = 0;
    QObject::connect(link.get(), &WebSocketManager::openSettled, [&] { ++attempts; });
    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return attempts == 1; }));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return attempts == 2; }));
    ASSERT_TRUE(server.listen(port));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return joinsOn(0) == 1; }));
    ASSERT_TRUE(waitSentArrived(server, *link));
    EXPECT_EQ(server.receivedOfType("join_game").size(), 1);
}

// Before any screen listens (the session gate still restoring a stored public seat) a new channel
// rejoins nothing: the answer would go nowhere, and the table that opens joins by itself.
TEST_F(RejoinTest, NoRejoinGoesOutWhileNoScreenListens)
{
    link->gameTableHandler.reset();
    storeGame(QStringLiteral("PUBT10"), QStringLiteral("Ben"));
    bringUp();
    ASSERT_TRUE(waitSentArrived(server, *link));
    EXPECT_EQ(joinsOn(0), 0);
    EXPECT_FALSE(GameShell::rejoinStoredGame(*link, clock));

    listen();
    EXPECT_TRUE(GameShell::rejoinStoredGame(*link, clock));
    ASSERT_TRUE(waitUntil([&] { return joinsOn(0) == 1; }));
}

} // namespace
