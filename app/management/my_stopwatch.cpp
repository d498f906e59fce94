/*
 * Runs a game clock that counts running time on a monotonic clock, advances tournament blind
 * levels from that time, stops itself after a set number of hours, and mirrors its figures into a
 * preference store. Running time is m_accumulatedMs plus the span since the ticker last started;
 * each tick samples it, advances levels and emits changed. Start, pause, stop and the life-cycle
 * hooks write the total, the level's elapsed seconds, a wall-clock stamp and a running flag. At
 * construction and on resume, hydrateFromPersistentState reads these back and adds the wall-clock
 * gap when the clock was running. A shared generation counter and each clock's record of its last
 * write skip writes that would change nothing.
 */
#include "my_stopwatch.h"

#include "management/pausable_timer.h"
#include "platform/guarded_store.h"
#include "wire/outgoing.h"
#include "wire/wire_json.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerHour = 60LL * 60 * 1000;

// Raised by clearPersistentState, so that a clock does not trust what it wrote before the store
// was cleared under it.
quint64 g_storeGeneration = 0;

} // namespace

MyStopwatch::MyStopwatch(Settings settings, Callbacks callbacks, PreferenceStore &store, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_blindIncreaseInterval(settings.blindIncreaseInterval)
    , m_blindIncrease(settings.blindIncrease)
    , m_gameCode(settings.gameCode)
    , m_gameManager(settings.gameManager)
    , m_smallBlind(settings.smallBlind)
    , m_duration(settings.duration)
    , m_automatically(settings.automatically)
    , m_cashGame(settings.cashGame)
    , m_withCards(settings.withCards)
    , m_configured(settings.configured)
{
    // Built with zero running time, so the automatic stop starts at full length; hydration
    // rebuilds it once the saved time is known.
    buildTotalTimeTimer();
    // The saved times are read right after the current step, unless the clock is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A retired clock must not load the saved times, since hydration can call start() and
            // restart its ticker and automatic stop.
            if (!m_disposed && !m_retired)
                hydrateFromPersistentState();
        },
        Qt::QueuedConnection);
}

MyStopwatch::~MyStopwatch()
{
    m_disposed = true;
    // The ticker still runs here, so sampling first puts the span since the last start into the
    // saved total.
    sampleTicker();
    // Without an override the flag follows m_isRunning, so a clock destroyed while running stays
    // marked running and the next clock adds the time away.
    snapshotState();
    flushStore();
    if (m_ticker)
        m_ticker->stop();
    if (m_totalTimeTimer)
        m_totalTimeTimer->cancel();
}

void MyStopwatch::flushStore()
{
    // The clock's saved state must be on disk when it starts, pauses, stops or goes away; its
    // one-second writes in between are left to the store's own pace.
    if (!m_retired)
        GuardedStore::save([this] { m_store.flush(); });
}

void MyStopwatch::retire()
{
    if (m_retired)
        return;
    // Sampling before stopping keeps the live span in m_tickElapsedMs, so runningMs stays right
    // once the ticker stands.
    sampleTicker();
    stopTicker();
    if (m_totalTimeTimer)
        m_totalTimeTimer->cancel();
    m_retired = true;
}

void MyStopwatch::clearPersistentState(PreferenceStore &storage)
{
    // Raising the generation makes every clock's m_lastSavedBlind stale, so each clock's next save
    // writes the running flag again and saveBlindElapsedIfChanged no longer skips.
    ++g_storeGeneration;
    storage.saveIntToStorage(kTotalTime, 0);
    storage.saveIntToStorage(kBlindTimerElapsed, 0);
    storage.saveIntToStorage(kBlindTimerSavedAt, 0);
    storage.saveBoolToStorage(kBlindTimerRunning, false);
    storage.flush();
}

int MyStopwatch::nextSmallBlind(int smallBlind, double factor)
{
    const double next = static_cast<double>(smallBlind) * factor;
    if (std::isnan(next))
        return smallBlind;
    const double cap = static_cast<double>(kMaxSmallBlind);
    // Worked numbers: 5 × 1.5 = 7.5 becomes 7; 600,000,000 × 2 is clamped to 1,000,000,000; an
    // infinite factor clamps to ±cap, while 0 × infinity is NaN and leaves the blind as it is.
    return static_cast<int>(std::trunc(std::clamp(next, -cap, cap)));
}

