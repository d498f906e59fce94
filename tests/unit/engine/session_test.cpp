// The table state kept across a restart, the session's game code and name on the table, and the
// server's "reconnect" reply that gives a returning device its seat back.

#include "engine/table_state_keys.h"
#include "engine_fixture.h"

#include <cmath>
#include <limits>

namespace EngineTest {
namespace {

namespace Keys = TableStateKeys;

class SessionTest : public EngineTest
{
protected:
    void SetUp() override
    {
        auto home = ChipsTable::homeTable();
        home->gameCode = QStringLiteral("QX7K2P");
        home->playerName = QStringLiteral("Ava");
        makeEngine(std::move(home));
    }

    // This device sits at seat n with a stack.
    void own(int n, double stack)
    {
        engine->seatTakenFunc(n);
        seat(n).buyInChips = stack;
    }

    // The app starts again over what the store holds: a fresh private home table.
    void restart()
    {
        const QMap<QString, QVariant> kept = store->values;
        makeEngine(ChipsTable::homeTable());
        store->values = kept;
    }

    QVariant stored(const QString &key) const { return store->values.value(key); }
};

TEST_F(SessionTest, TheSavedStackIsTheLiveOneAndComesBackAfterARestart)
{
    own(3, 500);
    engine->handFlow().playersTurnFunc(3, false); // a hand is under way, this device to act
    table().currentBet = 40;
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    engine->tablePersistence().saveData();
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 500);

    // The seat wins chips: the next save writes what it holds now, its fraction dropped.
    seat(3).buyInChips = 740.9;
    engine->tablePersistence().saveData();
    EXPECT_EQ(stored(Keys::seatTaken).toInt(), 3);
    EXPECT_EQ(stored(Keys::currentTurn).toInt(), 3);
    EXPECT_EQ(stored(Keys::currentBet).toInt(), 40);
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 740);
    EXPECT_TRUE(stored(Keys::gameManager).toBool());
    EXPECT_TRUE(stored(Keys::hasStarted).toBool());
    EXPECT_FALSE(stored(Keys::sittingOut).toBool());

    restart();
    TestDoubles::state(*engine).ownSeat.gameManager = false;
    engine->tablePersistence().loadData(QString(), QString());
    EXPECT_EQ(table().seatNr, 3);
    EXPECT_EQ(table().currentTurnseatNr, 3);
    EXPECT_EQ(table().currentBet, 40);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.myBuyInChips, 740);
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(engine->currentClock().gameManager());
    EXPECT_TRUE(seat(3).isMine);
    EXPECT_EQ(seat(3).buyInChips, 740.0);
    // Whether the seat is taken, the server says.
    EXPECT_FALSE(seat(3).occupied);
    EXPECT_FALSE(table().hasSeat);
}

// Only the turn the server waits for from this device is stored: another seat's turn, or this
// device's while it sits out, may pass with its hand while the program is closed.
TEST_F(SessionTest, OnlyATurnThisDeviceOwesIsStored)
{
    const struct
    {
        const char *what;
        int turnSeat;
        bool sittingOut;
        int stored;
    } cases[] = {
        {"this device's turn", 3, false, 3},
        {"another seat's turn", 5, false, 0},
        {"this device's turn while it sits out", 3, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        own(3, 500);
        engine->handFlow().playersTurnFunc(c.turnSeat, false);
        TestDoubles::state(*engine).ownSeat.sittingOut = c.sittingOut;
        engine->tablePersistence().saveData();
        EXPECT_EQ(stored(Keys::currentTurn).toInt(), c.stored);
        // The turn moves on: what was stored of this device's turn is stored again.
        engine->handFlow().playersTurnFunc(7, false);
        engine->tablePersistence().saveData();
        EXPECT_EQ(stored(Keys::currentTurn).toInt(), 0);
    }
}

TEST_F(SessionTest, ARestoredSeatOutsideTheTableIsNoSeat)
{
    for (const qint64 stored : {qint64(42), qint64(11), qint64(-3), std::numeric_limits<qint64>::max()}) {
        SCOPED_TRACE(stored);
        restart();
        store->values[Keys::seatTaken] = stored;
        store->values[Keys::sittingOut] = true;
        engine->tablePersistence().loadData(QString(), QString());
        EXPECT_EQ(table().seatNr, 0);
        for (int n = 1; n <= 10; ++n)
            EXPECT_FALSE(seat(n).isMine) << n;
        EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.sittingOut);
    }
}

