/*
 * Tests MyStopwatch, the game clock that counts running time, raises the small blind at each full
 * interval, saves its stand to a store and stops the game automatically. Each fixture test builds
 * clocks on an in-memory store and a manual clock, so run() moves time forward and fires any due
 * ticks and timers at once. Every callback records its name in calls and every sent frame lands in
 * frames, so tests can check both the order of effects and the exact JSON sent. A clock made on a
 * store that already holds saved keys restores from them, which the restore and restart tests rely
 * on.
 */
#include "management/my_stopwatch.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Milliseconds, the unit the manual clock advances in and the unit of the stored SavedAt key.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;

// The exact text a manager's clock is expected to send when the blind rises; gameCode and
// playerName match what tournament() and makeClock() set, so only the small blind varies.
QString newBlindsFrame(int smallBlind)
{
    return QStringLiteral(
               R"({"type":"game_action","subtype":"new_blinds","gameCode":"AB12","small_blind":%1,"playerName":"Ava"})")
        .arg(smallBlind);
}

class GameClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // clearPersistentState leaves kGamePaused untouched, as
        // ClearingTheSavedStateLeavesGamePausedAlone shows, so the flag is written false
        // separately and every test starts with an unpaused game.
        MyStopwatch::clearPersistentState(store);
        store.saveBoolToStorage(MyStopwatch::kGamePaused, false);
    }

    // Builds configured settings; intervalMinutes is the blind level length in minutes, and a zero
    // interval turns rises off, as CashGameAndZeroIntervalNeverRaiseTheBlind shows. Automatic stop
    // is left at its default, which is off in these tests.
    static MyStopwatch::Settings tournament(int smallBlind, double factor, int intervalMinutes, bool manager = true)
    {
        MyStopwatch::Settings s;
        s.gameCode = QStringLiteral("AB12");
        s.smallBlind = smallBlind;
        s.blindIncrease = factor;
        s.blindIncreaseInterval = intervalMinutes;
        s.gameManager = manager;
        s.configured = true;
        return s;
    }

    MyStopwatch::Callbacks callbacks()
    {
        MyStopwatch::Callbacks cb;
        // record(name) returns a callback that appends name to calls, so a test can compare the
        // exact order in which the clock invoked them.
        auto record = [this](const char *name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        cb.refreshSeats = record("refreshSeats");
        cb.removeAppBar = record("removeAppBar");
        cb.applyAppBar = record("applyAppBar");
        cb.pauseGame = record("pauseGame");
        cb.startGame = record("startGame");
        cb.resetGame = record("resetGame");
        cb.takeOwnership = record("takeOwnership");
        cb.stopGame = record("stopGame");
        // Every frame is kept and reported as sent; no test here makes sending fail.
        cb.sendData = [this](const QString &frame) {
            frames << frame;
            return true;
        };
        return cb;
    }

    // A clock as the engine makes it; its saved state is read right after, as on screen.
    std::unique_ptr<MyStopwatch> makeClock(const MyStopwatch::Settings &s, int tickMs = 1000)
    {
        auto clock = std::make_unique<MyStopwatch>(s, callbacks(), store, sc.clock);
        // The tick interval decides when a blind rise becomes visible: a level that ends between
        // ticks is applied only at the next tick.
        clock->setTickIntervalMs(tickMs);
        // No event loop runs in these tests, so posted events are processed here; checks made
        // right after makeClock then see the restored state.
        QCoreApplication::sendPostedEvents();
        clock->setPlayerName(QStringLiteral("Ava"));
        return clock;
    }

    // Moves the manual clock; ticks and timers that fall due within ms fire during the call.
    void run(qint64 ms) { sc.clock.advance(ms); }

    // Returns -1 for a missing key, so an absent value can be told apart from a stored 0.
    qint64 stored(const QString &key) const { return store.getIntFromStorage(key).value_or(-1); }
    bool storedFlag(const QString &key) const { return store.getBoolFromStorage(key); }

    TestDoubles::MemoryStore store;
    ScopedManualClock sc;
    QStringList frames;
    QStringList calls;
};

// ---- blind levels ----

