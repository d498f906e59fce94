/*
 * Tests the per-seat model Seats: building it from a table, batching change notifications with
 * hold and release, resetting, snapshots, and applying player settings. It also covers the rules
 * for the seat's controls, suit, tag and screen-reader text. Several of these rules read
 * process-wide values: the public table layout, the public seat limit and the seat-request flag.
 * TearDown puts all three back after each test. The seat() helper sets only the label, number and
 * game code, and leaves every other field at its Seats::Init default.
 */
#include "table/seats.h"

#include "change_counter.h"
#include "table/chips_table.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include <gtest/gtest.h>

namespace {

class SeatsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PublicTableLayout::resetPublicTableLayout();
        // 10 is the limit the open-seat test expects for an offered seat; a limit of 7 blocks seat
        // 8 there.
        SeatValues::publicTableSeatLimit().set(10);
        SeatValues::setSeatRequestInFlight(false);
    }

    // The label takes the form "Player n", the same form tableSeatInit produces for seat 7 below.
    static std::unique_ptr<Seats> seat(int n, const QString &gameCode = QStringLiteral("AB12"))
    {
        Seats::Init init;
        init.seatNr = QStringLiteral("Player %1").arg(n);
        init.seatNrInt = n;
        init.gameCode = gameCode;
        return std::make_unique<Seats>(std::move(init));
    }
};

// An engine step holds the seat while it writes: the seat's views hear of the writes once, when the
// last hold ends, and not at all when nothing was written.
TEST_F(SeatsTest, AHeldSeatTellsItsViewsOnceWhenReleased)
{
    auto s = seat(3);
    ChangeCounter changes(*s);
    s->hold();
    s->hold();
    for (int i = 0; i < 5; ++i)
        s->notifyChanged();
    s->release();
    EXPECT_EQ(changes.count(), 0);
    s->release();
    EXPECT_EQ(changes.count(), 1);
    // Outside any hold, each notifyChanged reaches the views at once.
    s->notifyChanged();
    EXPECT_EQ(changes.count(), 2);

    s->hold();
    s->release();
    s->release(); // one release too many changes nothing
    EXPECT_EQ(changes.count(), 2);
    // A write after the extra release still notifies straight away, so that release did not leave
    // the seat held.
    s->notifyChanged();
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SeatsTest, BuiltFromTheTable)
{
    // homeTable supplies the table, and the fields set next are the ones the seat is expected to
    // take over.
    auto table = ChipsTable::homeTable();
    table->gameCode = QStringLiteral("AB12");
    table->playerName = QStringLiteral("Ava");
    table->startingChips = 1500.0;
    table->buyIn = 50.0;
    table->individualConfig = false;
    table->seatButtonsLocked = true;
    Seats s(Seats::tableSeatInit(7, *table, true));
    EXPECT_EQ(s.seatNr, QStringLiteral("Player 7"));
    EXPECT_EQ(s.seatNrInt, 7);
    EXPECT_EQ(s.gameCode, QStringLiteral("AB12"));
    EXPECT_EQ(s.playerName, QStringLiteral("Ava"));
    // startingChips becomes buyInChips and buyIn becomes buyInMoney.
    EXPECT_DOUBLE_EQ(s.buyInChips, 1500.0);
    EXPECT_DOUBLE_EQ(s.buyInMoney, 50.0);
    EXPECT_FALSE(s.individualConfig);
    EXPECT_TRUE(s.isRunning);
    EXPECT_TRUE(s.thisDeviceSeated);
    // Defaults of the rest, and a key and callbacks that are safe to use.
    EXPECT_EQ(s.initialBuyIn, 500);
    EXPECT_FALSE(s.occupied);
    EXPECT_FALSE(s.username.has_value());
    // ASSERT because key is dereferenced next: a null key ends the test here instead of crashing
    // it.
    ASSERT_TRUE(s.key);
    EXPECT_FALSE(s.key->isAttached());
    // The default seat-taken callback answers false.
    EXPECT_FALSE(s.seatTakenFunc(7));
    // These calls only have to run without crashing on a seat built from the table.
    s.updateActivated();
    s.leaveSeat(false);
}

