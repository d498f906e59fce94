#pragma once

#include <QDateTime>

class Clock;

// Day and night by the computer's local clock: day is 06:00:00 up to but not including 20:00:00,
// night is the rest. The boundaries are fixed; neither the calendar nor the sun moves them.

// Whether the local time on `clock` is day (hour 6 to 19).
bool isLocalDaytime(const Clock &clock);
// The same on the application clock.
bool isLocalDaytime();

// The first boundary strictly after `t`, in local time: 06:00 or 20:00 of t's local day, else 06:00
// of the next day (carried over month and year ends).
QDateTime nextLocalDayNightBoundary(const QDateTime &t);
