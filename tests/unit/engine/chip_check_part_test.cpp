// The chip check built alone, on fakes of the roles it is handed and the standings it reads.

#include "engine/table_chip_check.h"
#include "engine/table_standings.h"
#include "engine/table_state_keys.h"
#include "part_roles.h"
#include <gtest/gtest.h>

namespace {

using PartRoles::FakeChipCheckOutlet;
using PartRoles::FakeModels;
using PartRoles::FakeRedraw;
using PartRoles::FakeServices;

class ChipCheckPartTest : public ::testing::Test
{
protected:
    void twoSeats(double a, double b, qint64 pot)
    {
        models.sit(2, "Ava", a);
        models.sit(5, "Bo", b);
        models.action.pot = pot;
    }
    Seats &seat(int n) { return *models.seat(n); }
    QStringList linesWith(const QString &tag) const { return services.log.filter(tag); }
    QStringList checks() const { return linesWith("[chip-check] reason="); }

    ScopedManualClock clock;
    FakeServices services{clock.clock};
    FakeModels models{services.memory, clock.clock};
    FakeRedraw redraw;
    FakeChipCheckOutlet outlet;
    TableStandings standings{models, services, services.pages()};
    TableChipCheck check{models, outlet, redraw, standings, services.store(), services.clock(), services.logger()};
};

TEST_F(ChipCheckPartTest, NoOccupiedSeatLogsNothing)
{
    check._logChipInvariant("stacks_sync");
    EXPECT_TRUE(checks().isEmpty());
}

TEST_F(ChipCheckPartTest, BalancedTableLogsOneLine)
{
    twoSeats(480, 500, 20);
    seat(2).chipsPutIn = 20;
    check._logChipInvariant("call_from_server");
    EXPECT_EQ(checks(), QStringList{"[chip-check] reason=call_from_server expected=1000 stacks=980 pot=20 "
                                    "putInSum=20 total=1000 delta=0"});
    check._logChipInvariant("call_from_server"); // same figures
    clock.clock.advance(5000);
    check._logChipInvariant("stacks_sync");
    EXPECT_EQ(checks().size(), 1);
}

TEST_F(ChipCheckPartTest, ThrottleKeepsTheOlderFiguresForComparison)
{
    twoSeats(480, 500, 20);
    check._logChipInvariant("a");
    clock.clock.advance(300);
    seat(2).buyInChips = 470; // second figures, within 800 ms: not logged, not remembered
    models.action.pot = 30;
    check._logChipInvariant("b");
    EXPECT_EQ(checks().size(), 1);
    clock.clock.advance(600); // 900 ms after the first
    check._logChipInvariant("c");
    ASSERT_EQ(checks().size(), 2);
    EXPECT_TRUE(checks().last().startsWith("[chip-check] reason=c expected=1000 stacks=970 pot=30"));
    EXPECT_EQ(check.state().lastCheckStacks, 970);
}

TEST_F(ChipCheckPartTest, RebuysAreSummedThenRounded)
{
    twoSeats(500, 999.6, 0);
    seat(5).rebuyChips = {250.0, 249.6};
    check._logChipInvariant("stacks_sync");
    EXPECT_EQ(check._computeExpectedChipsInGame(), 1500);
    EXPECT_EQ(check._computeStacksSum(), 1500);
    EXPECT_TRUE(linesWith("[ERROR]").isEmpty());
}

TEST_F(ChipCheckPartTest, ABrokenInvariantListsTheOccupiedSeatsInOrder)
{
    twoSeats(480, 520, 40);
    seat(5).rebuyChips = {100.0};
    seat(5).chipsPutIn = 40;
    check._logChipInvariant("raise_from_server");
    const QStringList errors = linesWith("[chip-check][ERROR]");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(),
              "[chip-check][ERROR] invariant broken (delta=-60). Seats: "
              "seat=2 name=Ava stack=480 putIn=0 init=500 rebuys=0 | "
              "seat=5 name=Bo stack=520 putIn=40 init=500 rebuys=100 | "
              "[chip-check] totals: stacks=1000 pot=40 putInSum=40 stacks+putIn=1040 stacks+pot+putIn=1080 "
              "expected=1100");
}

