#include "hand_fixture.h"

#include <limits>

using namespace HandTest;

namespace {

class EchoTest : public HandPartTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        HandPartTest::SetUp();
        makeOwnSeat(1);
        sit(1, "Ava", 500);
        sit(2, "Bo", 500);
        if (GetParam()) {
            views.push_back(std::make_unique<FakeSeatView>(seat(1).key));
            views.push_back(std::make_unique<FakeSeatView>(seat(2).key));
        }
    }
    std::vector<std::unique_ptr<FakeSeatView>> views;
};

// The models change the same way whether or not the seat views are on screen.
TEST_P(EchoTest, CallEchoOfAnotherSeat)
{
    hand().callFromServer(HandFrames::call(2, 40, 460, false, false, false, false, 60.0, 40));
    EXPECT_EQ(seat(2).chipsPutIn, 40);
    EXPECT_EQ(seat(2).action, "Call 40");
    EXPECT_DOUBLE_EQ(table().potSize, 60.0);
    EXPECT_EQ(table().potInt, 60);
    EXPECT_EQ(table().currentBet, 40);
    EXPECT_EQ(gameAction().currentBet, 40);
    EXPECT_EQ(gameAction().pot, 60);
    EXPECT_TRUE(internals().dealerAndChips(1).chips);
    EXPECT_EQ(plays(), QStringList{"play:soundFiles2/call.mp3"});
    EXPECT_EQ(linesWith("[chip-check] reason=call_from_server").size(), 1);
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 500.0); // echoes leave the stack to the seat maps
    if (GetParam()) {
        EXPECT_GE(views[1]->refreshes, 1);
    }
}

TEST_P(EchoTest, OwnCallEchoAddsNoPutInAndACheckIsACheck)
{
    hand().callFromServer(HandFrames::call(1, 40, 460, false, true, false, false, 40.0, 40));
    EXPECT_EQ(seat(1).chipsPutIn, 0);
    EXPECT_EQ(seat(1).action, "Call 40");

    hand().callFromServer(HandFrames::call(2, 0, 500, false, false, false, false, 40.0, 0));
    EXPECT_EQ(seat(2).action, "Check");
    EXPECT_EQ(seat(2).chipsPutIn, 0);
    EXPECT_FALSE(internals().dealerAndChips(1).chips);
    EXPECT_EQ(plays().last(), "play:soundFiles2/check.mp3");
}

TEST_P(EchoTest, RaiseEchoLabelsAndSounds)
{
    hand().raiseFromServer(HandFrames::raise(false, 2, 40, 460, false, false, 40.0, 40));
    EXPECT_EQ(seat(2).action, "bet 40");
    EXPECT_EQ(seat(2).chipsPutIn, 40);
    EXPECT_EQ(plays().last(), "play:soundFiles2/bet.mp3");

    hand().raiseFromServer(HandFrames::raise(false, 1, 120, 380, false, false, 160.0, 120));
    EXPECT_EQ(seat(1).action, "raise to 120"); // replaces this device's own label
    EXPECT_EQ(seat(1).chipsPutIn, 0);          // own seat: the sync brings the put-in
    EXPECT_EQ(plays().last(), "play:soundFiles2/raise.mp3");

    hand().raiseFromServer(HandFrames::raise(true, 2, 460, 0, false, false, 620.0, 500));
    EXPECT_EQ(seat(2).action, "Raise all-in 460");
    EXPECT_EQ(table().currentBet, 500);
    EXPECT_EQ(gameAction().pot, 620);
    EXPECT_EQ(linesWith("reason=raise_from_server").size(), 1); // throttled: same 800 ms
}

TEST_P(EchoTest, PutInDifferenceIsAppliedOnce)
{
    hand().chipsPutInDifference(2, -20.5);
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 479.5);
    hand().chipsPutInDifference(11, 50.0); // no such seat
    for (int n = 1; n <= 10; ++n)
        EXPECT_DOUBLE_EQ(seat(n).buyInChips, n == 2 ? 479.5 : 500.0);
    EXPECT_EQ(linesWith("reason=chips_put_in_diff").size(), 1);
}

// A correction larger than the stack empties it; one that would go beyond any number is not applied.
TEST_P(EchoTest, PutInDifferenceNeverTakesAStackBelowZero)
{
    hand().chipsPutInDifference(2, -2000.0);
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 0.0);
    seat(1).buyInChips = 1.7e308;
    hand().chipsPutInDifference(1, 1.7e308);
    EXPECT_DOUBLE_EQ(seat(1).buyInChips, 1.7e308);
}

