// The resets of a table: one table of what each reset changes and what it must leave alone, the
// lobby reset after leaving a game, and where the start panel's reset callback leads.

#include "contract/create_game.h"
#include "engine/table_state_keys.h"
#include "engine_fixture.h"
#include "public_play_double.h"
#include "table/seat_shared_values.h"

#include <QMap>
#include <QVariant>

namespace EngineTest {
namespace {

using Kind = ChipsTableStateBackend::ResetKind;

// Whether a given reset puts an item back to its reset value (Resets) or leaves it as dirtied
// (Keeps).
enum Effect { Keeps, Resets };

// One item of the table: how the test dirties it, whether it is at its reset value, and what each
// reset does to it.
struct Item
{
    // Printed by failing expectations to name the item.
    const char *name;
    // Must move the item away from its reset value; the test asserts this before any reset runs.
    std::function<void(FakeHost &)> dirty;
    // True when every field the item covers holds its reset value.
    std::function<bool(FakeHost &)> atResetValue;
    // Expected effect of the runtime reset; server and all follow for the server reset and
    // resetAll.
    Effect runtime;
    Effect server;
    Effect all;
};

// Seats are numbered from 1 here; the pointer the host returns is dereferenced without a check.
Seats &seatOf(FakeHost &e, int n)
{
    return *e.seat(n);
}

const std::vector<Item> &items()
{
    // Built once and shared by both test methods. All rows are dirtied in order before any is
    // checked, so a row set early can still be changed by a later row's dirtying step. The rows
    // marked Keeps in every column check that no reset touches them.
    static const std::vector<Item> table = {
        // Every reset ends the hand under way, whose turn is then shown again to nobody. First, as a
        // turn changes items below.
        {"hand under way", [](FakeHost &e) { e.handFlow().playersTurnFunc(4, false); },
         [](FakeHost &e) { return !e.handFlow().turn().handUnderWay; }, Resets, Resets, Resets},
        {"hasStarted", [](FakeHost &e) { TestDoubles::state(e).gameRun.hasStarted = true; },
         [](FakeHost &e) { return !TestDoubles::state(e).gameRun.hasStarted; }, Resets, Resets, Keeps},
        {"myTurnActive", [](FakeHost &e) { TestDoubles::state(e).ownSeat.myTurnActive = true; },
         [](FakeHost &e) { return !TestDoubles::state(e).ownSeat.myTurnActive; }, Resets, Resets, Resets},
        {"currentTurnseatNr", [](FakeHost &e) { e.widget().currentTurnseatNr = 4; },
         [](FakeHost &e) { return e.widget().currentTurnseatNr == 0; }, Resets, Keeps, Resets},
        {"currentBet, chipsPutIn",
         [](FakeHost &e) {
             e.widget().currentBet = 40;
             e.widget().chipsPutIn = 20;
         },
         [](FakeHost &e) { return e.widget().currentBet == 0 && e.widget().chipsPutIn == 0; }, Resets, Resets, Resets},
        {"pot", [](FakeHost &e) { e.handFlow()._updateGameActionPot(90.0); },
         [](FakeHost &e) { return e.widget().potSize == 0.0 && e.widget().potInt == 0 && e.gameAction().pot == 0; },
         Resets, Resets, Resets},
        {"street",
         [](FakeHost &e) { e.handFlow().updateBoardCards(HandFrames::board({}, QString(), QString(), "flop")); },
         [](FakeHost &e) { return e.handFlow().handCards().street == QLatin1String("preflop"); }, Resets, Keeps, Keeps},
        {"board lists",
         [](FakeHost &e) {
             // In-app cards: the cards received are the cards on show.
             e.handFlow().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, "9s", QString(), "turn"));
             // Hole cards are given to seat 2, which is made the own seat first.
             e.widget().seatNr = 2;
             e.handFlow().updateHoleCards(2, {"Qs", "Qh"});
         },
         [](FakeHost &e) {
             return e.handFlow().handCards().serverFlop.isEmpty() && e.handFlow().handCards().shownFlop.isEmpty()
                    && !e.handFlow().handCards().serverTurn && !e.handFlow().handCards().shownTurn
                    && e.handFlow().handCards().serverHoleCards.isEmpty()
                    && e.handFlow().handCards().shownHoleCards.isEmpty();
         },
         Resets, Keeps, Keeps},
        {"board views",
         [](FakeHost &e) {
             // The flop and the turn on show.
             e.handFlow().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, "9s", QString(), "turn"));
         },
         [](FakeHost &e) { return !e.handFlow().boardModels().flop->shown && !e.handFlow().boardModels().turn->shown; },
         Resets, Resets, Keeps},
        {"showdown cards",
         [](FakeHost &e) {
             seatOf(e, 2).showdownCards = {"Ah", "Kd"};
         },
         [](FakeHost &e) { return seatOf(e, 2).showdownCards.isEmpty(); }, Resets, Resets, Keeps},
        {"panel: bet to match, can-only-call, hole cards",
         [](FakeHost &e) {
             e.gameAction().currentBet = 40;
             e.gameAction().canOnlyCall = true;
             e.gameAction().holeCards = {"Qs", "Qh"};
         },
         [](FakeHost &e) {
             return e.gameAction().currentBet == 0 && !e.gameAction().canOnlyCall && e.gameAction().holeCards.isEmpty();
         },
         Resets, Resets, Keeps},
        {"panel: stack, blind unit",
         [](FakeHost &e) {
             e.gameAction().stack = 300;
             // Stack and blind unit of the action panel are cleared only by the server reset.
             e.gameAction().smallBlind = 10;
         },
         [](FakeHost &e) { return e.gameAction().stack == 0 && e.gameAction().smallBlind == 0; }, Keeps, Resets, Keeps},
        {"panel: preflop flag, own put-in",
         [](FakeHost &e) {
             e.gameAction().firstRound = false;
             e.gameAction().chipsPutIn = 20;
         },
         [](FakeHost &e) { return e.gameAction().firstRound && e.gameAction().chipsPutIn == 0; }, Resets, Keeps, Keeps},
        {"clock running", [](FakeHost &e) { e.currentClock().setIsRunning(true); },
         [](FakeHost &e) { return !e.currentClock().isRunning(); }, Resets, Resets, Keeps},
        {"clock configured",
         [](FakeHost &e) {
             e.stopwatch().setConfigured(true);
             e.currentClock().setConfigured(true);
         },
         [](FakeHost &e) { return !e.stopwatch().configured() && !e.currentClock().configured(); }, Keeps, Resets,
         Resets},
        {"clock settings",
         [](FakeHost &e) {
             e.currentClock().setSmallBlind(50);
             e.currentClock().setBlindIncreaseInterval(10);
             e.currentClock().setDuration(2);
             e.currentClock().setAutomatically(true);
         },
         [](FakeHost &e) {
             const MyStopwatch &c = e.currentClock();
             // Reset values checked: small blind 2, increase interval 20, duration 5, and not
             // automatic.
             return c.smallBlind() == 2 && c.blindIncreaseInterval() == 20 && c.duration() == 5 && !c.automatically();
         },
         Keeps, Resets, Keeps},
        {"cashGame, individualConfig",
         [](FakeHost &e) {
             e.widget().cashGame = false;
             e.widget().individualConfig = false;
         },
         [](FakeHost &e) { return e.widget().cashGame && e.widget().individualConfig; }, Keeps, Resets, Resets},
        {"startingChips", [](FakeHost &e) { e.widget().startingChips = 1000.0; },
         [](FakeHost &e) { return e.widget().startingChips == 500.0; }, Keeps, Resets, Resets},
        {"chipsPool", [](FakeHost &e) { e.widget().chipsPool = 300.0; },
         [](FakeHost &e) { return e.widget().chipsPool == 0.0; }, Keeps, Resets, Resets},
        {"configured", [](FakeHost &e) { e.widget().configured = true; },
         [](FakeHost &e) { return !e.widget().configured; }, Keeps, Resets, Resets},
        {"eliminatedSeats", [](FakeHost &e) { e.widget().eliminatedSeats = {4}; },
         [](FakeHost &e) { return e.widget().eliminatedSeats.isEmpty(); }, Keeps, Resets, Resets},
        {"own seat",
         [](FakeHost &e) {
             e.widget().seatNr = 2;
             e.widget().hasSeat = true;
             e.widget().seatButtonsLocked = true;
         },
         [](FakeHost &e) { return e.widget().seatNr == 0 && !e.widget().hasSeat && !e.widget().seatButtonsLocked; },
         Keeps, Keeps, Resets},
        {"playerName, gameCode",
         [](FakeHost &e) {
             e.widget().playerName = QStringLiteral("Ava");
             e.widget().gameCode = QStringLiteral("QX7K2P");
         },
         [](FakeHost &e) { return e.widget().playerName.isEmpty() && e.widget().gameCode.isEmpty(); }, Keeps, Keeps,
         Resets},
        {"seat: turn, acted, put-in, winner, action",
         [](FakeHost &e) {
             Seats &s = seatOf(e, 3);
             s.isTurn = s.acted = s.winner = true;
             s.chipsPutIn = 40;
             s.action = QStringLiteral("Raise to 40");
         },
         [](FakeHost &e) {
             const Seats &s = seatOf(e, 3);
             return !s.isTurn && !s.acted && !s.winner && s.chipsPutIn == 0 && s.action.isEmpty();
         },
         Resets, Resets, Resets},
        {"seat: folded", [](FakeHost &e) { seatOf(e, 3).folded = true; },
         [](FakeHost &e) { return !seatOf(e, 3).folded; }, Resets, Resets, Keeps},
        {"seat: blinds", [](FakeHost &e) { seatOf(e, 3).isSmallBlind = seatOf(e, 4).isBigBlind = true; },
         [](FakeHost &e) { return !seatOf(e, 3).isSmallBlind && !seatOf(e, 4).isBigBlind; }, Resets, Keeps, Keeps},
        {"seat: stack and buy-in",
         [](FakeHost &e) {
             seatOf(e, 3).buyInChips = 740.0;
             seatOf(e, 3).buyInMoney = 40.0;
         },
         [](FakeHost &e) { return seatOf(e, 3).buyInChips == 500.0 && seatOf(e, 3).buyInMoney == 20.0; }, Keeps, Resets,
         Resets},
        {"seat: rebuys", [](FakeHost &e) { seatOf(e, 3).rebuyChips = {100.0}; },
         [](FakeHost &e) { return seatOf(e, 3).rebuyChips.isEmpty(); }, Keeps, Resets, Resets},
        {"seat: eliminated, running",
         [](FakeHost &e) {
             seatOf(e, 6).eliminated = true;
             seatOf(e, 6).isRunning = true;
         },
         [](FakeHost &e) { return !seatOf(e, 6).eliminated && !seatOf(e, 6).isRunning; }, Keeps, Resets, Resets},
        {"seat: individual settings", [](FakeHost &e) { seatOf(e, 3).individualConfig = false; },
         [](FakeHost &e) { return seatOf(e, 3).individualConfig; }, Keeps, Resets, Resets},
        // The game's book: the server reset closes it, the runtime reset keeps it for the results.
        {"seat: first buy-in, loans",
         [](FakeHost &e) {
             seatOf(e, 4).initialBuyIn = 800;
             seatOf(e, 4).borrowList = {{QStringLiteral("Ava"), 50.0}};
         },
         [](FakeHost &e) { return seatOf(e, 4).initialBuyIn == 500 && seatOf(e, 4).borrowList.isEmpty(); }, Keeps,
         Resets, Resets},
        {"engine: departed players, chart rows of players gone",
         [](FakeHost &e) {
             // A snapshot of seat 9, renamed Di, stands in the departed list next to a chart row
             // of hers.
             std::unique_ptr<Seats> gone = seatOf(e, 9).snapshot();
             gone->playerName = QStringLiteral("Di");
             TestDoubles::state(e).standings.departedSeats.push_back(std::move(gone));
             TestDoubles::state(e).standings.chartData.addChartData(QStringLiteral("Di"), 700, 500);
         },
         [](FakeHost &e) {
             return TestDoubles::state(e).standings.departedSeats.empty()
                    && TestDoubles::state(e).standings.chartData.getChartDataList().isEmpty();
         },
         Keeps, Resets, Keeps},
        {"clock mode",
         [](FakeHost &e) {
             e.widget().cashGame = false;
             e.currentClock().setCashGame(false);
         },
         [](FakeHost &e) { return e.currentClock().cashGame() && e.widget().cashGame; }, Keeps, Resets, Keeps},
        // What no reset touches: who sits where, and this device's own role and sit-out.
        {"seat: occupant",
         [](FakeHost &e) {
             Seats &s = seatOf(e, 3);
             s.occupied = s.isMine = s.thisDeviceSeated = s.sittingOut = s.rebuyPending = true;
             s.playerName = QStringLiteral("Bo");
         },
         [](FakeHost &e) {
             const Seats &s = seatOf(e, 3);
             return !s.occupied && !s.isMine && !s.thisDeviceSeated && !s.sittingOut && !s.rebuyPending
                    && s.playerName.isEmpty();
         },
         Keeps, Keeps, Keeps},
        {"engine: role, sit-out",
         [](FakeHost &e) {
             TestDoubles::state(e).ownSeat.gameManager = false;
             TestDoubles::state(e).ownSeat.sittingOut = true;
         },
         [](FakeHost &e) {
             return TestDoubles::state(e).ownSeat.gameManager && !TestDoubles::state(e).ownSeat.sittingOut;
         },
         Keeps, Keeps, Keeps},
    };
    return table;
}

