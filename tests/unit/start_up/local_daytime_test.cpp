// Day and night by the local clock, in a fixed time zone, on the manual clock.

#include "platform/local_daytime.h"

#include "manual_clock.h"
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>

#include <ctime>

namespace {

// Runs the test in a time zone with summer time, and restores the one before.
class LocalDaytimeTest : public ::testing::Test
{
protected:
    // Records whether TZ was set at all, since empty and unset are not the same. It then sets Oslo
    // and calls tzset so that the C library's local time follows the new zone.
    void SetUp() override
    {
        m_before = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Oslo");
        tzset();
    }
    void TearDown() override
    {
        // Puts back the old value, or unsets TZ if it was unset, and tzset applies it.
        if (m_hadTz)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

    static QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    }

private:
    QByteArray m_before;
    bool m_hadTz = false;
};

// Day runs from 06:00 up to, but not including, 20:00. For example, 05:59:59 is night with the
// next boundary at 06:00 that day, while 20:00 is night with the next boundary at 06:00 the next
// day. The cases cross a year end, a leap day, a month end and both clock changes.
TEST_F(LocalDaytimeTest, DayRunsFromSixUpToEightInTheEvening)
{
    const struct
    {
        QDateTime at;
        bool day;
        QDateTime next;
    } cases[] = {
        {local(2025, 3, 14, 5, 59, 59), false, local(2025, 3, 14, 6, 0)},
        {local(2025, 3, 14, 6, 0, 0), true, local(2025, 3, 14, 20, 0)},
        {local(2025, 3, 14, 19, 59, 59), true, local(2025, 3, 14, 20, 0)},
        {local(2025, 3, 14, 20, 0, 0), false, local(2025, 3, 15, 6, 0)},
        {local(2025, 3, 14, 0, 0, 0), false, local(2025, 3, 14, 6, 0)},
        {local(2025, 12, 31, 23, 30, 0), false, local(2026, 1, 1, 6, 0)},
        {local(2024, 2, 28, 21, 0, 0), false, local(2024, 2, 29, 6, 0)},
        {local(2025, 6, 30, 22, 15, 0), false, local(2025, 7, 1, 6, 0)},
        // The night the clocks go forward and the one they go back.
        {local(2025, 3, 30, 1, 30, 0), false, local(2025, 3, 30, 6, 0)},
        {local(2025, 10, 26, 21, 0, 0), false, local(2025, 10, 27, 6, 0)},
    };
    ManualClock clock;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        // The manual clock is set to the case's instant, so isLocalDaytime reads that instant
        // rather than the real time.
        clock.setEpochBase(c.at.toMSecsSinceEpoch());
        EXPECT_EQ(isLocalDaytime(clock), c.day);
        const QDateTime next = nextLocalDayNightBoundary(c.at);
        EXPECT_EQ(next, c.next);
        // The boundary is still 06:00 or 20:00 on the wall clock, even across a clock change.
        EXPECT_EQ(next.toLocalTime().time(), c.next.time());
        EXPECT_GT(next, c.at);
    }
}

TEST_F(LocalDaytimeTest, TheBoundaryOfATimeGivenInAnotherZoneIsLocal)
{
    // 04:30 UTC is 05:30 in Oslo in winter: the next boundary is 06:00 Oslo time, 05:00 UTC.
    const QDateTime utc(QDate(2025, 1, 10), QTime(4, 30), Qt::UTC);
    const QDateTime next = nextLocalDayNightBoundary(utc);
    EXPECT_EQ(next.toUTC(), QDateTime(QDate(2025, 1, 10), QTime(5, 0), Qt::UTC));
    EXPECT_EQ(next.toLocalTime().time(), QTime(6, 0));
}

// From 19:59:00, 59,999 ms later is 19:59:59.999, which is still day. One more millisecond reaches
// 20:00, which is night. Ten hours after that is 06:00, day again.
TEST_F(LocalDaytimeTest, TheLookTurnsWhenTheManualClockPassesABoundary)
{
    ManualClock clock;
    clock.setEpochBase(local(2025, 5, 1, 19, 59, 0).toMSecsSinceEpoch());
    EXPECT_TRUE(isLocalDaytime(clock));
    clock.advance(59'999);
    EXPECT_TRUE(isLocalDaytime(clock));
    clock.advance(1);
    EXPECT_FALSE(isLocalDaytime(clock));
    clock.advance(10 * 3600 * 1000);
    EXPECT_TRUE(isLocalDaytime(clock));
}

} // namespace
