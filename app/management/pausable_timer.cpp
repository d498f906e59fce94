/*
 * Counts down a remaining budget only while counting. start records the clock's monotonic time,
 * pause folds the elapsed time into m_remainingMs, and arm hands the single-shot Timer at most
 * kMaxStepMs. Each timeout calls onStep, which re-arms while time is left and otherwise marks the
 * timer fired and runs the callback once.
 */
#include "pausable_timer.h"

#include <QPointer>

#include <algorithm>

PausableTimer::PausableTimer(qint64 durationMs, std::function<void()> onFire, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_onFire(std::move(onFire))
    , m_timer(clock.createTimer())
    , m_remainingMs(std::max<qint64>(0, durationMs))
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &Timer::timeout, this, &PausableTimer::onStep);
}

PausableTimer::~PausableTimer() = default;

void PausableTimer::start()
{
    if (m_counting || m_fired || m_cancelled)
        return;
    m_counting = true;
    m_runStartedAt = m_clock.monotonicMs();
    arm();
}

void PausableTimer::pause()
{
    if (!m_counting)
        return;
    m_remainingMs = remainingMs();
    m_counting = false;
    m_timer->stop();
}

void PausableTimer::cancel()
{
    m_counting = false;
    m_cancelled = true;
    m_timer->stop();
}

qint64 PausableTimer::remainingMs() const
{
    if (!m_counting)
        return m_remainingMs;
    return std::max<qint64>(0, m_remainingMs - (m_clock.monotonicMs() - m_runStartedAt));
}

void PausableTimer::arm()
{
    const qint64 left = remainingMs();
    // Example: 20 hours left arms 6 h, 6 h, 6 h, then 2 h, each step recomputed from the clock, so
    // the steps do not accumulate drift.
    m_timer->start(static_cast<int>(std::min(left, kMaxStepMs)));
}

void PausableTimer::onStep()
{
    if (!m_counting)
        return;
    if (remainingMs() > 0) {
        arm();
        return;
    }
    m_counting = false;
    m_fired = true;
    m_remainingMs = 0;
    if (m_onFire)
        m_onFire();
}