// Labels the three kinds for SCOPED_TRACE. The final return is reached only for a value outside
// the three enumerators.
const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Runtime:
        return "runtime reset";
    case Kind::Server:
        return "server reset";
    case Kind::All:
        return "resetAll";
    }
    return "";
}

class ResetsTest : public EngineTest
{
protected:
    // Maps each kind to the internal call that performs it.
    void run(Kind kind)
    {
        switch (kind) {
        case Kind::Runtime:
            TestDoubles::internals(*engine)._resetGameRuntimeKeepStatusData();
            break;
        case Kind::Server:
            TestDoubles::internals(*engine).resetFromServer();
            break;
        case Kind::All:
            TestDoubles::internals(*engine).resetAll();
            break;
        }
    }

    // The stored keys a reset must leave as they are (the clock keeps its own times; whether the game
    // has started and the game's book follow the resets that change them).
    QMap<QString, QVariant> storedTableAndSession() const
    {
        QMap<QString, QVariant> kept = store->values;
        for (const char *key : {"totalTime", "blindTimerElapsed", "blindTimerSavedAt", "blindTimerRunning",
                                "hasStarted", "chipCheckLedger"})
            kept.remove(QString::fromLatin1(key));
        return kept;
    }
};

TEST_F(ResetsTest, EachResetChangesItsItemsAndLeavesTheRestAlone)
{
    // Each kind runs on a fresh home table, so earlier resets cannot leave items already at their
    // reset values.
    for (const Kind kind : {Kind::Runtime, Kind::Server, Kind::All}) {
        SCOPED_TRACE(kindName(kind));
        makeEngine(ChipsTable::homeTable());
        for (const Item &item : items())
            item.dirty(*engine);
        // Checking that every item is dirty first is what lets a later reset value prove that the
        // reset changed it.
        for (const Item &item : items())
            ASSERT_FALSE(item.atResetValue(*engine)) << item.name << " is not dirty";
        engine->tablePersistence().saveData();
        // game_code is stored after saving, so the snapshot also holds a session key that no reset
        // may remove.
        store->values[QStringLiteral("game_code")] = QStringLiteral("QX7K2P");
        const QMap<QString, QVariant> before = storedTableAndSession();
        // seatKeys is indexed from 0 and seats from 1, so index 2 is seat 3. The view counts how
        // often that seat is refreshed.
        FakeSeatView view(TestDoubles::state(*engine).tableKeys.seatKeys[2], engine->seat(3));

        run(kind);

        for (const Item &item : items()) {
            // Chooses the row's column for the kind under test.
            const Effect expected = kind == Kind::Runtime  ? item.runtime
                                    : kind == Kind::Server ? item.server
                                                           : item.all;
            EXPECT_EQ(item.atResetValue(*engine), expected == Resets) << item.name;
        }
        EXPECT_EQ(storedTableAndSession(), before);
        // A restart after the end of a game or a reset does not bring the game back as running.
        EXPECT_EQ(store->values.value(TableStateKeys::hasStarted).toBool(), kind == Kind::All);
        EXPECT_GT(view.refreshes, 0) << "every reset ends with a refresh of the seat views";
    }
}

