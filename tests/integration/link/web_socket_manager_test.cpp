#include "startup/web_socket_manager.h"

#include "game_server_double.h"
#include "holding_proxy.h"
#include "manual_clock.h"
#include "test_support.h"
#include "wire/wire_json.h"
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QPointer>

using TestingSupport::waitUntil;
using Json = GameServerDouble::Json;

namespace {

class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url(), clock);
    }

    // Starts connect() and waits (in real time) until it settles; returns its result.
    bool connectNow()
    {
        bool done = false, result = false;
        [](WebSocketManager *l, bool *d, bool *r) -> QCoro::Task<> {
            *r = co_await l->connect();
            *d = true;
        }(link.get(), &done, &result);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return result;
    }

    ManualClock clock;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
};

TEST_F(LinkTest, ConnectOpensOneChannelAndConfirmsAnOpenLink)
{
    EXPECT_TRUE(connectNow());
    EXPECT_TRUE(link->isConnected());
    EXPECT_FALSE(link->isConnecting);
    EXPECT_TRUE(link->pingActive());
    // A second connect on a live link opens nothing new.
    EXPECT_TRUE(connectNow());
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(LinkTest, FramesSentRightBehindTheHandshakeReachTheHandlerInOrder)
{
    QStringList frames;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &frame) { frames << frame; });
    QObject::connect(&server, &GameServerDouble::clientConnected, &server, [this] {
        server.send(QStringLiteral(R"({"type":"player_taken_seat","seat_nr":3})"));
        server.send(QStringLiteral(R"({"type":"current_dealer","seatNr":3})"));
    });
    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return frames.size() == 2; }));
    EXPECT_EQ(frames, (QStringList{QStringLiteral(R"({"type":"player_taken_seat","seat_nr":3})"),
                                   QStringLiteral(R"({"type":"current_dealer","seatNr":3})")}));
}

TEST_F(LinkTest, TwoConnectsFromDownShareOneOpen)
{
    bool firstDone = false, secondDone = false, first = false, second = false;
    auto run = [](WebSocketManager *l, bool *d, bool *r) -> QCoro::Task<> {
        *r = co_await l->connect();
        *d = true;
    };
    run(link.get(), &firstDone, &first);
    run(link.get(), &secondDone, &second);
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(LinkTest, SendDataReportsWhetherTheFrameWentOut)
{
    EXPECT_FALSE(link->sendData(QStringLiteral("{\"type\":\"lost\"}")));
    ASSERT_TRUE(connectNow());
    EXPECT_TRUE(link->sendData(QStringLiteral("{\"type\":\"join_game\",\"gameCode\":\"AB\"}")));
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    // The frame arrives exactly as it was written.
    EXPECT_EQ(server.received().front().text, QStringLiteral("{\"type\":\"join_game\",\"gameCode\":\"AB\"}"));
    link->closeConnection();
    EXPECT_FALSE(link->sendData(QStringLiteral("{\"type\":\"lost\"}")));
    ASSERT_TRUE(waitCaughtUp(server, 0, *link));
    EXPECT_EQ(server.receivedOfType("lost").size(), 0);
}

TEST_F(LinkTest, PingsEveryThirtySecondsWhileUp)
{
    ASSERT_TRUE(connectNow());
    clock.advance(29'999);
    ASSERT_TRUE(waitCaughtUp(server, 0, *link));
    EXPECT_EQ(server.receivedOfType("ping").size(), 0);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("ping").size() == 1; }));
    clock.advance(60'000);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("ping").size() == 3; }));
    EXPECT_EQ(server.received().back().text, QStringLiteral("{\"type\":\"ping\"}"));
    link->closeConnection();
    EXPECT_FALSE(link->pingActive());
}