MyStopwatch::Settings MyStopwatch::settings() const
{
    Settings s;
    s.blindIncreaseInterval = m_blindIncreaseInterval;
    s.blindIncrease = m_blindIncrease;
    s.gameCode = m_gameCode;
    s.gameManager = m_gameManager;
    s.smallBlind = m_smallBlind;
    s.duration = m_duration;
    s.automatically = m_automatically;
    s.cashGame = m_cashGame;
    s.withCards = m_withCards;
    s.configured = m_configured;
    return s;
}

// ---- writes of the engine ----

void MyStopwatch::setBlindIncreaseInterval(int minutes)
{
    if (minutes == m_blindIncreaseInterval)
        return;
    m_blindIncreaseInterval = minutes;
    // Example: total 1,500 s, level start 0, interval cut from 30 to 20 minutes: e = min(1500,
    // 1200) = 1200, the level start moves to 300, and the next tick finds a full level and
    // advances it.
    const qint64 t = currentTotalElapsedSeconds();
    const qint64 e = clampBlindSeconds(t - m_blindLevelStart);
    m_blindLevelStart = t - e;
    saveBlindElapsed(e, m_isRunning);
    emit changed();
}

void MyStopwatch::setDuration(int hours)
{
    if (hours == m_duration)
        return;
    m_duration = hours;
    rearmTotalTimeTimer();
    emit changed();
}

void MyStopwatch::setAutomatically(bool automatically)
{
    if (automatically == m_automatically)
        return;
    m_automatically = automatically;
    rearmTotalTimeTimer();
    emit changed();
}

void MyStopwatch::rearmTotalTimeTimer()
{
    buildTotalTimeTimer();
    if (m_isRunning)
        startTotalTimeTimer();
}

void MyStopwatch::applySettings(const Settings &s)
{
    m_blindIncrease = s.blindIncrease;
    m_gameCode = s.gameCode;
    m_gameManager = s.gameManager;
    m_smallBlind = s.smallBlind;
    m_cashGame = s.cashGame;
    m_withCards = s.withCards;
    m_configured = s.configured;
    // Passed through the setter so the current level's time is re-cut to the new interval; the
    // setter writes nothing when the interval is unchanged.
    setBlindIncreaseInterval(s.blindIncreaseInterval);
    // Compared before the fields are written, because rearmTotalTimeTimer reads the new values
    // through autoStopMs.
    const bool stopChanged = s.duration != m_duration || s.automatically != m_automatically;
    m_duration = s.duration;
    m_automatically = s.automatically;
    if (stopChanged) {
        rearmTotalTimeTimer();
    }
    emit changed();
}

// ---- operations of the engine ----

void MyStopwatch::markRunningUi()
{
    // Only the flag the view reads is set; the ticker is not started, so running time does not
    // advance from this alone.
    setIsRunning(true);
}

void MyStopwatch::refreshState(const QString &gameCode, const QString &playerName)
{
    m_gameCode = gameCode;
    m_playerName = playerName;
    emit changed();
}

void MyStopwatch::refreshBlinds()
{
    emit changed();
}

void MyStopwatch::refresh()
{
    m_lateRegistered = true;
    emit changed();
}

void MyStopwatch::listenGamePause()
{
    // The paused flag is written on every call, including the early-return path below.
    GuardedStore::saveBool(m_store, kGamePaused, true);
    // A pause told again while the clock stands still, its stand stored already, changes nothing:
    // the stand is not stored and written to disk again.
    const bool standStored =
        m_lastSavedBlind && !m_lastSavedBlind->running && m_lastSavedBlind->storeGeneration == g_storeGeneration;
    // When nothing ticks, nothing runs, nothing was running before the app paused, and this clock
    // last stored a stopped stand in the current generation, only the automatic stop is paused.
    if (!tickerActive() && !m_isRunning && !m_wasRunning && standStored) {
        pauseTotalTimeTimer();
        return;
    }
    pause();
    pauseTotalTimeTimer();
}

void MyStopwatch::listenGameStart()
{
    if (tickerActive())
        return;
    start();
    startTotalTimeTimer();
}