TEST_F(SessionTest, AnEmptyStoreRestoresAnEmptyTable)
{
    restart();
    store->values.clear();
    engine->tablePersistence().loadData(QString(), QString());
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_EQ(table().currentTurnseatNr, 0);
    EXPECT_EQ(table().currentBet, 0);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.myBuyInChips, 0);
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.sittingOut);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).isMine) << n;
}

TEST_F(SessionTest, AResetKeepsOnlyTheStack)
{
    own(2, 620);
    TestDoubles::state(*engine).ownSeat.sittingOut = true;
    engine->tablePersistence().saveData();
    engine->tablePersistence().resetSharedPrefs();
    EXPECT_EQ(stored(Keys::seatTaken).toInt(), 0);
    EXPECT_EQ(stored(Keys::currentTurn).toInt(), 0);
    EXPECT_EQ(stored(Keys::currentBet).toInt(), 0);
    EXPECT_FALSE(stored(Keys::gameManager).toBool());
    EXPECT_FALSE(stored(Keys::hasStarted).toBool());
    EXPECT_FALSE(stored(Keys::sittingOut).toBool());
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 620);

    restart();
    engine->tablePersistence().loadData(QString(), QString());
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.myBuyInChips, 620);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).isMine) << n;
}

TEST_F(SessionTest, SavingWithoutASeatKeepsTheLastStack)
{
    TestDoubles::state(*engine).ownSeat.myBuyInChips = 333;
    engine->tablePersistence().saveData();
    EXPECT_EQ(stored(Keys::seatTaken).toInt(), 0);
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 333);

    // A stack that is not a number is not written over the last good one (the 500 of the seat
    // when it was taken).
    own(4, std::numeric_limits<double>::quiet_NaN());
    engine->tablePersistence().saveData();
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 500);
}

TEST_F(SessionTest, AStoreThatFailsNeverFailsTheTable)
{
    own(4, 500);
    store->failWrites = true;
    EXPECT_NO_THROW(engine->tablePersistence().saveData());
    EXPECT_NO_THROW(engine->tablePersistence().resetSharedPrefs());
    store->failWrites = false;
    store->values[Keys::seatTaken] = QStringLiteral("not a number");
    EXPECT_NO_THROW(engine->tablePersistence().loadData(QString(), QString()));
    EXPECT_EQ(table().seatNr, 0);
}

// ---- the game code and name on the table ----

TEST_F(SessionTest, AFreshJoinForgetsTheEarlierSeatAndStart)
{
    own(6, 500);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    engine->currentClock().setIsRunning(true);
    TestDoubles::internals(*engine).updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("NEW123"), false);
    EXPECT_EQ(table().gameCode, QStringLiteral("NEW123"));
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.holdsSeat);
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_FALSE(engine->currentClock().isRunning());
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(seat(n).isRunning) << n;
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
        EXPECT_EQ(seat(n).gameCode, QStringLiteral("NEW123")) << n;
    }
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarExpanded);
    EXPECT_EQ(engine->stopwatch().gameCode(), QStringLiteral("NEW123"));
    EXPECT_EQ(engine->currentClock().playerName(), QStringLiteral("Ava"));
    EXPECT_EQ(engine->gameAction().gameCode, QStringLiteral("NEW123"));
    // The clock bar moves without animation until the next frame.
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarInstant);
    engine->runPostFrame();
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.clockBarInstant);
}