TEST_F(ResetsTest, TheMatrixNamesWhatEachResetChanges)
{
    // The three resets differ: the server reset keeps the hand's turn and street, resetAll the board.
    EXPECT_TRUE(TestDoubles::internals(*engine).resetMatrixItems(Kind::Runtime).contains("street"));
    EXPECT_FALSE(TestDoubles::internals(*engine).resetMatrixItems(Kind::Server).contains("currentTurnseatNr"));
    EXPECT_TRUE(TestDoubles::internals(*engine).resetMatrixItems(Kind::All).contains("own seat"));
    EXPECT_FALSE(TestDoubles::internals(*engine).resetMatrixItems(Kind::All).contains("board views"));
}

TEST_F(ResetsTest, AServerResetMidHandLetsTheNextServerMessageOverwriteTheTurn)
{
    // Seated at 1 with 480 and at 3 with 620, mid-hand on the turn street, with seat 3 to act.
    sit(1, "Ava", 480);
    sit(3, "Bo", 620);
    table().currentTurnseatNr = 3;
    engine->handFlow().updateBoardCards(HandFrames::board({}, QString(), QString(), "turn"));
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    TestDoubles::internals(*engine).resetFromServer();
    EXPECT_EQ(table().currentTurnseatNr, 3);
    EXPECT_EQ(engine->handFlow().handCards().street, QStringLiteral("turn"));
    // Stacks go back to 500 on the server reset while both seats stay occupied.
    EXPECT_EQ(seat(1).buyInChips, 500.0);
    EXPECT_EQ(seat(3).buyInChips, 500.0);
    EXPECT_TRUE(seat(1).occupied);
    EXPECT_TRUE(seat(3).occupied);

    // The next turn message, here for seat 1, replaces the kept turn seat of 3.
    engine->handFlow().playersTurnFunc(1, false);
    EXPECT_EQ(table().currentTurnseatNr, 1);
    EXPECT_TRUE(seat(1).isTurn);
}

