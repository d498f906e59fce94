// The developer log's bounds, on a manual clock: how much a flood writes, what a long line keeps,
// what is said of the lines left out, and that the server's frames cannot crowd out the program's
// own lines.
#include "platform/throttled_log.h"

#include "manual_clock.h"
#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcThrottleServer, "felthaven.server")
Q_LOGGING_CATEGORY(lcThrottleOther, "felthaven.other")

class ThrottledLogTest : public ::testing::Test
{
protected:
    ThrottledLogTest()
        : log(clock, [this](const QByteArray &text) {
            written += text;
            for (const QByteArray &line : text.split('\n'))
                if (!line.isEmpty())
                    lines.append(QString::fromUtf8(line));
        })
    {
        ThrottledLog::install(&log);
    }
    ~ThrottledLogTest() override { ThrottledLog::install(nullptr); }

    QStringList linesWith(const QString &needle) const { return lines.filter(needle); }

    ManualClock clock;
    QByteArray written;
    QStringList lines;
    ThrottledLog log;
};

// A flood of long lines from the server, far more than a disk could hold if it were written whole:
// what is written stays within the burst and then the rate, and each line is cut.
TEST_F(ThrottledLogTest, AFloodStaysWithinTheBurstAndThenTheRate)
{
    const QString frame(20'000, QLatin1Char('p'));
    for (int i = 0; i < 2'000; ++i)
        qCDebug(lcThrottleServer).noquote() << frame;
    EXPECT_LE(written.size(), ThrottledLog::kBurstBytes);
    EXPECT_GT(written.size(), ThrottledLog::kBurstBytes / 2);
    const qsizetype afterBurst = written.size();
    EXPECT_GT(log.linesLeftOut(), 1'900);

    // Ten seconds of the same flood, five lines every 10 ms.
    for (int tick = 0; tick < 1000; ++tick) {
        clock.advance(10);
        for (int i = 0; i < 5; ++i)
            qCDebug(lcThrottleServer).noquote() << frame;
    }
    // Never more than the burst and ten seconds' worth, notes of what was left out included.
    EXPECT_LE(written.size(), ThrottledLog::kBurstBytes + 10 * ThrottledLog::kBytesPerSecond);
    EXPECT_GT(written.size() - afterBurst, 8 * ThrottledLog::kBytesPerSecond);
    // Every line written is cut, and says how long it was (its category's name included).
    for (const QString &line : linesWith(QStringLiteral("ppp"))) {
        ASSERT_LE(line.size(), ThrottledLog::kMaxLineChars + 80);
        ASSERT_TRUE(line.endsWith(QStringLiteral("[cut: the line had 20018 characters]")))
            << line.right(80).toStdString();
    }
}

// What was left out is said once, in front of the next line written, with its exact count; and at
// the end of the run. A short line is written as it is.
TEST_F(ThrottledLogTest, LinesLeftOutAreCountedInFrontOfTheNextLine)
{
    const QString line(1000, QLatin1Char('x'));
    int sent = 0;
    while (log.linesLeftOut() == 0) {
        qCDebug(lcThrottleOther).noquote() << line;
        ++sent;
    }
    for (int i = 0; i < 41; ++i)
        qCDebug(lcThrottleOther).noquote() << line;
    lines.clear();
    clock.advance(1000);
    qCDebug(lcThrottleOther).noquote() << "the next line";
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[log] lines left out: 42 (the log keeps to 8192 bytes a second)"));
    EXPECT_EQ(lines[1], QStringLiteral("felthaven.other: the next line"));

    // Left out again; the end of the run says so.
    while (log.linesLeftOut() == 42)
        qCDebug(lcThrottleOther).noquote() << line;
    lines.clear();
    log.flush();
    EXPECT_EQ(lines, QStringList{QStringLiteral("[log] lines left out: 1 (the log keeps to 8192 bytes a second)")});
    lines.clear();
    log.flush();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_GT(sent, 50);
}

// The server's frames use up their own budget only: the program's own lines, and its warnings,
// still get through, and the other way round.
TEST_F(ThrottledLogTest, TheServersFramesCannotCrowdOutTheProgramsLines)
{
    const QString frame(1500, QLatin1Char('f'));
    for (int i = 0; i < 1000; ++i)
        qCDebug(lcThrottleServer).noquote() << frame;
    ASSERT_GT(log.linesLeftOut(), 0);
    EXPECT_FALSE(ThrottledLog::wouldTake(ThrottledLog::kServerCategory));
    EXPECT_TRUE(ThrottledLog::wouldTake("default"));
    qWarning().noquote() << "WebSocket unavailable: Connection closed unexpectedly";
    qDebug().noquote() << "[chip-check][ERROR] invariant broken (delta=5)";
    EXPECT_EQ(linesWith(QStringLiteral("WebSocket unavailable")).size(), 1);
    EXPECT_EQ(linesWith(QStringLiteral("[chip-check][ERROR]")).size(), 1);

    for (int i = 0; i < 1000; ++i)
        qDebug().noquote() << frame;
    EXPECT_FALSE(ThrottledLog::wouldTake("default"));
    // Half a second later the server's lines are still held (a budget that ran out writes again
    // once it holds a second's worth); a second later they come again.
    clock.advance(500);
    EXPECT_FALSE(ThrottledLog::wouldTake(ThrottledLog::kServerCategory));
    clock.advance(500);
    EXPECT_TRUE(ThrottledLog::wouldTake(ThrottledLog::kServerCategory));
    qCDebug(lcThrottleServer).noquote() << "Received message from server: {type: rejoin, seatNr: 3}";
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("{type: rejoin, seatNr: 3}")));
}

// What the program logs while it works off frames (a frame's steps: the seat's timer, the stacks'
// sync, an error in a handler) is paid from the frames' budget: a flood of it leaves the program's
// budget whole, and a kept line (the link's state, the chip check) is written even in the middle of
// the frames' work.
TEST_F(ThrottledLogTest, WhatFramesCauseIsPaidFromTheFramesBudget)
{
    const QString work = QStringLiteral("[stacksSync] Updating seat stacks: ") + QString(200, QLatin1Char('s'));
    {
        const ThrottledLog::FrameWork frameWork;
        for (int i = 0; i < 5000; ++i) {
            qDebug().noquote() << "Reset Timer Called for seat" << (i % 10 + 1);
            qDebug().noquote() << work;
            qWarning().noquote() << "Unhandled error in handler:" << i;
            if (i % 1000 == 999) {
                const ThrottledLog::Kept kept;
                qDebug().noquote() << QStringLiteral("[chip-check] reason=new_round expected=1000 delta=0 #%1").arg(i);
            }
        }
        ASSERT_GT(log.linesLeftOut(), 10'000);
        EXPECT_FALSE(ThrottledLog::wouldTake("default"));
        const ThrottledLog::Kept kept;
        EXPECT_TRUE(ThrottledLog::wouldTake("default"));
        qInfo().noquote() << "WebSocket unavailable: Connection closed unexpectedly";
    }
    EXPECT_EQ(linesWith(QStringLiteral("[chip-check] reason=")).size(), 5);
    EXPECT_EQ(linesWith(QStringLiteral("WebSocket unavailable")).size(), 1);
    // Out of the frames' work, the program's budget pays again.
    EXPECT_TRUE(ThrottledLog::wouldTake("default"));
    qDebug().noquote() << "manualReconnectOnly set to false";
    EXPECT_EQ(lines.last(), QStringLiteral("manualReconnectOnly set to false"));
}

// A line is cut after the bound, never inside a character; a line of exactly the bound stays whole.
TEST(ThrottledLogCut, KeepsShortLinesAndCutsLongOnesWhole)
{
    const QString exact(ThrottledLog::kMaxLineChars, QLatin1Char('a'));
    EXPECT_EQ(ThrottledLog::cut(exact), exact);
    const QString longer = exact + QLatin1Char('b');
    EXPECT_EQ(ThrottledLog::cut(longer), exact + QStringLiteral("\u2026 [cut: the line had 2001 characters]"));
    // A character outside the basic plane that would be split at the bound goes whole.
    QString emoji = QString(ThrottledLog::kMaxLineChars - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001F600") + "z";
    const QString cut = ThrottledLog::cut(emoji);
    EXPECT_TRUE(cut.startsWith(QString(ThrottledLog::kMaxLineChars - 1, QLatin1Char('a')) + QChar(0x2026)));
    EXPECT_FALSE(cut.toUtf8().contains("\xef\xbf\xbd"));
}

} // namespace
