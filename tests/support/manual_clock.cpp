/*
 * Runs timers on a time that the test moves forward. The clock lists every timer it made. advance
 * walks time forward by repeatedly picking the earliest due active timer, ties going to the lower
 * start sequence. It then sets now to that timer's deadline, rearms or stops it, emits timeout and
 * sends posted events. Clock and timers unlink each other in their destructors, so either may be
 * destroyed first.
 */
#include "manual_clock.h"

#include <QCoreApplication>

#include <limits>

ManualClock::ManualClock() = default;

ManualClock::~ManualClock()
{
    // Clearing the back pointer turns a surviving timer's start into a no-op and keeps its
    // destructor from reaching the deleted clock.
    for (ManualTimer *t : m_timers)
        t->m_clock = nullptr;
}

std::unique_ptr<Timer> ManualClock::createTimer()
{
    auto timer = std::make_unique<ManualTimer>(this);
    m_timers.append(timer.get());
    return timer;
}

void ManualClock::unschedule(ManualTimer *timer)
{
    m_timers.removeAll(timer);
}

int ManualClock::activeTimers() const
{
    int n = 0;
    for (const ManualTimer *t : m_timers)
        n += t->m_active ? 1 : 0;
    return n;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        ManualTimer *next = nullptr;
        // The list is scanned again on each firing, because a timeout handler may start, stop or
        // delete timers.
        for (ManualTimer *t : m_timers) {
            if (!t->m_active || t->m_deadline > target)
                continue;
            if (!next || t->m_deadline < next->m_deadline
                || (t->m_deadline == next->m_deadline && t->m_sequence < next->m_sequence))
                next = t;
        }
        if (!next)
            break;
        m_now = next->m_deadline;
        if (next->isSingleShot()) {
            next->m_active = false;
        } else {
            // Using at least 1 keeps a zero-interval repeating timer from firing forever at one
            // instant: due at 5, it is next due at 6. The fresh sequence puts it behind other
            // timers already due at that same time.
            next->m_deadline += qMax(1, next->m_interval);
            next->m_sequence = ++m_sequence;
        }
        emit next->timeout();
        // Let queued work (deferred deletes, queued calls) run as it would between timer events.
        QCoreApplication::sendPostedEvents();
    }
    // Time still ends at the target when no timer fell due at it.
    m_now = target;
}

ManualTimer::~ManualTimer()
{
    if (m_clock)
        m_clock->unschedule(this);
}

void ManualTimer::start(int intervalMs)
{
    if (!m_clock)
        return;
    m_interval = intervalMs;
    // A negative interval counts as 0, due at the current time, so even advance(0) fires it.
    m_deadline = m_clock->m_now + qMax(0, intervalMs);
    m_sequence = ++m_clock->m_sequence;
    m_active = true;
}

void ManualTimer::stop()
{
    m_active = false;
}
