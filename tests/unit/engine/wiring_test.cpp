/*
 * Checks how the engine is wired to its surroundings. Compile-time checks show that neither the
 * engine nor a host derived from it converts to any role interface handed to its parts. Runtime
 * tests drive every start-panel slot and check that each is bound. They feed frames through the
 * dispatcher and show that a join ends the manager role at once. They also show that slots go dead
 * once the engine is destroyed. Further tests check construction: the defaults of a home table,
 * the start-panel timer, the ports that are required, a public table's remembered seat and clock
 * replacement.
 */
#include "contract/create_game.h"
#include "engine_fixture.h"
#include "management/my_stopwatch.h"
#include "startup/create_game_state.h"
#include "startup/web_socket_manager.h"

#include <QCoreApplication>

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

using namespace EngineTest;

namespace {

// The engine, and a host that derives from it, is none of the roles its parts are handed: what it
// keeps private cannot be reached by converting it to one.
template <typename Role>
constexpr bool kEngineIsNot =
    !std::is_convertible_v<ChipsTableStateBackend &, Role &> && !std::is_convertible_v<FakeHost &, Role &>;
// std::is_convertible is false for a private or absent base, so these asserts fail to compile if
// the engine or FakeHost ever exposes one of these roles publicly.
static_assert(kEngineIsNot<TableStep>);
static_assert(kEngineIsNot<TableReading>);
static_assert(kEngineIsNot<OwnSeatReading>);
static_assert(kEngineIsNot<GameRunReading>);
static_assert(kEngineIsNot<OwnSeatOperations>);
static_assert(kEngineIsNot<TableStateSaving>);
static_assert(kEngineIsNot<TableRedraw>);
static_assert(kEngineIsNot<StandingsModels>);
static_assert(kEngineIsNot<StandingsOutlet>);
static_assert(kEngineIsNot<ChipCheckModels>);
static_assert(kEngineIsNot<ChipCheckOutlet>);
static_assert(kEngineIsNot<PersistenceModels>);
static_assert(kEngineIsNot<PersistenceOutlet>);
static_assert(kEngineIsNot<PublicTableModels>);
static_assert(kEngineIsNot<PublicTableOutlet>);
static_assert(kEngineIsNot<HandModels>);
static_assert(kEngineIsNot<HandOutlet>);

// Every bound slot of the start panel runs the engine operation it names.
TEST_F(EngineTest, EveryBoundSlotRunsItsOperation)
{
    // The own seat 3 and a second player at seat 4 give the turn, hand and sit-out slots a seat to
    // act on.
    makeOwnSeat(3);
    sit(3, "Ava", 500);
    sit(4, "Bo", 500);
    table().cashGame = false;
    std::shared_ptr<CreateGame> cg = engine->cg();
    // The slot holder's owner is the engine's lifetime token; later tests rely on it to tell
    // whether the engine is still alive.
    EXPECT_EQ(cg->owner(), TestDoubles::internals(*engine).lifetime());

    // One slot call reaches both the own-seat state and the stopwatch's copy of the manager flag.
    cg->isGameManager(false);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_FALSE(engine->stopwatch().gameManager());

    // The pot arrives as a double and is kept as the integer potInt: 35.0 becomes 35.
    cg->syncTurnStateFromServer(20, std::optional<double>(35.0));
    EXPECT_EQ(table().currentBet, 20);
    EXPECT_EQ(table().potInt, 35);

    cg->playersTurnFunc(3, true);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(seat(3).isTurn);

    cg->call(HandFrames::call(4, 20, 480, false, false, false, false, 55.0, 20));
    EXPECT_EQ(seat(4).action, "Call 20");
    EXPECT_EQ(seat(4).chipsPutIn, 20);

    // The seat's label uses the raise-to amount of 60, while the table's current bet becomes 80.
    cg->raiseFromServer(HandFrames::raise(false, 4, 60, 420, false, false, 115.0, 80));
    EXPECT_EQ(seat(4).action, "raise to 60");
    EXPECT_EQ(table().currentBet, 80);

    // The stack sync overwrites seat 4's stack and chips put in with the server's values.
    cg->stacksSyncFromServer(QMap<int, double>{{4, 420.0}}, QMap<int, int>{{4, 80}});
    EXPECT_DOUBLE_EQ(seat(4).buyInChips, 420.0);
    EXPECT_EQ(seat(4).chipsPutIn, 80);

    // The difference is added to the stack: 420 + 5 = 425.
    cg->chipsPutInDifference(4, 5.0);
    EXPECT_DOUBLE_EQ(seat(4).buyInChips, 425.0);

    TestDoubles::state(*engine).ownSeat.timeoutStrikes = 1;
    // Resetting strikes for the own seat sets the count back to 0; a timeout fold from the server
    // then counts one strike.
    cg->_resetTimeoutStrikeForSeat(3);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 0);
    cg->onTimeoutFoldFromServer(3);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, 1);
    // Sit-out and rejoin set and clear the same seat flag.
    cg->sitoutFromServer(4, false);
    EXPECT_TRUE(seat(4).sittingOut);
    cg->rejoinFromServer(4);
    EXPECT_FALSE(seat(4).sittingOut);

    cg->fold(4);
    EXPECT_TRUE(seat(4).folded);

    cg->newBlinds(10);
    EXPECT_EQ(table().smallBlind, 10);

    // A pause ends the own turn and shows the manager notice.
    cg->stopwatchListenPause();
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_EQ(notices->shown.last().second, "Game manager paused the game");

    // Start marks the game as started and makes the own turn active again.
    cg->stopwatchListenStart();
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);

    cg->waitingForRebuy();
    EXPECT_FALSE(seat(3).isTurn);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);

    // With one player left, the hand flow is marked as waiting for more players.
    cg->onePlayerError();
    EXPECT_TRUE(engine->handFlow().turn().waitingForMorePlayers);

    // hasStarted is cleared first so that late registration has to start the run itself; it also
    // marks the empty seat 7 as running.
    TestDoubles::state(*engine).gameRun.hasStarted = false;
    cg->lateRegPlayer();
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_TRUE(seat(7).isRunning);
}

