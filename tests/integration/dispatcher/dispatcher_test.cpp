// Real frames from the game-server double, through WebSocketManager and the start panel's
// dispatcher, into the recording engine's slots.
#include "game_server_double.h"
#include "manual_clock.h"
#include "platform/throttled_log.h"
#include "recording_engine.h"
#include "startup/create_game_state.h"
#include "startup/sliced_steps.h"
#include "startup/storage_service.h"
#include "startup/uncaught_error.h"
#include "startup/web_socket_manager.h"
#include "test_support.h"
#include "wire/outgoing.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <functional>

using TestingSupport::waitUntil;

namespace {

// Collects the developer log while a test runs.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (s_lines)
                s_lines->append(text);
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    bool any(const QString &needle) const
    {
        for (const QString &line : lines)
            if (line.contains(needle))
                return true;
        return false;
    }
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
};

class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.saveBoolToStorage(SessionKeys::gamePaused, false);
        ASSERT_TRUE(server.listen());
        link = std::make_unique<WebSocketManager>(server.url(), clock);
        engine = std::make_unique<Recording::RecordingEngine>();
        state = std::make_unique<CreateGameState>(engine->panel, *link, store, clock);
        state->listenToServer(nullptr);
        UncaughtError::setHandler(
            [this](const QString &where, const QString &what) { errors.append(where + ": " + what); });
        ASSERT_TRUE(connectNow());
        ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 1; }));
        settle();
    }

    void TearDown() override
    {
        UncaughtError::setHandler({});
        CreateGameState::setPublicCameraHandler({});
    }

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

    // Sends a marker frame after whatever was sent before and waits until its step has run: every
    // earlier frame has then been handled completely, and so have the steps those frames queued in
    // turn (a reply that closes the start panel a step later). The marker's own call is removed.
    void settle()
    {
        // Numbered, so that no marker repeats the one before it (a repeat would change nothing).
        server.send(QStringLiteral("{\"type\":\"late_reg_player\",\"marker\":%1}").arg(++markers));
        ASSERT_TRUE(waitUntil([&] { return engine->calls.contains("lateRegPlayer()"); }));
        QCoreApplication::sendPostedEvents();
        engine->calls.removeAt(engine->calls.lastIndexOf("lateRegPlayer()"));
    }

    QStringList run(const QString &frame)
    {
        engine->calls.clear();
        server.send(frame);
        settle();
        return engine->calls;
    }

    ManualClock clock;
    StorageService store;
    GameServerDouble server;
    std::unique_ptr<WebSocketManager> link;
    std::unique_ptr<Recording::RecordingEngine> engine;
    std::unique_ptr<CreateGameState> state;
    QStringList errors;
    int markers = 0;
};

struct Case
{
    const char *what;
    const char *frame;
    QStringList expected;
};

