#pragma once

#include "platform/clock.h"

#include <QObject>

#include <functional>
#include <memory>

// A turn countdown from 30 s in 1 s ticks on the application clock. It only counts down: reaching
// 0 ends it and has no other effect (turn time-outs are the server's).
class TurnCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTurnSeconds = 30;
    static constexpr int kTickMs = 1000;

    explicit TurnCountdown(Clock &clock = Clock::instance(), QObject *parent = nullptr);
    ~TurnCountdown() override;

    // Cancels a running countdown and starts again at 30.
    void restart();
    // Stops ticking; the seconds left keep their value.
    void cancel();
    bool running() const;

    int secondsLeft() const { return m_secondsLeft; }
    void setSecondsLeft(int seconds) { m_secondsLeft = seconds; }
    // The share of the turn left, 0 .. 1.
    double fractionLeft() const;

    // Asked before each tick; false cancels the countdown (its view is gone).
    std::function<bool()> stillMounted;

signals:
    // A tick lowered the seconds left.
    void ticked();
    // A tick found the countdown at 0; it has stopped.
    void expired();

private:
    void tick();

    std::unique_ptr<Timer> m_timer;
    int m_secondsLeft = kTurnSeconds;
};
