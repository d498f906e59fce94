// This device taking and leaving its seat, and the server's seat messages.

#include "engine_fixture.h"
#include "public_play_double.h"
#include "table/seat_shared_values.h"

namespace EngineTest {
namespace {

// A signed-in public-play double that always reports the username ava_77, so the seat_taken frame
// gains a username field (see ASignedInPlayerSendsTheUsername).
class SignedIn : public TestDoubles::PublicPlayDouble
{
public:
    std::optional<QString> signedInUsername() const override { return QStringLiteral("ava_77"); }
};

// Every test starts with the seat-request flag cleared and a fresh engine on a home table with
// game code QX7K2P and player Ava. Some tests call SetUp again in the middle to start a second
// scenario on a new engine.
class SeatsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        SeatValues::setSeatRequestInFlight(false);
        auto home = ChipsTable::homeTable();
        home->gameCode = QStringLiteral("QX7K2P");
        home->playerName = QStringLiteral("Ava");
        makeEngine(std::move(home));
    }
    // The request flag is read and set through SeatValues rather than through the engine, so it is
    // cleared here as well; otherwise a test that leaves it set would carry it into the next one.
    void TearDown() override { SeatValues::setSeatRequestInFlight(false); }

    // What the seat view does on a press: the request flag, then the engine takes the seat and sends.
    bool press(int n)
    {
        // The flag is raised before the engine runs. When the link is down, the rollback tested in
        // ASeatTheLinkDroppedIsGivenUpAndAnySeatCanBeTakenAgain lowers it again.
        SeatValues::setSeatRequestInFlight(true);
        // A true result ends the press here and counts as success, without the local marks below.
        // A free seat returns false, as TakingTheSeatWhoseTurnItIsOpensThePanel shows for seat 6.
        if (engine->seatTakenFunc(n))
            return true;
        // The seat is marked occupied and mine before takeSeat, as the view would do. press
        // returns takeSeat's result, which is false while the link is down.
        seat(n).occupied = true;
        seat(n).isMine = true;
        return TestDoubles::internals(*engine).takeSeat(n);
    }
};

TEST_F(SeatsTest, TakingASeatMakesItThisDevicesSeat)
{
    // One press records seat 4 in four places: the table, the own-seat state, the game action and
    // the timer key. The seat_taken frame is sent at once.
    ASSERT_TRUE(press(4));
    const ChipsTable &t = table();
    EXPECT_EQ(t.seatNr, 4);
    EXPECT_TRUE(t.hasSeat);
    EXPECT_TRUE(t.seatButtonsLocked);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.holdsSeat);
    EXPECT_TRUE(TestDoubles::internals(*engine).iHaveASeat());
    EXPECT_EQ(engine->gameAction().seatNr, 4);
    EXPECT_EQ(TestDoubles::state(*engine).ownSeat.mySeatNotifier, &seat(4));
    EXPECT_EQ(TestDoubles::internals(*engine).getTimerKey(4), engine->gameAction().timerKey);
    // Seats run 1 to 10. Once this device sits, every seat is flagged as seated for this device,
    // including seats held by others.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).thisDeviceSeated) << n;
    EXPECT_TRUE(seat(4).isMine);
    EXPECT_EQ(seat(4).playerName, QStringLiteral("Ava"));
    // The frame is compared as an exact string, so any change to field order or spelling breaks
    // this check.
    EXPECT_EQ(link->frames, QStringList{R"({"type":"seat_taken","gameCode":"QX7K2P","playerName":"Ava","seat_nr":4})"});
}

TEST_F(SeatsTest, TakingTheSeatWhoseTurnItIsOpensThePanel)
{
    // The turn of seat 6, which may only call.
    engine->handFlow().playersTurnFunc(6, true);
    // The turn call for seat 6 came first, so taking seat 6 opens this device's turn. canOnlyCall
    // follows the true passed to playersTurnFunc.
    EXPECT_FALSE(engine->seatTakenFunc(6));
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_TRUE(engine->gameAction().canOnlyCall);

    // Seat 8's turn was the last of a hand that is over: taking seat 8 shows no turn.
    SetUp();
    engine->handFlow().playersTurnFunc(8, false);
    // The hand ends after seat 8's turn, so the remembered turn no longer applies when seat 8 is
    // taken.
    engine->handFlow().onePlayerWins(40.0, 2);
    EXPECT_FALSE(engine->seatTakenFunc(8));
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
}

