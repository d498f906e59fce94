#pragma once

#include "table/player_settings.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class SeatFaceView;

// What the seat views need from the rest of the application. The defaults show top notices; the
// table screen's builder adds the player settings page (ConfigurePlayer) and the camera adds the
// face tiles.
struct SeatServices
{
    // A top notice over the window of `context` for a number of seconds.
    std::function<void(QWidget *context, int seconds, const QString &text)> showNotice;
    // Opens the player-settings page of a seat over the table and completes when it closes, with the
    // page's result or none; empty: a seat's settings open nothing.
    std::function<QCoro::Task<std::optional<BoxedReturns>>(QWidget *context, PlayerSettingsRequest request)>
        openPlayerSettings;
    // The live picture of an occupied seat at face tables; empty: the seat paints its camera-off
    // picture.
    std::function<SeatFaceView *(QWidget *parent, const QString &playerName, bool isSelf)> makeFaceTile;
};

// The services of every seat view (one set for the whole application).
SeatServices &seatServices();
// Back to the defaults (no player settings page, no face tiles).
void resetSeatServices();

// The notice shown when a seat is pressed while the game server cannot be reached.
inline const QString kServerDownNotice =
    QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