// Every slot of the start panel is bound to its engine operation.
TEST_F(EngineTest, EverySlotIsBound)
{
    // missingSlots lists the start-panel slots with no engine operation. The named checks report
    // the exact slot that fails, and the final isEmpty check also catches slots not named here.
    const QStringList missing = engine->cg()->missingSlots();
    for (const char *bound : {"isGameManager",
                              "playersTurnFunc",
                              "syncTurnStateFromServer",
                              "stacksSyncFromServer",
                              "lateRegPlayer",
                              "newBlinds",
                              "call",
                              "raiseFromServer",
                              "fold",
                              "_resetTimeoutStrikeForSeat",
                              "onePlayerError",
                              "waitingForRebuy",
                              "stopwatchListenStart",
                              "stopwatchListenPause",
                              "chipsPutInDifference",
                              "newRound",
                              "currentDealerAndBlinds",
                              "updateBoardCards",
                              "updateHoleCards",
                              "applyShowdownCards",
                              "applyWithCardsMode",
                              "showdown",
                              "playerWins",
                              "onePlayerWins",
                              "splitPotWinners",
                              "listenSeatTaken",
                              "listenSeatLeft",
                              "resetSeats",
                              "onTimeoutFoldFromServer",
                              "sitoutFromServer",
                              "rejoinFromServer",
                              "saveData",
                              "loadData",
                              "resetSharedPrefs",
                              "updateAliasAndGameCode",
                              "reconnect",
                              "closeCreateGameWithSlide",
                              "gameCodeNotFound",
                              "openRebuySettings",
                              "resetFromServer",
                              "resetLobbyAfterLeave"})
        EXPECT_FALSE(missing.contains(bound)) << bound;
    // The public-table slots are checked the same way.
    for (const char *bound :
         {"_onPublicSeatReleased", "_onPublicSeatChanged", "_onPublicSeatActionError", "openPublicGames"})
        EXPECT_FALSE(missing.contains(bound)) << bound;
    // Every slot the start panel names is bound now.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
}