TEST(BlindArithmetic, NextSmallBlindTruncatesAndSaturates)
{
    // The cases trace truncation toward zero: 13 × 1.5 = 19.5 gives 19, 1 × 1.5 = 1.5 stays 1, and
    // -3 × 1.5 = -4.5 gives -4. Results beyond ±cap saturate, infinity included, and a NaN factor
    // leaves the blind as it was.
    constexpr int cap = MyStopwatch::kMaxSmallBlind;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        int smallBlind;
        double factor;
        int expected;
    } cases[] = {
        {2, 1.5, 3},         {3, 1.5, 4},     {13, 1.5, 19},
        {1, 1.5, 1},         {2, 2.0, 4},     {25, 6.0, 150},
        {cap / 2, 6.0, cap}, {cap, 2.0, cap}, {std::numeric_limits<int>::max(), 6.0, cap},
        {2, inf, cap},       {2, -inf, -cap}, {2, std::nan(""), 2},
        {-3, 1.5, -4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyStopwatch::nextSmallBlind(c.smallBlind, c.factor), c.expected) << c.smallBlind << " x " << c.factor;
    EXPECT_LE(2LL * cap, std::numeric_limits<int>::max()); // the big blind fits too
}

TEST_F(GameClock, BlindLevelsRiseAtEveryFullIntervalForSeveralFactors)
{
    struct Case
    {
        int smallBlind;
        double factor;
        std::vector<int> levels;
    } cases[] = {
        {2, 1.5, {3, 4, 6, 9, 13, 19, 28}},
        {2, 2.0, {4, 8, 16}},
        {5, 3.0, {15, 45, 135}},
        {1, 1.5, {1, 1, 1}}, // a small blind of 1 with factor 1.5 stays 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        frames.clear();
        // With a one-minute interval and a 60-second tick, each tick ends exactly one level. The
        // 1.5 chain truncates at every step: 9 × 1.5 = 13.5 gives 13 and 19 × 1.5 = 28.5 gives 28.
        auto clock = makeClock(tournament(c.smallBlind, c.factor, 1), 60 * kSecond);
        clock->start();
        run(59 * kSecond);
        EXPECT_EQ(clock->smallBlind(), c.smallBlind);
        // Remaining time comes from elapsed running time, not from ticks: at 59 s no tick has run
        // yet, yet one second is reported left.
        EXPECT_EQ(clock->currentBlindRemainingSeconds(), 1);
        EXPECT_TRUE(frames.isEmpty());
        run(1 * kSecond);
        for (size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(clock->smallBlind(), c.levels[i]) << "level " << i + 1;
            EXPECT_EQ(frames.size(), static_cast<qsizetype>(i + 1));
            EXPECT_EQ(frames.last(), newBlindsFrame(c.levels[i]));
            EXPECT_EQ(clock->currentBlindRemainingSeconds(), 60);
            run(kMinute);
        }
        // Returns this case's clock to idle before the loop makes the next one on the same store.
        clock->resetVariables(true);
    }
}

TEST_F(GameClock, OnlyTheManagersTournamentClockSendsNewBlinds)
{
    // Not the manager: over two minutes it still raises 2 to 4 to 8, but it sends no frame.
    auto other = makeClock(tournament(2, 2.0, 1, false), 60 * kSecond);
    other->start();
    run(2 * kMinute);
    EXPECT_EQ(other->smallBlind(), 8); // every device raises its own blind
    EXPECT_TRUE(frames.isEmpty());

    // The role arrives later: from then on this clock sends.
    other->setGameManager(true);
    run(kMinute);
    EXPECT_EQ(frames, QStringList{newBlindsFrame(16)});

    // The server's new small blind overwrites the local one; the next level grows from it.
    other->setSmallBlind(50);
    run(kMinute);
    EXPECT_EQ(frames.last(), newBlindsFrame(100));
}

TEST_F(GameClock, CashGameAndZeroIntervalNeverRaiseTheBlind)
{
    auto cash = makeClock(tournament(2, 2.0, 1), 60 * kSecond);
    cash->setCashGame(true);
    cash->start();
    // In a cash game the blind timer never advances, although its running flag is stored as true,
    // and a direct new_blinds() sends nothing.
    run(10 * kMinute + 30 * kSecond);
    EXPECT_EQ(cash->smallBlind(), 2);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 0);
    EXPECT_TRUE(storedFlag(MyStopwatch::kBlindTimerRunning));
    cash->new_blinds();
    EXPECT_TRUE(frames.isEmpty());
    cash->resetVariables(true);

    // With a zero-minute interval no level ever ends, even over ten minutes of ticks.
    auto zero = makeClock(tournament(2, 2.0, 0), 60 * kSecond);
    zero->start();
    run(10 * kMinute);
    EXPECT_EQ(zero->smallBlind(), 2);
    EXPECT_TRUE(frames.isEmpty());
}