TEST_F(LinkTest, ReconnectsTwoSecondsAfterTheServerDropsTheLink)
{
    ASSERT_TRUE(connectNow());
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    EXPECT_FALSE(link->pingActive());
    clock.advance(1'999);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(LinkTest, PausedLinkStaysDownUntilResumed)
{
    ASSERT_TRUE(connectNow());
    link->onAppPaused();
    EXPECT_FALSE(link->isConnected());
    EXPECT_TRUE(link->manualReconnectOnly);
    // The old stream's end arrives after the pause: no reconnect is scheduled.
    TestingSupport::settle();
    clock.advance(10'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
    // Clearing manual-only does not reconnect by itself.
    link->setManualReconnect(false);
    clock.advance(10'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
    // A resume opens at once.
    link->setManualReconnect(true);
    link->onAppResumed();
    EXPECT_FALSE(link->manualReconnectOnly);
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(LinkTest, ManualOnlyLinkDoesNotReconnectAfterADrop)
{
    ASSERT_TRUE(connectNow());
    link->setManualReconnect(true);
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    clock.advance(20'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(LinkTest, EventsOfAReplacedChannelAreIgnored)
{
    ASSERT_TRUE(connectNow());
    LinkSocket *first = link->channel();
    link->onAppResumed();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected() && link->channel() != first; }));
    // The old channel's close arrives late; the new one stays up and nothing reopens.
    TestingSupport::settle();
    clock.advance(5'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_TRUE(link->isConnected());
    EXPECT_TRUE(link->pingActive());
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_EQ(server.openConnections(), 1);
}

TEST_F(LinkTest, FramesGoToTheRightHandler)
{
    QStringList game, lobby;
    auto gameHandler = WebSocketManager::makeHandler([&](const QString &f) { game << f; });
    auto lobbyHandler = WebSocketManager::makeHandler([&](const QString &f) { lobby << f; });
    ASSERT_TRUE(connectNow());

    // No handler: dropped.
    server.send(QStringLiteral("{\"type\":\"players_turn\"}"));
    ASSERT_TRUE(waitCaughtUp(server, 0, *link));

    link->gameTableHandler = gameHandler;
    server.send(QStringLiteral("{\"type\":\"public_tables\",\"tables\":[]}")); // no lobby handler: game
    ASSERT_TRUE(waitUntil([&] { return game.size() == 1; }));
    link->publicLobbyHandler = lobbyHandler;
    server.send(QStringLiteral("{\"type\":\"public_tables\",\"tables\":[]}"));     // lobby
    server.send(QStringLiteral("{\"type\":\"public_join_assigned\",\"seat\":3}")); // lobby
    server.send(QStringLiteral("{\"type\":\"public_seat_changed\",\"seat\":3}"));  // game
    server.send(QStringLiteral("{\"type\":\"public_tables\" broken"));             // game
    ASSERT_TRUE(waitUntil([&] { return game.size() + lobby.size() == 5; }));
    ASSERT_EQ(game.size(), 3);
    ASSERT_EQ(lobby.size(), 2);
    EXPECT_TRUE(game[0].contains("public_tables"));
    EXPECT_TRUE(game[1].contains("public_seat_changed"));
    EXPECT_TRUE(game[2].contains("broken"));

    // Without a game handler everything reaches the lobby handler.
    link->clearGameTableHandlerIf(WebSocketManager::makeHandler([](const QString &) {}));
    EXPECT_EQ(link->gameTableHandler, gameHandler); // another handler clears nothing
    link->clearGameTableHandlerIf(gameHandler);
    EXPECT_FALSE(link->gameTableHandler);
    server.send(QStringLiteral("{\"type\":\"players_turn\"}"));
    ASSERT_TRUE(waitUntil([&] { return lobby.size() == 3; }));
}

TEST_F(LinkTest, FramesArriveInOrder)
{
    QStringList got;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &f) { got << f; });
    ASSERT_TRUE(connectNow());
    for (int i = 0; i < 200; ++i)
        server.send(QStringLiteral("{\"type\":\"n\",\"i\":%1}").arg(i));
    ASSERT_TRUE(waitUntil([&] { return got.size() == 200; }));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(got[i], QStringLiteral("{\"type\":\"n\",\"i\":%1}").arg(i));
}

TEST_F(LinkTest, OversizedFramesNeverReachAHandlerAndTheLinkCarriesOn)
{
    QStringList got;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &f) { got << f; });
    ASSERT_TRUE(connectNow());
    server.send(QString(2 * 1024 * 1024, QLatin1Char('x')));
    server.send(QStringLiteral("{\"type\":\"after\"}"));
    // The oversized frame ends the channel; the link reopens by itself 2 s later.
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return link->isConnected() && server.openConnections() == 1; }));
    EXPECT_EQ(server.connectionCount(), 2);
    server.send(QStringLiteral("{\"type\":\"later\"}"));
    ASSERT_TRUE(waitUntil([&] { return got.contains(QStringLiteral("{\"type\":\"later\"}")); }));
    for (const QString &f : got)
        EXPECT_LE(f.size(), Wire::kMaxFrameBytes);
    // A frame of exactly the limit still gets through.
    const QString head = QStringLiteral("{\"type\":\"full\",\"pad\":\"");
    const QString full =
        head + QString(Wire::kMaxFrameBytes - head.size() - 2, QLatin1Char('p')) + QStringLiteral("\"}");
    server.send(full);
    ASSERT_TRUE(waitUntil([&] { return got.contains(full); }));
    EXPECT_TRUE(link->isConnected());
}