// The reading rules, case by case: right kinds, kinds that the value reading accepts, wrong kinds,
// missing fields, text numbers where the catalogue allows them, seats outside 1 to 10 and values
// that are not finite.
TEST_F(DispatcherTest, ReadingRules)
{
    const QList<Case> cases = {
        // player_taken_seat: "buyinchips" is a parsed integer (500); seats outside 0..10 drop the message.
        {"taken seat, integer buy-in",
         R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":750})",
         {R"(listenSeatTaken(3, "Ava", 750, none, false))"}},
        {"taken seat, whole float buy-in",
         R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":750.0})",
         {R"(listenSeatTaken(3, "Ava", 750, none, false))"}},
        {"taken seat, text buy-in",
         R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":" 750 "})",
         {R"(listenSeatTaken(3, "Ava", 750, none, false))"}},
        {"taken seat, fractional buy-in",
         R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Ava","buyinchips":750.5})",
         {R"(listenSeatTaken(3, "Ava", 500, none, false))"}},
        {"taken seat, account and bot",
         R"({"type":"player_taken_seat","seat_nr":10,"playerName":"Bo","username":"  bo_1 ","bot":true})",
         {R"(listenSeatTaken(10, "Bo", 500, "bo_1", true))"}},
        {"taken seat, bot as text",
         R"({"type":"player_taken_seat","seat_nr":2,"playerName":"Bo","username":"  ","bot":"true"})",
         {R"(listenSeatTaken(2, "Bo", 500, none, false))"}},
        {"taken seat 0 does nothing", R"({"type":"player_taken_seat","seat_nr":0,"playerName":"Ava"})", {}},
        {"taken seat 11", R"({"type":"player_taken_seat","seat_nr":11,"playerName":"Ava"})", {}},
        {"taken seat -1", R"({"type":"player_taken_seat","seat_nr":-1,"playerName":"Ava"})", {}},
        {"taken seat without a name", R"({"type":"player_taken_seat","seat_nr":4})", {}},
        // player_left_seat: lenient fields; a seat outside 0..10 reads as 0.
        {"left seat",
         R"({"type":"player_left_seat","playerName":7,"seat_nr":"4","newGameManager":true,"newGameManagerInt":2.0,"alone":1,"leave":true})",
         {R"(listenSeatLeft(true, 2, 4, "7", false, true))"}},
        {"left seat 11",
         R"({"type":"player_left_seat","seat_nr":11,"newGameManagerInt":-1})",
         {R"(listenSeatLeft(false, 0, 0, "", false, false))"}},
        // call: "potsize" by value; every other read strict.
        {"call, float pot",
         R"({"type":"call","seatNr":3,"amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":true,"potsize":300.0,"currentBet":50,"me":true})",
         {"call(3, 50, 450, false, true, false, true, 300.0, 50)"}},
        {"call, integer pot",
         R"({"type":"call","seatNr":3,"amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":49.5})",
         {"call(3, 50, 450, false, false, false, false, 300.0, 50)"}},
        {"call, whole float amount",
         R"({"type":"call","seatNr":3,"amount":50.0,"chipStack":450,"allIn":true,"sb":false,"bb":false,"potsize":300,"currentBet":50})",
         {"call(3, 50, 450, true, false, false, false, 300.0, 50)"}},
        {"call, fractional amount",
         R"({"type":"call","seatNr":3,"amount":50.5,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":50})",
         {}},
        {"call, text pot",
         R"({"type":"call","seatNr":3,"amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":"300","currentBet":50})",
         {}},
        {"call, no seat",
         R"({"type":"call","amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":50})",
         {}},
        {"call, seat 11",
         R"({"type":"call","seatNr":11,"amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":50})",
         {}},
        {"call, lenient seat maps",
         R"({"type":"call","seatNr":3,"amount":0,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":0,"seatStacks":{"0":10,"x":20,"3":300,"11":5,"-2":7},"chipsPutInBySeat":5})",
         {"call(3, 0, 450, false, false, false, false, 300.0, 0)", "stacksSyncFromServer({3: 300.0}, {})"}},
        {"call, stack value not a number",
         R"({"type":"call","seatNr":3,"amount":0,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":0,"seatStacks":{"3":"300"}})",
         {}},
        // raise: "potsize" any number.
        {"raise",
         R"({"type":"raise","allIn":false,"seatNr":5,"amount":100,"chipStack":400,"sb":false,"bb":false,"potsize":250,"currentBet":100.4,"seatStacks":{"5":400},"chipsPutInBySeat":{"5":100.5,"12":3}})",
         {"raiseFromServer(false, 5, 100, 400, false, false, 250.0, 100)",
          "stacksSyncFromServer({5: 400.0}, {5: 101})"}},
        {"raise, text pot",
         R"({"type":"raise","allIn":false,"seatNr":5,"amount":100,"chipStack":400,"sb":false,"bb":false,"potsize":"NaN","currentBet":100})",
         {}},
        // configuration: numbers by value both ways; withCards from its text form.
        {"configuration",
         R"({"type":"configuration","blindIncrease":2,"blindIncreaseInterval":20,"startingChips":500.0,"smallBlind":5,"duration":6,"cashGame":false,"automatically":true,"individualConfig":false})",
         {"configureGameFromServer(500.0, 2.0, 20, 5, 6, false, true, false, true)"}},
        {"configuration, cards as text",
         R"({"type":"configuration","blindIncrease":1.5,"blindIncreaseInterval":5,"startingChips":1000,"smallBlind":10,"duration":2,"cashGame":true,"automatically":false,"individualConfig":true,"withCards":"true"})",
         {"configureGameFromServer(1000.0, 1.5, 5, 10, 2, true, false, true, true)"}},
        {"configuration, other cards text",
         R"({"type":"configuration","blindIncrease":1.5,"blindIncreaseInterval":5,"startingChips":1000,"smallBlind":10,"duration":2,"cashGame":true,"automatically":false,"individualConfig":true,"withCards":"yes"})",
         {"configureGameFromServer(1000.0, 1.5, 5, 10, 2, true, false, true, false)"}},
        {"configuration, fractional chips",
         R"({"type":"configuration","blindIncrease":2,"blindIncreaseInterval":20,"startingChips":500.5,"smallBlind":5,"duration":6,"cashGame":false,"automatically":true,"individualConfig":false})",
         {}},
        {"configuration, missing duration",
         R"({"type":"configuration","blindIncrease":2,"blindIncreaseInterval":20,"startingChips":500,"smallBlind":5,"cashGame":false,"automatically":true,"individualConfig":false})",
         {}},
        // fold: a number rounded, else a parsed integer; the time-out bookkeeping always runs.
        {"fold, text seat", R"({"type":"fold","seatNr":"3"})", {"fold(3)", "_resetTimeoutStrikeForSeat(3)"}},
        {"fold, fractional seat", R"({"type":"fold","seatNr":3.6})", {"fold(4)", "_resetTimeoutStrikeForSeat(4)"}},
        {"fold, no seat", R"({"type":"fold","seatNr":"x"})", {"_resetTimeoutStrikeForSeat(0)"}},
        {"fold, timed out without seat", R"({"type":"fold","timedOut":true})", {"onTimeoutFoldFromServer(0)"}},
        {"fold, seat 11", R"({"type":"fold","seatNr":11,"timedOut":true})", {"onTimeoutFoldFromServer(0)"}},
        // one_player_wins.
        {"one player wins, text pot",
         R"({"type":"one_player_wins","seatNr":2,"potSize":"120.5"})",
         {"onePlayerWins(120.5, 2)"}},
        {"one player wins, seat 0", R"({"type":"one_player_wins","seatNr":0,"potSize":120})", {}},
        {"one player wins, seat -1", R"({"type":"one_player_wins","seatNr":-1,"potSize":120})", {}},
        // reconnect.
        {"reconnect without seat",
         R"({"type":"reconnect","manager":true,"buyinchips":true,"eliminated":false,"isRunning":true})",
         {"reconnect(0, true, 0.0, false, true, false)"}},
        {"reconnect with text chips",
         R"({"type":"reconnect","gameCode":"AB12","playerName":"Ava","seatNr":4,"manager":false,"buyinchips":"480.5","eliminated":false,"isRunning":false,"sittingOut":true,"withCards":false})",
         {"applyWithCardsMode(false)", R"(updateAliasAndGameCode("Ava", "AB12", true))",
          "reconnect(4, false, 480.5, false, false, true)"}},
        {"reconnect seat 12",
         R"({"type":"reconnect","seatNr":12,"manager":true,"eliminated":false,"isRunning":true})",
         {}},
        {"reconnect, manager missing", R"({"type":"reconnect","seatNr":2,"eliminated":false,"isRunning":true})", {}},
        // players_turn: the pot from "potsize", else "potSize"; the maps only when both are objects
        // and the stacks keep an entry.
        {"turn, pot fallback",
         R"({"type":"players_turn","seatNr":2,"canOnlyCall":false,"currentBet":12.5,"potsize":null,"potSize":40})",
         {"syncTurnStateFromServer(13, 40.0)", "playersTurnFunc(2, false)"}},
        {"turn, no pot",
         R"({"type":"players_turn","seatNr":2,"canOnlyCall":true,"potsize":"40"})",
         {"syncTurnStateFromServer(0, none)", "playersTurnFunc(2, true)"}},
        {"turn, empty stacks",
         R"({"type":"players_turn","seatNr":2,"canOnlyCall":true,"seatStacks":{"0":5},"chipsPutInBySeat":{}})",
         {"syncTurnStateFromServer(0, none)", "playersTurnFunc(2, true)"}},
        {"turn, with maps",
         R"({"type":"players_turn","seatNr":2,"canOnlyCall":true,"seatStacks":{"2":95.5},"chipsPutInBySeat":{"2":4.5}})",
         {"syncTurnStateFromServer(0, none)", "playersTurnFunc(2, true)", "stacksSyncFromServer({2: 95.5}, {2: 5})"}},
        {"turn, seat 0 kept",
         R"({"type":"players_turn","seatNr":0,"canOnlyCall":false})",
         {"syncTurnStateFromServer(0, none)", "playersTurnFunc(0, false)"}},
        {"turn, seat 11", R"({"type":"players_turn","seatNr":11,"canOnlyCall":false})", {}},
        {"chips added, one map only", R"({"type":"public_chips_added","seatStacks":{"2":100}})", {}},
        {"chips added",
         R"({"type":"public_chips_added","seatStacks":{"2":100},"chipsPutInBySeat":{}})",
         {"stacksSyncFromServer({2: 100.0}, {})"}},
        // new_round.
        {"new round",
         R"({"type":"new_round","subtype":"preflop","currentDealerSeatNr":3.9,"smallBlindSeatNr":4,"smallBlind":5,"bigBlindSeatNr":null,"bigBlind":10.7,"currentTurnseatNr":6,"currentBetSize":10,"potsize":14.5,"playersTotal":4})",
         {R"(newRound("preflop", 3, 4, 5, none, 10, 6, 10, 4, 15))"}},
        {"new round, dealer 11",
         R"({"type":"new_round","subtype":"flop","currentDealerSeatNr":11,"smallBlindSeatNr":4,"smallBlind":5})",
         {}},
        {"new round, no subtype", R"({"type":"new_round","smallBlindSeatNr":4,"smallBlind":5})", {}},
        // winners: strict maps fail on bad keys; seats outside 1..10 are dropped from lists and maps.
        {"winners",
         R"({"type":"winners","seatChipsMap":{"2":600,"11":5},"winnersNoSplitPot":[2,0,11],"MapWinnersSeatNrs":{"1":{"players":[2,3,12],"potSize":100.0}},"winningsBySeat":{"2":99.5},"potSize":200,"amount":199.5,"splitPot":false})",
         {"playerWins(false, [2], {1: pot([2, 3], 100)}, 200.0, 200, {2: 600.0}, {2: 100})"}},
        {"winners, bad map key",
         R"({"type":"winners","seatChipsMap":{"x":600},"winnersNoSplitPot":[2],"potSize":200,"amount":200,"splitPot":false})",
         {}},
        {"winners, text winner",
         R"({"type":"winners","seatChipsMap":{},"winnersNoSplitPot":["2"],"potSize":200,"amount":200,"splitPot":false})",
         {}},
        // showdown and pots.
        {"showdown",
         R"({"type":"showdown","splitPots":[{"players":[1,2],"potSize":300}],"playersInHand":[1,2,0],"potSize":300,"splitPot":true})",
         {"showdown(true, 300.0, [pot([1, 2], 300)], [1, 2])"}},
        {"showdown, fractional pot",
         R"({"type":"showdown","splitPots":[{"players":[1],"potSize":10.5}],"playersInHand":[1],"potSize":10,"splitPot":false})",
         {}},
        {"showdown, text seat",
         R"({"type":"showdown","splitPots":[],"playersInHand":[1,"2"],"potSize":10,"splitPot":false})",
         {}},
        {"split winners",
         R"({"type":"selected_winners_splitpot","seatNrToPrize":{"2":50,"3":50.0},"seatChipsMap":null})",
         {"splitPotWinners({2: 50, 3: 50}, none)"}},
        {"split winners, fractional prize", R"({"type":"selected_winners_splitpot","seatNrToPrize":{"2":50.5}})", {}},
        // configure_player: numbers or numeric text; borrowings float or parsable text.
        {"configure player",
         R"({"type":"configure_player","seatNr":2,"rebuyChips":"500","buyinchips":250.7,"borrowList":{"Ann":50.0,"Bob":"25","Cy":7},"eliminated":false})",
         {R"(configPlayer(2, 500.0, 250.7, 250.0, {"Ann": 50.0, "Bob": 25.0, "Cy": 7.0}, false))"}},
        {"configure player, bad borrowing",
         R"({"type":"configure_player","seatNr":2,"rebuyChips":500,"buyinchips":250,"borrowList":{"Ann":true},"eliminated":false})",
         {}},
        {"configure player, infinite text",
         R"({"type":"configure_player","seatNr":2,"rebuyChips":"1e400","buyinchips":250,"eliminated":false})",
         {}},
        {"configure player, seat -1",
         R"({"type":"configure_player","seatNr":-1,"rebuyChips":1,"buyinchips":250,"eliminated":false})",
         {}},
        // cards: codes are kept as sent; invalid ones are the view's to draw as backs.
        {"board cards",
         R"({"type":"board_cards","flop":["Ah","Kd",7],"turn":null,"river":"Zz","street":"river"})",
         {R"(updateBoardCards(["Ah", "Kd", "7"], "", "Zz", "river"))"}},
        {"board cards, flop not a list", R"({"type":"board_cards","flop":"AhKdQs"})", {}},
        {"hole cards, seat 11",
         R"({"type":"hole_cards","seatNr":11,"cards":["Ah","K"]})",
         {R"(updateHoleCards(0, ["Ah", "K"]))"}},
        {"showdown cards",
         R"({"type":"showdown_cards","hands":[{"seatNr":2,"holeCards":["Ah","Kd"]},{"seatNr":"3"},5,{"seatNr":11,"holeCards":[]},{"seatNr":4.0,"holeCards":null}]})",
         {R"(applyShowdownCards([hand(2, ["Ah", "Kd"]), hand(4, [])]))"}},
        {"showdown cards, bad hole cards",
         R"({"type":"showdown_cards","hands":[{"seatNr":2,"holeCards":"AhKd"}]})",
         {}},
        {"with cards as text", R"({"type":"with_cards","withCards":"true"})", {"applyWithCardsMode(false)"}},
        // seats and blinds.
        {"remove players", R"({"type":"remove_players","seatNrs":[2,0,13],"alone":false})", {"resetSeats([2], false)"}},
        {"remove players, fractional seat", R"({"type":"remove_players","seatNrs":[2.5],"alone":false})", {}},
        {"sitout", R"({"type":"sitout","seatNr":2.0,"alone":true})", {"sitoutFromServer(2, true)"}},
        {"rejoin, seat -1", R"({"type":"rejoin","seatNr":-1})", {}},
        {"dealer", R"({"type":"current_dealer","seatNr":10})", {"currentDealerAndBlinds(10)"}},
        {"new manager", R"({"type":"new_gamemanager","seatNr":"3"})", {}},
        {"blinds", R"({"type":"new_small_blind","smallBlind":10.0})", {"newBlinds(10)"}},
        {"chip correction",
         R"({"type":"chipsPutInDifference","seatNr":1,"amount":5})",
         {"chipsPutInDifference(1, 5.0)"}},
        // public seats.
        {"seat released, defaults",
         R"({"type":"public_seat_released"})",
         {R"(_onPublicSeatReleased(0, "", "spectate", 0.0))"}},
        {"seat changed",
         R"({"type":"public_seat_changed","oldSeat":"2","seatNr":5,"playerName":"Ava","stack":"480.5","username":" ava "})",
         {R"(_onPublicSeatChanged(2, 5, "Ava", 480.5, "ava"))"}},
        {"seat action error",
         R"({"type":"public_seat_action_error","message":"<b>No</b>"})",
         {R"(_onPublicSeatActionError("<b>No</b>"))"}},
        {"seat action error, default",
         R"({"type":"public_seat_action_error"})",
         {R"(_onPublicSeatActionError("Could not change seat."))"}},
        // types without fields.
        {"one player", R"({"type":"1_player_error"})", {"onePlayerError()"}},
        {"waiting for rebuy", R"({"type":"waiting_for_rebuy","seatNr":3})", {"waitingForRebuy()"}},
        {"table reset", R"({"type":"game_reset_client"})", {"resetFromServer()"}},
        {"reset by a player", R"({"type":"client_game_reset","resetBy":null})", {"resetFromServer()"}},
        {"game start, not paused", R"({"type":"client_game_start"})", {"stopwatchListenStart()"}},
        // frames that go nowhere.
        {"unknown type", R"({"type":"mystery","seatNr":2})", {}},
        {"lobby frame without a lobby", R"({"type":"public_tables","tables":[]})", {}},
        {"not finite", R"({"type":"sitout","seatNr":1e400,"alone":true})", {}},
        {"no type", R"({"seatNr":2})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(QString::fromUtf8(c.frame)), c.expected);
    }
    // Failed reads were reported, never thrown out of the handler; the link stayed open.
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(link->isConnected());
}