// The dispatcher skips a slot that is not bound, and the next frame is handled normally.
TEST_F(EngineTest, TheDispatcherSkipsAnUnboundSlot)
{
    sit(4, "Bo", 500);
    WebSocketManager socket(QUrl("wss://127.0.0.1:1/ws"), clock.clock);
    CreateGameState state(engine->cg(), socket, *store, clock.clock);
    // A public_seat_released frame comes first; the fold frame after it must still reach seat 4.
    state.handleFrame(R"({"type":"public_seat_released","seatNr":4,"playerName":"Bo"})");
    state.handleFrame(R"({"type":"fold","seatNr":4})");
    // processEvents runs any work the frames queued before the fold is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seat(4).folded);
}

// A device that joins a game stops being the game manager at once, before any later step runs.
TEST_F(EngineTest, JoiningEndsTheManagerRoleBeforeAnyManagerAction)
{
    // A new engine starts as game manager, as the creator of the game.
    ASSERT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager); // the creator's default
    // Seat 4 holds the turn, so a manager would have a turn to rotate.
    table().currentTurnseatNr = 4;
    WebSocketManager socket(QUrl("wss://127.0.0.1:1/ws"), clock.clock);
    CreateGameState state(engine->cg(), socket, *store, clock.clock);
    state.handleFrame(R"({"type":"joined_game","playerName":"Bo","gameCode":"QX7K2P","reconnect":false})");
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_FALSE(engine->stopwatch().gameManager());
    // rotate_turn returns false and no frame leaves the link, so manager actions are already
    // refused.
    EXPECT_FALSE(engine->handFlow().rotate_turn());
    EXPECT_TRUE(link->frames.isEmpty());
    // Queued work does not bring the manager role back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
}

// Once the engine is gone, the panel's slots do nothing: what a slot does while the engine lives
// (a sound, a line in the log) no longer happens.
TEST_F(EngineTest, SlotsDoNothingAfterTheEngineIsGone)
{
    sit(4, "Bo", 500);
    std::shared_ptr<CreateGame> cg = engine->cg();
    cg->call(HandFrames::call(4, 20, 480, false, false, false, false, 20.0, 20));
    // sendPostedEvents runs the queued work of the call, so the single play is recorded before the
    // snapshots are taken.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(plays().size(), 1);
    const QStringList logBefore = doubles->log;
    const int framesBefore = link->frames.size();

    engine.reset();
    // The slot holder outlives the engine but sees that its owner is gone. Calls made after that
    // point leave the sound log, the engine log and the link frames as they were.
    EXPECT_FALSE(cg->ownerAlive());
    const QStringList soundsAfterTheEngine = *soundLog;
    cg->call(HandFrames::call(4, 20, 460, false, false, false, false, 40.0, 20));
    cg->raiseFromServer(HandFrames::raise(false, 4, 60, 400, false, false, 100.0, 60));
    cg->fold(4);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(*soundLog, soundsAfterTheEngine);
    EXPECT_EQ(doubles->log, logBefore);
    EXPECT_EQ(link->frames.size(), framesBefore);
}

TEST_F(EngineTest, StartOfAPrivateHomeTable)
{
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);
    // The home table seats are 1 to 10, each with 500 chips and 20 money, labelled "Player n", and
    // none has a seat view yet. Seats 0 and 11 return null.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_DOUBLE_EQ(seat(n).buyInChips, 500.0);
        EXPECT_DOUBLE_EQ(seat(n).buyInMoney, 20.0);
        EXPECT_EQ(seat(n).seatNr, QString("Player %1").arg(n));
        EXPECT_EQ(TestDoubles::internals(*engine).seatView(n), nullptr);
    }
    EXPECT_EQ(engine->seat(0), nullptr);
    EXPECT_EQ(engine->seat(11), nullptr);
    // Stopwatch defaults for a fresh home table: small blind 2, interval 20, increase 2.0,
    // duration 5, and neither automatic nor configured.
    EXPECT_EQ(engine->stopwatch().smallBlind(), 2);
    EXPECT_EQ(engine->stopwatch().blindIncreaseInterval(), 20);
    EXPECT_DOUBLE_EQ(engine->stopwatch().blindIncrease(), 2.0);
    EXPECT_EQ(engine->stopwatch().duration(), 5);
    EXPECT_FALSE(engine->stopwatch().automatically());
    EXPECT_FALSE(engine->stopwatch().configured());
    EXPECT_EQ(engine->gameAction().timerKey, nullptr);

    // The start panel is shown by a step timed at 250 ms on the manual clock: at 249 it is still
    // hidden, and at 250 it appears.
    clock.clock.advance(249);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);
    clock.clock.advance(1);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelShown);
}