void MyStopwatch::reset()
{
    stopTicker();
    m_accumulatedMs = 0;
    m_tickElapsedMs = 0;
    m_isRunning = false;
    emit changed();
    // fromServer = true: the reset came from the server, so the resetGame callback is not called
    // back.
    resetVariables(true);
}

void MyStopwatch::resetStopwatchCompletely()
{
    stopTicker();
    m_tickElapsedMs = 0;
    m_accumulatedMs = 0;
    m_blindLevelStart = 0;
    m_isRunning = false;
    m_startDialogShown = false;
    // With running time zeroed, the automatic stop gets its full length again, or the standing
    // timer of that length is kept.
    buildTotalTimeTimer();
    emit changed();
    snapshotState(false);
}

// ---- clock operations ----

void MyStopwatch::start()
{
    if (m_disposed || m_retired || tickerActive())
        return;
    // Folds the span sampled at the last pause into the total before startTicker moves
    // m_tickStartedAt; without it that span would be lost.
    m_accumulatedMs += m_tickElapsedMs;
    m_tickElapsedMs = 0;
    startTicker();
    m_isRunning = true;
    m_wasRunning = true;
    emit changed();
    // Callbacks may destroy this clock; the QPointer checks end the method before it touches
    // members of a deleted object.
    QPointer<MyStopwatch> alive(this);
    call(m_callbacks.refreshSeats);
    if (!alive)
        return;
    call(m_callbacks.removeAppBar);
    if (!alive)
        return;
    // Writes the running flag with a fresh wall-clock stamp and flushes, so a later clock adds the
    // time that passes until it loads.
    saveBlindElapsed(currentBlindElapsedSeconds(), true);
    flushStore();
}

void MyStopwatch::pause()
{
    // Sampling before stopping keeps the last span in m_tickElapsedMs; the next start() folds it
    // into m_accumulatedMs.
    sampleTicker();
    stopTicker();
    m_isRunning = false;
    m_wasRunning = false;
    emit changed();
    // The stand is saved as stopped, so hydration adds no gap for the time the clock stays paused.
    snapshotState(false);
    flushStore();
}

void MyStopwatch::stop()
{
    stopGameLocally(true);
}

void MyStopwatch::resetVariables(bool fromServer)
{
    resetToIdle(!fromServer);
}

void MyStopwatch::new_blinds()
{
    // Cash games and clocks that are not the game manager's send nothing.
    if (m_cashGame || !m_gameManager)
        return;
    const QString frame = Wire::dumpQ(Outgoing::GameActionMessage::newBlinds(m_gameCode, m_smallBlind, m_playerName));
    if (!m_callbacks.sendData || !m_callbacks.sendData(frame))
        qWarning().noquote() << "new_blinds was not sent: the link dropped it";
}

void MyStopwatch::startTotalTimeTimer()
{
    if (m_totalTimeTimer)
        m_totalTimeTimer->start();
}

void MyStopwatch::pauseTotalTimeTimer()
{
    if (m_totalTimeTimer)
        m_totalTimeTimer->pause();
}

bool MyStopwatch::totalTimeTimerActive() const
{
    return m_totalTimeTimer && m_totalTimeTimer->isActive();
}

qint64 MyStopwatch::totalTimeRemainingMs() const
{
    return m_totalTimeTimer ? m_totalTimeTimer->remainingMs() : 0;
}

void MyStopwatch::stopGameLocally(bool tellServer)
{
    m_isRunning = false;
    m_wasRunning = false;
    emit changed();
    QPointer<MyStopwatch> alive(this);
    call(m_callbacks.applyAppBar);
    if (!alive)
        return;
    // The zeros go to disk before resetToIdle, whose own zero saves then find the stopped stand
    // already stored.
    saveBlindElapsed(0, false);
    saveTotalTime(0);
    flushStore();
    resetToIdle(tellServer);
    if (!alive)
        return;
    call(m_callbacks.stopGame);
}