TEST_F(SessionTest, ARejoinKeepsTheRestoredSeatAndAnEmptyCodeOrBlankNameKeepTheTables)
{
    table().seatNr = 6;
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    TestDoubles::internals(*engine).updateAliasAndGameCode(QStringLiteral("   "), QString(), true);
    EXPECT_EQ(table().gameCode, QStringLiteral("QX7K2P"));
    EXPECT_EQ(table().playerName, QStringLiteral("Ava"));
    EXPECT_EQ(table().seatNr, 6);
    EXPECT_TRUE(table().hasSeat);
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_TRUE(seat(6).isMine);
    EXPECT_TRUE(seat(6).occupied);
    EXPECT_EQ(seat(6).playerName, QStringLiteral("Ava"));
}

// ---- the "reconnect" reply ----

TEST_F(SessionTest, ReconnectGivesTheSeatBackWithTheServersStack)
{
    TestDoubles::internals(*engine).reconnect(4, false, 812.0, false, false, false);
    EXPECT_EQ(table().seatNr, 4);
    EXPECT_TRUE(table().hasSeat);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.holdsSeat);
    EXPECT_EQ(engine->gameAction().seatNr, 4);
    EXPECT_EQ(engine->gameAction().timerKey, TestDoubles::internals(*engine).getTimerKey(4));
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.mySeatNotifier, &seat(4));
    EXPECT_TRUE(seat(4).isMine);
    EXPECT_TRUE(seat(4).occupied);
    EXPECT_EQ(seat(4).buyInChips, 812.0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).thisDeviceSeated) << n;
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.tableVisible);
    // The seat is stored at once.
    EXPECT_EQ(stored(Keys::seatTaken).toInt(), 4);
    EXPECT_EQ(stored(Keys::buyinchips).toInt(), 812);
    EXPECT_TRUE(notices->shown.isEmpty());
}

struct ReconnectCase
{
    const char *what;
    bool sittingOutHere;
    bool sittingOutReply;
    bool eliminated;
    double stack;
    bool expectOut;
    bool expectEliminated;
};

TEST_F(SessionTest, ReconnectCases)
{
    const ReconnectCase cases[] = {
        {"sitting out here, not in the reply", true, false, false, 500, true, false},
        {"sitting out in the reply", false, true, false, 500, true, false},
        {"eliminated with chips again after a rebuy", false, false, true, 150, false, false},
        {"eliminated without chips", false, false, true, 0, false, true},
    };
    for (const ReconnectCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        TestDoubles::state(*engine).ownSeat.sittingOut = c.sittingOutHere;
        TestDoubles::state(*engine).ownSeat.timeoutStrikes = 1;
        seat(2).rebuyPending = true;
        TestDoubles::internals(*engine).reconnect(2, true, c.stack, c.eliminated, false, c.sittingOutReply);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.sittingOut, c.expectOut);
        EXPECT_EQ(seat(2).sittingOut, c.expectOut);
        EXPECT_EQ(seat(2).eliminated, c.expectEliminated);
        EXPECT_EQ(seat(2).rebuyPending, c.expectEliminated);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.timeoutStrikes, c.expectOut ? 1 : 0);
        EXPECT_EQ(notices->texts().contains(QStringLiteral("You've been seated out, please rejoin when you're ready.")),
                  c.expectOut);
    }
}

