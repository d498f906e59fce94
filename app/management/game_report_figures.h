#pragma once

#include "management/game_status.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// Everything one game report shows, copied into a plain value on the UI thread so that the document
// can be built on another thread while the table goes on.
struct GameReportFigures
{
    bool cashGame = false;
    QString gameCode;
    // Rank to seat, listed in the map's order with the keys printed as they are.
    QMap<int, StandingsSeat> ranking;
    bool publicMode = false;
    // Searched in order for the detail sections.
    QList<StandingsSeat> seatList;
    double standardBuyInMoney = 0.0;
    double chipsPool = 0.0;
    double standardBuyInChips = 0.0;
    qint64 smallBlind = 0;
};

// What the report adds to the figures: the moment it was made and the texts of its first lines.
struct GameReportStamp
{
    QDateTime localTime; // the local date and time the report was made
    qint64 epochMs = 0;  // the same moment in milliseconds since the epoch
    QString siteName;    // the product's web site, on the first line
    QString versionText; // "Version 1.3.13"

    // The game code and the milliseconds joined with "_", or the milliseconds alone without a code.
    QString reportId(const QString &gameCode) const;
};
