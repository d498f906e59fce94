// From the game-server double through the link and the dispatcher to the table engine: this
// device's raise goes out, and the server's raise, call and fold echoes reach the table.

#include "contract/create_game.h"
#include "engine/chips_table_state_backend.h"
#include "engine/engine_default_ports.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "startup/create_game_state.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include <gtest/gtest.h>

using TestingSupport::waitUntil;

namespace {

class Host : public TestDoubles::FakeHost
{
public:
    Host(std::unique_ptr<ChipsTable> table, EnginePorts ports)
        : FakeHost(std::move(table), std::move(ports))
    {
        runPostFrameAtOnce = true;
    }
};

class EngineLinkTest : public ::testing::Test
{
protected:
    // The server must listen before the link is built from its url. The engine's ports point at
    // the fixture's link, store, clock and log, which are declared before engine and panel and so
    // are destroyed after them.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url(), clock);
        EnginePorts ports;
        ports.link = link.get();
        ports.store = &store;
        ports.clock = &clock;
        // The time-outs run on the test's clock, as the test advances it.
        ports.quietClock = &clock;
        // Debug lines are collected so that the tests can filter them for chip-check reports.
        ports.debugLog = [this](const QString &line) { log.append(line); };
        auto table = ChipsTable::homeTable();
        // The game code, player name and seat set here are the ones the outgoing raise frame is
        // expected to carry.
        table->gameCode = "QX7K2P";
        table->playerName = "Ava";
        table->seatNr = 1;
        engine = std::make_unique<Host>(std::move(table), std::move(ports));
        engine->initState();
        // Both seats are marked occupied and named before the panel is built on top of the engine.
        for (auto [n, name] : {std::pair{1, "Ava"}, std::pair{2, "Bo"}}) {
            Seats &s = *engine->seat(n);
            s.occupied = true;
            s.playerName = name;
        }
        panel = std::make_unique<CreateGameState>(engine->cg(), *link, store, clock);
        panel->listenToServer(nullptr);
        // The panel listens before the link connects, and SetUp fails the test if the connection
        // is never made.
        link->establishConnection();
        ASSERT_TRUE(waitUntil([&] { return link->isConnected(); }));
    }

    ManualClock clock;
    TestDoubles::MemoryStore store;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
    QStringList log;
    std::unique_ptr<Host> engine;
    std::unique_ptr<CreateGameState> panel;
};

TEST_F(EngineLinkTest, RaiseCallAndFoldThroughTheDispatcher)
{
    server.send(
        QStringLiteral(R"({"type":"players_turn","seatNr":1,"canOnlyCall":false,"currentBet":0,"potsize":0.0})"));
    // The players_turn frame for seat 1 switches on this device's turn; the raise below is made
    // only after that is seen.
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*engine).ownSeat.myTurnActive; }));

    // This device bets 40 from the panel.
    GameAction &action = engine->gameAction();
    // Seat 1 puts in 40 and is left with 460 of its 500; the frame's potsize of 40 is the empty
    // pot plus this bet.
    action.raise(1, 40, 460, false, true);
    ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("game_action", "raise").size() == 1; }));
    EXPECT_EQ(
        server.received().last().text,
        R"({"seatNr":1,"type":"game_action","subtype":"raise","amount":40,"allIn":false,"gameCode":"QX7K2P","chipStack":460,"playerName":"Ava","sb":false,"bb":false,"potsize":40})");
    // Sending the raise ends the turn at once and labels the seat "Bet 40" before any echo has
    // arrived.
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_EQ(engine->seat(1)->action, "Bet 40");

    // The server's echo with the seat maps, then Bo calls and folds on the next street.
    server.send(QStringLiteral(
        R"({"type":"raise","allIn":false,"seatNr":1,"amount":40,"chipStack":460,"sb":false,"bb":false,"potsize":40.0,"currentBet":40,"seatStacks":{"1":460.0,"2":500.0},"chipsPutInBySeat":{"1":40,"2":0}})"));
    server.send(QStringLiteral(
        R"({"type":"call","me":false,"seatNr":2,"amount":40,"chipStack":460,"allIn":false,"sb":false,"bb":false,"potsize":80.0,"currentBet":40,"seatStacks":{"1":460.0,"2":460.0},"chipsPutInBySeat":{"1":40,"2":40}})"));
    server.send(QStringLiteral(R"({"type":"fold","seatNr":2})"));
    ASSERT_TRUE(waitUntil([&] { return engine->seat(2)->folded; }));

    // After the server's raise echo, the label changes to the server's wording, "raise to 40".
    EXPECT_EQ(engine->seat(1)->action, "raise to 40");
    EXPECT_DOUBLE_EQ(engine->seat(1)->buyInChips, 460.0);
    EXPECT_EQ(engine->seat(1)->chipsPutIn, 40);
    EXPECT_DOUBLE_EQ(engine->seat(2)->buyInChips, 460.0);
    EXPECT_EQ(engine->seat(2)->chipsPutIn, 40);
    EXPECT_EQ(engine->seat(2)->action, "fold");
    // The pot of 80 is the 40 put in by each of the two seats.
    EXPECT_EQ(engine->widget().potInt, 80);
    EXPECT_EQ(engine->widget().currentBet, 40);
    EXPECT_EQ(engine->widget().chipsPutIn, 40);
    EXPECT_TRUE(log.filter("[chip-check][ERROR]").isEmpty());
    // The echoes carried their seat maps: each is checked once, after its maps.
    EXPECT_FALSE(log.filter("[chip-check] reason=stacks_sync expected=1000 stacks=960 pot=40").isEmpty());
    EXPECT_TRUE(log.filter("reason=raise_from_server").isEmpty());
}

TEST_F(EngineLinkTest, ACallWhileTheLinkIsDownIsNotTakenAsDone)
{
    server.send(
        QStringLiteral(R"({"type":"players_turn","seatNr":1,"canOnlyCall":true,"currentBet":20,"potsize":30.0})"));
    ASSERT_TRUE(waitUntil([&] { return TestDoubles::state(*engine).ownSeat.myTurnActive; }));
    // Manual reconnect keeps the link closed, so the call below is made while the link is down.
    link->setManualReconnect(true);
    link->closeConnection();
    ASSERT_TRUE(waitUntil([&] { return !link->isConnected(); }));

    // Seat 1 calls 20 from 500, leaving 480, but with the link down the turn stays active, the
    // stack stays at 500 and no call frame reaches the server.
    engine->gameAction().call(1, 20, 480, false, true);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_DOUBLE_EQ(engine->seat(1)->buyInChips, 500.0);
    EXPECT_TRUE(server.receivedOfType("game_action", "call").isEmpty());
}

} // namespace
