/*
 * Builds the table settings for home games and for public tables, and handles the fields that
 * change while a table is in play. The factories fill in fallbacks and pass the public options to
 * the constructor. startPublicTable() copies the public options into the live game code, player
 * name and seat, and clearAfterLeave() resets those live fields while leaving the public options
 * in place. maxSeats(), seatViewSeatLimit() and applySeatLayout() derive the seat count and the
 * layout from the public options.
 */
#include "chips_table.h"

#include "table/public_table_layout.h"
#include "table/table_text.h"

ChipsTable::ChipsTable(qint64 blindIncrease, qint64 blindIncreaseInterval, qint64 duration, qint64 smallBlind,
                       double buyIn, double startingChips, const PublicTableOptions &options)
    : blindIncrease(blindIncrease)
    , blindIncreaseInterval(blindIncreaseInterval)
    , buyIn(buyIn)
    , duration(duration)
    , startingChips(startingChips)
    , smallBlind(smallBlind)
    , publicMode(options.publicMode)
    , publicGameCode(options.publicGameCode)
    , publicSeatNr(options.publicSeatNr)
    , publicPlayerName(options.publicPlayerName)
    , publicMaxSeats(options.publicMaxSeats)
    , publicWithFaces(options.publicWithFaces)
    , publicCameraEnabled(options.publicCameraEnabled)
    , publicResume(options.publicResume)
{}

std::unique_ptr<ChipsTable> ChipsTable::homeTable()
{
    // The home table uses blind increase 2, interval 20, duration 6, small blind 2, buy-in 20 and
    // the default starting chips, with default public options.
    return std::make_unique<ChipsTable>(2, 20, 6, 2, 20.0, kDefaultStartingChips);
}

std::unique_ptr<ChipsTable> ChipsTable::resumedPublicTable(const PublicResumeSettings &resume)
{
    // A small blind below 1 becomes 2, and a buy-in of 0 or less becomes the default starting
    // chips; the buy-in is also used as the starting chips.
    const qint64 smallBlind = resume.smallBlind < 1 ? 2 : resume.smallBlind;
    const double buyIn = resume.buyIn > 0.0 ? resume.buyIn : kDefaultStartingChips;
    PublicTableOptions options;
    options.publicCameraEnabled = resume.cameraEnabled;
    options.publicGameCode = resume.gameCode;
    // A stored seat count below 1 becomes 10.
    options.publicMaxSeats = resume.maxSeats < 1 ? 10 : resume.maxSeats;
    options.publicMode = true;
    options.publicPlayerName = resume.playerName;
    options.publicResume = true;
    options.publicSeatNr = resume.seatNr;
    options.publicWithFaces = resume.withFaces;
    // Public tables get no blind increase, no interval and no duration.
    return std::make_unique<ChipsTable>(0, 0, 0, smallBlind, buyIn, buyIn, options);
}

std::unique_ptr<ChipsTable> ChipsTable::assignedPublicTable(const PublicSeatAssignment &assignment)
{
    PublicTableOptions options;
    options.publicCameraEnabled = assignment.cameraEnabled;
    options.publicGameCode = assignment.gameCode;
    // A missing maximum falls back to the requested seat count; maxSeats() still turns a count
    // below 1 into 10.
    options.publicMaxSeats = assignment.maxSeats < 1 ? assignment.requestedSeats : assignment.maxSeats;
    options.publicMode = true;
    options.publicPlayerName = assignment.seatName;
    options.publicSeatNr = assignment.seatNr;
    // A six-seat request always gets faces.
    options.publicWithFaces = assignment.withFaces || assignment.requestedSeats == 6;
    return std::make_unique<ChipsTable>(0, 0, 0, assignment.smallBlind, assignment.buyIn, assignment.buyIn, options);
}

int ChipsTable::maxSeats() const
{
    // A count of 0 or less counts as 10 seats.
    return publicMaxSeats < 1 ? 10 : publicMaxSeats;
}

void ChipsTable::resetLiveFields()
{
    currentBet = 0;
    chipsPutIn = 0;
    potInt = 0;
    potSize = 0.0;
    currentTurnseatNr = 0;
    // Starting chips go back to the default, not to the value given at construction.
    startingChips = kDefaultStartingChips;
    chipsPool = 0.0;
    cashGame = true;
    individualConfig = true;
    configured = false;
    eliminatedSeats.clear();
}

void ChipsTable::clearAfterLeave()
{
    resetLiveFields();
    seatNr = 0;
    hasSeat = false;
    seatButtonsLocked = false;
    gameCode.clear();
    // The public options are kept, so startPublicTable() can seat the player again after a leave.
    playerName.clear();
}

bool ChipsTable::startPublicTable()
{
    // Returns false without touching any field when the table is not public or has no game code.
    if (!publicMode || publicGameCode.isEmpty())
        return false;
    gameCode = publicGameCode;
    const QString name = TableText::tableName(publicPlayerName);
    // A name that TableText::tableName() turns into an empty string keeps the previous player
    // name.
    if (!name.isEmpty())
        playerName = name;
    // A seat number below 1 leaves seatNr and hasSeat as they were, so the result can still be
    // true from an earlier seat.
    if (publicSeatNr >= 1) {
        seatNr = publicSeatNr;
        hasSeat = true;
    }
    return hasSeat;
}

int ChipsTable::seatViewSeatLimit() const
{
    // Home tables, tables with faces and six-seat tables all allow 10 seats in the seat view; any
    // other public table allows its maximum, e.g. 8.
    if (!publicMode || publicWithFaces || maxSeats() == 6)
        return 10;
    return maxSeats();
}

void ChipsTable::applySeatLayout() const
{
    PublicTableLayout::applyPublicTableLayout(maxSeats(), publicMode, publicWithFaces);
}
