#pragma once

#include "platform/clock.h"

#include <QObject>

#include <functional>
#include <memory>

// A one-shot timer that counts only while it is started: pausing keeps the time that is left,
// and starting again goes on from there. It runs on the application clock and handles any
// length (it re-arms itself in steps, as a plain timer takes at most an int of milliseconds).
class PausableTimer : public QObject
{
    Q_OBJECT
public:
    PausableTimer(qint64 durationMs, std::function<void()> onFire, Clock &clock = Clock::instance(),
                  QObject *parent = nullptr);
    ~PausableTimer() override;

    // Starts or resumes counting; nothing when it is counting, has fired or was cancelled.
    void start();
    // Stops counting and keeps the time that is left.
    void pause();
    // Stops for good; the callback never runs.
    void cancel();

    bool isActive() const { return m_counting; }
    bool hasFired() const { return m_fired; }
    bool isCancelled() const { return m_cancelled; }
    // Milliseconds left, as of now.
    qint64 remainingMs() const;

    // Longest single wait handed to the underlying timer.
    static constexpr qint64 kMaxStepMs = 6LL * 60 * 60 * 1000;

private:
    void arm();
    void onStep();

    Clock &m_clock;
    std::function<void()> m_onFire;
    std::unique_ptr<Timer> m_timer;
    qint64 m_remainingMs = 0;
    qint64 m_runStartedAt = 0;
    bool m_counting = false;
    bool m_fired = false;
    bool m_cancelled = false;
};