TEST_F(DispatcherTest, BurstRunsInArrivalOrder)
{
    const QStringList frames = {
        R"({"type":"new_round","subtype":"preflop","smallBlindSeatNr":1,"smallBlind":5,"bigBlindSeatNr":2,"bigBlind":10,"currentTurnseatNr":3,"currentBetSize":10,"potsize":15,"playersTotal":3})",
        R"({"type":"players_turn","seatNr":3,"canOnlyCall":false,"currentBet":10,"potsize":15})",
        R"({"type":"call","seatNr":3,"amount":10,"chipStack":490,"allIn":false,"sb":false,"bb":false,"potsize":25.0,"currentBet":10})",
        R"({"type":"players_turn","seatNr":1,"canOnlyCall":false,"currentBet":10,"potsize":25})",
        R"({"type":"fold","seatNr":1})",
        R"({"type":"raise","allIn":false,"seatNr":2,"amount":30,"chipStack":460,"sb":false,"bb":true,"potsize":55,"currentBet":40})",
        R"({"type":"current_dealer","seatNr":2})",
    };
    engine->calls.clear();
    for (const QString &f : frames)
        server.send(f);
    settle();
    const QStringList expected = {
        "newRound(\"preflop\", none, 1, 5, 2, 10, 3, 10, 3, 15)",
        "syncTurnStateFromServer(10, 15.0)",
        "playersTurnFunc(3, false)",
        "call(3, 10, 490, false, false, false, false, 25.0, 10)",
        "syncTurnStateFromServer(10, 25.0)",
        "playersTurnFunc(1, false)",
        "fold(1)",
        "_resetTimeoutStrikeForSeat(1)",
        "raiseFromServer(false, 2, 30, 460, false, true, 55.0, 40)",
        "currentDealerAndBlinds(2)",
    };
    EXPECT_EQ(engine->calls, expected);
}

