/*
 * Holds the model of one table seat and the ways it is built, copied, cleared and described. The
 * constructor gives each callback left empty in Init a harmless default, so the rest of the code
 * calls them without checking. tableSeatInit builds a seat from a table, and snapshot makes a
 * detached copy. resetAll clears a seat after it is left or the table resets.
 * playerSettingsRequest hands the seat's values to the player settings, and applyPlayerSettings
 * takes their result back. The remaining accessors turn the fields into the texts the seat view
 * draws and speaks.
 */
#include "seats.h"

#include "table/chips_table.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table/table_text.h"

#include <QPointer>

namespace {

// Returns `fn` when it holds a callable, else `fallback` wrapped as an Fn. Fn must be
// constructible from Default, as a std::function is from a lambda.
template <typename Fn, typename Default>
Fn orDefault(Fn fn, Default fallback)
{
    return fn ? std::move(fn) : Fn(std::move(fallback));
}

} // namespace

// A missing key gets a fresh ViewKey, and a missing name controller gets a new TextController.
// Missing callbacks become no-ops, or return false where they return a bool.
Seats::Seats(Init init)
    : key(init.key ? std::move(init.key) : ViewKey<SeatPort>::create())
    , updateActivated(orDefault(std::move(init.updateActivated), [] {}))
    , addChartData(orDefault(std::move(init.addChartData), [](const QString &, qint64, int, qint64) {}))
    , nameController(init.nameController ? std::move(init.nameController) : std::make_shared<TextController>())
    , seatNr(std::move(init.seatNr))
    , seatNrInt(init.seatNrInt)
    , individualConfig(init.individualConfig)
    , buyInChips(init.stack)
    , buyInMoney(init.buyInMoney)
    , isRunning(init.isRunning)
    , seatTakenFunc(orDefault(std::move(init.seatTakenFunc), [](int) { return false; }))
    , seatLeftFunc(orDefault(std::move(init.seatLeftFunc), [](int) {}))
    , leaveSeat(orDefault(std::move(init.leaveSeat), [](bool) {}))
    , takeSeat(orDefault(std::move(init.takeSeat), [](int) { return false; }))
    , linkUp(orDefault(std::move(init.linkUp), [] { return false; }))
    , sendData(orDefault(std::move(init.sendData), [](const QString &) { return false; }))
    , gameCode(std::move(init.gameCode))
    , playerName(std::move(init.playerName))
    , thisDeviceSeated(init.thisDeviceSeated)
{}

// For n = 3 the label is "Player 3". The seat counts as seated on this device exactly when the
// table's seat buttons are locked.
Seats::Init Seats::tableSeatInit(int n, const ChipsTable &table, bool clockRunning)
{
    Init init;
    init.seatNr = QStringLiteral("Player %1").arg(n);
    init.seatNrInt = n;
    init.gameCode = table.gameCode;
    init.playerName = table.playerName;
    init.stack = table.startingChips;
    init.buyInMoney = table.buyIn;
    init.individualConfig = table.individualConfig;
    init.isRunning = clockRunning;
    init.thisDeviceSeated = table.seatButtonsLocked;
    return init;
}

// The copy gets its own TextController holding the current name text, so editing one name leaves
// the other alone. Its key and callbacks are left to the constructor's defaults, and it is never
// marked as seated on this device. Fields not copied here keep their initial values.
std::unique_ptr<Seats> Seats::snapshot() const
{
    Init init;
    init.nameController = std::make_shared<TextController>(nameController->value());
    init.seatNr = seatNr;
    init.seatNrInt = seatNrInt;
    init.gameCode = gameCode;
    init.playerName = playerName;
    init.stack = buyInChips;
    init.buyInMoney = buyInMoney;
    init.individualConfig = individualConfig;
    init.isRunning = isRunning;
    init.thisDeviceSeated = false;
    auto copy = std::make_unique<Seats>(std::move(init));
    copy->initialBuyIn = initialBuyIn;
    copy->rebuyChips = rebuyChips;
    copy->borrowList = borrowList;
    copy->occupied = occupied;
    copy->eliminated = eliminated;
    copy->winner = winner;
    copy->action = action;
    copy->chipsPutIn = chipsPutIn;
    copy->showdownCards = showdownCards;
    return copy;
}

// Every field is cleared first; the two flags then adjust the result. With wasMine,
// thisDeviceSeated ends false whatever lock says. With lock alone, the clock stays marked running
// and the device seated. With neither, the device is seated and the clock stopped. The seat ends
// unoccupied in every case.
void Seats::resetAll(bool lock, bool wasMine)
{
    seatNr.clear();
    action.clear();
    folded = false;
    isTurn = false;
    acted = false;
    rebuyPending = false;
    eliminated = false;
    isRunning = false;
    winner = false;
    isMine = false;
    occupied = false;
    isSmallBlind = false;
    isBigBlind = false;
    individualConfig = true;
    chipsPutIn = 0;
    activePlayerNames.clear();
    buyInChips = kResetStack;
    initialBuyIn = kResetInitialBuyIn;
    buyInMoney = kResetBuyInMoney;
    rebuyChips.clear();
    borrowList.clear();
    showdownCards.clear();
    thisDeviceSeated = true;

    if (lock && !wasMine) {
        isRunning = true;
        thisDeviceSeated = true;
        occupied = false;
    }
    if (wasMine) {
        thisDeviceSeated = false;
        occupied = false;
    }
}

