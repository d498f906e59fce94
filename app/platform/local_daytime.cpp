/*
 * Tells day from night by a clock's local time and finds the next local 06:00 or 20:00 boundary.
 */
#include "platform/local_daytime.h"

#include "platform/clock.h"

#include <QTime>

namespace {

constexpr int kDayStartHour = 6;
constexpr int kNightStartHour = 20;

QDateTime localAt(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0), Qt::LocalTime);
}

} // namespace

bool isLocalDaytime(const Clock &clock)
{
    // Takes the local hour from the epoch milliseconds: 19:59 gives 19, which is day, and 20:00
    // gives 20, which is night.
    const int hour = QDateTime::fromMSecsSinceEpoch(clock.epochMs(), Qt::LocalTime).time().hour();
    return hour >= kDayStartHour && hour < kNightStartHour;
}

bool isLocalDaytime()
{
    return isLocalDaytime(Clock::instance());
}

QDateTime nextLocalDayNightBoundary(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    const QDate day = local.date();
    const QDateTime six = localAt(day, kDayStartHour);
    // The checks run in order. At 05:30 the result is 06:00 that day, at exactly 06:00 it is
    // 20:00, and at 21:00 it is 06:00 the next day.
    if (local < six)
        return six;
    const QDateTime twenty = localAt(day, kNightStartHour);
    if (local < twenty)
        return twenty;
    return localAt(day.addDays(1), kDayStartHour);
}
