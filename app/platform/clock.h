#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// Time for the whole application goes through a Clock, so that tests of timers, countdowns,
// reconnects and time-outs can run on a manual clock without waiting.

class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override;

    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

signals:
    void timeout();

protected:
    bool m_singleShot = false;
};

class Clock
{
public:
    virtual ~Clock();

    // Milliseconds on a clock that never goes backwards; only differences mean anything.
    virtual qint64 monotonicMs() const = 0;
    // Milliseconds since the Unix epoch, from the local wall clock.
    virtual qint64 epochMs() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    // Runs fn once after delayMs unless context is gone by then.
    void singleShot(int delayMs, QObject *context, std::function<void()> fn);

    // The process-wide clock: the system clock unless a test installed another one.
    static Clock &instance();
    static void setInstance(Clock *clock); // nullptr restores the system clock
};

class SystemClock final : public Clock
{
public:
    qint64 monotonicMs() const override;
    qint64 epochMs() const override;
    std::unique_ptr<Timer> createTimer() override;
};