void MyStopwatch::resetToIdle(bool tellServer)
{
    QPointer<MyStopwatch> alive(this);
    if (tellServer) {
        // Called before any local state changes; the callback may destroy the clock, hence the
        // check.
        call(m_callbacks.resetGame);
        if (!alive)
            return;
    }
    m_blindLevelStart = 0;
    saveBlindElapsed(0, false);
    saveTotalTime(0);
    // An idle stand that went to disk already, unchanged since, is not written out again.
    if (!m_idleStandFlushed) {
        flushStore();
        m_idleStandFlushed = true;
    }
    stopTicker();
    m_isRunning = false;
    m_tickElapsedMs = 0;
    m_accumulatedMs = 0;
    m_startDialogShown = false;
    // An idle clock has no running time, so its automatic stop starts over from the full length.
    buildTotalTimeTimer();
    emit changed();
    call(m_callbacks.refreshSeats);
    if (!alive)
        return;
    call(m_callbacks.applyAppBar);
}

void MyStopwatch::onTotalTimeElapsed()
{
    // pause() stops the ticker and saves a stopped stand; stopGameLocally then zeroes the saved
    // times and returns to idle.
    pause();
    // Every device stops its own clock and opens the results page; only the game manager's
    // device tells the server to reset the game.
    stopGameLocally(m_gameManager);
}

// ---- saved state ----

void MyStopwatch::hydrateFromPersistentState()
{
    PreferenceStore &storage = m_store;
    // Missing keys and negative stored values both read as 0.
    const qint64 savedBlind = std::max<qint64>(0, storage.getIntFromStorage(kBlindTimerElapsed).value_or(0));
    const qint64 savedTotal = std::max<qint64>(0, storage.getIntFromStorage(kTotalTime).value_or(0));
    const bool savedRunning = storage.getBoolFromStorage(kBlindTimerRunning);
    const qint64 savedAt = storage.getIntFromStorage(kBlindTimerSavedAt).value_or(0);

    qint64 gap = 0;
    // Whole seconds of wall-clock time since the last stamp; no stamp, or a wall clock set back,
    // gives no gap.
    if (savedAt > 0)
        gap = std::max<qint64>(0, (m_clock.epochMs() - savedAt) / kMsPerSecond);

    qint64 blind = savedBlind;
    qint64 total = savedTotal;
    if (savedRunning && gap > 0) {
        // Example: interval 1,200 s, saved blind 1,000, total 3,000, gap 500: blind becomes 1,200
        // and total 3,500, so the level start is 2,300 and the next tick advances one level.
        blind = clampBlindSeconds(savedBlind + gap);
        total = savedTotal + gap;
    }

    m_accumulatedMs = total * kMsPerSecond;
    m_tickElapsedMs = 0;
    // A ticker already running gets a new origin, so its earlier span is not added on top of the
    // restored total.
    if (tickerActive())
        m_tickStartedAt = m_clock.monotonicMs();
    // Clamped into [0, total], so the level's elapsed time never exceeds the running total.
    m_blindLevelStart = std::clamp<qint64>(total - blind, 0, total);
    emit changed();

    buildTotalTimeTimer();

    if (savedRunning) {
        m_wasRunning = true;
        if (!tickerActive())
            start();
        startTotalTimeTimer();
    } else {
        m_isRunning = false;
        stopTicker();
        m_wasRunning = false;
        emit changed();
    }
}

void MyStopwatch::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (m_retired)
        return;
    if (state == AppLifecycleState::paused) {
        // Recorded before the ticker stops, because after that tickerActive() would read false.
        m_wasRunning = tickerActive() || m_isRunning;
        sampleTicker();
        snapshotState();
        flushStore();
        stopTicker();
        pauseTotalTimeTimer();
    } else if (state == AppLifecycleState::resumed) {
        hydrateFromPersistentState();
        // Hydration has just set m_wasRunning from the saved running flag, so this branch runs
        // when the store says the clock stood.
        if (!m_wasRunning) {
            stopTicker();
            pauseTotalTimeTimer();
            m_isRunning = false;
            emit changed();
        }
    }
}

void MyStopwatch::snapshotState(std::optional<bool> runningOverride)
{
    const bool running = runningOverride.value_or(m_isRunning);
    saveTotalTime(currentTotalElapsedSeconds());
    saveBlindElapsed(currentBlindElapsedSeconds(), running);
}