// A resume while an open is still under way: one open replaces the other, never two links at once.
TEST_F(LinkTest, AResumeDuringAnOpenLeavesOneChannelAndOneSocket)
{
    link->establishConnection();
    link->onAppResumed(); // before the first open had a chance to finish
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    TestingSupport::settle();
    clock.advance(10'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_TRUE(link->isConnected());
    EXPECT_TRUE(link->pingActive());
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 1; }));
    // The replaced attempt's socket is closed and freed.
    EXPECT_EQ(link->findChildren<LinkSocket *>().size(), 1);
    EXPECT_EQ(link->findChildren<LinkSocket *>().front(), link->channel());
}

// An open that hangs (a slow network) is replaced by a resume; when it fails later, the healthy
// link that replaced it stays up and nothing reopens.
TEST_F(LinkTest, ALateFailureOfAReplacedOpenChangesNothing)
{
    HoldingProxy proxy(server.port());
    ASSERT_TRUE(proxy.listen());
    link = std::make_unique<WebSocketManager>(proxy.url(), clock);
    proxy.holdNew(true);
    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return proxy.held() == 1; }));
    proxy.holdNew(false);
    link->onAppResumed();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    // The first attempt's 10 s run out.
    clock.advance(10'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_TRUE(link->isConnected());
    EXPECT_TRUE(link->pingActive());
    clock.advance(2'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_TRUE(waitUntil([&] { return proxy.held() == 0; }));
    EXPECT_EQ(link->findChildren<LinkSocket *>().size(), 1);
    // And when the replaced attempt would have succeeded late, it changes nothing either.
    proxy.holdNew(true);
    link->onAppResumed();
    ASSERT_TRUE(waitUntil([&] { return proxy.held() == 1; }));
    proxy.holdNew(false);
    link->onAppResumed();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    LinkSocket *current = link->channel();
    // What the proxy still held has played out before the link is looked at: its handshake reached
    // the double, or the client had given it up.
    const int before = server.connectionCount();
    const int released = proxy.releaseHeld();
    ASSERT_TRUE(
        waitUntil([&] { return server.connectionCount() == before + released || proxy.releasedConnected() == 0; }));
    ASSERT_TRUE(openEnded(*link));
    EXPECT_EQ(link->channel(), current);
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 1; }));
}