TEST_F(SeatsTest, ASignedInPlayerSendsTheUsername)
{
    auto ports = doubles->make(clock.clock);
    ports.publicPlay = PublicPlayPorts::of(std::make_shared<SignedIn>());
    auto home = ChipsTable::homeTable();
    home->gameCode = QStringLiteral("QX7K2P");
    home->playerName = QStringLiteral("Ava");
    // This replaces the fixture's engine with one built on ports carrying the SignedIn double. The
    // rest of the home table matches SetUp.
    engine = std::make_unique<FakeHost>(std::move(home), std::move(ports));
    ASSERT_TRUE(press(2));
    EXPECT_EQ(link->frames.last(),
              R"({"type":"seat_taken","gameCode":"QX7K2P","playerName":"Ava","seat_nr":2,"username":"ava_77"})");
}

TEST_F(SeatsTest, ASeatTheLinkDroppedIsGivenUpAndAnySeatCanBeTakenAgain)
{
    // With the link down, takeSeat fails and undoes everything that press and takeSeat set. That
    // covers the table seat and the own-seat state, seat 4's marks, the request flag and
    // thisDeviceSeated on all ten seats. Exactly one notice is shown.
    link->up = false;
    EXPECT_FALSE(press(4));
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.holdsSeat);
    EXPECT_FALSE(seat(4).occupied);
    EXPECT_FALSE(seat(4).isMine);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
    EXPECT_EQ(notices->texts(), QStringList{"Not connected to the game server. Please wait a moment and try again."});

    link->up = true;
    // Because the rollback was complete, a different seat can be taken once the link is back up.
    EXPECT_TRUE(press(7));
    EXPECT_EQ(table().seatNr, 7);
}

TEST_F(SeatsTest, LeavingTheSeatTellsTheServerAndFreesEverySeatForThisDevice)
{
    ASSERT_TRUE(press(4));
    // The turn is marked active before leaving, and with it the seat_left frame carries fold true.
    TestDoubles::state(*engine).ownSeat.myTurnActive = true;
    // leaveSeat sends the seat_left frame. seatLeftFunc then clears the local seat state, which is
    // why seatNr, hasSeat, the lock and the flag are all checked afterwards.
    TestDoubles::internals(*engine).leaveSeat(false);
    TestDoubles::internals(*engine).seatLeftFunc(4);
    EXPECT_EQ(link->frames.last(), R"({"type":"seat_left","gameCode":"QX7K2P","playerName":"Ava","seat_nr":4,)"
                                   R"("gameManager":true,"leave":false,"fold":true})");
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_FALSE(table().seatButtonsLocked);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
    // Another seat can be taken now.
    EXPECT_TRUE(press(9));
    EXPECT_EQ(table().seatNr, 9);
}

// One listenSeatTaken message per row. occupies says whether any of seats 1 to 10 should end up
// occupied, and mine says whether the seat should become this device's seat.
struct TakenCase
{
    const char *what;
    int seat;
    QString name;
    int chips;
    bool occupies;
    bool mine;
};

TEST_F(SeatsTest, PlayerTakenSeatMessages)
{
    // Seats outside 1 to 10 (0, 11 and -2) are ignored entirely, even under this device's name.
    // "Ava" on seat 5 makes that seat this device's seat without any press, so table().seatNr
    // becomes 5.
    const TakenCase cases[] = {
        {"another player", 3, "Bo", 480, true, false},
        {"this device's player", 5, "Ava", 500, true, true},
        {"seat 0", 0, "Bo", 480, false, false},
        {"seat 11", 11, "Ava", 480, false, false},
        {"a negative seat", -2, "Ava", 480, false, false},
    };
    for (const TakenCase &c : cases) {
        // A fresh engine per row keeps earlier rows' seats from counting in anyOccupied.
        SetUp();
        engine->listenSeatTaken(c.seat, c.name, c.chips);
        bool anyOccupied = false;
        // The loop scans every seat instead of looking up c.seat, because the out-of-range rows
        // have no seat to look up.
        for (int n = 1; n <= 10; ++n)
            anyOccupied = anyOccupied || seat(n).occupied;
        EXPECT_EQ(anyOccupied, c.occupies) << c.what;
        if (c.occupies) {
            EXPECT_EQ(seat(c.seat).playerName, c.name) << c.what;
            // Chips arrive as an int and are stored as the double buyInChips; for example 480
            // becomes 480.0.
            EXPECT_EQ(seat(c.seat).buyInChips, double(c.chips)) << c.what;
            EXPECT_EQ(seat(c.seat).isMine, c.mine) << c.what;
        }
        EXPECT_EQ(table().seatNr, c.mine ? c.seat : 0) << c.what;
    }
}