void MyStopwatch::saveTotalTime(qint64 totalSeconds)
{
    if (m_retired)
        return;
    // The stored value is an optional; a missing key compares unequal and counts as a change.
    if (m_store.getIntFromStorage(kTotalTime) != totalSeconds)
        m_idleStandFlushed = false;
    GuardedStore::saveInt(m_store, kTotalTime, totalSeconds);
}

void MyStopwatch::saveBlindElapsed(qint64 elapsedSeconds, bool running)
{
    if (m_retired)
        return;
    // A clock that stands needs no stamp (the stamp only counts the time a running clock was away):
    // a stand already stored is not written again.
    if (!running && m_store.getIntFromStorage(kBlindTimerElapsed) == elapsedSeconds
        && m_store.getFromStorage(kBlindTimerRunning) && !m_store.getBoolFromStorage(kBlindTimerRunning)) {
        // The record is still updated, so listenGamePause and saveBlindElapsedIfChanged see this
        // stand as stored in the current generation.
        m_lastSavedBlind = SavedBlind{elapsedSeconds, running, g_storeGeneration};
        return;
    }
    // Any real write means the idle stand on disk is no longer current, so the next reset flushes
    // again.
    m_idleStandFlushed = false;
    // A wall-clock stamp, unlike running time, lets a later clock in a new process measure how
    // long this clock was away.
    const qint64 now = m_clock.epochMs();
    // The running flag is written again only when it differs from what this clock last stored.
    const bool flagStored = m_lastSavedBlind && m_lastSavedBlind->running == running
                            && m_lastSavedBlind->storeGeneration == g_storeGeneration;
    GuardedStore::save([&] {
        PreferenceStore &storage = m_store;
        storage.saveIntToStorage(kBlindTimerElapsed, elapsedSeconds);
        storage.saveIntToStorage(kBlindTimerSavedAt, now);
        if (!flagStored)
            storage.saveBoolToStorage(kBlindTimerRunning, running);
    });
    m_lastSavedBlind = SavedBlind{elapsedSeconds, running, g_storeGeneration};
}

void MyStopwatch::saveBlindElapsedIfChanged(qint64 elapsedSeconds, bool running)
{
    // Compared with this clock's own record, not the store: at the 100 ms default tick the elapsed
    // second changes every tenth tick, so the other nine return here.
    if (m_lastSavedBlind && m_lastSavedBlind->elapsed == elapsedSeconds && m_lastSavedBlind->running == running
        && m_lastSavedBlind->storeGeneration == g_storeGeneration)
        return;
    saveBlindElapsed(elapsedSeconds, running);
}

// ---- running time and blind levels ----

qint64 MyStopwatch::intervalSeconds() const
{
    // Minutes to seconds in 64 bits: 20 gives 1,200.
    return static_cast<qint64>(m_blindIncreaseInterval) * 60;
}

qint64 MyStopwatch::runningMs() const
{
    // While the ticker runs the figure is read from the clock, not from the latest tick.
    const qint64 run = tickerActive() ? m_clock.monotonicMs() - m_tickStartedAt : m_tickElapsedMs;
    return m_accumulatedMs + run;
}

// Integer division truncates: 1,999 ms reads as 1 s.
qint64 MyStopwatch::currentTotalElapsedSeconds() const
{
    return runningMs() / kMsPerSecond;
}

qint64 MyStopwatch::clampBlindSeconds(qint64 seconds) const
{
    if (seconds < 0)
        return 0;
    // Example with interval 1,200: −5 gives 0, 1,500 gives 1,200; a negative interval caps
    // everything at 0.
    return std::min(seconds, std::max<qint64>(0, intervalSeconds()));
}

qint64 MyStopwatch::currentBlindElapsedSeconds() const
{
    return clampBlindSeconds(currentTotalElapsedSeconds() - m_blindLevelStart);
}

qint64 MyStopwatch::currentBlindRemainingSeconds() const
{
    return std::max<qint64>(0, intervalSeconds() - currentBlindElapsedSeconds());
}