// Minimised means offline: a reconnect that was due, or an open under way, waits for the resume.
TEST_F(LinkTest, APausedLinkStaysDownWhateverWasUnderWay)
{
    // A reconnect scheduled before the pause.
    ASSERT_TRUE(connectNow());
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));
    link->onAppPaused();
    clock.advance(5'000);
    ASSERT_TRUE(openEnded(*link));
    EXPECT_FALSE(link->isConnected());
    EXPECT_EQ(server.connectionCount(), 1);

    // An open under way when the pause comes.
    link->onAppResumed();
    link->onAppPaused();
    TestingSupport::settle();
    clock.advance(10'000);
    TestingSupport::settle();
    EXPECT_FALSE(link->isConnected());
    EXPECT_FALSE(link->isConnecting);
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));

    // Nobody brings it up while paused, not even a caller that asks for the link.
    EXPECT_FALSE(connectNow());
    link->establishConnection();
    ASSERT_TRUE(openEnded(*link));
    EXPECT_FALSE(link->isConnected());
    EXPECT_EQ(server.openConnections(), 0);

    // The resume does.
    link->onAppResumed();
    ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    EXPECT_EQ(server.openConnections(), 1);
}

// The same with an open that hangs at the moment of the pause and would complete afterwards.
TEST_F(LinkTest, AnOpenThatCompletesAfterThePauseIsDropped)
{
    HoldingProxy proxy(server.port());
    ASSERT_TRUE(proxy.listen());
    link = std::make_unique<WebSocketManager>(proxy.url(), clock);
    proxy.holdNew(true);
    link->establishConnection();
    ASSERT_TRUE(waitUntil([&] { return proxy.held() == 1; }));
    link->onAppPaused();
    // What the proxy still held has played out before the link is looked at (as above).
    const int released = proxy.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == released || proxy.releasedConnected() == 0; }));
    TestingSupport::settle();
    clock.advance(10'000);
    TestingSupport::settle();
    EXPECT_FALSE(link->isConnected());
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_TRUE(link->findChildren<LinkSocket *>().isEmpty());
}

// Counts the turns of the event loop: a call that queues itself again each time it runs.
class LoopTurns : public QObject
{
public:
    LoopTurns() { next(); }
    int turns = 0;

private:
    void next()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                ++turns;
                next();
            },
            Qt::QueuedConnection);
    }
};

// The server answers with a long burst and closes the link. Each frame takes a whole slice to handle.
// The queue is held (as a busy table holds it) until the link has seen the close, and again while
// the link reopens 2 s later: most of the burst still waits when the new channel is up. (Handed on
// as they come, the frames could all be through before the close is seen on a busy machine, and
// then no frame would move the clock on to the reconnect.) The burst is handed on first, in order,
// a slice at a time with the event loop between, as frames of the channel they came on; the new
// channel is told once they are through, and its frames come behind them.
TEST_F(LinkTest, AReconnectWhileFramesWaitHandsTheOldFramesOnFirstInSlices)
{
    constexpr int kBurst = 1000;
    struct Handed
    {
        QString frame;
        quint64 channel;
        int turn;
        bool linkUp;
    };
    std::vector<Handed> handed;
    LoopTurns loop;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &f) {
        handed.push_back({f, link->frameChannel(), loop.turns, link->isConnected()});
        // The frame takes its whole slice; 2 s after the close the link reconnects.
        clock.advance(SlicedSteps::kSliceMs);
    });
    bool closeSeen = false;
    QObject gate;
    link->steps().setSliceRunner(&gate, [&](const std::function<void()> &slice) {
        if (closeSeen && !link->isConnecting)
            slice();
    });
    qsizetype handedWhenTold = -1;
    QObject::connect(link.get(), &WebSocketManager::channelOpened, link.get(),
                     [&] { handedWhenTold = qsizetype(handed.size()); });
    QObject::connect(&server, &GameServerDouble::clientConnected, &server, [&] {
        if (server.connectionCount() == 2)
            server.send(QStringLiteral(R"({"type":"after"})"));
    });
    ASSERT_TRUE(connectNow());
    ASSERT_EQ(handedWhenTold, 0);
    QObject::connect(link.get(), &WebSocketManager::connectionStateChanged, link.get(), [&](bool up) {
        if (!up)
            closeSeen = true;
    });
    for (int i = 0; i < kBurst; ++i)
        server.send(QStringLiteral(R"({"type":"n","i":%1})").arg(i));
    server.closeAll();

    ASSERT_TRUE(waitUntil([&] { return !handed.empty() && handed.back().frame.contains("after"); }));
    ASSERT_EQ(handed.size(), std::size_t(kBurst + 1));
    EXPECT_EQ(server.connectionCount(), 2);
    int firstAfterReconnect = -1;
    for (int i = 0; i < kBurst; ++i) {
        ASSERT_EQ(handed[std::size_t(i)].frame, QStringLiteral(R"({"type":"n","i":%1})").arg(i));
        EXPECT_EQ(handed[std::size_t(i)].channel, 1u) << i;
        if (firstAfterReconnect < 0 && handed[std::size_t(i)].linkUp && i > 0 && !handed[std::size_t(i - 1)].linkUp)
            firstAfterReconnect = i;
    }
    EXPECT_EQ(handed.back().channel, 2u);
    // The reconnect came while the burst waited, and the rest still went a slice at a time: the
    // event loop had its turn between every two of them.
    ASSERT_GT(firstAfterReconnect, 0);
    ASSERT_LT(firstAfterReconnect, kBurst - 10);
    for (int i = firstAfterReconnect + 1; i < kBurst; ++i)
        ASSERT_GT(handed[std::size_t(i)].turn, handed[std::size_t(i - 1)].turn) << i;
    EXPECT_EQ(handedWhenTold, qsizetype(kBurst));
    EXPECT_EQ(link->framesWaiting(), 0);
    EXPECT_EQ(link->steps().pending(), 0);
}