TEST_F(GameClock, SeveralLevelsInOneTickSendTheFinalBlindOncePerLevel)
{
    // One 3-minute tick covers three 1-minute levels, 2 → 3 → 4 → 6; all three are applied before
    // sending, so each of the three frames carries the final 6.
    auto clock = makeClock(tournament(2, 1.5, 1), 3 * kMinute);
    clock->start();
    run(3 * kMinute);
    EXPECT_EQ(clock->smallBlind(), 6);
    EXPECT_EQ(frames, (QStringList{newBlindsFrame(6), newBlindsFrame(6), newBlindsFrame(6)}));
}

TEST_F(GameClock, BlindsSaturateInsteadOfOverflowing)
{
    auto clock = makeClock(tournament(2, 6.0, 1), 60 * kSecond);
    clock->start();
    // Each level multiplies by 6 and clamps at kMaxSmallBlind, so all 40 levels still send a
    // frame, the later ones repeating the cap.
    run(40 * kMinute); // 2 × 6^40 is far beyond any integer
    EXPECT_EQ(clock->smallBlind(), MyStopwatch::kMaxSmallBlind);
    ASSERT_EQ(frames.size(), 40);
    EXPECT_EQ(frames.last(), newBlindsFrame(MyStopwatch::kMaxSmallBlind));
}

TEST_F(GameClock, AShorterIntervalCompletesTheLevelAndALongerOneKeepsTheTimeSpent)
{
    // 20-minute levels with 30-second ticks; after 7 minutes, 13 remain.
    auto clock = makeClock(tournament(2, 2.0, 20), 30 * kSecond);
    clock->start();
    run(7 * kMinute);
    EXPECT_EQ(clock->currentBlindElapsedSeconds(), 7 * 60);

    // Lengthening the level to 30 minutes keeps the 7 minutes spent: 30 − 7 = 23 remain.
    clock->setBlindIncreaseInterval(30);
    EXPECT_EQ(clock->currentBlindElapsedSeconds(), 7 * 60);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 23 * 60);

    // Shortening it to 5 minutes, below the 7 already spent, clamps the remaining time to 0
    // instead of going negative; the rise itself waits for the next tick.
    clock->setBlindIncreaseInterval(5);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 0);
    EXPECT_EQ(clock->smallBlind(), 2);
    run(30 * kSecond); // raised at the next tick
    EXPECT_EQ(clock->smallBlind(), 4);
    EXPECT_EQ(frames, QStringList{newBlindsFrame(4)});
}

// ---- running time and the saved keys ----

TEST_F(GameClock, PauseAndStartCountOnlyRunningTimeAndSaveTheKeys)
{
    auto clock = makeClock(tournament(2, 2.0, 1), 15 * kSecond);
    clock->start();
    EXPECT_TRUE(clock->isRunning());
    // start() refreshes the seats and then removes the app bar, in that order.
    EXPECT_EQ(calls, (QStringList{"refreshSeats", "removeAppBar"}));
    EXPECT_TRUE(storedFlag(MyStopwatch::kBlindTimerRunning));

    // 75.5 s of running with a 15 s tick: only whole seconds are stored, so the total reads 75,
    // and one 60 s level has passed, leaving 15 s spent in the current one.
    run(75 * kSecond + 500);
    clock->pause();
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 75);
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 75);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 15);
    // SavedAt is the epoch in milliseconds at the moment of saving; on restore it gives the time a
    // running clock spent unseen.
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), sc.clock.epochMs());
    EXPECT_FALSE(storedFlag(MyStopwatch::kBlindTimerRunning));

    run(10 * kMinute); // paused: nothing counts, no level passes
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 75);
    EXPECT_EQ(clock->smallBlind(), 4);

    // 75.5 s + 44.5 s = 120 s, the end of the second level; the rise itself is applied only by a
    // tick.
    clock->start(); // the half second of the first run is kept
    run(45 * kSecond - 500);
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 120);
    run(kSecond); // the level passes at the next tick
    EXPECT_EQ(clock->smallBlind(), 8);
}