// "reconnect" shows the turn again only for a hand under way: after a restart when a turn was
// stored (the table state stores one only while a hand is under way), on a device that stayed up
// while its hand has not ended. The last turn of a finished hand is not shown again.
TEST_F(SessionTest, ReconnectShowsTheTurnOfAHandUnderWayOnly)
{
    // Restarted mid-hand, with this device's seat 7 or seat 2 to act.
    for (const int turn : {7, 2}) {
        SCOPED_TRACE(turn);
        SetUp();
        store->saveIntToStorage(Keys::currentTurn, turn);
        store->saveBoolToStorage(Keys::hasStarted, true);
        (void)engine->tablePersistence().loadData(QString(), QString());
        TestDoubles::internals(*engine).reconnect(7, false, 300, false, true, false);
        EXPECT_EQ(TestDoubles::state(*engine).ownSeat.myTurnActive, turn == 7);
        EXPECT_TRUE(seat(turn).isTurn);
        EXPECT_TRUE(engine->currentClock().isRunning());
    }

    // The hand ends on a device that stays up: its last turn is no longer stored as current, and
    // neither a reconnect nor a restart shows it again.
    SetUp();
    own(7, 300);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    engine->handFlow().playersTurnFunc(7, false);
    engine->tablePersistence().saveData();
    EXPECT_EQ(stored(Keys::currentTurn).toInt(), 7);
    engine->handFlow().onePlayerWins(40.0, 2);
    EXPECT_EQ(stored(Keys::currentTurn).toInt(), 0);
    TestDoubles::internals(*engine).reconnect(7, false, 300, false, true, false);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_EQ(stored(Keys::currentTurn).toInt(), 0);

    restart();
    (void)engine->tablePersistence().loadData(QString(), QString());
    TestDoubles::internals(*engine).reconnect(7, false, 300, false, true, false);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).isTurn) << n;
}

TEST_F(SessionTest, AReconnectSeatOutsideTheTableOrAStackThatIsNotANumberTakesNothing)
{
    for (const int bogus : {11, 42, -1}) {
        SCOPED_TRACE(bogus);
        SetUp();
        table().currentTurnseatNr = 3;
        TestDoubles::internals(*engine).reconnect(bogus, false, 500, false, true, false);
        EXPECT_EQ(table().seatNr, 0);
        EXPECT_FALSE(table().hasSeat);
        EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.holdsSeat);
        EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
            EXPECT_FALSE(seat(n).isMine) << n;
        }
        EXPECT_EQ(stored(Keys::seatTaken).toInt(), 0);
    }
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SetUp();
        TestDoubles::internals(*engine).reconnect(5, false, bad, true, false, false);
        EXPECT_EQ(seat(5).buyInChips, 0.0);
        EXPECT_TRUE(seat(5).eliminated);
        EXPECT_EQ(stored(Keys::buyinchips).toInt(), 0);
    }
}

TEST_F(SessionTest, AfterANewGameTheTableHasNoSeatAndIsNotRunning)
{
    own(8, 500);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    for (Seats *s : engine->getSeatList())
        s->isRunning = true;
    TestDoubles::internals(*engine).updateAliasAndGameCode(QStringLiteral("Ava"), QStringLiteral("GAME22"), false);
    TestDoubles::internals(*engine).reconnect(0, true, 0, false, false, false);
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.hasStarted);
    for (Seats *s : engine->getSeatList())
        EXPECT_FALSE(s->isRunning) << s->seatNrInt;
}

// ---- the panels ----

TEST_F(SessionTest, ThePanelSlidesOutAndTheTableShowsUnlessANewerTransitionCame)
{
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.panelSliding);
    clock.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.panelSliding);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.clockBarExpanded);

    // A reopen within the slide wins: the table is not revealed and the panel ends open.
    makeEngine(ChipsTable::homeTable());
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    TestDoubles::internals(*engine)._reopenCreateGamePanel();
    clock.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.tableVisible);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelShown);

    // Without a game code a private table brings the panel back after the slide.
    makeEngine(ChipsTable::homeTable());
    TestDoubles::state(*engine).panelLayout.createPanelShown = true;
    TestDoubles::internals(*engine).closeCreateGameWithSlide();
    clock.clock.advance(ChipsTableStateBackend::kPanelSlideMs);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelClosed);
    EXPECT_FALSE(TestDoubles::state(*engine).panelLayout.createPanelShown);
    clock.clock.advance(ChipsTableStateBackend::kStartPanelDelayMs);
    EXPECT_TRUE(TestDoubles::state(*engine).panelLayout.createPanelShown);
}

} // namespace
} // namespace EngineTest
