#pragma once

#include "platform/clock.h"

#include <QList>

// A clock that moves only when the test advances it. Timers fire in deadline order (ties in the
// order they were started) as time passes over their deadlines.
class ManualClock final : public Clock
{
public:
    ManualClock();
    ~ManualClock() override;

    qint64 monotonicMs() const override { return m_now; }
    qint64 epochMs() const override { return m_epochBase + m_now; }
    std::unique_ptr<Timer> createTimer() override;

    // Moves time forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms);
    void setEpochBase(qint64 epochMs) { m_epochBase = epochMs; }
    int activeTimers() const;

private:
    friend class ManualTimer;
    void unschedule(class ManualTimer *timer);

    qint64 m_now = 0;
    qint64 m_epochBase = 1'765'000'000'000;
    quint64 m_sequence = 0;
    QList<class ManualTimer *> m_timers;
};

class ManualTimer final : public Timer
{
public:
    explicit ManualTimer(ManualClock *clock)
        : m_clock(clock)
    {}
    ~ManualTimer() override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override { return m_active; }

private:
    friend class ManualClock;
    ManualClock *m_clock;
    bool m_active = false;
    int m_interval = 0;
    qint64 m_deadline = 0;
    quint64 m_sequence = 0;
};

// Installs a ManualClock as the application clock for the lifetime of the object.
class ScopedManualClock
{
public:
    ScopedManualClock() { Clock::setInstance(&clock); }
    ~ScopedManualClock() { Clock::setInstance(nullptr); }
    ManualClock clock;
};
