#pragma once

#include "management/game_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The game settings page as the engine opens it: the choices it starts from, the game code and the
// table's cards mode. The page changes the first three in place when the manager changes them.
class ConfigureGame
{
public:
    ConfigureGame() = default;
    explicit ConfigureGame(const GameSettingsRequest &request);

    QString selectedBlindIncrease = QStringLiteral("1.5x");
    QString selectedInterval = QStringLiteral("15 min");
    bool automatically = false;
    QString gameCode;
    bool withCards = true;
    std::function<bool()> linkUp;

    // The entries of the two drop-downs, in the order they are offered.
    static QStringList blindIncreaseChoices();
    static QStringList intervalChoices();

    // The factor of a blind-increase choice ("1.5x" is 1.5); anything else counts as 2.0.
    static double blindIncreaseToNum(const QString &choice);
    // The minutes of an interval choice ("15 min" is 15); anything else counts as 20.
    static int blindIncreaseIntervalToNum(const QString &choice);

    // The integer of the trimmed text, `fallback` when it is not an integer.
    static int parseInt(const QString &text, int fallback);
    // The decimal number of the trimmed text, 500 when it is not a (finite) number.
    static double parseDouble(const QString &text);

    // The longest number a number field takes.
    static constexpr int kMaxDigits = 9;
    // What the three number fields hold when the page opens.
    static constexpr const char *kInitialDuration = "6";
    static constexpr const char *kInitialStartingChips = "500";
    static constexpr const char *kInitialSmallBlind = "2";

    // The entries of the page at the moment "Save Configuration" is pressed.
    struct Entries
    {
        QString startingChips;
        QString smallBlind;
        QString duration;
        bool cashGame = true;
        bool individualConfig = true;
        bool withCards = true;
    };

    // The fields a refusal is about.
    enum class Field { startingChips, smallBlind, duration };

    // What saving gives: the settings, or the notice that refuses them with the fields at fault.
    struct Saving
    {
        std::optional<ResultData> result;
        QString refusal;
        QList<Field> faults;
    };
    Saving save(const Entries &entries) const;

    static QString blindsRefusal();
    static QString durationRefusal();
    // Saving while the game server cannot be reached.
    static QString linkDownNotice();
};