int MyStopwatch::advanceBlindCycle()
{
    const qint64 interval = intervalSeconds();
    // Cash games and intervals of zero or less hold the level at 0 elapsed and never raise the
    // blind.
    if (m_cashGame || interval <= 0) {
        saveBlindElapsedIfChanged(0, m_isRunning);
        return 0;
    }
    const qint64 t = currentTotalElapsedSeconds();
    qint64 r = t - m_blindLevelStart;
    // A level start ahead of the total is pulled back to it, so the level restarts at 0.
    if (r < 0) {
        m_blindLevelStart = t;
        r = 0;
    }
    if (r < interval) {
        saveBlindElapsedIfChanged(clampBlindSeconds(r), m_isRunning);
        return 0;
    }
    // Example: interval 1,200, level start 0, a late tick sees total 2,500: levels = 2, the blind
    // goes 2 → 4 → 8, the level start moves to 2,400 and 100 s of the new level are saved.
    const qint64 levels = r / interval;
    for (qint64 i = 0; i < levels; ++i)
        m_smallBlind = nextSmallBlind(m_smallBlind, m_blindIncrease);
    m_blindLevelStart += levels * interval;
    saveBlindElapsedIfChanged(clampBlindSeconds(t - m_blindLevelStart), m_isRunning);
    // Clamped to int; tick sends one new_blinds message for each level passed.
    return static_cast<int>(std::min<qint64>(levels, std::numeric_limits<int>::max()));
}

// ---- ticker ----

bool MyStopwatch::tickerActive() const
{
    return m_ticker && m_ticker->isActive();
}

void MyStopwatch::setTickIntervalMs(int ms)
{
    // Kept at least 1 ms; a running ticker is restarted at the new pace, and m_tickStartedAt is
    // untouched, so running time is unaffected.
    m_tickIntervalMs = std::max(1, ms);
    if (tickerActive())
        m_ticker->start(m_tickIntervalMs);
}

void MyStopwatch::startTicker()
{
    // Created once and reused, so the timeout is connected only once.
    if (!m_ticker) {
        m_ticker = m_clock.createTimer();
        connect(m_ticker.get(), &Timer::timeout, this, &MyStopwatch::tick);
    }
    m_tickStartedAt = m_clock.monotonicMs();
    m_ticker->start(m_tickIntervalMs);
}

void MyStopwatch::sampleTicker()
{
    if (tickerActive())
        m_tickElapsedMs = m_clock.monotonicMs() - m_tickStartedAt;
}

void MyStopwatch::stopTicker()
{
    if (m_ticker)
        m_ticker->stop();
}

void MyStopwatch::tick()
{
    sampleTicker();
    const int levels = m_isRunning ? advanceBlindCycle() : 0;
    emit changed();
    QPointer<MyStopwatch> alive(this);
    // Each send may run engine code that destroys the clock, so alive is checked before every
    // new_blinds call.
    for (int i = 0; i < levels && alive; ++i)
        new_blinds();
}

// ---- automatic stop ----

qint64 MyStopwatch::autoStopMs() const
{
    // Example: automatic stop off gives 48 h = 172,800,000 ms; on with a duration of 5 gives
    // 18,000,000 ms.
    const qint64 hours = m_automatically ? m_duration : kFallbackStopHours;
    return hours * kMsPerHour;
}

void MyStopwatch::buildTotalTimeTimer()
{
    // Armed with the running time that is left, so that rebuilding it never grants the full length again.
    const qint64 left = std::max<qint64>(0, autoStopMs() - runningMs());
    // A timer that stands with exactly that time left is the one that would be built: it is kept,
    // so that resets of an idle clock do not leave a timer to be freed behind each of them.
    if (m_totalTimeTimer && !m_totalTimeTimer->isActive() && !m_totalTimeTimer->hasFired()
        && !m_totalTimeTimer->isCancelled() && m_totalTimeTimer->remainingMs() == left)
        return;
    if (m_totalTimeTimer) {
        m_totalTimeTimer->cancel();
        // deleteLater rather than delete, because onTotalTimeElapsed, the old timer's own
        // callback, leads here through resetToIdle.
        m_totalTimeTimer->deleteLater();
    }
    // Parented to the clock, so it is deleted with it; the QPointer reads null if the timer is
    // deleted first.
    m_totalTimeTimer = new PausableTimer(
        left, [this] { onTotalTimeElapsed(); }, m_clock, this);
}

void MyStopwatch::call(const std::function<void()> &callback)
{
    // Empty callbacks are skipped, as Callbacks allows any of them to be left empty.
    if (callback)
        callback();
}