// A burst's steps run a slice at a time with the event loop between slices: a call queued after
// the burst has come in runs before the burst's last step, and the steps keep their order. Here
// each step uses up a whole slice on the test's clock.
TEST_F(DispatcherTest, ABurstRunsInSlicesWithTheEventLoopBetween)
{
    QStringList seen;
    engine->panel->rejoinFromServer = [&](int seat) {
        seen.append(QString::number(seat));
        clock.advance(SlicedSteps::kSliceMs);
    };
    for (int seat = 1; seat <= 10; ++seat)
        state->handleFrame(QStringLiteral(R"({"type":"rejoin","seatNr":%1})").arg(seat));
    QObject probe;
    QMetaObject::invokeMethod(
        &probe, [&] { seen.append(QStringLiteral("loop")); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 11; }));
    EXPECT_EQ(seen, (QStringList{"1", "loop", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Steps that take no time all run in one slice.
    seen.clear();
    engine->panel->rejoinFromServer = [&](int seat) { seen.append(QString::number(seat)); };
    for (int seat = 1; seat <= 10; ++seat)
        state->handleFrame(QStringLiteral(R"({"type":"rejoin","seatNr":%1})").arg(seat));
    QMetaObject::invokeMethod(
        &probe, [&] { seen.append(QStringLiteral("loop")); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 11; }));
    EXPECT_EQ(seen, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "loop"}));
}

TEST_F(DispatcherTest, CameraFramesAreHandedOnAtOnce)
{
    CreateGameState::setPublicCameraHandler([this](const Wire::Json &m) {
        engine->calls.append("camera(" + Wire::toQString(m.value("kind", std::string())) + ")");
    });
    engine->calls.clear();
    // One burst through the link: every frame waits its turn in the link's queue, the camera frame
    // too, and the step of each frame runs before the next frame is handled.
    server.send(QStringLiteral(R"({"type":"rejoin","seatNr":4})"));
    server.send(QStringLiteral(R"({"type":"public_cam","kind":"signal","sdp":"v=0 a=ice-pwd:hunter2"})"));
    server.send(QStringLiteral(R"({"type":"sitout","seatNr":5,"alone":false})"));
    settle();
    EXPECT_EQ(engine->calls, (QStringList{"rejoinFromServer(4)", "camera(signal)", "sitoutFromServer(5, false)"}));

    // Called directly with a burst, the order does not depend on how the frames were batched.
    engine->calls.clear();
    state->handleFrame(QStringLiteral(R"({"type":"rejoin","seatNr":1})"));
    state->handleFrame(QStringLiteral(R"({"type":"public_cam","kind":"bye"})"));
    EXPECT_EQ(engine->calls, QStringList{"camera(bye)"});
    TestingSupport::settle();
    EXPECT_EQ(engine->calls, (QStringList{"camera(bye)", "rejoinFromServer(1)"}));
}