// A correction larger than any stack, or one that would take a stack beyond the largest, is refused
// whole and logged: the stack keeps its value.
TEST_P(EchoTest, PutInDifferenceBeyondTheLargestStackIsRefused)
{
    struct Case
    {
        double amount;
        double stack; // after the correction, from 500
    };
    const double largest = 9'007'199'254'740'992.0;
    const Case cases[] = {
        {1e308, 500.0},
        {-1e308, 500.0},
        {std::numeric_limits<double>::infinity(), 500.0},
        {1e16, 500.0},
        {-1e16, 500.0},
        {largest - 500.0, largest},
        {largest - 400.0, 500.0},
        {-600.0, 0.0},
    };
    for (const Case &c : cases) {
        seat(2).buyInChips = 500.0;
        const qsizetype refusals = linesWith("[chipsPutInDifference] refused").size();
        hand().chipsPutInDifference(2, c.amount);
        EXPECT_DOUBLE_EQ(seat(2).buyInChips, c.stack) << c.amount;
        const bool refused = c.stack == 500.0;
        EXPECT_EQ(linesWith("[chipsPutInDifference] refused").size() - refusals, refused ? 1 : 0) << c.amount;
    }
    // Up by 1e308, then down by as much: the stack is as it was.
    seat(2).buyInChips = 500.0;
    hand().chipsPutInDifference(2, 1e308);
    hand().chipsPutInDifference(2, -1e308);
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 500.0);
}

TEST_P(EchoTest, StackSyncOverwritesOnlyTheNamedSeats)
{
    seat(2).eliminated = true;
    seat(2).rebuyPending = true;
    seat(3).buyInChips = 123;
    hand().stacksSyncFromServer({{1, 480.0}, {2, 300.0}}, {{1, 20}, {2, 0}});
    EXPECT_DOUBLE_EQ(seat(1).buyInChips, 480.0);
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 300.0);
    EXPECT_DOUBLE_EQ(seat(3).buyInChips, 123.0);
    EXPECT_FALSE(seat(2).eliminated);
    EXPECT_FALSE(seat(2).rebuyPending);
    EXPECT_EQ(seat(1).chipsPutIn, 20);
    EXPECT_EQ(table().chipsPutIn, 20);
    EXPECT_EQ(gameAction().chipsPutIn, 20);
    EXPECT_EQ(linesWith("[stacksSync]"),
              QStringList{"[stacksSync] Updating seat stacks: {1: 480.0, 2: 300.0}, chipsPutIn: {1: 20, 2: 0}"});
    EXPECT_EQ(linesWith("reason=stacks_sync").size(), 1);
    if (GetParam()) {
        EXPECT_GE(views[0]->refreshes, 1);
    }
}

TEST_P(EchoTest, EmptyStackSyncDoesNothing)
{
    hand().stacksSyncFromServer({}, {{1, 50}});
    EXPECT_EQ(seat(1).chipsPutIn, 0);
    EXPECT_TRUE(parts->services.log.isEmpty());
}

TEST_P(EchoTest, FoldIsAppliedAndHeardOnce)
{
    ownSeat().myTurnActive = true;
    hand().fold(1); // this device's fold, after the panel sent it
    hand().fold(1); // the server's echo
    EXPECT_TRUE(seat(1).folded);
    EXPECT_EQ(seat(1).action, "fold");
    EXPECT_FALSE(ownSeat().myTurnActive);
    EXPECT_EQ(plays(), QStringList{"play:soundFiles2/fold.mp3"});

    ownSeat().myTurnActive = true;
    hand().fold(2); // another seat: the turn stays
    EXPECT_TRUE(ownSeat().myTurnActive);
    EXPECT_EQ(plays().size(), 2);
    hand().fold(11);
    EXPECT_EQ(plays().size(), 2);
}

// A hand's chips with and without the seat maps: the sync sets what the echoes left.
TEST_P(EchoTest, EchoThenSeatMaps)
{
    for (int n : {1, 2}) {
        seat(n).initialBuyIn = 500;
    }
    hand().raiseFromServer(HandFrames::raise(false, 2, 40, 460, false, false, 40.0, 40));
    // Without maps the raiser's stack is untouched: the check reports the gap.
    EXPECT_EQ(linesWith("[chip-check][ERROR]").size(), 1);
    clock.clock.advance(900);
    hand().stacksSyncFromServer({{1, 500.0}, {2, 460.0}}, {{1, 0}, {2, 40}});
    EXPECT_DOUBLE_EQ(seat(2).buyInChips, 460.0);
    EXPECT_EQ(seat(2).chipsPutIn, 40);
    EXPECT_TRUE(
        parts->services.log.last().startsWith("[chip-check] reason=stacks_sync expected=1000 stacks=960 pot=40"));
}

// A raise echo that carries its seat maps is checked once, after the maps: no false alarm.
TEST_P(EchoTest, EchoWithSeatMapsInOneStepIsCheckedAfterTheMaps)
{
    for (int n : {1, 2}) {
        seat(n).initialBuyIn = 500;
        seat(n).occupied = true;
    }
    hand().raiseFromServer(HandFrames::raise(false, 2, 40, 460, false, false, 40.0, 40));
    hand().stacksSyncFromServer({{1, 500.0}, {2, 460.0}}, {{1, 0}, {2, 40}});
    EXPECT_TRUE(linesWith("[chip-check][ERROR]").isEmpty());
    EXPECT_TRUE(linesWith("reason=raise_from_server").isEmpty());
    EXPECT_EQ(linesWith("[chip-check] reason=stacks_sync expected=1000 stacks=960 pot=40").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Views, EchoTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithSeatViews" : "WithoutSeatViews"; });

} // namespace
