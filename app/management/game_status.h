#pragma once

#include "management/chart_data_holder.h"

#include <QList>
#include <QMap>
#include <QString>

// How the game stands, as the results page and the game report read it. Everything here is a
// detached copy taken when the page was asked for: later changes at the table do not reach it.

// One seat of the standings: a seat of the table (occupied or empty) or a player who has left the
// game or was removed from it (`departed`).
struct StandingsSeat
{
    int seatNrInt = 0;
    QString seatLabel; // "Player 3"; empty once the seat was emptied
    QString playerName;
    QString nameFieldText; // the text of the seat's name field
    double stack = 0.0;    // chips, with their fraction
    qint64 initialBuyIn = 0;
    double buyInMoney = 0.0;
    QList<double> rebuyChips;         // one amount per rebuy or add-on
    QMap<QString, double> borrowList; // lender's name to the amount borrowed
    bool occupied = false;
    bool eliminated = false;
    bool departed = false;
};

// What the game status gathers for the results page, in the page's order.
struct GameStatus
{
    qint64 blindIncreaseInterval = 20; // minutes
    bool cashGame = false;
    // The chart rows: one per player name, refreshed for every occupied seat and every departed
    // player just before the status was taken.
    ChartDataHolder chartData;
    QString gameCode;
    // Rank (1 upwards, no gaps) to seat: the occupied seats and the departed players, largest stack
    // first; equal stacks keep seat order, then the order of departure.
    QMap<int, StandingsSeat> ranking;
    double avgStackChips = 0.0; // chips in play per occupied seat; 0 when no seat is occupied
    double buyIn = 0.0;         // the standard buy-in money (in chips at a public table)
    double chipsPool = 0.0;     // the stacks of the occupied seats plus the pot
    double startingChips = 0.0; // the standard buy-in in chips
    bool publicMode = false;
    // The ten seats in seat order, occupied or not, then the departed players in order of departure.
    QList<StandingsSeat> seatList;
    qint64 smallBlind = 0;
};
