/*
 * Turns one seat's settings request into the page's model and, in save(), works out everything a
 * press of "Save" produces without sending anything: the buy-in text, the rebuy text, the
 * borrowings after the save, the "config_player" message, the notice and the result the page
 * closes with. The page state calls save() and sends the message itself. parseAmount and isAmount
 * decide which typed texts count as numbers. decimalText prints amounts for both the message and
 * the page's borrow lines.
 */
#include "configure_player.h"

#include "table/table_text.h"
#include "wire/outgoing.h"

#include <cmath>
#include <utility>
#include <vector>

ConfigurePlayer::ConfigurePlayer(const PlayerSettingsRequest &request)
    : initialBuyIn(request.initialBuyIn)
    , seatBuyInChips(request.stack)
    , seatBuyInMoney(request.buyInMoney)
    , eliminated(request.eliminated)
    , gameRunning(request.isRunning)
    , seatLabel(request.seatLabel)
    , seatNrInt(request.seatNr)
    , individualConfig(request.individualConfig)
    , gameCode(request.gameCode)
    , borrowlist(request.borrowList)
    , seatBorrowList(request.borrowList)
    , playerName(request.playerName)
    , playerNames(request.activePlayerNames)
    , nameController(request.nameController)
    , sendData(request.sendData)
    , seatStillHeld(request.seatStillHeld)
{}

bool ConfigurePlayer::buyInLocked() const
{
    // Any one of the three locks the field; for example, a game without individual settings locks
    // it even before the game starts.
    return eliminated || !individualConfig || gameRunning;
}

QString ConfigurePlayer::headerName() const
{
    // Trimmed, so a name field holding only spaces falls through to the seat label.
    QString name = nameController ? nameController->value().trimmed() : QString();
    if (name.isEmpty())
        name = seatLabel;
    if (name.isEmpty())
        name = TableText::tableName(playerName);
    return name;
}

QString ConfigurePlayer::headerTitle() const
{
    return headerName() + QStringLiteral(" settings");
}

QStringList ConfigurePlayer::lenders() const
{
    // Nobody lends to himself.
    QStringList names;
    // An exact comparison: every entry equal to the seat's own name is dropped, and the rest keep
    // their order.
    for (const QString &name : playerNames) {
        if (name != playerName)
            names.append(name);
    }
    return names;
}

QString ConfigurePlayer::initialBuyInText() const
{
    return QString::number(TableText::wholeChips(seatBuyInChips));
}

double ConfigurePlayer::parseAmount(const QString &text, double fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Empty or non-numeric text fails the parse, and a parsed infinity or NaN is rejected by
    // isfinite, so both give the fallback.
    return ok && std::isfinite(value) ? value : fallback;
}

bool ConfigurePlayer::isAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QString ConfigurePlayer::decimalText(double amount)
{
    return Wire::toQString(Wire::textForm(Wire::Json(amount)));
}

QString ConfigurePlayer::linkDownNotice()
{
    return QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
}

ConfigurePlayer::Saving ConfigurePlayer::save(const Entries &entries) const
{
    Saving saving;
    // While the game runs the server takes the seat's own chips, whatever the field holds. An emptied
    // field goes out as its default (the seat's chips, no rebuy): the server hands the texts back to
    // every device as "configure_player", which is read as numbers.
    const bool buyInTyped = isAmount(entries.buyIn);
    // A typed text goes out as typed, surrounding spaces included. For example, with the game
    // running and "800" typed on a 500-chip seat, the message carries decimalText(500) instead.
    saving.buyInText = gameRunning || !buyInTyped ? decimalText(seatBuyInChips) : entries.buyIn;
    // Parsed from the text that is sent, so result.buyinChips always matches the message.
    const double buyInChips = parseAmount(saving.buyInText, seatBuyInChips);
    // An empty or non-numeric rebuy goes out as "0".
    const QString rebuyText = isAmount(entries.rebuy) ? entries.rebuy : QStringLiteral("0");
    const double rebuy = parseAmount(rebuyText, 0.0);

    saving.borrowlist = borrowlist;
    // Zero, negative or non-numeric amounts add nothing, and so does any amount without a lender.
    // A second borrow from the same lender adds to the first: 70 recorded from Bo plus 30 typed
    // gives 100.
    const double borrow = parseAmount(entries.borrowAmount, 0.0);
    if (borrow > 0 && !entries.lender.isEmpty())
        saving.borrowlist[entries.lender] += borrow;

    // The pairs follow the map's key order, so lenders go out sorted by name.
    std::vector<std::pair<Wire::Text, double>> borrowed;
    for (auto it = saving.borrowlist.cbegin(); it != saving.borrowlist.cend(); ++it)
        borrowed.emplace_back(it.key(), it.value());
    saving.message = Outgoing::configPlayer(seatNrInt, gameCode, playerName, borrowed, saving.buyInText, rebuyText,
                                            eliminated, QString::number(initialBuyIn));

    if (gameRunning)
        saving.notice = rebuy > 0 ? QStringLiteral("Saved. Borrow recorded now; add-on applies next round.")
                                  : QStringLiteral("Saved. Borrow recorded.");
    else
        saving.notice = QStringLiteral("Player configuration saved");

    // The money figure is the seat's own, unchanged by this save.
    saving.result.buyinChips = buyInChips;
    saving.result.buyinMoney = seatBuyInMoney;
    saving.result.saved = true;
    saving.result.borrowList = saving.borrowlist;
    return saving;
}