TEST_F(SeatsTest, ResetEmptiesTheSeatWhateverTheGameWas)
{
    auto s = seat(1);
    s->action = QStringLiteral("Raise to 40");
    // Every game flag is set, so the reset has to clear each one.
    s->folded = s->isTurn = s->acted = s->rebuyPending = s->eliminated = s->winner = true;
    s->isMine = s->occupied = s->isSmallBlind = s->isBigBlind = s->isRunning = true;
    s->individualConfig = false;
    s->chipsPutIn = 40;
    s->activePlayerNames = {QStringLiteral("Ava"), QStringLiteral("Bo")};
    s->buyInChips = 1234.5;
    s->initialBuyIn = 1500;
    s->buyInMoney = 75.0;
    s->rebuyChips = {500.0};
    s->borrowList = {{QStringLiteral("Bo"), 10.0}};
    s->showdownCards = {QStringLiteral("Ah"), QStringLiteral("Kd")};
    s->playerName = QStringLiteral("Ava");
    s->username = QStringLiteral("ava_1");
    s->bot = true;
    s->sittingOut = true;

    // Both flags are false here, meaning no lock and not this device's seat; the next test covers
    // the other combinations.
    s->resetAll(false, false);

    EXPECT_TRUE(s->seatNr.isEmpty()); // the label is gone for good
    EXPECT_TRUE(s->action.isEmpty());
    // The reset gives fixed amounts of 500 chips and 20 money, not the values the seat held
    // before.
    EXPECT_DOUBLE_EQ(s->buyInChips, 500.0);
    EXPECT_EQ(s->initialBuyIn, 500);
    EXPECT_DOUBLE_EQ(s->buyInMoney, 20.0);
    EXPECT_FALSE(s->folded || s->isTurn || s->acted || s->rebuyPending || s->eliminated || s->winner);
    EXPECT_FALSE(s->isMine || s->occupied || s->isSmallBlind || s->isBigBlind || s->isRunning);
    // individualConfig comes back true even though it was set false.
    EXPECT_TRUE(s->individualConfig);
    EXPECT_EQ(s->chipsPutIn, 0);
    EXPECT_TRUE(s->activePlayerNames.isEmpty());
    EXPECT_TRUE(s->rebuyChips.isEmpty());
    EXPECT_TRUE(s->borrowList.isEmpty());
    EXPECT_TRUE(s->showdownCards.isEmpty());
    // Without a flag the emptied seat stays locked for this device until the engine frees it.
    EXPECT_TRUE(s->thisDeviceSeated);
    // Left alone: the player, the account, the sit-out flag, the number and the game.
    EXPECT_EQ(s->playerName, QStringLiteral("Ava"));
    EXPECT_EQ(s->username, QStringLiteral("ava_1"));
    EXPECT_TRUE(s->bot);
    EXPECT_TRUE(s->sittingOut);
    EXPECT_EQ(s->seatNrInt, 1);
    EXPECT_EQ(s->gameCode, QStringLiteral("AB12"));
}

TEST_F(SeatsTest, ResetFlagsDecideTheLockAndRunningState)
{
    // lock and wasMine are the resetAll arguments, followed by the expected thisDeviceSeated and
    // isRunning.
    struct Case
    {
        bool lock;
        bool wasMine;
        bool thisDeviceSeated;
        bool isRunning;
    };
    // Per the rows, wasMine clears thisDeviceSeated and isRunning whatever the lock. Otherwise the
    // device stays seated, and lock alone decides isRunning.
    for (const Case &c : {Case{false, false, true, false}, Case{true, false, true, true},
                          Case{false, true, false, false}, Case{true, true, false, false}}) {
        auto s = seat(2);
        s->occupied = true;
        // Each case starts from the opposite value, so every expectation shows that resetAll wrote
        // the field.
        s->thisDeviceSeated = !c.thisDeviceSeated;
        s->resetAll(c.lock, c.wasMine);
        EXPECT_EQ(s->thisDeviceSeated, c.thisDeviceSeated) << c.lock << c.wasMine;
        EXPECT_EQ(s->isRunning, c.isRunning) << c.lock << c.wasMine;
        EXPECT_FALSE(s->occupied);
    }
}