TEST_F(SeatsTest, AnEmptyNameIsNeverThisDevicesPlayer)
{
    // With this device's name cleared, an empty name in the message would match it. The test shows
    // such a seat is still occupied but never becomes this device's seat.
    table().playerName.clear();
    engine->listenSeatTaken(3, QString(), 500);
    EXPECT_TRUE(seat(3).occupied);
    EXPECT_FALSE(seat(3).isMine);
    EXPECT_EQ(table().seatNr, 0);
}

TEST_F(SeatsTest, TheEchoOfTheOwnSeatIsNotAppliedTwice)
{
    ASSERT_TRUE(press(4));
    // The frame count is taken after the press so that only frames caused by the echo would count.
    const int framesBefore = link->frames.size();
    engine->listenSeatTaken(4, QStringLiteral("Ava"), 500);
    EXPECT_EQ(table().seatNr, 4);
    EXPECT_TRUE(table().hasSeat);
    EXPECT_EQ(link->frames.size(), framesBefore);
}

TEST_F(SeatsTest, APlayerLeavingFreesTheirSeatOnly)
{
    sit(2, "Bo", 480);
    sit(6, "Cy", 300);
    // The departing player's name and buy-in are kept in departedSeats. Seat 2 is emptied and its
    // name cleared, while seat 6 is left alone.
    engine->cg()->listenSeatLeft(false, 0, 2, QStringLiteral("Bo"), false, true);
    EXPECT_FALSE(seat(2).occupied);
    EXPECT_TRUE(seat(2).playerName.isEmpty());
    EXPECT_TRUE(seat(6).occupied);
    ASSERT_EQ(TestDoubles::state(*engine).standings.departedSeats.size(), 1u);
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats[0]->playerName, QStringLiteral("Bo"));
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats[0]->buyInChips, 480.0);

    // Without a name only the numbered seat matches: the empty seats are not departed players.
    engine->cg()->listenSeatLeft(false, 0, 9, QString(), false, true);
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats.size(), 1u);
    EXPECT_TRUE(seat(6).occupied);
}

TEST_F(SeatsTest, TheManagerHandOverReachesTheCurrentClockToo)
{
    ASSERT_TRUE(press(4));
    // The flag is turned off first, so the handover visibly turns it on again in all three places.
    TestDoubles::internals(*engine).isGameManager(false);
    // This clock is made after the press, so the handover must reach it as well as the engine's
    // stopwatch.
    MyStopwatch &later = TestDoubles::internals(*engine).setCurrentClock(MyStopwatch::Settings{});
    engine->cg()->listenSeatLeft(true, 4, 1, QStringLiteral("Di"), false, true);
    EXPECT_TRUE(TestDoubles::state(*engine).ownSeat.gameManager);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(later.gameManager());
    EXPECT_EQ(notices->texts().last(),
              QStringLiteral("The game manager left the game. You are now the new game manager, king!"));
}

TEST_F(SeatsTest, ASeatGivenUpIsOfferedAgainToADeviceWithoutASeat)
{
    engine->listenSeatTaken(3, QStringLiteral("Bo"), 500);
    // With the last argument false, the freed seat is offered again to this device, which holds no
    // seat.
    engine->cg()->listenSeatLeft(false, 0, 3, QStringLiteral("Bo"), false, false);
    EXPECT_FALSE(seat(3).thisDeviceSeated);
    EXPECT_TRUE(seat(3).canPickOpenSeat());

    // A device that sits already is not offered it; a player who left the game keeps the seat
    // closed while the game runs.
    ASSERT_TRUE(press(6));
    engine->listenSeatTaken(3, QStringLiteral("Bo"), 500);
    engine->cg()->listenSeatLeft(false, 0, 3, QStringLiteral("Bo"), false, false);
    // This device now sits at seat 6, so freed seat 3 stays flagged as seated for this device and
    // is not offered.
    EXPECT_TRUE(seat(3).thisDeviceSeated);
    engine->listenSeatTaken(4, QStringLiteral("Cy"), 500);
    engine->cg()->listenSeatLeft(false, 0, 4, QStringLiteral("Cy"), false, true);
    EXPECT_TRUE(seat(4).thisDeviceSeated);
    EXPECT_TRUE(seat(4).isRunning);
}