// Each frame is logged once: a chip-sync frame with its tag, any other as it came; camera signalling
// and cards not at all.
TEST_F(DispatcherTest, LogLinesKeepSignallingAndCardsOut)
{
    LogCapture log;
    run(QStringLiteral(R"({"type":"public_cam","kind":"signal","sdp":"a=ice-pwd:hunter2 c=IN IP4 192.0.2.7"})"));
    EXPECT_FALSE(log.any("public_cam"));
    EXPECT_FALSE(log.any("hunter2"));
    EXPECT_FALSE(log.any("192.0.2.7"));

    log.lines.clear();
    run(QStringLiteral(
        R"({"type":"call","seatNr":3,"amount":0,"chipStack":450,"allIn":false,"sb":false,"bb":false,"potsize":300,"currentBet":0,"seatStacks":{"3":450}})"));
    EXPECT_EQ(log.lines.filter("{type: call,").size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.any("[CHIPSYNC] Received chipsync message from server: {type: call, seatNr: 3, amount: 0"));
    EXPECT_TRUE(log.lines.contains("false")); // the console line with "allIn"

    // A frame near the size limit is rendered no further than the line keeps, with the frame's size;
    // a chip-sync word past the cut still tags it.
    log.lines.clear();
    const QString pad(900'000, QLatin1Char('p'));
    run(QStringLiteral(R"({"type":"sitout","seatNr":5,"alone":false,"pad":"%1","seatStacks":{"5":10}})").arg(pad));
    const QStringList huge = log.lines.filter("{type: sitout,");
    ASSERT_EQ(huge.size(), 1) << log.lines.join('\n').left(4000).toStdString();
    EXPECT_TRUE(huge.first().startsWith("[CHIPSYNC] Received chipsync message from server: {type: sitout, seatNr: 5"));
    EXPECT_TRUE(huge.first().endsWith(QStringLiteral("\u2026 [cut: the frame had %1 bytes]").arg(900'000 + 73)))
        << huge.first().right(200).toStdString();
    EXPECT_LE(huge.first().size(), ThrottledLog::kMaxLineChars);

    log.lines.clear();
    run(QStringLiteral(R"({"type":"rejoin","seatNr":4})"));
    EXPECT_EQ(log.lines.filter("{type: rejoin,").size(), 1);
    EXPECT_TRUE(log.any("Received message from server: {type: rejoin, seatNr: 4}"));

    log.lines.clear();
    run(QStringLiteral(R"({"type":"board_cards","flop":["Ah","Kd","7c"],"street":"flop"})"));
    run(QStringLiteral(R"({"type":"hole_cards","seatNr":2,"cards":["Qs","Qh"]})"));
    EXPECT_FALSE(log.any("Ah"));
    EXPECT_FALSE(log.any("Qs"));

    log.lines.clear();
    run(QStringLiteral("  <html>bad gateway</html>"));
    EXPECT_TRUE(log.any(QString::fromUtf8("Non\u2011JSON message received over WebSocket, ignoring.")));
    run(QStringLiteral("[1, 2.0, \"x\"]"));
    EXPECT_TRUE(log.any("Unexpected JSON structure from server, ignoring: [1, 2.0, x]"));
    run(QStringLiteral(R"({"type":5})"));
    EXPECT_TRUE(log.any("Failed to parse WebSocket message as JSON: "));
    run(QStringLiteral("{not json"));
    EXPECT_EQ(log.lines.filter("Failed to parse WebSocket message as JSON: ").size(), 2);
}

// Builds a frame of up to 1 MiB (the link's limit): `head`, then `piece(i)` for i = 0, 1, ... while
// it fits, then `tail`.
QString fillFrame(const QString &head, const QString &tail, const std::function<QString(int)> &piece)
{
    QString frame = head;
    for (int i = 0;; ++i) {
        const QString next = piece(i);
        if ((frame.size() + next.size() + tail.size()) > Wire::kMaxFrameBytes)
            break;
        frame += next;
    }
    if (frame.endsWith(QLatin1Char(',')))
        frame.chop(1);
    return frame + tail;
}

// Frames no server message resembles: they are refused whole, logged by type and size only, and
// change nothing; the link carries on.
TEST_F(DispatcherTest, HostileFramesAreRefusedWholeAndChangeNothing)
{
    QString manyWide = QStringLiteral("{");
    for (int k = 0; k < 200; ++k)
        manyWide += QStringLiteral("\"k%1\":1,").arg(k);
    manyWide.back() = QLatin1Char('}');
    const int depth = 200'000;
    const struct
    {
        const char *what;
        QString frame;
        const char *type;
    } frames[] = {
        {"one object with every key it can hold",
         fillFrame(QStringLiteral(R"({"type":"players_turn","seatNr":2,"canOnlyCall":false,)"), QStringLiteral("}"),
                   [](int i) { return QStringLiteral("\"k%1\":1,").arg(i); }),
         "players_turn"},
        {"a seat map of every seat number there is",
         fillFrame(QStringLiteral(
                       R"({"type":"players_turn","seatNr":2,"canOnlyCall":false,"chipsPutInBySeat":{},"seatStacks":{)"),
                   QStringLiteral("}}"), [](int i) { return QStringLiteral("\"%1\":100,").arg(i); }),
         "players_turn"},
        {"many wide objects",
         fillFrame(QStringLiteral(R"({"type":"remove_players","alone":false,"seatNrs":[)"), QStringLiteral("]}"),
                   [&](int) { return manyWide + QLatin1Char(','); }),
         "remove_players"},
        {"nesting two hundred thousand deep",
         QStringLiteral(R"({"type":"remove_players","alone":false,"seatNrs":)") + QString(depth, QLatin1Char('['))
             + QString(depth, QLatin1Char(']')) + QStringLiteral("}"),
         "remove_players"},
        {"a list of half a million seats",
         fillFrame(QStringLiteral(R"({"type":"remove_players","alone":false,"seatNrs":[)"), QStringLiteral("]}"),
                   [](int) { return QStringLiteral("1,"); }),
         "remove_players"},
        {"a number of a million digits",
         QStringLiteral(R"({"type":"sitout","alone":true,"seatNr":)") + QString(1'000'000, QLatin1Char('1'))
             + QStringLiteral("}"),
         "sitout"},
    };
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        ASSERT_LE(f.frame.toUtf8().size(), Wire::kMaxFrameBytes);
        LogCapture log;
        errors.clear();
        EXPECT_EQ(run(f.frame), QStringList{});
        const QStringList refused = log.lines.filter(QStringLiteral("Refused a frame from the server"));
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused.front().contains(QString::fromLatin1(f.type)));
        EXPECT_TRUE(refused.front().contains(QString::number(f.frame.toUtf8().size()) + QStringLiteral(" bytes")));
        // Nothing of the content reaches the log, and nothing was read from it.
        EXPECT_FALSE(log.any(QStringLiteral("k12")));
        EXPECT_FALSE(log.any(QStringLiteral("[[[[")));
        EXPECT_FALSE(log.any(QStringLiteral("1111")));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(link->isConnected());
    }
    // The next ordinary frame is handled as usual.
    EXPECT_EQ(run(QStringLiteral(R"({"type":"rejoin","seatNr":3})")), QStringList{"rejoinFromServer(3)"});
}

// A frame that is large but shaped like a message is read as one.
TEST_F(DispatcherTest, ALargeFrameOfOrdinaryShapeIsRead)
{
    const QString head = QStringLiteral(R"({"type":"public_seat_action_error","message":")");
    const QString text(Wire::kMaxFrameBytes - head.size() - 2, QLatin1Char('x'));
    EXPECT_EQ(run(head + text + QStringLiteral("\"}")),
              QStringList{QStringLiteral("_onPublicSeatActionError(\"%1\")").arg(text)});
}

TEST_F(DispatcherTest, ReplayGuardUsesThisRunsMonotonicClock)
{
    // A pause, then a reconnect: a start 1 s later is a replay and is ignored; 3 s later it runs.
    EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_pause"})")), QStringList{"stopwatchListenPause()"});
    EXPECT_TRUE(store.getBoolFromStorage(SessionKeys::gamePaused));
    run(QStringLiteral(R"({"type":"reconnect","seatNr":2,"manager":false,"eliminated":false,"isRunning":false})"));
    EXPECT_TRUE(store.getIntFromStorage(SessionKeys::lastReconnectMs).has_value());
    clock.advance(1000);
    EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_start"})")), QStringList{});
    EXPECT_TRUE(store.getBoolFromStorage(SessionKeys::gamePaused));
    clock.advance(2000);
    EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_start"})")), QStringList{"stopwatchListenStart()"});
    EXPECT_FALSE(store.getBoolFromStorage(SessionKeys::gamePaused));

    // A stamp stored by an earlier run (wall-clock time) does not hold a start back.
    state->clearReplayGuard();
    store.saveBoolToStorage(SessionKeys::gamePaused, true);
    store.saveIntToStorage(SessionKeys::lastReconnectMs, clock.epochMs() + 60'000);
    EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_start"})")), QStringList{"stopwatchListenStart()"});
}