void Seats::thisDeviceSitAlready(bool seated)
{
    // Un-seating also drops the shared "seat request in flight" flag, so a new request can be
    // made.
    if (!seated)
        SeatValues::setSeatRequestInFlight(false);
    thisDeviceSeated = seated;
}

// An unsaved result changes nothing, and an empty borrow list keeps the old one. Buy-in values are
// taken only while the clock is stopped. initialBuyIn becomes the whole-chip count of the new
// stack.
void Seats::applyPlayerSettings(const BoxedReturns &result)
{
    if (!result.saved)
        return;
    if (!result.borrowList.isEmpty())
        borrowList = result.borrowList;
    if (!isRunning) {
        buyInChips = result.buyinChips;
        buyInMoney = result.buyinMoney;
        initialBuyIn = TableText::wholeChips(result.buyinChips);
    }
}

PlayerSettingsRequest Seats::playerSettingsRequest() const
{
    PlayerSettingsRequest request;
    request.eliminated = eliminated;
    request.gameCode = gameCode;
    request.individualConfig = individualConfig;
    request.borrowList = borrowList;
    request.initialBuyIn = initialBuyIn;
    request.stack = buyInChips;
    request.buyInMoney = buyInMoney;
    request.isRunning = isRunning;
    request.nameController = nameController;
    request.playerName = playerName;
    request.activePlayerNames = activePlayerNames;
    request.seatLabel = seatNr;
    request.seatNr = seatNrInt;
    request.sendData = sendData;
    // This captures the seat and the player's name as they are when the request is made. It turns
    // false once the seat empties or another name sits there.
    request.seatStillHeld = [seat = QPointer<const Seats>(this), name = playerName] {
        // A seat whose table is gone is left to the link, which no longer sends.
        return !seat || (seat->occupied && seat->playerName == name);
    };
    return request;
}

bool Seats::isPublicTable() const
{
    return TableText::isPublicGameCode(gameCode);
}

bool Seats::canPickOpenSeat() const
{
    // A public seat is offered too: tapping it asks the server for it (while the table lets this
    // device choose, its seats are not locked).
    return !gameCode.isEmpty() && !thisDeviceSeated && !occupied && PublicTableLayout::publicSeatVisible(seatNrInt)
           && seatNrInt <= SeatValues::publicTableSeatLimit().value();
}

bool Seats::showLeaveSeatX() const
{
    return isMine && !isPublicTable() && !isRunning;
}

qint64 Seats::stackChips() const
{
    return TableText::wholeChips(buyInChips);
}

qint64 Seats::stackTruncated() const
{
    return TableText::truncatedChips(buyInChips);
}

QString Seats::shownName() const
{
    return TableText::hudPlayerName(playerName);
}

QString Seats::seatSuit() const
{
    static const QString suits[] = {QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♦"), QStringLiteral("♣")};
    // The double modulo keeps the index in 0..3 even for zero or negative numbers. Seat 1 and seat
    // 5 give ♠, and seat 0 gives (-1 % 4 + 4) % 4 = 3, ♣.
    return suits[((seatNrInt - 1) % 4 + 4) % 4];
}

bool Seats::seatSuitIsRed() const
{
    const QString suit = seatSuit();
    return suit == QStringLiteral("♥") || suit == QStringLiteral("♦");
}

QString Seats::seatTag() const
{
    // Seat numbers are padded to two digits: seat 7 gives "P07", seat 12 gives "P12".
    return QStringLiteral("P%1").arg(seatNrInt, 2, 10, QLatin1Char('0'));
}

QString Seats::accessibleText(const QString &shownAction) const
{
    QStringList parts{QStringLiteral("Seat %1").arg(seatNrInt)};
    // An empty seat reads only "Seat 3, empty", plus the take-seat hint when it can be picked.
    if (!occupied) {
        parts << QStringLiteral("empty");
        if (canPickOpenSeat())
            parts << QStringLiteral("press to take this seat");
        return parts.join(QStringLiteral(", "));
    }
    const QString name = shownName();
    parts << (name.isEmpty() ? QStringLiteral("unnamed player") : name);
    const qint64 chips = stackChips();
    parts << (chips == 1 ? QStringLiteral("1 chip") : QStringLiteral("%1 chips").arg(chips));
    if (isMine)
        parts << QStringLiteral("your seat");
    if (eliminated)
        parts << QStringLiteral("eliminated");
    else if (sittingOut)
        parts << QStringLiteral("sitting out");
    if (folded)
        parts << QStringLiteral("folded");
    else if (toAct())
        parts << QStringLiteral("to act");
    // All-in is said when the action text says so, or when under one whole chip is left after
    // putting chips in. It is never said for an eliminated or folded seat.
    if (!eliminated && !folded
        && (shownAction.contains(QLatin1String("all-in"), Qt::CaseInsensitive) || (chips < 1 && chipsPutIn > 0)))
        parts << QStringLiteral("all-in");
    if (isHandWinner())
        parts << QStringLiteral("winner");
    if (isSmallBlind)
        parts << QStringLiteral("small blind");
    if (isBigBlind)
        parts << QStringLiteral("big blind");
    // The action text is spoken only at tables with a game code, with its surrounding spaces
    // trimmed.
    if (!shownAction.isEmpty() && !gameCode.isEmpty())
        parts << shownAction.trimmed();
    return parts.join(QStringLiteral(", "));
}
