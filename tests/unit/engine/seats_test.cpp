// This device taking and leaving its seat, and the server's seat messages.

#include "engine_fixture.h"
#include "table/seat_shared_values.h"

namespace EngineTest {
namespace {

class SignedIn : public EnginePublicPlay
{
public:
    std::optional<QString> signedInUsername() const override { return QStringLiteral("ava_77"); }
};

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
    void TearDown() override { SeatValues::setSeatRequestInFlight(false); }

    // What the seat view does on a press: the request flag, then the engine takes the seat and sends.
    bool press(int n)
    {
        SeatValues::setSeatRequestInFlight(true);
        if (engine->seatTakenFunc(n))
            return true;
        seat(n).occupied = true;
        seat(n).isMine = true;
        return engine->takeSeat(n);
    }
};

TEST_F(SeatsTest, TakingASeatMakesItThisDevicesSeat)
{
    ASSERT_TRUE(press(4));
    const ChipsTable &t = table();
    EXPECT_EQ(t.seatNr, 4);
    EXPECT_TRUE(t.hasSeat);
    EXPECT_TRUE(t.seatButtonsLocked);
    EXPECT_TRUE(engine->holdsSeat);
    EXPECT_TRUE(engine->iHaveASeat());
    EXPECT_EQ(engine->gameAction().seatNr, 4);
    EXPECT_EQ(engine->mySeatNotifier, &seat(4));
    EXPECT_EQ(engine->getTimerKey(4), engine->gameAction().timerKey);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(seat(n).thisDeviceSeated) << n;
    EXPECT_TRUE(seat(4).isMine);
    EXPECT_EQ(seat(4).playerName, QStringLiteral("Ava"));
    EXPECT_EQ(link->frames, QStringList{R"({"type":"seat_taken","gameCode":"QX7K2P","playerName":"Ava","seat_nr":4})"});
}

TEST_F(SeatsTest, TakingTheSeatWhoseTurnItIsOpensThePanel)
{
    table().currentTurnseatNr = 6;
    engine->canOnlyCall = true;
    EXPECT_FALSE(engine->seatTakenFunc(6));
    EXPECT_TRUE(engine->myTurnActive);
    EXPECT_TRUE(engine->gameAction().canOnlyCall);
}

TEST_F(SeatsTest, ASignedInPlayerSendsTheUsername)
{
    auto ports = doubles->make(clock.clock);
    ports.publicPlay = std::make_shared<SignedIn>();
    auto home = ChipsTable::homeTable();
    home->gameCode = QStringLiteral("QX7K2P");
    home->playerName = QStringLiteral("Ava");
    engine = std::make_unique<FakeHost>(std::move(home), std::move(ports));
    ASSERT_TRUE(press(2));
    EXPECT_EQ(link->frames.last(),
              R"({"type":"seat_taken","gameCode":"QX7K2P","playerName":"Ava","seat_nr":2,"username":"ava_77"})");
}

TEST_F(SeatsTest, ASeatTheLinkDroppedIsGivenUpAndAnySeatCanBeTakenAgain)
{
    link->up = false;
    EXPECT_FALSE(press(4));
    EXPECT_EQ(table().seatNr, 0);
    EXPECT_FALSE(table().hasSeat);
    EXPECT_FALSE(engine->holdsSeat);
    EXPECT_FALSE(seat(4).occupied);
    EXPECT_FALSE(seat(4).isMine);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(seat(n).thisDeviceSeated) << n;
    EXPECT_EQ(notices->texts(),
              QStringList{"Not connected to the game server. Please wait a moment and try again."});

    link->up = true;
    EXPECT_TRUE(press(7));
    EXPECT_EQ(table().seatNr, 7);
}

TEST_F(SeatsTest, LeavingTheSeatTellsTheServerAndFreesEverySeatForThisDevice)
{
    ASSERT_TRUE(press(4));
    engine->myTurnActive = true;
    engine->leaveSeat(false);
    engine->seatLeftFunc(4);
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
    const TakenCase cases[] = {
        {"another player", 3, "Bo", 480, true, false},
        {"this device's player", 5, "Ava", 500, true, true},
        {"seat 0", 0, "Bo", 480, false, false},
        {"seat 11", 11, "Ava", 480, false, false},
        {"a negative seat", -2, "Ava", 480, false, false},
    };
    for (const TakenCase &c : cases) {
        SetUp();
        engine->listenSeatTaken(c.seat, c.name, c.chips);
        bool anyOccupied = false;
        for (int n = 1; n <= 10; ++n)
            anyOccupied = anyOccupied || seat(n).occupied;
        EXPECT_EQ(anyOccupied, c.occupies) << c.what;
        if (c.occupies) {
            EXPECT_EQ(seat(c.seat).playerName, c.name) << c.what;
            EXPECT_EQ(seat(c.seat).buyInChips, double(c.chips)) << c.what;
            EXPECT_EQ(seat(c.seat).isMine, c.mine) << c.what;
        }
        EXPECT_EQ(table().seatNr, c.mine ? c.seat : 0) << c.what;
    }
}

TEST_F(SeatsTest, AnEmptyNameIsNeverThisDevicesPlayer)
{
    table().playerName.clear();
    engine->listenSeatTaken(3, QString(), 500);
    EXPECT_TRUE(seat(3).occupied);
    EXPECT_FALSE(seat(3).isMine);
    EXPECT_EQ(table().seatNr, 0);
}

TEST_F(SeatsTest, TheEchoOfTheOwnSeatIsNotAppliedTwice)
{
    ASSERT_TRUE(press(4));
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
    engine->listenSeatLeft(false, 0, 2, QStringLiteral("Bo"), false, true);
    EXPECT_FALSE(seat(2).occupied);
    EXPECT_TRUE(seat(2).playerName.isEmpty());
    EXPECT_TRUE(seat(6).occupied);
    ASSERT_EQ(engine->departedSeats.size(), 1u);
    EXPECT_EQ(engine->departedSeats[0]->playerName, QStringLiteral("Bo"));
    EXPECT_EQ(engine->departedSeats[0]->buyInChips, 480.0);

    // Without a name only the numbered seat matches: the empty seats are not departed players.
    engine->listenSeatLeft(false, 0, 9, QString(), false, true);
    EXPECT_EQ(engine->departedSeats.size(), 1u);
    EXPECT_TRUE(seat(6).occupied);
}

TEST_F(SeatsTest, TheManagerHandOverReachesTheCurrentClockToo)
{
    ASSERT_TRUE(press(4));
    engine->isGameManager(false);
    MyStopwatch &later = engine->setCurrentClock(MyStopwatch::Settings{});
    engine->listenSeatLeft(true, 4, 1, QStringLiteral("Di"), false, true);
    EXPECT_TRUE(engine->gameManager);
    EXPECT_TRUE(engine->stopwatch().gameManager());
    EXPECT_TRUE(later.gameManager());
    EXPECT_EQ(notices->texts().last(),
              QStringLiteral("The game manager left the game. You are now the new game manager, king!"));
}

} // namespace
} // namespace EngineTest
