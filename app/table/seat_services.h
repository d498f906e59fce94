#pragma once

#include "table/player_settings.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the seat views need from the rest of the application. The table screen's composition points
// them at the application's link; until then no seat can be taken (the link counts as down). The
// defaults show top notices and a placeholder player-settings page; public play points
// `signedInUsername` at the signed-in account, and the player-settings page replaces the placeholder.
struct SeatServices
{
    // Whether the game-server link is up.
    std::function<bool()> isConnected;
    // A top notice over the window of `context` for a number of seconds.
    std::function<void(QWidget *context, int seconds, const QString &text)> showNotice;
    // The signed-in public account's username, none when no public account is signed in.
    std::function<std::optional<QString>()> signedInUsername;
    // Opens the player-settings page of a seat over the table and completes when it closes, with the
    // page's result or none.
    std::function<QCoro::Task<std::optional<BoxedReturns>>(QWidget *context, PlayerSettingsRequest request)>
        openPlayerSettings;
};

// The services of every seat view (one set for the whole application).
SeatServices &seatServices();
// Back to the defaults.
void resetSeatServices();

// The notice shown when a seat is pressed while the game server cannot be reached.
inline const QString kServerDownNotice =
    QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
