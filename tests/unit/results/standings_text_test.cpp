// How the results page and the game report write their figures and choose their detail entries.

#include "management/standings_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace StandingsText;

// Builds a seat whose stack starts equal to its first buy-in, so tests change stack, money or
// flags one at a time.
StandingsSeat seat(int nr, const QString &name, bool occupied, qint64 initialBuyIn, double money)
{
    StandingsSeat s;
    s.seatNrInt = nr;
    s.playerName = name;
    s.nameFieldText = name;
    s.occupied = occupied;
    s.initialBuyIn = initialBuyIn;
    s.buyInMoney = money;
    s.stack = double(initialBuyIn);
    return s;
}

TEST(StandingsTextTest, CompactNumbers)
{
    // The cases show three significant figures with a K, M, B or T suffix, rounding that can move
    // up a unit (999950 to 1M), T as the largest unit (1.5e15 to 1500T), and a dash for NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},         {7, "7"},           {999, "999"},     {1000, "1K"},     {1500, "1.5K"},
        {12345, "12.3K"}, {12355, "12.4K"},   {100000, "100K"}, {999499, "999K"}, {999950, "1M"},
        {2000000, "2M"},  {1234567, "1.23M"}, {1.5e9, "1.5B"},  {5e12, "5T"},     {1.5e15, "1500T"},
        {-1500, "-1.5K"}, {0.5, "0.5"},       {2.5, "2.5"},     {nan, "—"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compactNumber(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(StandingsTextTest, PrintedAndRoundedFigures)
{
    // Printed chips always keep one decimal, print negative zero as "0.0", write 1e21 in full
    // rather than in exponent form, and show a dash for infinity.
    EXPECT_EQ(printedChips(500), "500.0");
    EXPECT_EQ(printedChips(487.5), "487.5");
    EXPECT_EQ(printedChips(0.1), "0.1");
    EXPECT_EQ(printedChips(-0.0), "0.0");
    EXPECT_EQ(printedChips(1e21), "1000000000000000000000.0");
    EXPECT_EQ(printedChips(std::numeric_limits<double>::infinity()), "—");

    // Halves round away from zero in both directions: 1234.5 gives 1235 and -2.5 gives -3; NaN
    // gives a dash.
    EXPECT_EQ(roundedWhole(1234.5), "1235");
    EXPECT_EQ(roundedWhole(2999.5), "3000");
    EXPECT_EQ(roundedWhole(-2.5), "-3");
    EXPECT_EQ(roundedWhole(0.49), "0");
    EXPECT_EQ(roundedWhole(std::numeric_limits<double>::quiet_NaN()), "—");
}

TEST(StandingsTextTest, ModeAndHeading)
{
    EXPECT_EQ(modeText(false, false), "Tournament");
    EXPECT_EQ(modeText(false, true), "Cash game");
    EXPECT_EQ(modeText(true, false), "Corvane cash game");
    EXPECT_EQ(resultsHeading(false, false, 10), "Tournament results");
    EXPECT_EQ(resultsHeading(false, true, 10), "Cash game results");
    // With the first flag set, the heading adds the blinds, the small blind followed by twice its
    // value: 25 gives "25 / 50".
    EXPECT_EQ(resultsHeading(true, false, 25), "Corvane cash game results · 25 / 50");
    // Even at the largest qint64 the text must still split into exactly two figures.
    EXPECT_EQ(blindsText(std::numeric_limits<qint64>::max()).split(" / ").size(), 2); // no overflow
}

// Every seat with a player and every departed player is tested by its stack and its buy-in money; a
// seat without a player has no buy-in to list, whatever its figures.
TEST(StandingsTextTest, IndividualBuyInsListEveryPlayerWhoseStackOrMoneyDiffers)
{
    // Standard figures are 500 chips and 20 money; this unoccupied seat is skipped whatever its
    // figures.
    StandingsSeat empty = seat(1, "", false, 500, 20.0); // an empty seat after a reset
    StandingsSeat played = seat(2, "Ava", true, 500, 20.0);
    // 487.5 differs from the standard 500, so Ava is listed even though her buy-in was standard.
    played.stack = 487.5; // changed through play only
    StandingsSeat moreChips = seat(3, "Bo", true, 1000, 20.0);
    StandingsSeat moreMoney = seat(4, "Cy", true, 500, 40.0);
    // Unoccupied and not departed, so its odd 800 chips and zero money do not list it.
    StandingsSeat emptyOdd = seat(5, "", false, 800, 0.0);
    emptyOdd.nameFieldText = "E5";
    // Departed with standard figures: not listed, while Ed below, departed with 800, is.
    StandingsSeat leftStandard = seat(6, "Di", false, 500, 20.0);
    leftStandard.departed = true;
    StandingsSeat leftOdd = seat(7, "Ed", false, 800, 20.0);
    leftOdd.departed = true;
    StandingsSeat rebought = seat(8, "Flo", true, 500, 20.0);
    // The stack was set to 500 before this change, so Flo matches the standard and is not listed.
    rebought.initialBuyIn = 0; // the stack is what counts, not the first buy-in
    const QList<StandingsSeat> list{empty, played, moreChips, moreMoney, emptyOdd, leftStandard, leftOdd, rebought};
    QStringList listed;
    for (const StandingsSeat &s : individualBuyIns(list, 500.0, 20.0))
        listed.append(s.nameFieldText);
    // Entries keep the input's seat order.
    EXPECT_EQ(listed, (QStringList{"Ava", "Bo", "Cy", "Ed"}));
}

// An entry's name line is the seat's name field, or the player name when the field is blank.
TEST(StandingsTextTest, TheNameLineFallsBackToThePlayerName)
{
    StandingsSeat s = seat(4, "Ava", true, 500, 20.0);
    EXPECT_EQ(seatName(s), "Ava");
    // A field holding only spaces counts as blank and falls back to the player name.
    s.nameFieldText = "  ";
    EXPECT_EQ(seatName(s), "Ava");
    s.nameFieldText = "Ava B.";
    EXPECT_EQ(seatName(s), "Ava B.");
}

TEST(StandingsTextTest, RebuysBorrowingAndTheirTotals)
{
    StandingsSeat a = seat(1, "Ava", true, 500, 20.0);
    a.rebuyChips = {500.0, 250.5};
    StandingsSeat b = seat(2, "Bo", true, 500, 20.0);
    b.borrowList.insert("Ava", 20.0);
    const QList<StandingsSeat> list{a, b};
    ASSERT_EQ(withRebuys(list).size(), 1);
    // The seat's 500 plus rebuys of 500 and 250.5 give 1250.5.
    EXPECT_EQ(printedChips(totalBuyInChips(withRebuys(list).first())), "1250.5");
    // Only Bo has a borrow entry, so only Bo is kept.
    ASSERT_EQ(withBorrowing(list).size(), 1);
    EXPECT_EQ(withBorrowing(list).first().playerName, "Bo");
}

TEST(StandingsTextTest, BorrowerAndLenderLabels)
{
    StandingsSeat named = seat(3, "  Ava ", true, 500, 20);
    StandingsSeat fieldOnly = seat(4, " ", true, 500, 20);
    fieldOnly.nameFieldText = " Bo ";
    StandingsSeat nobody = seat(5, "", true, 500, 20);
    nobody.nameFieldText = "";
    StandingsSeat tricky = seat(7, "%2x", true, 500, 20);
    // The name is trimmed before the seat is added; a blank name falls back to the trimmed name
    // field, and with both blank only "Seat n" remains.
    EXPECT_EQ(playerSeatLabel(named), "Ava (Seat 3)");
    EXPECT_EQ(playerSeatLabel(fieldOnly), "Bo (Seat 4)");
    EXPECT_EQ(playerSeatLabel(nobody), "Seat 5");
    // A name that looks like a format pattern must come out unchanged.
    EXPECT_EQ(playerSeatLabel(tricky), "%2x (Seat 7)");

    StandingsSeat cy = seat(6, "Cy", true, 500, 20);
    StandingsSeat byField = seat(8, "", true, 500, 20);
    byField.nameFieldText = "  Dee ";
    const QList<StandingsSeat> list{named, cy, byField};
    EXPECT_EQ(lenderSeatLabel("Cy", list), "Cy (Seat 6)");
    // The lender is found by the trimmed name field too; an unknown lender gives its name alone.
    EXPECT_EQ(lenderSeatLabel("Dee", list), "Dee (Seat 8)");
    EXPECT_EQ(lenderSeatLabel("Zed", list), "Zed");
}

// The borrower's and the lender's names as the detail entries find them.
TEST(StandingsTextTest, BorrowersAndLendersAreFoundByName)
{
    EXPECT_EQ(borrowerName(seat(3, "  Ava ", true, 500, 20)), "Ava");
    const QList<StandingsSeat> list{seat(3, "Ava", true, 500, 20), seat(6, "Cy", true, 500, 20)};
    EXPECT_EQ(lenderSeat("Cy", list), 6);
    // A lender that sits nowhere gives seat 0.
    EXPECT_EQ(lenderSeat("Zed", list), 0);
}

} // namespace