TEST_F(SeatsTest, RemovingTheTurnSeatMovesTheTurnOnFirst)
{
    sit(2, "Bo", 480);
    sit(5, "Cy", 300);
    table().currentTurnseatNr = 5;
    table().currentBet = 40;
    // Seat 2 does not hold the turn (seat 5 does), so it is cleared without any frame.
    engine->cg()->resetSeats({2}, false);
    // A seat that does not hold the turn is never acted for.
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_FALSE(seat(2).occupied);

    engine->cg()->resetSeats({5}, false);
    // Removing the turn seat first sends exactly one fold for seat 5, and the seat is cleared
    // after that.
    ASSERT_EQ(link->frames.size(), 1);
    EXPECT_TRUE(link->frames[0].contains(R"("subtype":"fold")")) << link->frames[0].toStdString();
    EXPECT_TRUE(link->frames[0].contains(R"("seatNr":5)")) << link->frames[0].toStdString();
    EXPECT_FALSE(seat(5).occupied);

    // Only the game manager's device moves it on, and no other device is told it cannot.
    sit(7, "Di", 300);
    table().currentTurnseatNr = 7;
    TestDoubles::internals(*engine).isGameManager(false);
    // With this device no longer the game manager, seat 7 holds the turn but no fold is sent, so
    // the frame count stays at 1.
    engine->cg()->resetSeats({7}, false);
    EXPECT_EQ(link->frames.size(), 1);
    EXPECT_TRUE(notices->texts().isEmpty());
}

TEST_F(SeatsTest, RemovingThisDevicesSeatEndsItAndClearsTheSeatsListedAfterIt)
{
    ASSERT_TRUE(press(3));
    engine->listenSeatTaken(3, QStringLiteral("Ava"), 500);
    sit(6, "Bo", 480);
    sit(8, "Cy", 300);
    // Seat 3 is this device's seat, so removing it ends the whole own-seat state. Seat 8, listed
    // after it, is still cleared, while seat 6 is not in the list and stays.
    engine->cg()->resetSeats({3, 8}, false);
    EXPECT_FALSE(seat(3).occupied);
    EXPECT_FALSE(seat(3).isMine);
    EXPECT_FALSE(seat(8).occupied);
    EXPECT_TRUE(seat(6).occupied);
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_EQ(engine->gameAction().timerKey, nullptr);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    // Another seat that was never taken may be taken now.
    EXPECT_TRUE(seat(9).canPickOpenSeat());
    // Departed records follow the order of the list: Ava from seat 3 first, then Cy from seat 8.
    ASSERT_EQ(TestDoubles::state(*engine).standings.departedSeats.size(), 2u);
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats[0]->playerName, "Ava");
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats[1]->playerName, "Cy");
}

TEST_F(SeatsTest, TheLastPlayerReportsTheStackAndTheHandEnds)
{
    ASSERT_TRUE(press(3));
    // This device is at seat 3 with a stack of 980, a win flag and a rebuy. A hand is running on
    // the turn street with the clock going.
    seat(3).buyInChips = 980.0;
    seat(3).winner = true;
    seat(3).rebuyChips = {200.0};
    sit(5, "Bo", 20);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    TestDoubles::state(*engine).ownSeat.myTurnActive = true;
    table().currentTurnseatNr = 3;
    table().potSize = 40.0;
    table().currentBet = 20;
    engine->handFlow().updateBoardCards(HandFrames::board({"Ah", "Kd", "2c"}, QString(), QString(), "turn"));
    engine->stopwatch().setIsRunning(true);
    // Frames from the setup are dropped so that only the report is compared.
    link->frames.clear();

    // With Bo gone only seat 3 is left, so this device reports seat 3's buyInChips, 980.0, as
    // mychipstack.
    engine->cg()->listenSeatLeft(false, 0, 5, QStringLiteral("Bo"), true, true);
    EXPECT_EQ(link->frames, QStringList{R"({"type":"game_action","subtype":"update_lastplayers_chips",)"
                                        R"("gameCode":"QX7K2P","playerName":"Ava","mychipstack":980.0})"});
    // The hand and the clock stop ...
    EXPECT_FALSE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_FALSE(TestDoubles::state(*engine).ownSeat.myTurnActive);
    EXPECT_EQ(table().currentTurnseatNr, 0);
    EXPECT_EQ(table().potSize, 0.0);
    EXPECT_EQ(table().currentBet, 0);
    // The board is reset to preflop with no server flop, as for a new hand.
    EXPECT_EQ(engine->handFlow().handCards().street, "preflop");
    EXPECT_TRUE(engine->handFlow().handCards().serverFlop.isEmpty());
    EXPECT_FALSE(engine->stopwatch().isRunning());
    EXPECT_FALSE(engine->currentClock().isRunning());
    EXPECT_FALSE(seat(3).winner);
    EXPECT_TRUE(engine->gameAction().firstRound);
    // ... and what the standings need stays.
    EXPECT_TRUE(seat(3).occupied);
    EXPECT_EQ(seat(3).buyInChips, 980.0);
    EXPECT_EQ(seat(3).rebuyChips, QList<double>{200.0});
    EXPECT_EQ(TestDoubles::state(*engine).standings.departedSeats.size(), 1u);
    // The seat number, the stack and the rebuys stay, so the standings can still use them.
    EXPECT_EQ(table().seatNr, 3);
}

