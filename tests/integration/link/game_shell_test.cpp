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
        // Let the open settle in real time first, then step the manual clock over the polling.
        waitUntil([&] { return link->isConnected() || !link->isConnecting; }, 3000);
        for (int i = 0; i < 11 && !done; ++i) {
            clock.advance(200);
            TestingSupport::pump(5);
        }
        ASSERT_TRUE(done);
    }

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
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("join_game").size() == 1; }));
    EXPECT_EQ(server.connectionCount(), 2);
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
    TestingSupport::pump(100);
    EXPECT_EQ(server.receivedOfType("join_game").size(), 0);
}

TEST_F(RejoinTest, ResumeWhileTheServerIsDownSendsNothing)
{
    storeGame(QStringLiteral("QX7K2P"), QStringLiteral("Ava"));
    quint16 port = server.port();
    link = std::make_unique<WebSocketManager>(QUrl(QStringLiteral("wss://127.0.0.1:1/ws")), clock);
    Q_UNUSED(port);
    resume();
    EXPECT_FALSE(link->isConnected());
    EXPECT_EQ(server.receivedOfType("join_game").size(), 0);
}

TEST_F(RejoinTest, AnAutomaticReconnectRejoinsAtMostOncePerTwoSeconds)
{
    storeGame(QStringLiteral("PUBT10"), QStringLiteral("Ben"));
    GameShell::installRejoinAfterReconnect(*link, clock);
    bringUp();
    EXPECT_EQ(server.receivedOfType("join_game").size(), 0); // the first open is no reconnect

    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("join_game").size() == 1; }));
    const auto join = server.receivedOfType("join_game").front();
    EXPECT_EQ(join["gameCode"], "PUBT10");
    EXPECT_EQ(join["playerName"], "Ben");
    EXPECT_EQ(join["reconnect"], true);
    EXPECT_FALSE(join.contains("username"));

    // A resume right after: the link is reopened but the guard holds back a second join.
    link->onAppPaused();
    resume();
    TestingSupport::pump(100);
    EXPECT_EQ(server.receivedOfType("join_game").size(), 1);

    // Once 2 s have passed, a later drop rejoins again.
    clock.advance(2'000);
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("join_game").size() == 2; }));
}

} // namespace