TEST_F(ResetsTest, TheLobbyResetEmptiesTheTableForTheNextGame)
{
    table().gameCode = QStringLiteral("QX7K2P");
    table().playerName = QStringLiteral("Ava");
    // The tap marks every seat as this device's, so the checks below also cover the lobby reset
    // clearing those marks.
    engine->seatTakenFunc(2);
    sit(5, "Bo", 300);
    seat(5).initialBuyIn = 800;
    TestDoubles::state(*engine).ownSeat.sittingOut = true;
    TestDoubles::state(*engine).ownSeat.gameManager = false;
    TestDoubles::state(*engine).panelLayout.tableVisible = true;
    engine->stopwatch().setGameManager(false);
    engine->stopwatch().setGameCode(QStringLiteral("QX7K2P"));
    engine->cg()->gameCode = QStringLiteral("QX7K2P");
    engine->cg()->gameManager = false;
    engine->handFlow().dealerAndChips(4).dealerButton = true;
    engine->handFlow().dealerAndChips(5).chips = true;
    engine->tableStandings().addChartData(QStringLiteral("Bo"), 300, 0, 500);
    HoleCardsVisibility::holeCardsHidden().set(true);
    SeatValues::setSeatRequestInFlight(true);
    // seatKeys[4] is seat 5, Bo's seat. Its view must be emptied exactly once.
    FakeSeatView view(TestDoubles::state(*engine).tableKeys.seatKeys[4], engine->seat(5));

    TestDoubles::internals(*engine)._resetLobbyAfterLeave();

    EXPECT_TRUE(table().gameCode.isEmpty());
    EXPECT_TRUE(table().playerName.isEmpty());
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(engine->stopwatch().gameCode().isEmpty());
    EXPECT_TRUE(engine->cg()->gameCode.isEmpty());
    EXPECT_TRUE(engine->cg()->gameManager);
    EXPECT_FALSE(engine->handFlow().dealerAndChips(4).dealerButton);
    EXPECT_FALSE(engine->handFlow().dealerAndChips(5).chips);
    EXPECT_FALSE(HoleCardsVisibility::holeCardsHidden().value());
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    // Every seat ends empty, with a stack of 500 and a first buy-in of 500, including seat 5,
    // which was dirtied to 300 and 800.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(seat(n).occupied);
        EXPECT_FALSE(seat(n).thisDeviceSeated);
        EXPECT_TRUE(seat(n).playerName.isEmpty());
        EXPECT_EQ(seat(n).buyInChips, 500.0);
        EXPECT_EQ(seat(n).initialBuyIn, 500);
    }
    EXPECT_EQ(view.resets, 1) << "the seat view is emptied";
    // The chart stays for the results page.
    EXPECT_FALSE(TestDoubles::state(*engine).standings.chartData.isEmpty());
}

