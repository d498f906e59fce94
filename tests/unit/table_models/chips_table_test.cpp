/*
 * Unit tests of ChipsTable check several things: the home table's defaults; how public options,
 * resume records and lobby seat assignments fill in missing sizes, blinds and buy-ins; the seat
 * limit of the seat views; the seat and name taken when a public table starts; and which fields
 * the two reset methods clear. Tests that call applySeatLayout write PublicTableLayout's global
 * state and reset it at the end, so the next test starts from no layout.
 */
#include "table/chips_table.h"

#include "table/public_table_layout.h"
#include <gtest/gtest.h>

namespace {

TEST(ChipsTable, HomeTableSettings)
{
    const auto table = ChipsTable::homeTable();
    EXPECT_EQ(table->smallBlind, 2);
    // bigBlind() is computed rather than stored; with the small blind 2 it gives 4.
    EXPECT_EQ(table->bigBlind(), 4);
    EXPECT_DOUBLE_EQ(table->startingChips, 500.0);
    EXPECT_DOUBLE_EQ(table->buyIn, 20.0);
    EXPECT_EQ(table->blindIncrease, 2);
    EXPECT_EQ(table->blindIncreaseInterval, 20);
    EXPECT_EQ(table->duration, 6);
    EXPECT_TRUE(table->cashGame);
    EXPECT_TRUE(table->withCards);
    EXPECT_TRUE(table->individualConfig);
    EXPECT_FALSE(table->configured);
    EXPECT_FALSE(table->publicMode);
    EXPECT_EQ(table->publicMaxSeats, 10);
    EXPECT_EQ(table->seatNr, 0);
    EXPECT_FALSE(table->hasSeat);
    EXPECT_TRUE(table->gameCode.isEmpty());
    EXPECT_FALSE(table->startPublicTable()); // nothing to start at a private table
}

TEST(ChipsTable, PublicTableWithoutASizeIsATenSeatTable)
{
    PublicTableOptions options;
    options.publicMode = true;
    options.publicGameCode = QStringLiteral("PUB-77");
    options.publicMaxSeats = 0;
    // A public table size of 0 falls back to ten seats, both for maxSeats() and for the seat-view
    // limit.
    ChipsTable table(0, 0, 0, 5, 400.0, 400.0, options);
    EXPECT_EQ(table.maxSeats(), 10);
    EXPECT_EQ(table.seatViewSeatLimit(), 10);
    // applySeatLayout publishes the table's seats to the global layout: ten active seats, with
    // faces mode off.
    table.applySeatLayout();
    EXPECT_EQ(PublicTableLayout::publicActiveSeats().value().size(), 10);
    EXPECT_FALSE(PublicTableLayout::publicFacesMode().value());
    PublicTableLayout::resetPublicTableLayout();
}

TEST(ChipsTable, SeatLimitOfTheSeatViews)
{
    struct Case
    {
        bool publicMode;
        int maxSeats;
        bool faces;
        int limit;
    };
    // The private table gives 10 even with size 2. In public mode a size of 2 gives 2, while 6, 10
    // and the out-of-range -3 all give 10, with or without faces.
    for (const Case &c : {Case{false, 2, false, 10}, Case{true, 2, false, 2}, Case{true, 6, false, 10},
                          Case{true, 10, true, 10}, Case{true, 10, false, 10}, Case{true, -3, false, 10}}) {
        PublicTableOptions options;
        options.publicMode = c.publicMode;
        options.publicMaxSeats = c.maxSeats;
        options.publicWithFaces = c.faces;
        ChipsTable table(0, 0, 0, 2, 100.0, 100.0, options);
        EXPECT_EQ(table.seatViewSeatLimit(), c.limit) << c.publicMode << " " << c.maxSeats << " " << c.faces;
    }
}

TEST(ChipsTable, ResumeRecordWithoutBlindOrBuyInOpensWithDefaults)
{
    PublicResumeSettings resume;
    resume.gameCode = QStringLiteral("PUBX1");
    resume.seatNr = 4;
    resume.smallBlind = 0;
    resume.buyIn = 0.0;
    resume.maxSeats = 0;
    // A zero small blind falls back to 2 and a zero buy-in to 500, the starting chips follow the
    // buy-in, and a zero size gives ten seats. The table is marked both public and resumed and
    // keeps the record's seat 4.
    const auto table = ChipsTable::resumedPublicTable(resume);
    EXPECT_EQ(table->smallBlind, 2);
    EXPECT_DOUBLE_EQ(table->buyIn, 500.0);
    EXPECT_DOUBLE_EQ(table->startingChips, 500.0);
    EXPECT_EQ(table->publicMaxSeats, 10);
    EXPECT_TRUE(table->publicMode);
    EXPECT_TRUE(table->publicResume);
    EXPECT_EQ(table->publicSeatNr, 4);

    resume.smallBlind = 25;
    resume.buyIn = 2500.0;
    // Non-zero values are kept: the small blind stays 25 and the buy-in of 2500 also becomes the
    // starting chips.
    const auto staked = ChipsTable::resumedPublicTable(resume);
    EXPECT_EQ(staked->smallBlind, 25);
    EXPECT_DOUBLE_EQ(staked->startingChips, 2500.0);
}

TEST(ChipsTable, LobbyAssignmentFallsBackToTheRequestedTableSize)
{
    PublicSeatAssignment assignment;
    assignment.gameCode = QStringLiteral("PUB6");
    assignment.seatNr = 3;
    assignment.smallBlind = 10;
    assignment.buyIn = 1000.0;
    assignment.maxSeats = 0;
    assignment.requestedSeats = 6;
    // With maxSeats 0 the requested size 6 is used and the table gets faces. The buy-in of 1000
    // becomes the starting chips, and unlike a resume, publicResume stays false.
    const auto table = ChipsTable::assignedPublicTable(assignment);
    EXPECT_EQ(table->publicMaxSeats, 6);
    EXPECT_TRUE(table->publicWithFaces); // six seats asked for: a face table
    EXPECT_DOUBLE_EQ(table->startingChips, 1000.0);
    EXPECT_FALSE(table->publicResume);

    assignment.maxSeats = 2;
    assignment.requestedSeats = 2;
    // A two-seat assignment gets no faces.
    EXPECT_FALSE(ChipsTable::assignedPublicTable(assignment)->publicWithFaces);
}

TEST(ChipsTable, PublicTableOpenedWithoutASeatHasTheCodeButNoSeat)
{
    PublicTableOptions options;
    options.publicMode = true;
    options.publicGameCode = QStringLiteral("PUBAB");
    options.publicSeatNr = 0;
    ChipsTable table(0, 0, 0, 2, 500.0, 500.0, options);
    // A public seat number of 0 means no seat: starting fails and no seat is taken, yet the game
    // code is still taken from the options.
    EXPECT_FALSE(table.startPublicTable());
    EXPECT_EQ(table.gameCode, QStringLiteral("PUBAB"));
    EXPECT_EQ(table.seatNr, 0);
    EXPECT_FALSE(table.hasSeat);
}

TEST(ChipsTable, PublicStartTakesTheSeatAndACutTrimmedName)
{
    PublicTableOptions options;
    options.publicMode = true;
    options.publicGameCode = QStringLiteral("PUBAB");
    options.publicSeatNr = 7;
    // Eleven letters, then an emoji (a surrogate pair) as the twelfth character, then more.
    options.publicPlayerName = QStringLiteral("  Maximiliana😀xyz  ");
    ChipsTable table(0, 0, 0, 2, 500.0, 500.0, options);
    // Starting takes seat 7 and a name trimmed of surrounding spaces and cut after the twelfth
    // character, keeping the whole surrogate pair and dropping what follows.
    EXPECT_TRUE(table.startPublicTable());
    EXPECT_EQ(table.seatNr, 7);
    EXPECT_TRUE(table.hasSeat);
    EXPECT_EQ(table.playerName, QStringLiteral("Maximiliana😀"));

    // An empty public name leaves the player name alone.
    PublicTableOptions blank = options;
    // A name of only spaces counts as empty once trimmed.
    blank.publicPlayerName = QStringLiteral("   ");
    ChipsTable other(0, 0, 0, 2, 500.0, 500.0, blank);
    other.playerName = QStringLiteral("Kept");
    other.startPublicTable();
    EXPECT_EQ(other.playerName, QStringLiteral("Kept"));
}

TEST(ChipsTable, ResetsPutLiveFieldsBack)
{
    auto table = ChipsTable::homeTable();
    table->currentBet = 40;
    table->chipsPutIn = 20;
    table->potInt = 90;
    table->potSize = 90.5;
    table->currentTurnseatNr = 3;
    table->startingChips = 1500.0;
    table->chipsPool = 4000.0;
    table->cashGame = false;
    table->individualConfig = false;
    table->configured = true;
    table->eliminatedSeats = {2, 5};
    table->seatNr = 3;
    table->hasSeat = true;
    table->seatButtonsLocked = true;
    table->gameCode = QStringLiteral("AB12");
    table->playerName = QStringLiteral("Ava");
    table->smallBlind = 50;

    // resetLiveFields zeroes the bet, pot, turn and chips-pool figures. It puts the starting chips
    // back to 500 and the cash-game, individual-config and configured flags back to their
    // home-table values, and it empties the eliminated seats.
    table->resetLiveFields();
    EXPECT_EQ(table->currentBet, 0);
    EXPECT_EQ(table->chipsPutIn, 0);
    EXPECT_EQ(table->potInt, 0);
    EXPECT_DOUBLE_EQ(table->potSize, 0.0);
    EXPECT_EQ(table->currentTurnseatNr, 0);
    EXPECT_DOUBLE_EQ(table->startingChips, 500.0);
    EXPECT_DOUBLE_EQ(table->chipsPool, 0.0);
    EXPECT_TRUE(table->cashGame);
    EXPECT_TRUE(table->individualConfig);
    EXPECT_FALSE(table->configured);
    EXPECT_TRUE(table->eliminatedSeats.isEmpty());
    // A plain reset keeps the seat and the game.
    EXPECT_EQ(table->seatNr, 3);
    EXPECT_EQ(table->gameCode, QStringLiteral("AB12"));
    EXPECT_EQ(table->smallBlind, 50);

    // clearAfterLeave clears what resetLiveFields kept: the seat number, the seat flag, the
    // seat-button lock, the game code and the player name.
    table->clearAfterLeave();
    EXPECT_EQ(table->seatNr, 0);
    EXPECT_FALSE(table->hasSeat);
    EXPECT_FALSE(table->seatButtonsLocked);
    EXPECT_TRUE(table->gameCode.isEmpty());
    EXPECT_TRUE(table->playerName.isEmpty());
}

} // namespace