TEST_F(SeatsTest, ALastPlayerReportIsNullWithoutASeatOfItsOwn)
{
    // This device left seat 3, which Bo has taken since: Bo's stack is not this device's.
    ASSERT_TRUE(press(3));
    TestDoubles::internals(*engine).leaveSeat(false);
    TestDoubles::internals(*engine).seatLeftFunc(3);
    seat(3).isMine = false;
    seat(3).occupied = false;
    engine->listenSeatTaken(3, QStringLiteral("Bo"), 740);
    sit(6, "Cy", 300);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    link->frames.clear();
    // This device holds no seat, since seatNr was cleared by seatLeftFunc. The report therefore
    // carries null rather than Bo's 740 from seat 3.
    engine->cg()->resetSeats({6}, true);
    EXPECT_EQ(link->frames, QStringList{R"({"type":"game_action","subtype":"update_lastplayers_chips",)"
                                        R"("gameCode":"QX7K2P","playerName":"Ava","mychipstack":null})"});
}

TEST_F(SeatsTest, ADeviceSittingOutSendsNothingWhenOnePlayerIsLeft)
{
    ASSERT_TRUE(press(3));
    sit(6, "Cy", 300);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    TestDoubles::state(*engine).ownSeat.sittingOut = true;
    table().currentTurnseatNr = 3;
    table().potSize = 40.0;
    link->frames.clear();
    // While sitting out, seat 6 is still cleared, but nothing is sent and the hand, turn and pot
    // are left as they were.
    engine->cg()->resetSeats({6}, true);
    EXPECT_TRUE(link->frames.isEmpty());
    EXPECT_TRUE(TestDoubles::state(*engine).gameRun.hasStarted);
    EXPECT_EQ(table().currentTurnseatNr, 3);
    EXPECT_EQ(table().potSize, 40.0);
    EXPECT_FALSE(seat(6).occupied);

    // Nothing either before the game started, or when more than one player is left.
    TestDoubles::state(*engine).ownSeat.sittingOut = false;
    TestDoubles::state(*engine).gameRun.hasStarted = false;
    sit(7, "Di", 300);
    engine->cg()->resetSeats({7}, true);
    TestDoubles::state(*engine).gameRun.hasStarted = true;
    sit(8, "Ed", 300);
    // The second argument false means no report is sent here either.
    engine->cg()->resetSeats({8}, false);
    EXPECT_TRUE(link->frames.isEmpty());
}

TEST_F(SeatsTest, SeatLookupsForTheLayoutFallBackToSeatOne)
{
    for (const int n : {0, 11, -3, 1})
        EXPECT_EQ(&TestDoubles::internals(*engine).chipsForSeat(n), &engine->handFlow().dealerAndChips(0)) << n;
    EXPECT_EQ(&TestDoubles::internals(*engine).chipsForSeat(10), &engine->handFlow().dealerAndChips(9));
    EXPECT_EQ(TestDoubles::internals(*engine).chipsForSeat(4).mySeat, 4);
    for (const int n : {0, 11, -3})
        EXPECT_EQ(&TestDoubles::internals(*engine).notifierForSeat(n), &seat(1)) << n;
    EXPECT_EQ(&TestDoubles::internals(*engine).notifierForSeat(7), &seat(7));
}

} // namespace
} // namespace EngineTest