// The server sends frames right behind every handshake. Whatever happens to the first open at any
// step of its handshake (replaced, timed out, paused and resumed, closed by the server), the link
// comes back, and every frame of the channel that stays is handed on, in order.
TEST_F(LinkTest, WhateverBefallsAnOpenTheNextChannelIsHeard)
{
    enum class Step { serverAccepted, connectedTold, channelOpened };
    enum class Befall { replaced, timedOut, pausedAndResumed, closedByServer };
    constexpr int kFrames = 300;
    // The TLS settings are read by now: the open makes its socket at once.
    ASSERT_TRUE(connectNow());
    link->closeConnection();
    for (const Step step : {Step::serverAccepted, Step::connectedTold, Step::channelOpened}) {
        for (const Befall befall :
             {Befall::replaced, Befall::timedOut, Befall::pausedAndResumed, Befall::closedByServer}) {
            SCOPED_TRACE(testing::Message() << "step " << int(step) << ", befall " << int(befall));
            QStringList handed;
            link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &f) { handed << f; });
            bool befallen = false;
            const auto befallNow = [&] {
                if (std::exchange(befallen, true))
                    return;
                switch (befall) {
                case Befall::replaced:
                    link->onAppResumed();
                    break;
                case Befall::timedOut:
                    clock.advance(WebSocketManager::kOpenTimeoutMs);
                    break;
                case Befall::pausedAndResumed:
                    link->onAppPaused();
                    break;
                case Befall::closedByServer:
                    server.dropAll();
                    break;
                }
            };
            QObject scope;
            const int firstConnection = server.connectionCount();
            QObject::connect(&server, &GameServerDouble::clientConnected, &scope, [&] {
                const int connection = server.connectionCount() - 1;
                for (int i = 0; i < kFrames; ++i)
                    server.sendTo(connection, Json{{"type", "n"}, {"c", connection}, {"i", i}});
                if (step == Step::serverAccepted && connection == firstConnection)
                    befallNow();
            });
            QObject::connect(link.get(), &WebSocketManager::channelOpened, &scope, [&] {
                if (step == Step::channelOpened)
                    befallNow();
            });
            link->establishConnection();
            // The open's socket is the newest.
            const QList<LinkSocket *> sockets = link->findChildren<LinkSocket *>();
            ASSERT_FALSE(sockets.isEmpty());
            QObject::connect(sockets.back(), &LinkSocket::connected, &scope, [&] {
                if (step == Step::connectedTold)
                    befallNow();
            });

            // The link comes back (after a pause, once resumed), and the last channel's frames are all
            // handed on.
            const auto lastFrame = [&] {
                return QString::fromStdString(
                    Json{{"type", "n"}, {"c", server.connectionCount() - 1}, {"i", kFrames - 1}}.dump());
            };
            ASSERT_TRUE(waitUntil([&] {
                if (!befallen)
                    return false;
                if (link->isPaused())
                    link->onAppResumed();
                else if (!link->isConnected() && !link->isConnecting)
                    clock.advance(WebSocketManager::kReconnectDelayMs);
                return link->isConnected() && !handed.isEmpty() && handed.back() == lastFrame();
            })) << handed.size()
                << " handed on, " << server.connectionCount() - firstConnection << " connections";
            const int last = server.connectionCount() - 1;
            QStringList lastChannel;
            for (const QString &f : handed)
                if (f.contains(QStringLiteral("\"c\":%1,").arg(last)))
                    lastChannel << f;
            ASSERT_EQ(lastChannel.size(), kFrames);
            for (int i = 0; i < kFrames; ++i)
                ASSERT_EQ(lastChannel[i], QString::fromStdString(Json{{"type", "n"}, {"c", last}, {"i", i}}.dump()));
            link->closeConnection();
            ASSERT_TRUE(openEnded(*link));
        }
    }
}