TEST_F(GameClock, TicksWriteTheStoreOnlyWhenAWholeSecondOrTheRunningFlagChanges)
{
    // Ticks every 100 ms, but the store is written only when the whole-second count or the running
    // flag differs from what was last written, not on every tick.
    auto clock = makeClock(tournament(2, 2.0, 20), 100);
    clock->start();
    const qint64 startedAt = sc.clock.epochMs();
    run(900); // nine ticks inside the first second
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), startedAt);
    run(100);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 1);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), startedAt + 1000);
    // At 1950 ms the clock is still inside the second whole second, so nothing is written.
    run(950);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), startedAt + 1000);

    // A store cleared under a running clock is written again at the next tick.
    MyStopwatch::clearPersistentState(store);
    // At 2050 ms the next whole second is reached, and the cleared running flag is written back
    // along with the elapsed time.
    run(100);
    EXPECT_TRUE(storedFlag(MyStopwatch::kBlindTimerRunning));
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 2);
}

TEST_F(GameClock, ClearingTheSavedStateLeavesGamePausedAlone)
{
    store.saveBoolToStorage(MyStopwatch::kGamePaused, true);
    store.saveIntToStorage(MyStopwatch::kTotalTime, 99);
    store.saveBoolToStorage(MyStopwatch::kBlindTimerRunning, true);
    MyStopwatch::clearPersistentState(store);
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 0);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 0);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), 0);
    EXPECT_FALSE(storedFlag(MyStopwatch::kBlindTimerRunning));
    EXPECT_TRUE(storedFlag(MyStopwatch::kGamePaused));
}

TEST_F(GameClock, ServerPauseAndStart)
{
    auto clock = makeClock(tournament(2, 2.0, 20), 30 * kSecond);
    // A server start turns on both the ticker and the total-time timer that drives the automatic
    // stop.
    clock->listenGameStart();
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_TRUE(clock->totalTimeTimerActive());
    run(kMinute);
    clock->listenGameStart(); // already running: nothing
    // A single refreshSeats call shows that the second start did nothing.
    EXPECT_EQ(calls.count("refreshSeats"), 1);

    // A server pause sets the stored kGamePaused flag, stops both timers and saves the 60 s total.
    clock->listenGamePause();
    EXPECT_TRUE(storedFlag(MyStopwatch::kGamePaused));
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(clock->totalTimeTimerActive());
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 60);

    // A pause told again, while the clock stands still, does not store its stand again.
    const qint64 savedAt = stored(MyStopwatch::kBlindTimerSavedAt);
    run(kMinute);
    for (int i = 0; i < 3; ++i)
        clock->listenGamePause();
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerSavedAt), savedAt);
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 60);
    // Started again, it pauses and stores its stand as before.
    clock->listenGameStart();
    run(kMinute);
    clock->listenGamePause();
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 120);
}

TEST_F(GameClock, RestoreAddsTheTimeThatPassedWhileRunning)
{
    // Saved 10 minutes ago by a running clock with 5 minutes left in a 20-minute level.
    TestDoubles::MemoryStore &s = store;
    // Trace: 15 min spent + 10 min unseen = 25 min, more than one 20-minute level, so the blind
    // time is clamped to 20 min and only one level is owed; the 5 extra minutes are dropped. The
    // total grows from 40 to 50 min.
    s.saveIntToStorage(MyStopwatch::kTotalTime, 40 * 60);
    s.saveIntToStorage(MyStopwatch::kBlindTimerElapsed, 15 * 60);
    s.saveIntToStorage(MyStopwatch::kBlindTimerSavedAt, sc.clock.epochMs() - 10 * kMinute);
    s.saveBoolToStorage(MyStopwatch::kBlindTimerRunning, true);

    auto clock = makeClock(tournament(2, 2.0, 20));
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 50 * 60);
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_TRUE(clock->isRunning());
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 0); // clamped to one full level

    // The owed level is raised once, at the first tick, and the new level counts from that tick,
    // so 1199 s remain after one second.
    run(kSecond); // raises once on its first tick
    EXPECT_EQ(clock->smallBlind(), 4);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 20 * 60 - 1);
}