TEST_F(SeatsTest, SnapshotKeepsItsOwnCopies)
{
    auto live = seat(4);
    live->playerName = QStringLiteral("Bo");
    live->nameController->set(QStringLiteral("Bo"));
    live->rebuyChips = {500.0};
    live->borrowList = {{QStringLiteral("Ava"), 20.0}};
    live->showdownCards = {QStringLiteral("Qs")};
    live->occupied = true;
    live->winner = true;
    live->action = QStringLiteral("Wins 120");
    live->chipsPutIn = 12;
    live->initialBuyIn = 800;
    live->thisDeviceSeated = true;

    // The snapshot is taken before the live seat changes, and none of the edits below may reach
    // the copy.
    const auto copy = live->snapshot();
    live->rebuyChips.append(250.0);
    live->borrowList.insert(QStringLiteral("Cy"), 5.0);
    live->showdownCards.append(QStringLiteral("Jd"));
    live->nameController->set(QStringLiteral("Renamed"));

    EXPECT_EQ(copy->rebuyChips, QList<double>{500.0});
    EXPECT_EQ(copy->borrowList.size(), 1);
    EXPECT_EQ(copy->showdownCards, QStringList{QStringLiteral("Qs")});
    EXPECT_EQ(copy->nameController->value(), QStringLiteral("Bo"));
    // The copy holds its own name controller and key objects, not the live seat's.
    EXPECT_NE(copy->nameController, live->nameController);
    EXPECT_NE(copy->key, live->key);
    // thisDeviceSeated is not carried over, even though the live seat has it true.
    EXPECT_FALSE(copy->thisDeviceSeated);
    EXPECT_TRUE(copy->occupied && copy->winner);
    EXPECT_EQ(copy->action, QStringLiteral("Wins 120"));
    EXPECT_EQ(copy->chipsPutIn, 12);
    EXPECT_EQ(copy->initialBuyIn, 800);
    EXPECT_EQ(copy->seatNrInt, 4);
}

TEST_F(SeatsTest, PlayerSettingsWhileRunningOnlyTakeTheBorrowings)
{
    auto s = seat(3);
    s->buyInChips = 500.0;
    s->borrowList = {{QStringLiteral("Old"), 1.0}};
    // result carries the saved flag and the chip, money and borrow values that applyPlayerSettings
    // reads.
    BoxedReturns result;
    result.saved = true;
    result.buyinChips = 987.6;
    result.buyinMoney = 40.0;
    result.borrowList = {{QStringLiteral("Ava"), 15.0}};

    // While the seat is running only the borrow map is applied, and it replaces the old map, so
    // "Old" is gone.
    s->isRunning = true;
    s->applyPlayerSettings(result);
    EXPECT_DOUBLE_EQ(s->buyInChips, 500.0);
    EXPECT_EQ(s->borrowList.value(QStringLiteral("Ava")), 15.0);
    EXPECT_FALSE(s->borrowList.contains(QStringLiteral("Old")));

    s->isRunning = false;
    result.borrowList.clear(); // an empty map keeps the borrowings
    s->applyPlayerSettings(result);
    EXPECT_DOUBLE_EQ(s->buyInChips, 987.6);
    EXPECT_DOUBLE_EQ(s->buyInMoney, 40.0);
    // initialBuyIn takes the chips rounded: 987.6 gives 988.
    EXPECT_EQ(s->initialBuyIn, 988);
    EXPECT_EQ(s->borrowList.size(), 1);

    // A result with saved false changes nothing, so the 1.0 chips are ignored.
    result.saved = false;
    result.buyinChips = 1.0;
    s->applyPlayerSettings(result);
    EXPECT_DOUBLE_EQ(s->buyInChips, 987.6);
}

TEST_F(SeatsTest, OpenSeatIsOfferedOnlyWhenEveryRuleHolds)
{
    auto s = seat(8);
    // A fresh empty seat with a private code, on a device not yet seated, is offered.
    EXPECT_TRUE(s->canPickOpenSeat());

    s->occupied = true;
    EXPECT_FALSE(s->canPickOpenSeat());
    s->occupied = false;
    s->thisDeviceSeated = true;
    EXPECT_FALSE(s->canPickOpenSeat());
    s->thisDeviceSeated = false;
    s->gameCode.clear();
    EXPECT_FALSE(s->canPickOpenSeat());
    s->gameCode = QStringLiteral("pub-1"); // a public seat is asked of the server when tapped
    EXPECT_TRUE(s->canPickOpenSeat());
    s->gameCode = QStringLiteral("AB12");
    // A public seat limit of 7 rules out seat 8.
    SeatValues::publicTableSeatLimit().set(7);
    EXPECT_FALSE(s->canPickOpenSeat());
    SeatValues::publicTableSeatLimit().set(10);
    // A two-seat public layout leaves seat 8 out, so it is not offered until the reset brings it
    // back.
    PublicTableLayout::applyPublicTableLayout(2, true, false);
    EXPECT_FALSE(s->canPickOpenSeat());
    PublicTableLayout::resetPublicTableLayout();
    EXPECT_TRUE(s->canPickOpenSeat());
}