// The start panel's reset callback: back to the start panel, or to the private home.
class RecordingWayBack : public TestDoubles::PublicPlayDouble
{
public:
    bool canGoBack() const override { return back; }
    void goBack() override { calls.append("goBack"); }
    void openPrivateHome() override { calls.append("openPrivateHome"); }
    void clearTableResume() override { calls.append("clearTableResume"); }

    bool back = false;
    QStringList calls;
};

TEST_F(ResetsTest, TheStartPanelsResetCallbackLeadsBackToThePanelOrToThePrivateHome)
{
    // One case: its label, the table options, whether the host can go back, the calls expected,
    // and whether the start panel is shown again.
    struct Case
    {
        const char *what;
        bool publicMode;
        bool publicResume;
        bool canGoBack;
        QStringList calls;
        bool panelBack;
    };
    // A lobby table that can go back makes no calls and reopens the panel. A resumed seat, or a
    // public table with nothing to go back to, clears the resume and opens the private home with
    // the panel kept closed. The private home only clears the resume and reopens the panel.
    const Case cases[] = {
        {"a table opened from the lobby", true, false, true, {}, true},
        {"a resumed public seat", true, true, true, {"clearTableResume", "openPrivateHome"}, false},
        {"a public table with nothing to go back to",
         true,
         false,
         false,
         {"clearTableResume", "openPrivateHome"},
         false},
        {"the private home", false, false, false, {"clearTableResume"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PublicTableOptions options;
        options.publicMode = c.publicMode;
        options.publicResume = c.publicResume;
        options.publicGameCode = c.publicMode ? QStringLiteral("PUB1") : QString();
        // The old engine goes before the doubles its ports were made from are replaced.
        engine.reset();
        doubles = std::make_unique<TestDoubles::TestPorts>();
        auto publicPlay = std::make_shared<RecordingWayBack>();
        publicPlay->back = c.canGoBack;
        EnginePorts ports = doubles->make(clock.clock);
        ports.publicPlay = PublicPlayPorts::of(publicPlay);
        engine = std::make_unique<FakeHost>(std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, 500.0, options),
                                            std::move(ports));
        engine->initState();
        // The panel is marked closed first, so that a cleared flag after the callback shows the
        // callback reopened it.
        TestDoubles::state(*engine).panelLayout.createPanelClosed = true;
        table().gameCode = QStringLiteral("QX7K2P");

        // The callback runs through the create-game object, not the internal reset the previous
        // test calls.
        engine->cg()->resetLobbyAfterLeave();

        EXPECT_TRUE(table().gameCode.isEmpty());
        EXPECT_EQ(publicPlay->calls, c.calls);
        EXPECT_EQ(!TestDoubles::state(*engine).panelLayout.createPanelClosed, c.panelBack);
    }
}

} // namespace
} // namespace EngineTest
