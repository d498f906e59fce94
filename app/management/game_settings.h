#pragma once

#include <QString>

// What the game settings page is opened with.
struct GameSettingsRequest
{
    QString gameCode;
    bool withCards = true;                                // the initial cards mode
    QString blindIncreaseChoice = QStringLiteral("1.5x"); // the initial blind-increase choice
    QString intervalChoice = QStringLiteral("15 min");    // the initial interval choice
    bool automatically = false;                           // automatic stop
};

// The saved game settings: what the game settings page closes with when the manager saves.
struct ResultData
{
    bool automatically = false;
    double blindIncrease = 2.0;
    int blindIncreaseInterval = 20; // minutes
    bool cashGame = false;
    int duration = 5; // hours
    bool individualConfig = true;
    int smallBlind = 2;
    // The starting chips, held twice (as buy-in and as starting chips); the page keeps them equal.
    double buyIn = 500.0;
    double startingChips = 500.0;
    bool withCards = true;
};