TEST_F(GameClock, RestoreOfAStoppedClockAddsNoGap)
{
    TestDoubles::MemoryStore &s = store;
    s.saveIntToStorage(MyStopwatch::kTotalTime, 300);
    s.saveIntToStorage(MyStopwatch::kBlindTimerElapsed, 100);
    // Saved ten minutes ago but not running, so the restore adds nothing to either time and no
    // ticker starts.
    s.saveIntToStorage(MyStopwatch::kBlindTimerSavedAt, sc.clock.epochMs() - 10 * kMinute);
    s.saveBoolToStorage(MyStopwatch::kBlindTimerRunning, false);

    auto clock = makeClock(tournament(2, 2.0, 20));
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 300);
    EXPECT_EQ(clock->currentBlindElapsedSeconds(), 100);
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(clock->isRunning());
}

TEST_F(GameClock, AppPauseAndResume)
{
    auto clock = makeClock(tournament(2, 2.0, 20), 60 * kSecond);

    // A running clock keeps counting through the background time.
    clock->start();
    // 3 min of running + 10 min in the background = 13 min, which leaves 7 min of the 20-minute
    // level.
    run(3 * kMinute);
    clock->didChangeAppLifecycleState(AppLifecycleState::paused);
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(clock->totalTimeTimerActive());
    run(10 * kMinute);
    clock->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(clock->tickerActive());
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 13 * 60);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 7 * 60);

    // A clock paused by the manager keeps its figures unchanged.
    clock->pause();
    clock->didChangeAppLifecycleState(AppLifecycleState::paused);
    run(30 * kMinute);
    clock->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(clock->totalTimeTimerActive());
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 13 * 60);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 7 * 60);
}

// ---- automatic stop ----

TEST_F(GameClock, WithoutAutomaticStopTheClockStopsAfter48HoursOfRunningTime)
{
    // A cash game, so no blind rise gets in the way; the 48-hour limit applies while automatic
    // stop is off. Here the total-time timer is started and paused by hand alongside the clock.
    auto clock = makeClock(tournament(2, 2.0, 20), 60 * kSecond);
    clock->setCashGame(true);
    clock->start();
    clock->startTotalTimeTimer();
    run(47 * kHour);
    clock->pause();
    clock->pauseTotalTimeTimer();
    run(10 * kHour); // paused time does not count
    clock->start();
    clock->startTotalTimeTimer();
    // 47 h + 1 h − 1 s of running time; the next second reaches 48 h, where the clock stops,
    // resets once and clears the stored keys.
    run(kHour - kSecond);
    EXPECT_TRUE(clock->isRunning());
    EXPECT_EQ(calls.count("stopGame"), 0);
    run(kSecond);
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_EQ(calls.count("stopGame"), 1);
    EXPECT_EQ(calls.count("resetGame"), 1);
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 0);
    EXPECT_EQ(stored(MyStopwatch::kBlindTimerElapsed), 0);
    EXPECT_FALSE(storedFlag(MyStopwatch::kBlindTimerRunning));
}

TEST_F(GameClock, AutomaticStopOnlyTheManagerTellsTheServer)
{
    // Both roles stop after 2 hours and open the results through stopGame; only the manager tells
    // the server through resetGame, and stopGame comes last in either case.
    for (const bool manager : {true, false}) {
        SCOPED_TRACE(manager);
        calls.clear();
        auto settings = tournament(2, 2.0, 20, manager);
        settings.automatically = true;
        settings.duration = 2;
        auto clock = makeClock(settings, 10 * kMinute);
        clock->listenGameStart();
        run(2 * kHour);
        EXPECT_FALSE(clock->isRunning());
        EXPECT_EQ(calls.count("stopGame"), 1); // every device opens the results page
        EXPECT_EQ(calls.count("resetGame"), manager ? 1 : 0);
        EXPECT_EQ(calls.indexOf("stopGame"), calls.size() - 1);

        // The clock is idle afterwards: nothing fires again while it stands.
        run(10 * kHour);
        EXPECT_EQ(calls.count("stopGame"), 1);
    }
}

