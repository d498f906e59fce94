/*
 * Counts a 30-second turn on a timer made by the injected Clock: restart resets and starts it,
 * each tick lowers the seconds and emits ticked, and the tick that finds 0 stops it and emits
 * expired.
 */
#include "turn_countdown.h"

#include <algorithm>

TurnCountdown::TurnCountdown(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_timer(clock.createTimer())
{
    connect(m_timer.get(), &Timer::timeout, this, &TurnCountdown::tick);
}

TurnCountdown::~TurnCountdown() = default;

void TurnCountdown::restart()
{
    m_timer->stop();
    m_secondsLeft = kTurnSeconds;
    m_timer->start(kTickMs);
}

void TurnCountdown::cancel()
{
    m_timer->stop();
}

bool TurnCountdown::running() const
{
    return m_timer->isActive();
}

double TurnCountdown::fractionLeft() const
{
    return std::clamp(m_secondsLeft / double(kTurnSeconds), 0.0, 1.0);
}

void TurnCountdown::tick()
{
    // An unset stillMounted skips this check.
    if (stillMounted && !stillMounted()) {
        cancel();
        return;
    }
    // From 30, ticks 1 to 30 emit ticked and the 31st emits expired, about 31 s after restart.
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        emit ticked();
        return;
    }
    cancel();
    emit expired();
}