// A server that sends far more than the program takes in while the table holds its queue (here
// the queue holds 20 frames): what waits stays within the bound, and the socket stops reading
// instead, so that the server's sending waits (the network's buffers fill, and the rest stays with
// the server). A frame the program sends meanwhile still goes out. Once the table takes frames
// again, every frame is handed on in the order it came, on the same connection.
TEST_F(LinkTest, AFloodOverTheBoundHoldsTheServerBackAndLosesNothing)
{
    constexpr qsizetype kBound = 20;
    constexpr int kFlood = 1200;
    link->setFrameBounds(kBound, SocketReader::kMaxFrameBytes);
    QStringList handed;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &frame) { handed << frame; });
    bool held = true;
    QObject gate;
    link->steps().setSliceRunner(&gate, [&](const std::function<void()> &slice) {
        if (!held)
            slice();
    });
    ASSERT_TRUE(connectNow());
    qsizetype mostWaiting = 0;
    QObject probe;
    QObject::connect(link->channel(), &LinkSocket::textMessageReceived, &probe,
                     [&] { mostWaiting = std::max(mostWaiting, link->framesWaiting()); });
    // 75 MiB in all, more than the network's buffers on both ends hold.
    const QString pad(64 * 1024 - 40, QLatin1Char('p'));
    const qint64 frameBytes = qint64(pad.size() + 40);
    for (int i = 0; i < kFlood; ++i)
        server.send(QStringLiteral(R"({"type":"n","i":%1,"pad":"%2"})").arg(i, 4, 10, QLatin1Char('0')).arg(pad));

    ASSERT_TRUE(waitUntil([&] { return link->reader().waitingForRoom(); }, 120'000));
    EXPECT_LE(mostWaiting, kBound);
    EXPECT_EQ(link->framesWaiting(), kBound);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(link->isConnected());
    // The socket has read no more than its buffer beyond what waits; the rest is in the network's
    // buffers or still with the server.
    EXPECT_GT(server.bytesWaitingToGo(), kFlood * frameBytes - 48 * 1024 * 1024);

    // A frame sent now goes out while the queue is still held: the reading thread takes what its
    // socket holds already, past the bound by no more than kPastBoundBytes, to get back to its event
    // loop and send it.
    EXPECT_TRUE(link->sendData(QStringLiteral(R"({"type":"during"})")));
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("during").size() == 1; }, 120'000));
    EXPECT_TRUE(handed.isEmpty());
    // What the reader promises to take past the bound while a frame to send waits: kPastBoundBytes
    // of text, whatever the machine (the frames here are all of one size).
    const qsizetype pastBound = SocketReader::kPastBoundBytes / (2 * frameBytes);
    EXPECT_LE(link->framesWaiting(), kBound + pastBound);
    EXPECT_LE(mostWaiting, kBound + pastBound);

    held = false;
    ASSERT_TRUE(waitUntil([&] { return handed.size() == kFlood; }, 120'000)) << handed.size() << " handed on";
    for (int i = 0; i < kFlood; ++i)
        ASSERT_TRUE(handed[i].startsWith(QStringLiteral(R"({"type":"n","i":%1,)").arg(i, 4, 10, QLatin1Char('0'))))
            << i;
    EXPECT_TRUE(link->isConnected());
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(link->framesWaiting(), 0);
    EXPECT_EQ(server.bytesWaitingToGo(), 0);
}

// The link goes while the socket waits for room, and the program goes with it: the reading thread
// lets go of the socket and ends, and nothing of the closed link is heard afterwards.
TEST_F(LinkTest, ClosingWhileTheSocketWaitsForRoomEndsTheReading)
{
    link->setFrameBounds(10, SocketReader::kMaxFrameBytes);
    int handed = 0;
    link->gameTableHandler = WebSocketManager::makeHandler([&](const QString &) {
        ++handed;
        clock.advance(SlicedSteps::kSliceMs);
    });
    ASSERT_TRUE(connectNow());
    for (int i = 0; i < 2000; ++i)
        server.send(QStringLiteral(R"({"type":"n","i":%1})").arg(i));
    ASSERT_TRUE(waitUntil([&] { return handed >= 20; }));
    link->closeConnection();
    const int atClose = handed;
    ASSERT_TRUE(waitUntil([&] { return link->reader().socketsAlive() == 0 && server.openConnections() == 0; }));
    TestingSupport::settle();
    EXPECT_LE(handed, atClose + 10) << "frames of the closed link were still heard";
    EXPECT_EQ(link->framesWaiting(), link->steps().framesWaiting());
    link.reset();
}

TEST(LinkFailures, AnUntrustedCertificateIsRefused)
{
    ManualClock clock;
    GameServerDouble server(QStringLiteral("untrusted"));
    ASSERT_TRUE(server.listen());
    WebSocketManager link(server.url(), clock);
    bool done = false, result = true;
    [](WebSocketManager *l, bool *d, bool *r) -> QCoro::Task<> {
        *r = co_await l->connect();
        *d = true;
    }(&link, &done, &result);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.isConnecting);
}

TEST(LinkFailures, AHandshakeThatNeverCompletesTimesOutAndRetries)
{
    ManualClock clock;
    SilentServer server;
    ASSERT_TRUE(server.listen());
    WebSocketManager link(server.url(), clock);
    bool done = false, timedOut = false;
    [](WebSocketManager *l, bool *d, bool *t) -> QCoro::Task<> {
        try {
            co_await l->connect();
        } catch (const WebSocketManager::ConnectTimeout &) {
            *t = true;
        }
        *d = true;
    }(&link, &done, &timedOut);
    ASSERT_TRUE(waitUntil([&] { return server.accepted() == 1; }));
    clock.advance(9'999);
    TestingSupport::settle();
    EXPECT_FALSE(done);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(timedOut);
    EXPECT_FALSE(link.isConnecting);
    EXPECT_FALSE(link.pendingConnect);
    // The next attempt starts 2 s later.
    clock.advance(2'000);
    ASSERT_TRUE(waitUntil([&] { return server.accepted() == 2; }));
    EXPECT_TRUE(link.isConnecting);
}

TEST(LinkFailures, AnUnreachableServerIsRetriedEveryTwoSeconds)
{
    ManualClock clock;
    // A port nobody listens on: take one and close it again.
    quint16 port;
    {
        GameServerDouble probe;
        ASSERT_TRUE(probe.listen());
        port = probe.port();
    }
    WebSocketManager link(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(port)), clock);
    int attempts = 0;
    QObject::connect(&link, &WebSocketManager::openSettled, [&] { ++attempts; });
    link.establishConnection();
    ASSERT_TRUE(waitUntil([&] { return attempts == 1; }));
    EXPECT_FALSE(link.isConnected());
    for (int i = 2; i <= 4; ++i) {
        clock.advance(2'000);
        ASSERT_TRUE(waitUntil([&] { return attempts == i; }));
    }
}

} // namespace
