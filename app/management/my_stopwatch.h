#pragma once

#include <QString>

// The game clock's model. This part holds the clock's saved times in the preference store.
class MyStopwatch
{
public:
    // Preference keys of the game clock.
    static inline const QString kTotalTime = QStringLiteral("totalTime");
    static inline const QString kBlindTimerElapsed = QStringLiteral("blindTimerElapsed");
    static inline const QString kBlindTimerSavedAt = QStringLiteral("blindTimerSavedAt");
    static inline const QString kBlindTimerRunning = QStringLiteral("blindTimerRunning");

    // Stores 0 under "totalTime", "blindTimerElapsed" and "blindTimerSavedAt" and false under
    // "blindTimerRunning", in that order. "game_paused" is left alone.
    static void clearPersistentState();
};