TEST_F(ChipCheckPartTest, AWallClockJumpDoesNotSilenceTheCheck)
{
    twoSeats(480, 500, 20);
    check._logChipInvariant("a");
    clock.clock.setEpochBase(clock.clock.epochMs() - 3'600'000); // the wall clock goes back an hour
    clock.clock.advance(900);
    seat(2).buyInChips = 460;
    check._logChipInvariant("b");
    EXPECT_EQ(checks().size(), 2);
}

// The book goes into the store with the standings' departed players and comes back for its game:
// the departed are ranked again and a seat takes its entry when its player sits there again.
TEST_F(ChipCheckPartTest, TheBookAndTheDepartedComeBackThroughTheStore)
{
    models.widget().gameCode = QStringLiteral("QX7K2P");
    twoSeats(1000, 480, 0);
    seat(2).rebuyChips = {500.0};
    models.sit(7, "Cy", 300);
    standings.recordDeparture(seat(7));
    seat(7).occupied = false;
    check._storeChipLedger();
    ASSERT_TRUE(services.memory.values.contains(TableStateKeys::chipLedger));

    FakeModels restarted{services.memory, clock.clock};
    TableStandings restartedStandings{restarted, services, services.pages()};
    TableChipCheck restartedCheck(restarted, outlet, redraw, restartedStandings, services.store(), services.clock(),
                                  services.logger());
    restartedCheck._loadChipLedger(QStringLiteral("QX7K2P"));
    ASSERT_EQ(restartedStandings.state().departedSeats.size(), 1u);
    EXPECT_EQ(restartedStandings.state().departedSeats[0]->playerName, "Cy");
    EXPECT_TRUE(restartedCheck.hasRestoredLedger(2));
    Seats &ava = restarted.sit(2, "Ava", 1000);
    restartedCheck._restoreChipLedgerSeat(ava);
    EXPECT_EQ(ava.rebuyChips, QList<double>{500.0});
    EXPECT_FALSE(restartedCheck.hasRestoredLedger(2));

    // Another game's code finds no book.
    TableChipCheck otherGame(restarted, outlet, redraw, restartedStandings, services.store(), services.clock(),
                             services.logger());
    otherGame._loadChipLedger(QStringLiteral("OTHER1"));
    EXPECT_FALSE(otherGame.hasRestoredLedger(5));
}

// No time decides about a restored book: an hour without a frame of the server's answer ends
// nothing. The server's "reconnect" that gives this device no seat settles the own seat at once:
// the seat operations release it and store the table state again, and with no entry left waiting
// the rejoin is complete.
TEST_F(ChipCheckPartTest, TheServersWordSettlesTheRejoinNotTime)
{
    models.widget().gameCode = QStringLiteral("QX7K2P");
    models.widget().playerName = QStringLiteral("Ava");
    models.sit(2, "Ava", 640).isMine = true;
    models.sit(5, "Cy", 450);
    check._storeChipLedger();
    for (const int n : {2, 5}) {
        seat(n).occupied = false;
        seat(n).playerName.clear();
    }
    models.widget().seatNr = 2;
    check._loadChipLedger(QStringLiteral("QX7K2P"));
    ASSERT_TRUE(check._rejoinConfirmed());

    clock.clock.advance(3'600'000);
    EXPECT_EQ(check.state().restoredBook, ChipCheck::RestoredBook::Answering);
    EXPECT_TRUE(check.hasRestoredLedger(5));
    EXPECT_TRUE(outlet.asked.isEmpty());

    check._noteRejoinSeat(0);
    EXPECT_EQ(outlet.asked, (QStringList{"releaseOwnSeat playing", "updateActivated", "storeTableState"}));
    EXPECT_FALSE(seat(2).isMine);
    EXPECT_EQ(check.state().restoredBook, ChipCheck::RestoredBook::Answering) << "Cy's entry waits";
    check._seatTold(models.sit(5, "Cy", 450), false);
    EXPECT_EQ(check.state().restoredBook, ChipCheck::RestoredBook::None);
    EXPECT_EQ(linesWith("[chip-check] rejoin complete: 1 stored seat(s) taken up here, 1 left while this device was "
                        "away")
                  .size(),
              1);
}

} // namespace