// The guard measures from the reconnect's arrival to the start's, whatever happened to either
// after it came: a start that came 3 s after the reconnect is genuine though both waited behind
// other work all that time (the link's quiet clock stood still), and one that came right behind the
// reconnect is a replay though the reconnect's work took 3 s before it was handled.
TEST_F(DispatcherTest, ReplayGuardGoesByWhenTheFramesCame)
{
    const QString start = QStringLiteral(R"({"type":"client_game_start"})");
    const struct
    {
        const char *what;
        // The time that passes while the reconnect's work runs, and between the two frames' arrival.
        qint64 duringWork;
        qint64 betweenArrivals;
        bool started;
    } cases[] = {
        {"a start that came 3 s later, both waiting", 0, 3'000, true},
        {"a start that came right behind, 3 s of work between", 3'000, 0, false},
        {"a start that came 1 s later, 2 s of work between", 2'000, 1'000, false},
    };
    int seat = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A seat of its own each time: a reconnect that repeats the one before it changes nothing.
        const QString reconnect =
            QStringLiteral(R"({"type":"reconnect","seatNr":%1,"manager":false,"eliminated":false,"isRunning":false})")
                .arg(++seat);
        state->clearReplayGuard();
        EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_pause"})")), QStringList{"stopwatchListenPause()"});
        engine->calls.clear();
        // Nothing runs until the test settles: each frame is queued as the link does on receiving it.
        SlicedSteps &queue = link->steps();
        queue.pushFrame(link->channelId(), reconnect);
        queue.push([&] { clock.advance(c.duringWork); }, link.get());
        clock.advance(c.betweenArrivals);
        queue.pushFrame(link->channelId(), start);
        settle();
        EXPECT_EQ(engine->calls.contains("stopwatchListenStart()"), c.started)
            << engine->calls.join(", ").toStdString();
        EXPECT_EQ(store.getBoolFromStorage(SessionKeys::gamePaused), !c.started);
        clock.advance(10'000);
    }
}

// The time of the last reconnect belongs to the dispatcher of its link: a reconnect on another
// link, read on that link's quiet clock, holds no start of this one back.
TEST_F(DispatcherTest, AReconnectOnAnotherLinkHoldsNoStartBack)
{
    WebSocketManager otherLink(server.url(), clock);
    Recording::RecordingEngine otherEngine;
    CreateGameState other(otherEngine.panel, otherLink, store, clock);
    other.listenToServer(nullptr);
    bool connected = false;
    [](WebSocketManager *l, bool *done) -> QCoro::Task<> { *done = co_await l->connect(); }(&otherLink, &connected);
    ASSERT_TRUE(waitUntil([&] { return connected && server.openConnections() == 2; }));

    // The game is paused; the other link, the newest, hears of a reconnect.
    store.saveBoolToStorage(SessionKeys::gamePaused, true);
    server.send(
        QStringLiteral(R"({"type":"reconnect","seatNr":2,"manager":false,"eliminated":false,"isRunning":false})"));
    ASSERT_TRUE(waitUntil([&] { return otherEngine.calls.filter("reconnect(").size() == 1; }));

    // This link's start, and a marker behind it: the start runs.
    engine->calls.clear();
    ASSERT_TRUE(server.sendTo(0, {{"type", "client_game_start"}}));
    ASSERT_TRUE(server.sendTo(0, {{"type", "late_reg_player"}, {"marker", ++markers}}));
    ASSERT_TRUE(waitUntil([&] { return engine->calls.contains("lateRegPlayer()"); }));
    EXPECT_TRUE(engine->calls.contains("stopwatchListenStart()")) << engine->calls.join(", ").toStdString();
}

