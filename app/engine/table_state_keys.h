#pragma once

#include <QString>

// The preference keys of the table state that a private game keeps across a restart.
namespace TableStateKeys {
inline const QString seatTaken = QStringLiteral("seatTaken");
inline const QString currentTurn = QStringLiteral("currentTurn");
inline const QString currentBet = QStringLiteral("currentBet");
inline const QString buyinchips = QStringLiteral("buyinchips");
inline const QString gameManager = QStringLiteral("gameManager");
inline const QString hasStarted = QStringLiteral("hasStarted");
inline const QString sittingOut = QStringLiteral("sittingOut");
// The game's book (JSON text): the game code, the configured settings it is read against, each
// seat's player, first buy-in, rebuys and loans, the players who left with their figures, and the
// chips they left behind.
inline const QString chipLedger = QStringLiteral("chipCheckLedger");
} // namespace TableStateKeys