TEST_F(SeatsTest, LeaveControlNeverAtAPublicTableNorWhileRunning)
{
    auto s = seat(1);
    s->isMine = true;
    // The control shows only for this device's own seat at a private table that is not running;
    // each check below flips one of these.
    EXPECT_TRUE(s->showLeaveSeatX());
    s->isRunning = true;
    EXPECT_FALSE(s->showLeaveSeatX());
    s->isRunning = false;
    s->gameCode = QStringLiteral("PUB9");
    // A code starting with PUB counts as public, so the control is hidden.
    EXPECT_FALSE(s->showLeaveSeatX());
    s->gameCode = QStringLiteral("AB12");
    s->isMine = false;
    EXPECT_FALSE(s->showLeaveSeatX());
}

TEST_F(SeatsTest, SuitAndTagFollowTheSeatNumber)
{
    struct Case
    {
        int seat;
        const char *suit;
        bool red;
        const char *tag;
    };
    // Suits repeat every four seats, so seat 9 matches seat 1 and seat 10 matches seat 2. Hearts
    // and diamonds are red, and the tag pads the number to two digits.
    for (const Case &c : {Case{1, "♠", false, "P01"}, Case{2, "♥", true, "P02"}, Case{3, "♦", true, "P03"},
                          Case{4, "♣", false, "P04"}, Case{9, "♠", false, "P09"}, Case{10, "♥", true, "P10"}}) {
        auto s = seat(c.seat);
        EXPECT_EQ(s->seatSuit(), QString::fromUtf8(c.suit)) << c.seat;
        EXPECT_EQ(s->seatSuitIsRed(), c.red) << c.seat;
        EXPECT_EQ(s->seatTag(), QString::fromUtf8(c.tag)) << c.seat;
    }
}

TEST_F(SeatsTest, DeviceWithoutASeatEndsItsSeatRequest)
{
    auto s = seat(5);
    SeatValues::setSeatRequestInFlight(true);
    // Sitting down leaves an in-flight seat request alone; only the false call clears it.
    s->thisDeviceSitAlready(true);
    EXPECT_TRUE(s->thisDeviceSeated);
    EXPECT_TRUE(SeatValues::seatRequestInFlight());
    s->thisDeviceSitAlready(false);
    EXPECT_FALSE(s->thisDeviceSeated);
    EXPECT_FALSE(SeatValues::seatRequestInFlight());
}

TEST_F(SeatsTest, ScreenReaderTextSaysWhatTheSeatShows)
{
    auto s = seat(3);
    // An empty seat's text offers the seat and gives no name or chips.
    EXPECT_EQ(s->accessibleText(QString()), QStringLiteral("Seat 3, empty, press to take this seat"));
    s->occupied = true;
    s->playerName = QStringLiteral("ava");
    s->buyInChips = 480.0;
    s->isTurn = true;
    // The name is capitalised ("ava" becomes "Ava") and the chips are shown as a whole number.
    EXPECT_EQ(s->accessibleText(QString()), QStringLiteral("Seat 3, Ava, 480 chips, to act"));
    s->isTurn = false;
    s->folded = true;
    // A non-empty action is appended last.
    EXPECT_EQ(s->accessibleText(QStringLiteral("fold")), QStringLiteral("Seat 3, Ava, 480 chips, folded, fold"));
    s->folded = false;
    s->buyInChips = 0.0;
    s->chipsPutIn = 480;
    // Zero chips with chips put in reads as all-in.
    EXPECT_EQ(s->accessibleText(QStringLiteral("Raise all-in 480")),
              QStringLiteral("Seat 3, Ava, 0 chips, all-in, Raise all-in 480"));
    s->buyInChips = 960.0;
    s->winner = true;
    s->isMine = true;
    EXPECT_EQ(s->accessibleText(QStringLiteral("Wins 960")),
              QStringLiteral("Seat 3, Ava, 960 chips, your seat, winner, Wins 960"));
    s->eliminated = true;
    s->buyInChips = 0.0;
    // "eliminated" takes the place of "winner" even though winner is still true.
    EXPECT_EQ(s->accessibleText(QString()), QStringLiteral("Seat 3, Ava, 0 chips, your seat, eliminated"));
}

} // namespace