// Where a session ends (the server no longer knows the game, or asks for a fresh start) or a new
// one begins (a game created, a first join), the replay guard of the old session goes with it: a
// stale pause flag must not swallow the next game's start that comes right after a reconnect.
TEST_F(DispatcherTest, TheReplayGuardEndsWithItsSession)
{
    const QString reconnect =
        QStringLiteral(R"({"type":"reconnect","seatNr":2,"manager":false,"eliminated":false,"isRunning":false})");
    const QString start = QStringLiteral(R"({"type":"client_game_start"})");
    const struct
    {
        const char *boundary;
        bool endsTheStoredSession;
    } cases[] = {
        {R"({"type":"recreate_app"})", true},
        {R"({"type":"game_code_not_found"})", true},
        {R"({"type":"game_created","gameCode":"NEW1"})", false},
        {R"({"type":"joined_game","playerName":"Ava","gameCode":"NEW2","reconnect":false})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boundary);
        StorageService storage;
        storage.saveToStorage(SessionKeys::gameCode, QStringLiteral("OLD1"));
        storage.saveToStorage(SessionKeys::playerName, QStringLiteral("Ava"));
        run(QStringLiteral(R"({"type":"client_game_pause"})"));
        run(reconnect);
        ASSERT_TRUE(storage.getBoolFromStorage(SessionKeys::gamePaused));

        run(QString::fromUtf8(c.boundary));
        EXPECT_FALSE(storage.getBoolFromStorage(SessionKeys::gamePaused));
        EXPECT_FALSE(storage.getIntFromStorage(SessionKeys::lastReconnectMs).has_value());
        EXPECT_EQ(storage.getFromStorage(SessionKeys::gameCode).value_or(QString()).isEmpty(), c.endsTheStoredSession);

        // The new game's first reconnect and its start, 1 s apart: the start is genuine.
        run(reconnect);
        clock.advance(1'000);
        EXPECT_EQ(run(start), QStringList{"stopwatchListenStart()"});
        clock.advance(5'000);
    }

    // A rejoin of the same game keeps its guard: a start replayed right after the reconnect is
    // still held back, however often it is told.
    run(QStringLiteral(R"({"type":"client_game_pause"})"));
    run(QStringLiteral(R"({"type":"joined_game","playerName":"Ava","gameCode":"NEW2","reconnect":true})"));
    run(reconnect);
    clock.advance(1'000);
    engine->calls.clear();
    {
        LogCapture log;
        server.send(start);
        server.send(start);
        ASSERT_TRUE(waitUntil([&] { return log.any(QStringLiteral("Ignoring client_game_start")); }));
    }
    EXPECT_EQ(engine->calls, QStringList{});
    EXPECT_TRUE(StorageService().getBoolFromStorage(SessionKeys::gamePaused));
    // The same start told right after, once the guard is over, is taken: the held-back one changed
    // nothing for it to repeat.
    clock.advance(3'000);
    server.send(start);
    settle();
    EXPECT_EQ(engine->calls, QStringList{"stopwatchListenStart()"});
}

TEST_F(DispatcherTest, RepliesRunTheDispatchersShareThenTheHooks)
{
    QStringList hooks;
    state->replies.onJoinedGame = [&](const Incoming::JoinedGame &r) {
        hooks.append(QStringLiteral("joined(%1, %2, %3)")
                         .arg(r.gameCode, r.reconnect ? "true" : "false",
                              r.withCards ? (*r.withCards ? "cards" : "real") : "unchanged"));
    };
    state->replies.onGameCodeNotFound = [&](bool wasRejoin, bool duringGame) {
        hooks.append(
            QStringLiteral("notFound(%1%2)").arg(wasRejoin ? "rejoin" : "join", duringGame ? ", during a game" : ""));
    };
    state->replies.onGameCreated = [&](const Incoming::GameCreated &r) { hooks.append("created(" + r.gameCode + ")"); };
    state->replies.onClientGameReset = [&](const Incoming::ClientGameReset &r) {
        hooks.append("reset(" + r.resetBy + ")");
    };
    state->replies.onRebuyPrompt = [&](int seat) { hooks.append(QStringLiteral("rebuy(%1)").arg(seat)); };
    state->replies.onGameGone = [&] { hooks.append("gone"); };
    state->replies.onUsernameTaken = [&](QObject *) { hooks.append("usernameTaken"); };

    // A malformed "joined_game" changes nothing.
    state->joinInProgress = true;
    EXPECT_EQ(run(QStringLiteral(R"({"type":"joined_game","playerName":"Ava","reconnect":false})")), QStringList{});
    EXPECT_TRUE(state->joinInProgress);
    EXPECT_TRUE(hooks.isEmpty());

    state->joinInProgress = true;
    link->lastJoinReconnect = true;
    run(QStringLiteral(R"({"type":"game_code_not_found"})"));
    EXPECT_FALSE(state->joinInProgress);
    // A new request, answered the same way: a new answer.
    CreateGameState::playerNameController().set(QStringLiteral("Ava"));
    CreateGameState::gameCodeController().set(QStringLiteral("NOPE1"));
    ASSERT_TRUE(state->joinGame(false));
    run(QStringLiteral(R"({"type":"game_code_not_found"})"));
    // The same answer again, with nothing asked since, changes nothing.
    run(QStringLiteral(R"({"type":"game_code_not_found"})"));

    // A rejoin keeps the manager role the device had; a first join (below) ends it.
    EXPECT_EQ(run(QStringLiteral(
                  R"({"type":"joined_game","playerName":"Ava","gameCode":"AB12","reconnect":true,"withCards":false})")),
              QStringList{});
    EXPECT_FALSE(state->joinInProgress);
    EXPECT_EQ(state->gameCode, QStringLiteral("AB12"));
    EXPECT_EQ(engine->panel->gameCode, QStringLiteral("AB12"));

    run(QStringLiteral(R"({"type":"game_created","gameCode":"ZX9"})"));
    run(QStringLiteral(R"({"type":"game_created","gameCode":9})"));
    EXPECT_EQ(run(QStringLiteral(R"({"type":"client_game_reset","resetBy":"  Bo "})")),
              QStringList{"resetFromServer()"});
    run(QStringLiteral(R"({"type":"rebuy_prompt"})"));
    run(QStringLiteral(R"({"type":"rebuy_prompt","seatNr":"4"})"));
    run(QStringLiteral(R"({"type":"error","message":"gamecode"})"));
    run(QStringLiteral(R"({"type":"error","message":"other"})"));
    run(QStringLiteral(R"({"type":"username_taken"})"));
    EXPECT_EQ(run(QStringLiteral(R"({"type":"joined_game","playerName":"Ava","gameCode":"AB12","reconnect":false})")),
              QStringList{"isGameManager(false)"});
    EXPECT_EQ(hooks, (QStringList{"notFound(rejoin)", "notFound(join)", "joined(AB12, true, real)", "created(ZX9)",
                                  "reset(Bo)", "rebuy(0)", "rebuy(4)", "gone", "usernameTaken",
                                  "joined(AB12, false, unchanged)"}));
}

// A confirmation that repeats the last one on the same channel, with no request sent in between,
// changes nothing and queues nothing; after the server said that the game held here does not exist,
// frames of that game are not taken until a new game is confirmed.
TEST_F(DispatcherTest, RepeatsChangeNothingAndAnEndedGameTakesNoMoreFrames)
{
    QStringList hooks;
    state->replies.onJoinedGame = [&](const Incoming::JoinedGame &r) { hooks.append("joined(" + r.gameCode + ")"); };
    state->replies.onGameCreated = [&](const Incoming::GameCreated &r) { hooks.append("created(" + r.gameCode + ")"); };
    state->replies.onGameCodeNotFound = [&](bool, bool duringGame) {
        hooks.append(duringGame ? "notFound(during a game)" : "notFound");
    };
    const QString joined =
        QStringLiteral(R"({"type":"joined_game","playerName":"Ava","gameCode":"AB12","reconnect":false})");

    EXPECT_EQ(run(joined), QStringList{"isGameManager(false)"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run(joined), QStringList{});
    run(QStringLiteral(R"({"type":"game_created","gameCode":"ZX9"})"));
    run(QStringLiteral(R"({"type":"game_created","gameCode":"ZX9"})"));
    // Another confirmation in between: the same one again is a new answer.
    EXPECT_EQ(run(joined), QStringList{"isGameManager(false)"});
    EXPECT_EQ(hooks, (QStringList{"joined(AB12)", "created(ZX9)", "joined(AB12)"}));

    // Every other message does what it says each time it comes, whether or not this device sent
    // anything in between: a board told again, a turn told again (the countdown starts afresh), a
    // notice told again, a correction of chips.
    const QString board =
        QStringLiteral(R"({"type":"board_cards","flop":["Ah","Kd","7c"],"turn":"","river":"","street":"flop"})");
    const QString boardCall = QStringLiteral(R"(updateBoardCards(["Ah", "Kd", "7c"], "", "", "flop"))");
    const QString turn =
        QStringLiteral(R"({"type":"players_turn","seatNr":3,"canOnlyCall":false,"currentBet":10,"potsize":15})");
    const QStringList turnCalls = {"syncTurnStateFromServer(10, 15.0)", "playersTurnFunc(3, false)"};
    const struct
    {
        QString frame;
        QStringList calls;
    } told[] = {
        {board, {boardCall}},
        {turn, turnCalls},
        {QStringLiteral(R"({"type":"waiting_for_rebuy"})"), {"waitingForRebuy()"}},
        {QStringLiteral(R"({"type":"chipsPutInDifference","seatNr":2,"amount":5.0})"),
         {"chipsPutInDifference(2, 5.0)"}},
    };
    for (const bool pingBetween : {false, true}) {
        for (const auto &t : told) {
            engine->calls.clear();
            server.send(t.frame);
            if (pingBetween) {
                ASSERT_TRUE(waitUntil([&] { return !engine->calls.isEmpty(); }));
                ASSERT_TRUE(link->sendData(QStringLiteral(R"({"type":"ping"})")));
            }
            server.send(t.frame);
            settle();
            EXPECT_EQ(engine->calls, t.calls + t.calls) << t.frame.toStdString() << (pingBetween ? " (ping)" : "");
        }
    }

    // The game ends: its frames that follow are not taken, the answers to requests are.
    hooks.clear();
    engine->calls.clear();
    server.send(QStringLiteral(R"({"type":"game_code_not_found"})"));
    server.send(QStringLiteral(R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Bo","buyinchips":500})"));
    server.send(QStringLiteral(R"({"type":"late_reg_player"})"));
    server.send(QStringLiteral(R"({"type":"game_created","gameCode":"NEW1"})"));
    settle();
    EXPECT_EQ(hooks, (QStringList{"notFound(during a game)", "created(NEW1)"}));
    EXPECT_EQ(engine->calls, QStringList{});
    // The new game's frames are taken.
    EXPECT_EQ(run(QStringLiteral(R"({"type":"player_taken_seat","seat_nr":3,"playerName":"Bo","buyinchips":500})")),
              QStringList{R"(listenSeatTaken(3, "Bo", 500, none, false))"});
}

TEST_F(DispatcherTest, WithCardsAndReconnectNeedAMountedPanel)
{
    EXPECT_EQ(run(QStringLiteral(R"({"type":"with_cards","withCards":false})")),
              QStringList{"applyWithCardsMode(false)"});
    EXPECT_FALSE(state->withCards);
    // Missing code and name fall back to the panel's.
    engine->panel->gameCode = QStringLiteral("CODE7");
    state->playerName = QStringLiteral("Ava");
    EXPECT_EQ(run(QStringLiteral(
                  R"({"type":"reconnect","manager":true,"eliminated":false,"isRunning":true,"withCards":true})")),
              (QStringList{"applyWithCardsMode(true)", R"(updateAliasAndGameCode("Ava", "CODE7", true))",
                           "reconnect(0, true, 0.0, false, true, false)"}));

    // Disposed: the handler is removed from the link; a step already queued skips these two.
    ASSERT_TRUE(state->withCards);
    state->handleFrame(QStringLiteral(R"({"type":"with_cards","withCards":false})"));
    state->dispose();
    EXPECT_FALSE(link->gameTableHandler);
    TestingSupport::settle();
    EXPECT_TRUE(state->withCards);
    state->listenToServer(nullptr);
    EXPECT_EQ(run(QStringLiteral(R"({"type":"reconnect","manager":true,"eliminated":false,"isRunning":true})")),
              QStringList{});
    // Engine steps still run for a disposed panel.
    EXPECT_EQ(run(QStringLiteral(R"({"type":"rejoin","seatNr":3})")), QStringList{"rejoinFromServer(3)"});
}

TEST_F(DispatcherTest, StepsOfAGoneTableOrPanelDoNothing)
{
    // The engine goes while its steps wait: they run and call nothing.
    QStringList seen;
    auto panel = engine->panel;
    panel->rejoinFromServer = [&seen](int seat) { seen.append(QString::number(seat)); };
    state->handleFrame(QStringLiteral(R"({"type":"rejoin","seatNr":3})"));
    engine.reset();
    TestingSupport::settle();
    EXPECT_FALSE(panel->ownerAlive());
    EXPECT_TRUE(seen.isEmpty());

    // The panel's state goes while its steps wait: they are dropped.
    auto fresh = std::make_unique<Recording::RecordingEngine>();
    auto other = std::make_unique<CreateGameState>(fresh->panel, *link, store, clock);
    other->listenToServer(nullptr);
    other->handleFrame(QStringLiteral(R"({"type":"rejoin","seatNr":3})"));
    other.reset();
    TestingSupport::settle();
    EXPECT_TRUE(fresh->calls.isEmpty());
    // Its handler left the link with it.
    EXPECT_FALSE(link->gameTableHandler);
}

TEST_F(DispatcherTest, HandlerIsMadeOnceAndRemovedOnlyByItsOwner)
{
    const WebSocketManager::Handler first = state->serverHandler;
    ASSERT_TRUE(first);
    state->listenToServer(nullptr);
    EXPECT_EQ(state->serverHandler, first);
    EXPECT_EQ(link->gameTableHandler, first);

    // A second panel installs its own; disposing the first leaves the second's in place.
    auto otherEngine = std::make_unique<Recording::RecordingEngine>(true);
    auto other = std::make_unique<CreateGameState>(otherEngine->panel, *link, store, clock);
    other->listenToServer(nullptr);
    state->dispose();
    EXPECT_EQ(link->gameTableHandler, other->serverHandler);
    server.send(QStringLiteral(R"({"type":"rejoin","seatNr":6})"));
    ASSERT_TRUE(waitUntil([&] { return !otherEngine->calls.isEmpty(); }));
    EXPECT_EQ(otherEngine->calls, QStringList{"rejoinFromServer(6)"});
}

TEST_F(DispatcherTest, OutgoingFramesArriveWithTheirKeyOrderAndNumberKinds)
{
    server.clearReceived();
    link->sendData(Wire::dumpQ(Outgoing::GameActionMessage::call(3, "AB12", "Ava", 50, 450, false, true, 300)));
    link->sendData(
        Wire::dumpQ(Outgoing::configuration("AB12", "Ava", {2.0, 20, 500.0, 5, 6, false, true, false, true})));
    link->sendData(Wire::dumpQ(Outgoing::joinGame("AB12", "Ava", false)));
    link->sendData(Wire::dumpQ(Outgoing::GameActionMessage::updateLastplayersChips("AB12", "Ava", 480.0)));
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 4; }));
    EXPECT_EQ(
        server.received()[0].text,
        R"({"seatNr":3,"type":"game_action","subtype":"call","gameCode":"AB12","playerName":"Ava","amount":50,"chipStack":450,"allIn":false,"sb":false,"bb":true,"potsize":300})");
    EXPECT_EQ(
        server.received()[1].text,
        R"({"type":"configuration","gameCode":"AB12","playerName":"Ava","blindIncrease":2.0,"blindIncreaseInterval":20,"startingChips":500.0,"smallBlind":5,"duration":6,"cashGame":false,"automatically":true,"individualConfig":false,"withCards":true})");
    EXPECT_EQ(server.received()[2].text,
              R"({"type":"join_game","gameCode":"AB12","playerName":"Ava","reconnect":false})");
    EXPECT_EQ(
        server.received()[3].text,
        R"({"type":"game_action","subtype":"update_lastplayers_chips","gameCode":"AB12","playerName":"Ava","mychipstack":480.0})");
}

TEST(CreateGameContract, FieldsStartAsTheContractSays)
{
    QObject owner;
    CreateGame cg(&owner, false);
    EXPECT_TRUE(cg.gameCode.isEmpty());
    EXPECT_TRUE(cg.gameManager);
    EXPECT_FALSE(cg.publicMode);
    // Every one of the 50 callbacks (the contract's 49 and the rebuy prompt's) must be bound by the
    // engine's builder.
    EXPECT_EQ(cg.missingSlots().size(), 50);
    EXPECT_TRUE(cg.missingSlots().contains("call"));
    EXPECT_TRUE(cg.missingSlots().contains("_resetTimeoutStrikeForSeat"));
    Recording::RecordingEngine bound;
    EXPECT_TRUE(bound.panel->missingSlots().isEmpty());
    // An unbound slot is skipped, not thrown.
    cg.fold(3);
}

} // namespace