TEST_F(GameClock, AutomaticStopIsArmedWithTheRunningTimeLeftAfterResumes)
{
    auto settings = tournament(2, 2.0, 20);
    settings.automatically = true;
    settings.duration = 1;
    auto clock = makeClock(settings, 10 * kMinute);
    clock->listenGameStart();

    // Resumed more often than the duration: each resume re-arms with what is left.
    for (int i = 0; i < 5; ++i) {
        // Each background spell here lasts no time, so five resumes leave 50 running minutes and a
        // timer armed with 60 − 50 = 10 min.
        run(10 * kMinute);
        clock->didChangeAppLifecycleState(AppLifecycleState::paused);
        clock->didChangeAppLifecycleState(AppLifecycleState::resumed);
    }
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 50 * 60);
    EXPECT_EQ(clock->totalTimeRemainingMs(), 10 * kMinute);
    run(10 * kMinute - kSecond);
    EXPECT_EQ(calls.count("stopGame"), 0);
    run(kSecond);
    EXPECT_EQ(calls.count("stopGame"), 1);
}

TEST_F(GameClock, AutomaticStopCountsTheBackgroundTimeOfARunningClock)
{
    auto settings = tournament(2, 2.0, 20);
    settings.automatically = true;
    settings.duration = 1;
    auto clock = makeClock(settings, 10 * kMinute);
    clock->listenGameStart();
    // 40 min of running + 15 min in the background = 55 min, so 5 min of the one-hour duration
    // remain.
    run(40 * kMinute);
    clock->didChangeAppLifecycleState(AppLifecycleState::paused);
    run(15 * kMinute);
    clock->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_EQ(clock->totalTimeRemainingMs(), 5 * kMinute);
    run(5 * kMinute);
    EXPECT_EQ(calls.count("stopGame"), 1);
}

TEST_F(GameClock, AutomaticStopAfterARestartOfTheClock)
{
    auto settings = tournament(2, 2.0, 20);
    settings.automatically = true;
    settings.duration = 1;
    {
        auto first = makeClock(settings, 10 * kMinute);
        first->listenGameStart();
        run(40 * kMinute);
    } // the clock goes away while running and saves its state

    // The second clock restores 40 min and adds the 2-minute gap because the save was made while
    // running: 42 min in all, leaving 18 min.
    run(2 * kMinute);
    auto second = makeClock(settings, 10 * kMinute);
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(second->currentTotalElapsedSeconds(), 42 * 60);
    run(18 * kMinute - kSecond);
    EXPECT_EQ(calls.count("stopGame"), 0);
    run(kSecond);
    EXPECT_EQ(calls.count("stopGame"), 1);
}

TEST_F(GameClock, ChangingTheDurationReArmsTheStopWithTheTimeLeft)
{
    auto clock = makeClock(tournament(2, 2.0, 20), 10 * kMinute);
    clock->listenGameStart();
    run(30 * kMinute);
    // With automatic stop off, the timer holds the 48-hour limit minus the running time.
    EXPECT_EQ(clock->totalTimeRemainingMs(), 48 * kHour - 30 * kMinute);
    clock->setDuration(1); // automatic stop still off
    EXPECT_EQ(clock->totalTimeRemainingMs(), 48 * kHour - 30 * kMinute);
    // Turning automatic stop on re-arms the timer with the one-hour duration minus the 30 minutes
    // already run.
    clock->setAutomatically(true);
    EXPECT_TRUE(clock->totalTimeTimerActive());
    EXPECT_EQ(clock->totalTimeRemainingMs(), 30 * kMinute);
    run(30 * kMinute);
    EXPECT_EQ(calls.count("stopGame"), 1);
}

// ---- stop and the resets ----

TEST_F(GameClock, StopTellsTheServerAndOpensTheResults)
{
    auto clock = makeClock(tournament(2, 2.0, 20), 60 * kSecond);
    clock->start();
    run(5 * kMinute);
    calls.clear();
    clock->stop();
    // stop() applies the app bar, tells the server with resetGame, refreshes the seats, applies
    // the app bar again and opens the results last with stopGame.
    EXPECT_EQ(calls, (QStringList{"applyAppBar", "resetGame", "refreshSeats", "applyAppBar", "stopGame"}));
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(clock->tickerActive());
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 0);
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 0);
    EXPECT_FALSE(storedFlag(MyStopwatch::kBlindTimerRunning));
}

