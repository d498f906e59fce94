/*
 * Turns the raw entries of the settings page into game settings. The fixed choice lists map to
 * numbers, and the three text fields are parsed with fallbacks. Save checks the blinds first, then
 * the duration, and only then fills a ResultData. The request supplies the starting choices and
 * the link check that the page consults later.
 */
#include "configure_game.h"

#include <cmath>

ConfigureGame::ConfigureGame(const GameSettingsRequest &request)
    : selectedBlindIncrease(request.blindIncreaseChoice)
    , selectedInterval(request.intervalChoice)
    , automatically(request.automatically)
    , gameCode(request.gameCode)
    , withCards(request.withCards)
    , linkUp(request.linkUp)
{}

QString ConfigureGame::linkDownNotice()
{
    return QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
}

QStringList ConfigureGame::blindIncreaseChoices()
{
    return {QStringLiteral("1.5x"), QStringLiteral("2x"), QStringLiteral("3x"), QStringLiteral("4x"),
            QStringLiteral("6x")};
}

QStringList ConfigureGame::intervalChoices()
{
    return {QStringLiteral("1 min"),  QStringLiteral("5 min"),  QStringLiteral("10 min"), QStringLiteral("15 min"),
            QStringLiteral("20 min"), QStringLiteral("30 min"), QStringLiteral("40 min")};
}

double ConfigureGame::blindIncreaseToNum(const QString &choice)
{
    if (choice == QLatin1String("1.5x"))
        return 1.5;
    if (choice == QLatin1String("2x"))
        return 2.0;
    if (choice == QLatin1String("3x"))
        return 3.0;
    if (choice == QLatin1String("4x"))
        return 4.0;
    if (choice == QLatin1String("6x"))
        return 6.0;
    // Matching is exact, so " 2x" or "2X" also ends up at 2.
    return 2.0;
}

int ConfigureGame::blindIncreaseIntervalToNum(const QString &choice)
{
    static const QList<std::pair<QString, int>> minutes = {
        {QStringLiteral("1 min"), 1},   {QStringLiteral("5 min"), 5},   {QStringLiteral("10 min"), 10},
        {QStringLiteral("15 min"), 15}, {QStringLiteral("20 min"), 20}, {QStringLiteral("30 min"), 30},
        {QStringLiteral("40 min"), 40},
    };
    for (const auto &[text, value] : minutes) {
        if (choice == text)
            return value;
    }
    // Matching is exact against the table: "15min" is not found and yields 20.
    return 20;
}

int ConfigureGame::parseInt(const QString &text, int fallback)
{
    bool ok = false;
    // toInt rejects decimals and empty text, so "12.5" or "" gives the fallback; surrounding
    // spaces are trimmed first.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double ConfigureGame::parseDouble(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A value that parses but is not finite also falls back to 500, so save never sees an infinite
    // stack.
    return ok && std::isfinite(value) ? value : 500.0;
}

QString ConfigureGame::blindsRefusal()
{
    return QStringLiteral("Use values above 0 for standard buy-in and small blind.");
}

QString ConfigureGame::durationRefusal()
{
    return QStringLiteral("Duration must be above 0 when auto-stop is enabled.");
}

ConfigureGame::Saving ConfigureGame::save(const Entries &entries) const
{
    Saving saving;
    // Unparseable text takes its fallback here (500, 6 and 2), so only a parsed value of 0 or
    // below is refused; an empty buy-in field saves as 500.
    const double startingChips = parseDouble(entries.startingChips);
    const int duration = parseInt(entries.duration, 6);
    const int smallBlind = parseInt(entries.smallBlind, 2);
    // Both blind faults are gathered into one refusal: "0" and "-1" mark both fields before
    // returning.
    if (!(startingChips > 0) || smallBlind <= 0) {
        saving.refusal = blindsRefusal();
        if (!(startingChips > 0))
            saving.faults.append(Field::startingChips);
        if (smallBlind <= 0)
            saving.faults.append(Field::smallBlind);
        return saving;
    }
    // The duration is checked only after the blinds pass and only with auto-stop on; with it off,
    // a duration of 0 is saved as is.
    if (automatically && duration < 1) {
        saving.refusal = durationRefusal();
        saving.faults.append(Field::duration);
        return saving;
    }
    ResultData r;
    r.cashGame = entries.cashGame;
    // The blind factor and interval come from the element's choices, not the entries, so they
    // follow the page's in-place changes to the element.
    r.blindIncrease = blindIncreaseToNum(selectedBlindIncrease);
    r.blindIncreaseInterval = blindIncreaseIntervalToNum(selectedInterval);
    // The standard buy-in and the starting stack are the same entered number.
    r.standardBuyIn = startingChips;
    r.startingChips = startingChips;
    r.duration = duration;
    r.smallBlind = smallBlind;
    r.automatically = automatically;
    r.individualConfig = entries.individualConfig;
    r.withCards = entries.withCards;
    saving.result = r;
    return saving;
}
