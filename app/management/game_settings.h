#pragma once

#include <QString>

#include <functional>

// What the game settings page is opened with.
struct GameSettingsRequest
{
    QString gameCode;
    bool withCards = true;                                // the initial cards mode
    QString blindIncreaseChoice = QStringLiteral("1.5x"); // the initial blind-increase choice
    QString intervalChoice = QStringLiteral("15 min");    // the initial interval choice
    bool automatically = false;                           // automatic stop
    // Whether the game server can hear the settings now; none: always. The page stays open, with
    // what was entered, while it cannot.
    std::function<bool()> linkUp;
};

// The saved game settings: what the game settings page closes with when the manager saves.
struct ResultData
{
    bool cashGame = false;
    double blindIncrease = 2.0;
    int blindIncreaseInterval = 20; // minutes
    // The starting chips, held twice (as the table's standard buy-in and as every player's starting
    // chips); the page keeps them equal.
    double standardBuyIn = 500.0;
    double startingChips = 500.0;
    int duration = 5; // hours
    int smallBlind = 2;
    bool automatically = false;
    bool individualConfig = true;
    bool withCards = true;
};