// An engine is made with its link, its preference store and the link's quiet clock, or not at all:
// nothing of the application's takes their place unseen.
TEST_F(EngineTest, AnEngineIsRefusedWithoutItsLinkStoreOrQuietClock)
{
    // Each case removes one port, and construction must then throw invalid_argument; intact ports
    // must construct without throwing.
    const std::pair<const char *, std::function<void(EnginePorts &)>> missing[] = {
        {"link", [](EnginePorts &p) { p.link = nullptr; }},
        {"store", [](EnginePorts &p) { p.store = nullptr; }},
        {"quiet clock", [](EnginePorts &p) { p.quietClock = nullptr; }},
    };
    for (const auto &[what, remove] : missing) {
        SCOPED_TRACE(what);
        // A fresh TestPorts is made for each case because the ports are moved into the host.
        TestDoubles::TestPorts made;
        EnginePorts ports = made.make(clock.clock);
        remove(ports);
        EXPECT_THROW(FakeHost(ChipsTable::homeTable(), std::move(ports)), std::invalid_argument);
    }
    TestDoubles::TestPorts made;
    EXPECT_NO_THROW(FakeHost(ChipsTable::homeTable(), made.make(clock.clock)));
}

TEST_F(EngineTest, StartOfATableInAGame)
{
    auto t = ChipsTable::homeTable();
    t->gameCode = "G1";
    t->seatNr = 4;
    // A table that already has a game code and seat opens with the table visible, the create panel
    // closed and the clock bar expanded.
    makeEngine(std::move(t));
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarExpanded);
    // The timer key of seat 4 is at index 3, that is the seat number minus one.
    EXPECT_EQ(engine->gameAction().timerKey, TestDoubles::state(*engine).tableKeys.timerKeys[3]);
    clock.clock.advance(1000);
    // The start-panel step does not show the panel for a table already in a game, even after 1000
    // ms.
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);
}

TEST_F(EngineTest, TheStartPanelStepIsSafeAfterTheScreenWent)
{
    // With the screen unmounted, the step does nothing when its 300 ms pass.
    engine->mounted = false;
    clock.clock.advance(300);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);

    // The engine goes while its start-panel step waits: the step goes with it, it is not merely
    // skipped when its time comes.
    makeEngine(ChipsTable::homeTable());
    ASSERT_GT(clock.clock.activeTimers(), 0);
    const QStringList logBefore = doubles->log;
    engine.reset();
    // Destroying the engine cancels its pending timer rather than leaving it to fire later;
    // advancing the clock afterwards logs nothing.
    EXPECT_EQ(clock.clock.activeTimers(), 0);
    clock.clock.advance(300);
    EXPECT_EQ(doubles->log, logBefore);
}

TEST_F(EngineTest, APublicTableRemembersItsSeat)
{
    PublicTableOptions options;
    options.publicMode = true;
    options.publicGameCode = "PUB1";
    options.publicSeatNr = 4;
    // The public options carry seat 4, and the engine keeps it as the last public seat.
    makeEngine(std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options));
    EXPECT_EQ(TestDoubles::state(*engine).publicSeat.lastPublicSeatNr, 4);
}

TEST_F(EngineTest, ANewClockLeavesTheFirstInPlace)
{
    MyStopwatch *first = &engine->stopwatch();
    // Setting a new current clock leaves stopwatch() on the first clock, while currentClock()
    // returns the new one.
    MyStopwatch *next = &TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    EXPECT_EQ(&engine->stopwatch(), first);
    EXPECT_EQ(&engine->currentClock(), next);
}

} // namespace