TEST_F(GameClock, ResetsReturnTheClockToIdle)
{
    // A 25-minute tick makes the rise of the 20-minute level visible only at 25 minutes: 2 → 4.
    auto clock = makeClock(tournament(2, 2.0, 20), 25 * kMinute);
    clock->setStartDialogShown(true);
    clock->listenGameStart();
    run(25 * kMinute);
    EXPECT_EQ(clock->smallBlind(), 4);

    calls.clear();
    // reset() only redraws the seats and the app bar; it raises neither resetGame nor stopGame.
    clock->reset(); // from the server: nothing is sent back
    EXPECT_EQ(calls, (QStringList{"refreshSeats", "applyAppBar"}));
    // Returns every figure to that of a fresh clock: no time, a full 20-minute level, the 48-hour
    // limit, and the start dialog marked as not shown.
    clock->resetStopwatchCompletely();
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(clock->startDialogShown());
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 0);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 20 * 60);
    EXPECT_EQ(clock->totalTimeRemainingMs(), 48 * kHour);
    EXPECT_FALSE(clock->totalTimeTimerActive());
    EXPECT_EQ(stored(MyStopwatch::kTotalTime), 0);

    // The manager's reset with the link down: the stop timer of the old run does not fire later.
    clock->setTickIntervalMs(24 * kHour);
    clock->listenGameStart();
    run(47 * kHour);
    clock->resetVariables(false);
    EXPECT_EQ(calls.count("resetGame"), 1);
    run(2 * kHour);
    EXPECT_EQ(calls.count("stopGame"), 0);
}

TEST_F(GameClock, EngineWritesAndOperationsNotifyTheView)
{
    auto clock = makeClock(tournament(2, 2.0, 20));
    int redraws = 0;
    // changed is the signal the view redraws on, so counting it counts redraws.
    QObject::connect(clock.get(), &MyStopwatch::changed, [&] { ++redraws; });
    clock->setPot(120.0);
    clock->setSmallBlind(25);
    clock->setGameManager(false);
    clock->refreshState(QStringLiteral("ZZ9"), QStringLiteral("Bo"));
    clock->refresh();
    clock->markRunningUi();
    // Each of the six calls changed something, so each emitted changed once.
    EXPECT_EQ(redraws, 6);
    // The same values written again (every frame of a burst does) redraw nothing.
    clock->setPot(120.0);
    clock->setSmallBlind(25);
    clock->setGameManager(false);
    // setIsRunning(true) after markRunningUi changes nothing, so it emits nothing either.
    clock->setIsRunning(true);
    EXPECT_EQ(redraws, 6);
    clock->setPot(140.0);
    EXPECT_EQ(redraws, 7);
    EXPECT_EQ(clock->gameCode(), QStringLiteral("ZZ9"));
    EXPECT_EQ(clock->playerName(), QStringLiteral("Bo"));
    EXPECT_TRUE(clock->lateRegistered());
    EXPECT_TRUE(clock->isRunning());
    EXPECT_FALSE(clock->tickerActive()); // shown live without counting
}

TEST_F(GameClock, ANewConfigurationKeepsTheRunningTimes)
{
    auto clock = makeClock(tournament(2, 2.0, 20), 60 * kSecond);
    clock->listenGameStart();
    run(10 * kMinute);
    MyStopwatch::Settings next = tournament(10, 1.5, 15);
    next.automatically = true;
    next.duration = 1;
    // Applied ten minutes into a run: the total stays at 10 min, the new 15-minute level has 5 min
    // left, the new blind is taken as given, and the new one-hour automatic stop is armed with 50
    // min.
    clock->applySettings(next);
    EXPECT_EQ(clock->currentTotalElapsedSeconds(), 10 * 60);
    EXPECT_EQ(clock->currentBlindRemainingSeconds(), 5 * 60);
    EXPECT_EQ(clock->smallBlind(), 10);
    EXPECT_EQ(clock->totalTimeRemainingMs(), 50 * kMinute);
    run(5 * kMinute);
    // 10 × 1.5 = 15 when the new level ends.
    EXPECT_EQ(clock->smallBlind(), 15);
}

} // namespace
