// The game manager's controls that the game clock reaches, and the clocks the engine keeps.

#include "engine_fixture.h"

namespace EngineTest {
namespace {

// Counts how often the engine opens the game status page; every other page keeps the interface's
// behaviour.
class Pages : public EnginePages
{
public:
    void openGameStatus(const GameStatus &) override { ++statusOpened; }
    int statusOpened = 0;
};

class ManagerTest : public EngineTest
{
protected:
    // The manager's home table, with the turn on seat 3; that seat number shows up as currentTurn
    // in the game frames.
    void SetUp() override
    {
        auto home = ChipsTable::homeTable();
        home->gameCode = QStringLiteral("QX7K2P");
        home->playerName = QStringLiteral("Ava");
        home->currentTurnseatNr = 3;
        makeEngine(std::move(home));
    }
};

// Each clock callback sends one frame and nothing more. The first start, with only Ava seated,
// reports alone:true; once Bo sits at seat 5, the next start reports alone:false.
TEST_F(ManagerTest, TheClockStartsPausesAndResetsTheGameOnTheServer)
{
    sit(3, "Ava", 500);
    const MyStopwatch::Callbacks &cb = engine->currentClock().callbacks();
    cb.startGame();
    sit(5, "Bo", 500);
    cb.startGame();
    cb.pauseGame();
    cb.resetGame();
    EXPECT_EQ(
        link->frames,
        (QStringList{R"({"type":"game_start","gameCode":"QX7K2P","playerName":"Ava","currentTurn":3,"alone":true})",
                     R"({"type":"game_start","gameCode":"QX7K2P","playerName":"Ava","currentTurn":3,"alone":false})",
                     R"({"type":"game_pause","gameCode":"QX7K2P","playerName":"Ava","currentTurn":3})",
                     R"({"type":"game_reset","gameCode":"QX7K2P","playerName":"Ava","currentTurn":3})"}));
    // The server's answers change the game, not the sends.
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.hasStarted);
}

// The role goes with the request: with the link down nothing is taken and the player is told so;
// with the link up the role is this device's at once, on every clock.
TEST_F(ManagerTest, TheRoleIsTakenOnlyWithARequestThatWentOut)
{
    // The role is cleared first, so only the take-over call can set it. With the link down, the
    // request can't go out, and so no flag is set anywhere.
    TestDoubles::internals(*engine).isGameManager(false);
    link->up = false;
    EXPECT_FALSE(TestDoubles::internals(*engine).takeOwnershipGamemanager());
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_FALSE(engine->stopwatch().gameManager());
    EXPECT_FALSE(engine->currentClock().gameManager());
    EXPECT_EQ(notices->texts(), (QStringList{"Not connected to the game server. Please wait a moment and try again."}));

    TestDoubles::internals(*engine).isGameManager(false);
    link->up = true;
    // A second clock is added and set as the current one, with the role off. That shows the grant
    // reaches every clock and not only the first one.
    MyStopwatch &later = TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    later.setGameManager(false);
    engine->currentClock().callbacks().takeOwnership();
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(later.gameManager());
    EXPECT_EQ(
        link->frames.last(),
        R"({"seatNr":0,"type":"game_action","subtype":"become_gamemanager","gameCode":"QX7K2P","playerName":"Ava"})");
    EXPECT_EQ(notices->texts().last(), QStringLiteral("Congratulations, you are now the game mananger!"));
}

// The engine is rebuilt on ports that carry the counting page, because the fixture's engine was
// made without one.
TEST_F(ManagerTest, TheClocksStopOpensTheGameStatusPage)
{
    auto pages = std::make_shared<Pages>();
    auto ports = doubles->make(clock.clock);
    ports.pages = pages;
    engine = std::make_unique<FakeHost>(ChipsTable::homeTable(), std::move(ports));
    engine->currentClock().callbacks().stopGame();
    EXPECT_EQ(pages->statusOpened, 1);
}

// The first clock's ticker runs before the swap, so the test can show that retiring it stops the
// ticker. It also shows the lifecycle observer passing to the new clock.
TEST_F(ManagerTest, AReplacedClockStopsAndWritesNoMore)
{
    MyStopwatch &first = engine->stopwatch();
    first.setTickIntervalMs(1000);
    first.start();
    ASSERT_TRUE(first.tickerActive());
    EXPECT_EQ(doubles->lifecycle.observers.size(), 1);

    MyStopwatch &later = TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    EXPECT_TRUE(first.isRetired());
    EXPECT_FALSE(first.tickerActive());
    EXPECT_EQ(doubles->lifecycle.observers, QList<LifecycleObserver *>{&later});

    // Only the current clock counts and saves the game's time: the retired one writes nothing more.
    later.setTickIntervalMs(1000);
    later.start();
    clock.clock.advance(5000);
    later.pause();
    doubles->lifecycle.notify(AppLifecycleState::paused);
    const qint64 saved = store->getIntFromStorage(MyStopwatch::kTotalTime).value_or(-1);
    EXPECT_GE(saved, 4);
    const int writes = store->writes;
    // The retired clock is run for another 5000 ms and sent a pause of its own; the store's write
    // count and the saved total must stay unchanged.
    first.pause();
    first.start();
    clock.clock.advance(5000);
    first.didChangeAppLifecycleState(AppLifecycleState::paused);
    EXPECT_EQ(store->writes, writes);
    EXPECT_EQ(store->getIntFromStorage(MyStopwatch::kTotalTime), saved);
}

// A further clock is added, so that destroying the engine has to unregister more than the first
// clock.
TEST_F(ManagerTest, TheClocksLeaveTheLifeCycleWithTheEngine)
{
    TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    EXPECT_FALSE(doubles->lifecycle.observers.isEmpty());
    engine.reset();
    EXPECT_TRUE(doubles->lifecycle.observers.isEmpty());
}

// Seat 2 is busted with no chips and is also this device's seat, so the eliminations record it
// both as busted and as the own seat.
TEST_F(ManagerTest, TheBustedSeatsOfAResultAreKeptForTheEliminations)
{
    sit(2, "Bo", 0);
    sit(3, "Ava", 500);
    table().seatNr = 2;
    engine->handFlow().playerWins(HandFrames::winners(false, {3}, {}, 100.0, 100, {{2, 0.0}, {3, 600.0}}, {{3, 100}}));
    EXPECT_EQ(TestDoubles::handInternals(engine->handFlow()).eliminations().lastBusts.busted, QList<int>{2});
    EXPECT_TRUE(TestDoubles::handInternals(engine->handFlow()).eliminations().lastBusts.ownSeat);
}

} // namespace
} // namespace EngineTest
