#include "clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

Timer::~Timer() = default;
Clock::~Clock() = default;

namespace {

class QtTimer final : public Timer
{
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(int intervalMs) override
    {
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

Clock *g_clock = nullptr;

} // namespace

void Clock::singleShot(int delayMs, QObject *context, std::function<void()> fn)
{
    auto timer = createTimer();
    Timer *raw = timer.release();
    raw->setSingleShot(true);
    // The timer goes with its context, so a step whose owner is gone neither runs nor leaks.
    if (context)
        raw->setParent(context);
    QObject::connect(raw, &Timer::timeout, raw, [raw, fn = std::move(fn)]() {
        // Detach first: fn may delete the context, which must not take the running timer with it.
        raw->setParent(nullptr);
        raw->deleteLater();
        fn();
    });
    raw->start(delayMs);
}

qint64 SystemClock::monotonicMs() const
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

qint64 SystemClock::epochMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<Timer> SystemClock::createTimer()
{
    return std::make_unique<QtTimer>();
}

Clock &Clock::instance()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}
