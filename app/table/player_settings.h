#pragma once

#include "table/change_notifier.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A text field's controller shared by the engine, the seat and the pages that edit the name.
using TextController = Observable<QString>;

// The player-settings page's result for one seat.
struct BoxedReturns
{
    double buyinChips = 0.0; // the buy-in in chips entered, or the seat's stack while the game runs
    double buyinMoney = 0.0;
    bool saved = false;
    QMap<QString, double> borrowList; // lender's name to amount; empty when none were entered
};

// What the player-settings page of a seat is opened with.
struct PlayerSettingsRequest
{
    bool eliminated = false;
    QString gameCode;
    bool individualConfig = true;
    QMap<QString, double> borrowList; // a copy
    qint64 initialBuyIn = 500;
    double stack = 0.0;
    double buyInMoney = 0.0;
    bool isRunning = false;
    std::shared_ptr<TextController> nameController;
    QString playerName;
    QStringList activePlayerNames;
    QString seatLabel;
    int seatNr = 0;
    // Hands one frame to the game-server link (the page sends "config_player" through it); true when
    // it went out.
    std::function<bool(const QString &frame)> sendData;
    // Whether the seat is still held by the player the page was opened for; the page saves nothing
    // for a seat that has changed hands meanwhile. Empty: it is.
    std::function<bool()> seatStillHeld;
};
